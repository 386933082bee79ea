// The image box item (image_box, image_button, icon_button, cmenu): how it finds and loads its picture
// and how it paints it, fitted by the placement rules, with the display colours of its state.
#include <cmath>

#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/owner_draw_functions.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"

namespace zln {
namespace {

// Finds a picture by name, keeps it twice and paints it by control type and state. source_image
// holds the picture as loaded, while image is the display copy whose colours are swapped, so a
// fresh state starts again from the source. Creation makes the window, settles the name and hands
// it to load_from_abbreviated_name, which picks a file or an application's stored image. Painting
// goes in order: background and state colours, picture rectangle, picture, text, and last the
// return to the normal colours.
constexpr int type_image_button = 10;
constexpr int type_icon_button = 28;
constexpr int type_cmenu = 38;
constexpr COLORREF focused_icon_colour = 0x64C7F9;
constexpr COLORREF cmenu_command_colour = 0x96D2F8;
constexpr int default_icon_side = 24;

std::string joined(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + name;
}

void fill(CDC* dc, const RECT& r, COLORREF colour) { dc->FillSolidRect(&r, colour); }

// A text drawn by its owner: disabled as white one pixel right and down under grey.
template <class Draw>
void embossed(bool disabled, COLORREF colour, const RECT& q, Draw draw) {
    // Disabled text is drawn twice, white first, so that the grey copy lands on top and the white
    // shows only as a lower right edge.
    if (!disabled) {
        draw(q, colour);
        return;
    }
    RECT shifted = q;
    OffsetRect(&shifted, 1, 1);
    draw(shifted, RGB(255, 255, 255));
    draw(q, 0x808080);
}

std::string with_line_breaks(std::string text) {
    // Turns the two characters backslash and n into one line feed. The search resumes at + 1, just
    // past the line feed put in.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
}

}  // namespace

void cl_image_box::repaint() {
    if (m_hWnd) Invalidate(TRUE);
}

std::string cl_image_box::item_text() const {
    // Before the window exists the caption is the only text; afterwards the window's own text
    // counts, so later changes to it are seen.
    if (!m_hWnd) return caption;
    std::string text;
    GetWindowText(text);
    return text;
}

BOOL cl_image_box::create_item_control(cl_dynamic_dialog* dialog) { return create_image_box(dialog) ? TRUE : FALSE; }

bool cl_image_box::create_image_box(cl_dynamic_dialog* parent_dialog) {
    if (!parent_dialog || !parent_dialog->m_hWnd) return false;
    RECT r = rect;
    // Converts the copy from dialog units to pixels in place, leaving the item's rect in dialog
    // units.
    parent_dialog->MapDialogRect(&r);
    DWORD ex_style = kind_row ? kind_row->ex_style : 0;
    if (!CreateEx(ex_style, window_class_name.c_str(), caption.c_str(), window_style, r, parent_dialog,
                  static_cast<UINT>(control_id)))
        return false;
    std::string name;
    // A cmenu has a fixed picture. Other types take the value of the bound variable first, and the
    // image name with its macros expanded only when there is no variable or its value is empty.
    if (control_type == type_cmenu) {
        name = "dropdown.png";
    } else {
        std::string variable = attributes.get_variable_name();
        if (!variable.empty()) name = get_global_String_value(variable, 0, attributes.get_variable_save_type());
        if (name.empty()) name = current_application().expand_application_macros(attributes.image_name);
    }
    if (!name.empty()) {
        load_from_abbreviated_name(name);
    } else {
        // A box without a picture name is still a success: the window stays, and only a trace
        // tells of it.
        ZLN_TRACE("cl_image_box::create_image_box", 1, 0);
        trace("No image name: %s %s", this->name, attributes.sid);
    }
    return true;
}

bool cl_image_box::load_image(const std::string& path) {
    // Both copies go first, so an empty path clears the box and no earlier picture survives a new
    // load.
    image.destroy();
    source_image.destroy();
    if (path.empty()) {
        repaint();
        return true;
    }
    if (ends_with_ignoring_case(path, ".hdr")) load_hdr_image(path, image);
    else image.load_file(normalized_path(path), 0);
    // A width of 0 is the sign of a failed load, for both loaders.
    bool loaded = image.width() != 0;
    if (!loaded) {
        ZLN_TRACE("cl_image_box::load_image", 1, 0);
        trace("Could not load image: %s", path);
    }
    // Must come before the colour swap below, because painting rebuilds the display copy from
    // these untouched colours.
    source_image = image;
    file_name = path;
    if (loaded && (control_type == type_image_button || control_type == type_icon_button)) image.swap_colors(0);
    repaint();
    return true;
}

bool cl_image_box::set_image_from_application(const std::string& application_name, const std::string& image_name) {
    image.destroy();
    source_image.destroy();
    if (image_name.empty()) {
        repaint();
        return false;
    }
    bool loaded = source_image.load_from_application(application_name, image_name);
    if (loaded) {
        image = source_image;
        // Only the display copy is recoloured; with nocolor_swap it stays equal to the source.
        if (!attributes.nocolor_swap) image.swap_colors(0);
    }
    repaint();
    return loaded;
}

bool cl_image_box::load_from_abbreviated_name(const std::string& name) {
    // The double colon is tested before the single one, which would match it too. "art::a.png"
    // means a.png in the art folder under the documents product folder, and "::a.png" means a.png
    // directly in that product folder.
    if (size_t at = name.find("::"); at != std::string::npos) {
        std::string folder = name.substr(0, at);
        std::string file = name.substr(at + 2);
        std::string documents = get_my_documents_product_folder();
        load_image(folder.empty() ? joined(documents, file) : joined(joined(documents, folder), file));
        repaint();
        return true;
    }
    size_t p = name.find(':');
    std::string application;
    std::string image_name;
    // A colon at index 0 or 1 does not count as an application prefix. "abc:x.png" has it at 3 and
    // gives application "abc" and image "x.png", while a plain "x.png" is looked up first as a
    // file in the current application's images folder, then in the application of the dialog.
    if (p == std::string::npos || p < 2) {
        std::string images = joined(joined(joined(get_application_folder(), "appl"), current_application().folder_name), "images");
        std::string path = joined(images, name);
        if (does_file_exist(path, "", true)) {
            load_image(path);
            repaint();
            return true;
        }
        cl_dynamic_dialog* dialog = get_dialog();
        application = dialog ? dialog->application_name : "";
        image_name = name;
    } else {
        application = name.substr(0, p);
        image_name = name.substr(p + 1);
    }
    if (!set_image_from_application(application, image_name)) {
        // A missing picture whose name contains this text is passed over without a trace; the
        // result is still false.
        if (name.find("Foreground_edges.png") == std::string::npos) {
            ZLN_TRACE("cl_image_box::load_from_abbreviated_name", 4, 0);
            trace("Image not found: %s", name);
        }
        return false;
    }
    repaint();
    return true;
}

bool cl_image_box::set_image_from_fast_image(cl_fast_image& fast_image) {
    image.destroy();
    source_image.destroy();
    int width = fast_image.GetWidth(), height = fast_image.GetHeight();
    // Palette images are copied as 24-bit pictures: the kit's fresh palette is all black.
    int depth = fast_image.GetBPP() >= 24 ? fast_image.GetBPP() : 24;
    // With a zero size or a failed create, source_image stays empty, and the copy below makes the
    // display image empty as well.
    if (width > 0 && height > 0 && source_image.create(width, height, depth)) {
        fast_image.update_cache();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF c = fast_image.get_pixel(x, y) & 0xFFFFFF;
                // Rows are stored in the opposite vertical order: with a height of 10, row 0 goes
                // to row 9. The colour bytes are passed as blue, green, red.
                source_image.set_pixel_color(x, height - 1 - y, {static_cast<std::uint8_t>(GetBValue(c)),
                                                                 static_cast<std::uint8_t>(GetGValue(c)),
                                                                 static_cast<std::uint8_t>(GetRValue(c)), 0}, false);
            }
    }
    copy_ximage_to_image(image, source_image);
    repaint();
    return true;
}

RECT cl_image_box::image_rect(const RECT& r) const {
    const cl_dcl_data& a = attributes;
    RECT t = r;
    bool is_button = control_type == type_image_button;
    // An icon button always gets a square for its picture, 24 pixels unless image_pixels_x is
    // positive; an image button only when image_pixels_x is set.
    if (control_type == type_icon_button || (is_button && a.image_pixels_x > 0)) {
        int s = a.image_pixels_x > 0 ? a.image_pixels_x : default_icon_side;
        if (is_button && a.align == "left") {
            t = {3, 4, 3 + s, 4 + s};
        } else if (is_button && !item_text().empty() && a.align == "right") {
            t = {r.right - s - 3, 4, r.right - 3, 4 + s};
        } else {
            // Centres the square on each axis where it fits. In a rectangle of 100 by 40 at the
            // origin, a side of 24 gives left 38, right 62, top 8 and bottom 32. An axis that is
            // too small keeps its full extent.
            if (r.right - r.left > s) t.left = r.left + (r.right - r.left - s) / 2, t.right = t.left + s;
            if (r.bottom - r.top > s) t.top = r.top + (r.bottom - r.top - s) / 2, t.bottom = t.top + s;
        }
    }
    // A labelled button overrides the square above and returns early, so neither stretch nor
    // aspect fitting applies. Aligned right in a rectangle of 100 by 30 at the origin, the picture
    // takes the 30-pixel square from (70, 4) to (100, 34).
    if (is_button && !a.label.empty() && (a.align == "right" || a.align == "bottom")) {
        if (a.align == "right") {
            int h = r.bottom - r.top;
            return {r.right - h, 4, r.right, h + 4};
        }
        int w = r.right - r.left;
        return {r.left, 1, r.right, 1 + w};
    }
    if (a.stretch != 0) {
        // Scales the picture's own size from the top left corner and drops fractions: a width of
        // 33 at 0.5 with left 10 gives 26.5, so right is 26. The result is not clipped to r.
        return {r.left, r.top, static_cast<int>(std::trunc(image.width() * a.stretch + r.left)),
                static_cast<int>(std::trunc(r.top + image.height() * a.stretch))};
    }
    if (!a.distort) fit_rect_to_aspect_ratio(t, RECT{0, 0, image.width(), image.height()}, a.align == "left" ? "left" : "");
    return t;
}

void cl_image_box::draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT* draw, int) {
    if (!draw) return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    const cl_dcl_data& a = attributes;
    bool disabled = draw->itemState & ODS_DISABLED;
    bool selected = draw->itemState & ODS_SELECTED;
    bool focused = draw->itemState & ODS_FOCUS;
    bool has_commands = command_list(dcl_list::command).size() > 0;
    COLORREF text_colour = GetSysColor(COLOR_BTNTEXT);
    bool swapped = false;
    RECT r = draw->rcItem;

    switch (control_type) {
    case type_image_button:
        if (disabled) image.swap_colors(3), swapped = true;
        if (!a.noframe) {
            // The old pen goes back before this block ends, since the local pen is destroyed there
            // and must not still be selected.
            CPen pen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHT));
            CPen* old = dc->SelectObject(&pen);
            draw_3d_frame(dc, r, selected ? frame_sunken : frame_raised);
            dc->SelectObject(old);
            fill(dc, r, GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        }
        break;
    case type_icon_button:
        if (disabled) {
            image.swap_colors(3), swapped = true;
        } else if (!has_commands || !focused) {
            fill(dc, r, GetSysColor(COLOR_BTNFACE));
        } else {
            fill(dc, r, focused_icon_colour);
            if (!a.nocolor_swap) {
                // The display copy already carries the normal swap, so the focused colours are
                // made from the source again. Shrinking r by one pixel also moves the picture,
                // text and closing frame inwards.
                copy_ximage_to_image(image, source_image);
                image.swap_colors(1);
                InflateRect(&r, -1, -1);
                swapped = true;
            }
        }
        break;
    case type_cmenu:
        if (disabled) image.swap_colors(3), swapped = true;
        else fill(dc, r, has_commands ? cmenu_command_colour : GetSysColor(COLOR_BTNFACE));
        break;
    default:
        break;
    }
    // Without a picture painting ends with the background; text and closing frame are not reached.
    if (image.width() == 0) return;

    RECT t = image_rect(r);
    cl_ximage alpha_copy;
    const cl_ximage* shown = &image;
    if (a.show_alpha != 0 && image.alpha_is_valid()) {
        // The alpha view is made on a copy, so image keeps its colours. A show_alpha of 2 selects
        // swap 5, 255 selects 6, and other non-zero values select 4.
        alpha_copy = cl_ximage::construct_copy(image);
        alpha_copy.swap_colors(a.show_alpha == 2 ? 5 : a.show_alpha == 255 ? 6 : 4);
        shown = &alpha_copy;
        swapped = true;
    }
    int old_mode = dc->SetStretchBltMode(HALFTONE);
    int tw = t.right - t.left, th = t.bottom - t.top;
    if (a.reverse_image) {
        cl_ximage mirrored(image);
        mirrored.mirror();
        draw_pixels_stretched(dc, mirrored.pixels(), t.left, t.top, tw, th);
    } else {
        // When the target already has the picture's height, and its width matches or stretch is 1,
        // the picture's own size is passed so that no scaling takes place.
        bool natural = (a.stretch == 1 || tw == shown->width()) && th == shown->height();
        draw_pixels_stretched(dc, shown->pixels(), t.left, t.top, natural ? shown->width() : tw,
                              natural ? shown->height() : th);
        if (shown == &alpha_copy) {
            dc->SetStretchBltMode(old_mode);
            return;
        }
    }
    dc->SetStretchBltMode(old_mode);

    bool is_button = control_type == type_image_button || control_type == type_icon_button;
    std::string text = item_text();
    if (is_button && !text.empty()) {
        RECT q = r;
        // Text starts to the right of a left-aligned picture: with image_pixels_x of 24 the
        // picture spans 3 to 27 and the text begins at 33.
        q.left = a.image_pixels_x + 9;
        q.top += 1;
        if (a.multi_line && control_type == type_image_button && !a.label.empty() && a.align == "bottom") {
            std::string lines = with_line_breaks(text);
            RECT measure = r;
            // DT_CALCRECT only measures. The box is then set against the bottom edge: with a
            // bottom of 80 and 26 pixels of text, it starts at 54.
            dc->DrawText(lines.c_str(), static_cast<int>(lines.size()), &measure, DT_CENTER | DT_CALCRECT);
            RECT box{r.left, r.bottom - (measure.bottom - measure.top), r.right, r.bottom};
            COLORREF old_colour = dc->SetTextColor(text_colour);
            int old_bk = dc->SetBkMode(get_dpi_factor() > 1 ? OPAQUE : TRANSPARENT);
            dc->DrawText(lines.c_str(), static_cast<int>(lines.size()), &box, DT_CENTER);
            dc->SetBkMode(old_bk);
            dc->SetTextColor(old_colour);
        } else if (a.multi_line) {
            embossed(disabled, text_colour, q, [&](const RECT& at, COLORREF c) { draw_multiline_text(dc, at, text, c); });
        } else {
            embossed(disabled, text_colour, q, [&](const RECT& at, COLORREF c) { draw_centred_text(dc, at, text, c); });
        }
    }
    // The state colours were put into image itself, so the normal ones are rebuilt from the source
    // here; otherwise the next paint would start from the disabled or focused picture.
    if (swapped && !a.nocolor_swap && is_button) {
        copy_ximage_to_image(image, source_image);
        image.swap_colors(0);
    }
    if (control_type == type_icon_button && has_commands && focused) draw_3d_frame(dc, r, frame_plain);
}

}  // namespace zln
