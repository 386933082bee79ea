// Material references turned into images: colour swatches, and SketchUp material files (zip archives)
// read for their thumbnail, their values and their texture, which also become the selected material.
#include <cstdlib>
#include <optional>

#include "platform/win/dialogs/dialog_api.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/materials/material_browser_state.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

// Side of every swatch in pixels. The triangle loops in colour_swatch rely on the image being
// square with this side.
constexpr int swatch_size_mimg = 256;
constexpr int png_type_mimg = 4;

// The values of "document.xml": each the first occurrence of its key, case-sensitive; the value runs
// from after the opening quote to the next quote.
class material_document_mimg {
public:
    explicit material_document_mimg(std::string text) : text_(std::move(text)) {}

    // allow_empty: an empty value counts as found (the colour and transparency keys).
    std::optional<std::string> value(std::string_view key, bool allow_empty) const {
        // The key is passed with its equals sign, so one more character skips the opening quote:
        // "colorRed=" found in colorRed="128" starts the value at the 1 and yields 128. The min
        // keeps start inside the text when the key is the last thing in it, since substr throws
        // past the end.
        size_t at = text_.find(key);
        if (at == std::string::npos) return std::nullopt;
        size_t start = std::min(text_.size(), at + key.size() + 1);
        size_t end = text_.find('"', start);
        // Without a closing quote the value runs to the end of the text.
        std::string found = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!allow_empty && found.empty()) return std::nullopt;
        return found;
    }
    std::string text(std::string_view key, bool allow_empty) const { return value(key, allow_empty).value_or(""); }
    // A missing key becomes "" and atoi turns that into 0, so callers cannot tell an absent number
    // from a zero.
    int integer(std::string_view key, bool allow_empty) const { return std::atoi(text(key, allow_empty).c_str()); }
    double number(std::string_view key, bool allow_empty) const { return std::atof(text(key, allow_empty).c_str()); }

private:
    std::string text_;
};

// The member's bytes as text; nullopt when the archive is not open or lacks it.
std::optional<std::string> member_text_mimg(cl_zip_file& zip, const std::string& name) {
    // The bytes are copied out before free_member, so the caller's text does not depend on the
    // archive and another member can be opened next.
    if (!zip.is_open() || zip.open_member(name, true, "") != 0) return std::nullopt;
    std::string text(zip.member_data().begin(), zip.member_data().end());
    zip.free_member();
    return text;
}

// Writes the open member to the file; false when it could not be created (reported).
bool write_member_mimg(const cl_zip_file& zip, const std::string& path) {
    cl_output_file file;
    if (!file.open_binary(path, false)) return false;
    file.write_data(zip.member_data().data(), zip.member_data().size());
    return file.close();
}

// The thumbnail member that "documentProperties.xml" names, else "doc_thumbnail.png".
std::string thumbnail_member_mimg(cl_zip_file& zip) {
    auto properties = member_text_mimg(zip, "documentProperties.xml");
    if (properties) {
        // Only a complete pair of tags counts: "<dp:thumbnail>a.png</dp:thumbnail>" gives "a.png",
        // while a missing opening or closing tag falls through to the default name.
        size_t open = properties->find("<dp:thumbnail>");
        if (open != std::string::npos) {
            size_t start = open + std::string_view("<dp:thumbnail>").size();
            size_t close = properties->find("</dp:thumbnail>", start);
            if (close != std::string::npos) return properties->substr(start, close - start);
        }
    }
    return "doc_thumbnail.png";
}

// Cuts at the last dot only, so a file part "Oak.v2.skm" gives "Oak.v2"; a name without a dot
// stays whole.
std::string file_base_name_mimg(const std::string& path) {
    std::string name = get_file_name_part(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Puts the globals into the state of an opaque white colour without texture. read_material_file
// calls it before storing a file's values, so that whatever the file does not supply cannot linger
// from the previously selected material.
void reset_selected_material_globals_mimg() {
    set_global_String_value("sff_material_path", "color", 0);
    for (const char* name : {"iff_material_red", "iff_material_grn", "iff_material_blu"}) set_global_int_value(name, 255, 0);
    set_global_double_value("rff_material_x", 0, 0);
    set_global_double_value("rff_material_y", 0, 0);
    set_global_double_value("rff_material_alpha", 1.0, 0);
    set_global_double_value("rff_material_refl", 0, 0);
    set_global_bool_value("bff_material_sandpaper", false, 0);
    set_global_String_value("sff_material_base_name", "", 0);
    set_global_String_value("scindra_xml_file_name", "", 0);
}

}  // namespace

// Sorts the reference by its form: "255" has no dot and goes to colour_swatch, while "Oak.skm" is
// taken as a file path. The lowered copy serves only this test; the path keeps its case.
// colour_swatch is not told about image_only and sets the colour globals on each call.
cl_ximage cl_material_browser_state::get_material_image(std::string reference, bool image_only, int list_index) {
    // A blank reference names nothing, not the colour 0: no image, no global changed.
    if (trim_blanks(reference).empty()) return cl_ximage();
    std::string lower = to_lower_ascii(reference);
    // The library lists are empty, so an entry reference is looked for as a file and never found.
    bool library_entry = lower.starts_with("mfgr:") || lower.starts_with("cindra:") || lower.starts_with("generic:");
    if (!library_entry && lower.find('.') == std::string::npos) return colour_swatch(reference, list_index);

    cl_ximage image;
    std::string path = trim_blanks(reference);
    // A file that does not exist ends the call here, before any global or preview changes.
    if (path.empty() || !does_file_exist(path, "Thumbnail file", true)) return image;
    read_material_file(path, image_only, list_index, image);
    // Also for image-only calls: the last selected material is handed to Ruby again.
    if (!current_display_name.empty()) {
        // The flag is written before the commands run, so Ruby code that reads it finds the new
        // value. During the browser's start-up the material is handed over but not placed.
        set_global_bool_value("bff_is_model_material", false, 0);
        run_rb_command("set_material_globals");
        if (initialised) run_rb_command("place_selected_material");
    }
    return cl_ximage::construct_copy(image);
}

cl_ximage cl_material_browser_state::colour_swatch(const std::string& reference, int list_index) {
    auto value = static_cast<COLORREF>(std::strtoll(reference.c_str(), nullptr, 10));
    // COLORREF keeps red in the low byte: 33023 is 0x0080FF, which gives red 255, green 128 and
    // blue 0.
    int red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
    set_global_int_value("iff_material_red", red, 0);
    set_global_int_value("iff_material_grn", green, 0);
    set_global_int_value("iff_material_blu", blue, 0);

    cl_ximage image;
    if (reference == "*Default Material") {
        // Painted on the first request and reused while valid, so the face colour is asked for
        // then and not on each call. Callers get a copy and cannot alter the kept image.
        if (!default_swatch.is_valid()) {
            default_swatch = cl_ximage(swatch_size_mimg, swatch_size_mimg, 24);
            default_swatch.fill_rect_colorref(0, 0, swatch_size_mimg, swatch_size_mimg, get_face_front_color());
        }
        image = cl_ximage::construct_copy(default_swatch);
    } else {
        image = cl_ximage(swatch_size_mimg, swatch_size_mimg, 24);
        image.fill_rect_colorref(0, 0, swatch_size_mimg, swatch_size_mimg, value & 0xFFFFFF);
        // A list_index of -1 or past the list means no entry to ask for its alpha, and the swatch
        // stays plain. With an entry, alpha 0.85 leaves 0.15 and gets the mark; alpha 0.95 leaves
        // 0.05 and does not.
        bool in_list = list_index >= 0 && list_index < static_cast<int>(current_material_list.size());
        if (in_list && 1.0 - current_material_list[list_index].alpha > 0.1) {
            // A transparent material's swatch shows a lighter lower-right triangle.
            int mark[3] = {255 - (255 - red) / 3, 255 - (255 - green) / 3, 255 - (255 - blue) / 3};
            // The mark lies two thirds of the way to white: component 0 becomes 170 and 255 stays
            // 255. On a nearly white swatch it would be invisible, so it is darkened instead,
            // white giving 240.
            if (mark[0] > 250 && mark[1] > 250 && mark[2] > 250)
                for (int& component : mark) component -= 15;
            // rgb_quad takes blue first, hence the reversed order. The components lie between 170
            // and 255, so the casts lose nothing.
            rgb_quad colour{static_cast<std::uint8_t>(mark[2]), static_cast<std::uint8_t>(mark[1]),
                            static_cast<std::uint8_t>(mark[0]), 0};
            // The image's rows count from the bottom, as y does here.
            for (int y = 0; y < swatch_size_mimg; ++y)
                for (int x = y + 2; x < swatch_size_mimg; ++x) image.set_pixel_color(x, y, colour);
        }
    }
    redraw_control(preview_button_id);
    return image;
}

// Loads the thumbnail into image for every call; unless image_only, it then reads the values,
// fills globals and panel texts, and extracts the texture into preview_image, never into image. An
// archive that fails to open does not end the call: each member read is skipped, and missing
// values count as 0 or empty.
void cl_material_browser_state::read_material_file(const std::string& path, bool image_only, int list_index,
                                                   cl_ximage& image) {
    preview_image.mean_lightness = preview_image.mean_red = preview_image.mean_green = preview_image.mean_blue = 0;
    preview_image.max_size = 0;
    cl_zip_file zip;
    zip.open_zip(path, true, "");
    std::string folder = with_trailing_separator(get_temporary_directory()) + "ZLN_MATERIAL_IMAGES";
    // Both the thumbnail and the texture are written here, so the folder has to exist before
    // either step.
    zln_make_sure_directory_exists(folder);

    std::string thumbnail = thumbnail_member_mimg(zip);
    if (zip.is_open() && zip.open_member(thumbnail, true, "") == 0) {
        std::string thumbnail_file = format("%s/ZLN_THUMB_%s.png", folder, file_base_name_mimg(path));
        if (write_member_mimg(zip, thumbnail_file)) image.load_file(thumbnail_file, png_type_mimg);
        zip.free_member();
        redraw_control(preview_button_id);
    }
    if (!image_only) {
        // Both previews start as the thumbnail. A texture extracted below replaces only
        // preview_image.
        preview_fallback_image = cl_ximage::construct_copy(image);
        preview_image = cl_ximage::construct_copy(image);
        reset_selected_material_globals_mimg();
        material_document_mimg document(member_text_mimg(zip, "document.xml").value_or(""));
        // The leading space in the key matters: "name=" alone would also match inside
        // "textureFilename=". Without a name the current display name stays as it was.
        if (auto name = document.value(" name=", false)) {
            current_display_name = *name;
            if (list_index >= 0 && list_index < static_cast<int>(current_material_list.size()))
                current_material_list[list_index].name = *name;
        }
        // Kept as text because the information line shows them as the file spells them; the
        // globals get the atoi values.
        std::string red = document.text("colorRed=", true), green = document.text("colorGreen=", true),
                    blue = document.text("colorBlue=", true);
        int type = document.integer(" type=", false);
        // "trans" counts only when "useTrans" is not zero. A value of 0.25 gives alpha 0.75 and
        // the text "25%".
        double transparency = document.integer("useTrans=", true) != 0 ? document.number("trans=", true) : 0;
        double x_scale = document.number("xScale=", false), y_scale = document.number("yScale=", false);
        set_global_int_value("iff_material_type", type, 0);
        set_global_int_value("iff_material_red", std::atoi(red.c_str()), 0);
        set_global_int_value("iff_material_grn", std::atoi(green.c_str()), 0);
        set_global_int_value("iff_material_blu", std::atoi(blue.c_str()), 0);
        set_global_double_value("rff_material_x", x_scale, 0);
        set_global_double_value("rff_material_y", y_scale, 0);
        set_global_double_value("rff_material_alpha", 1.0 - transparency, 0);
        reflectivity_text = format("Reflectivity: %d%%", 0);
        transparency_text = format("Transparency:  %d%%", static_cast<int>(transparency * 100));
        document.text("textureFilename=", false);  // read, not used

        auto texture_path = document.value("path=", false);
        // Texture members are looked up below "ref" with a backslash, so path "oak.jpg" is opened
        // as "ref\oak.jpg".
        if (texture_path && zip.is_open() && zip.open_member("ref\\" + *texture_path, true, "") == 0) {
            // The encoded form replaces the current name itself, so it is also what goes into
            // "sff_material_name" below. Without a texture member the name stays as read.
            current_display_name = url_encode(current_display_name);
            std::string extension = get_file_extension(*texture_path);
            if (extension.empty()) extension = "png";
            // url_encode leaves no separator, so the file stays in the working folder.
            std::string texture_file = format("%s/%s.%s", folder, current_display_name, extension);
            if (write_member_mimg(zip, texture_file)) {
                // Set only once the file is written; otherwise the path keeps the "color" given by
                // the reset.
                set_global_String_value("sff_material_path", texture_file, 0);
                preview_image.load_file(texture_file, 0);
                if (type == 2) {
                    // Packs the three texts back into a COLORREF, red lowest. The recoloured image
                    // is saved over the extracted file, so the path stored above names the tinted
                    // texture.
                    auto colour = static_cast<COLORREF>((std::atoi(red.c_str()) & 0xFF) |
                                                        ((std::atoi(green.c_str()) & 0xFF) << 8) |
                                                        ((std::atoi(blue.c_str()) & 0xFF) << 16));
                    preview_image.colorize(colour, true, 1);
                    preview_image.save_file(texture_file, 0);
                }
            }
            zip.free_member();
        }
        set_global_String_value("sff_material_name", current_display_name, 0);
        // The choice depends on the document naming a texture, not on whether it could be
        // extracted.
        material_info_text = texture_path ? format("Texture: %s  x  %s ", format_feet_inches(x_scale), format_feet_inches(y_scale))
                                          : format("Color - RGB: %s, %s, %s", red, green, blue);
        if (material_info_text.size() >= 11 && to_lower_ascii(material_info_text).ends_with(".ovmaterial"))
            material_info_text.resize(material_info_text.size() - 11);
        set_control_text(material_info_id, material_info_text);
        set_control_text(reflectivity_text_id, reflectivity_text);
        set_control_text(transparency_text_id, transparency_text);
    }
    // Nothing returns between open_zip and this line; an early exit added above would have to
    // close the archive too.
    zip.close();
}

}  // namespace zln
