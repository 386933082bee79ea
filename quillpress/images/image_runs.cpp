// Image runs of a paragraph: pictures of the report, the model image with its 3-D area, and picture
// files named by image markers, sized to their boxes and the fit mode, then placed when the paragraph
// is drawn.
#include <algorithm>
#include <cmath>
#include <optional>

#include "quillpress/file_paths.h"
#include "quillpress/images/image_pixel_size.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

// The picture's height to width, when the file reads as a picture.
std::optional<double> pixel_ratio(const std::string& path) {
    const std::optional<cl_pixel_size> size = read_image_pixel_size(path);
    if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
    return static_cast<double>(size->height) / size->width;
}

struct image_box {
    double width, height;
};

// The model image's box by the fit mode (r: its height to width; aspect: that of the picture it
// replaces; usable: the width between the margins).
image_box fit_model_image(image_box box, double r, double aspect, double picture_height, double usable) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    auto limit_width = [&] {
        if (box.width > usable) {
            box.width = usable;
            box.height = r * usable;
        }
    };
    if (s.application_name == "ZlReports") {
        w.fit_mode = "expand_height";
        box.height = picture_height;
        box.width = box.height / r;
        limit_width();
    } else if (w.fit_mode == "fill_to") {
        box.height = w.para_top - s.bottom_margin - w.fill_to;
        box.width = box.height / r;
        limit_width();
    } else if (w.fit_mode == "expand_height") {
        box.height = r * box.width;
    } else if (w.fit_mode == "expand_width") {
        box.width = box.height / r;
        limit_width();
    } else if (s.application_name == "3D_PDF") {
        if (r > aspect) box.width = box.height / r;
        else box.height = r * box.width;
    }
    return box;
}

// A picture file named by an image marker, fitted to the box it was given.
image_box fit_marked_picture(image_box box, double r, double aspect, double usable) {
    const std::string& mode = writer().fit_mode;
    if (mode == "expand_height") return {box.width, r * box.width};
    if (mode == "expand_width") {
        image_box fitted{box.height / r, box.height};
        if (fitted.width > usable) fitted = {usable, r * usable};
        return fitted;
    }
    if (r > aspect) return {box.height / r, box.height};
    return {box.width, r * box.width};
}

// File names reach the kit whole: a longer name would be cut to another file's, so it names none.
std::string kit_file_name(const std::string& path) { return path.size() <= kit_name_limit ? path : std::string(); }

// y is the image's lower edge in writer coordinates.
void draw_placed_image(double x, double y, double width, double height) {
    rtf_writer_state& w = writer();
    w.pdf().DrawImage(w.instance, x, w.page().page_height - y - height, width, height);
}

// The grey frame of a picture, top from the page's top edge.
void frame_picture(double x, double top, double width, double height) {
    rtf_writer_state& w = writer();
    w.pdf().SetLineColor(w.instance, 0.5, 0.5, 0.5);
    w.pdf().DrawBox(w.instance, x, top, width, height, 0);
}

}  // namespace

int load_image_file(const std::string& file) {
    rtf_writer_state& w = writer();
    const std::string lower = ascii_lower(file);
    const int options = lower.size() >= 3 && lower.ends_with("png") ? 6 : 0;
    return w.pdf().AddImageFromFile(w.instance, kit_file_name(file), options);
}

void add_image_chunk(const std::string& file, double, double, double width, double height) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    const double pw = width / 20, ph = height / 20;
    const double aspect = pw > 0 ? ph / pw : 0;
    const double usable = s.page_width - s.left_margin - s.right_margin;
    // A picture of a table cell stands in its cell, inside its row.
    if (!w.await_model_image && !w.await_picture && add_rtf_table_cell_picture(file, pw, ph)) {
        w.pending_text.clear();
        return;
    }

    cl_paragraph_chunk run;
    run.size = w.char_state.size;
    run.style = w.char_state.style;
    run.image = true;
    run.image_file = file;
    run.width = pw;
    run.height = ph;
    run.justification = rtf_justify::none;

    bool add = true;
    if (w.await_model_image) {
        const std::string model = native_path(s.image_file);
        if (s.image_file.empty() || !file_exists(model) || pw <= 0 || ph <= 0) {
            add = false;
        } else {
            run.image_file = model;
            image_box box{pw, ph};
            if (s.application_name == "3D_PDF" || (s.image_width != 0 && s.image_height != 0))
                box = {s.image_width, s.image_height};
            if (const std::optional<double> r = pixel_ratio(model)) {
                box = fit_model_image(box, *r, aspect, ph, usable);
                run.width = box.width;
                run.height = box.height;
                run.justification = rtf_justify::centred;
                run.area_3d = true;
                run.file_3d = native_path(s.u3d_file);
            }
        }
    } else if (w.await_picture) {
        const std::string picture = native_path(w.picture_path);
        if (!w.picture_path.empty() && file_exists(picture)) {
            run.image_file = picture;
            if (const std::optional<double> r = pixel_ratio(picture)) {
                const image_box box = fit_marked_picture({pw, ph}, *r, aspect, usable);
                run.width = box.width;
                run.height = box.height;
            }
            if (w.force_right) run.justification = rtf_justify::right;
            if (w.force_centre) run.justification = rtf_justify::centred;
            w.force_right = w.force_centre = false;
        }
    }
    if (add) w.chunks.push_back(std::move(run));
    w.pending_text.clear();
    w.await_model_image = w.await_picture = false;
}

namespace {

// The scale that makes a box fit the room, its proportions kept (1 when it fits; a side without room
// bounds nothing).
double fitting_scale(double width, double height, double room_width, double room_height) {
    double scale = 1;
    if (room_width > 0 && width > room_width) scale = room_width / width;
    if (room_height > 0 && height * scale > room_height) scale = room_height / height;
    return scale;
}

}  // namespace

void fit_image_run_to_text_area(cl_paragraph_chunk& run) {
    const cl_conversion_settings& s = writer().page();
    const double scale = fitting_scale(run.width, run.height, s.page_width - s.left_margin - s.right_margin,
                                       s.page_height - s.top_margin - s.bottom_margin);
    run.width *= scale;
    run.height *= scale;
}

std::pair<int, int> printed_picture_size(int width, int height) {
    const rtf_writer_state& w = writer();
    if (!w.settings) return {width, height};  // read with no page to print on
    const cl_conversion_settings& s = w.page();
    const document_furniture& f = w.document.furniture;
    // The report's margins: a page's header or footer only narrows the text area within them.
    const double top = std::min(s.top_margin, f.report_top_margin), bottom = std::min(s.bottom_margin, f.report_bottom_margin);
    constexpr double twips_per_point = 20;
    const double scale = fitting_scale(width, height, (s.page_width - s.left_margin - s.right_margin) * twips_per_point,
                                       (s.page_height - top - bottom) * twips_per_point);
    auto fitted = [&](int side) { return side > 0 ? std::max(1, static_cast<int>(std::ceil(side * scale))) : side; };
    return {fitted(width), fitted(height)};
}

void draw_image_or_3d_area(std::size_t index) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const cl_paragraph_chunk& run = w.chunks[index];
    const double width = run.width, height = run.height;
    load_image_file(run.image_file);

    double x = w.para_left;
    if (run.justification == rtf_justify::centred)
        x = w.para_left + (s.page_width - s.right_margin - w.para_left) / 2 - width / 2;
    else if (run.justification == rtf_justify::right)
        x = s.page_width - s.right_margin - width;
    const double y = w.para_top;
    draw_placed_image(x, y, width, height);

    const double top = s.page_height - y - height;
    if (run.area_3d && !run.file_3d.empty())
        kit.AddU3DAnnotationFromFile(w.instance, x, top, width, height, kit_file_name(run.file_3d), 1);
    const bool framed = run.area_3d ? !s.no_drawing_image_borders : !s.no_image_borders;
    if (framed) frame_picture(x, top, width, height);
    w.para_left = w.cursor_x = x + width;
    w.cursor_y = w.para_top;
}

void draw_picture_file(const std::string& file, double x, double top, double width, double height,
                       std::string& selected) {
    rtf_writer_state& w = writer();
    if (file != selected) load_image_file(file);
    selected = file;
    w.pdf().DrawImage(w.instance, x, top, width, height);
    if (!w.page().no_image_borders) frame_picture(x, top, width, height);
}

}  // namespace quillpress
