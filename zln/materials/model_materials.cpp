// The active model's materials as material entries, and the browser's operations on them.
#include "zln/materials/model_materials.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win/afx/afx_list_controls.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/materials/material_browser_state.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"

namespace zln {
namespace {

constexpr int jpeg_type_mmat = 3;
// This text serves as name, display name and file name of the first entry. The browser's
// OnBnClickedDefault searches for the same literal, so a change here needs the same change there.
constexpr const char* default_material_mmat = "*Default Material";

bool filter_keeps_mmat(const std::string& filter, const cl_material_libtree_material& m, const std::string& settings) {
    if (filter == "Reflective") return m.highlight_intensity > 0;
    if (filter == "Illuminated") return m.glow_intensity > 0;
    if (filter == "Self Glow") return m.self_glow_intensity > 0;
    if (filter == "Transparent") return m.alpha != 1.0;
    if (filter == "Translucent") return m.translucency != 0;
    if (filter == "Edited") return !settings.empty();
    return true;  // "", "All" and any other text
}

// The thumbnail of a textured material: its file, and the texture size read into the scales.
std::string make_thumbnail_mmat(const std::string& folder, const std::string& name, double& x_scale, double& y_scale) {
    // Results come back through the global table, not as a return value: the name and target path
    // are set first, then the Ruby command runs, and the scales, source image and colorize flag
    // are read after it. Moving a read above the command would pick up values left by an earlier
    // material.
    set_global_String_value("sff_model_matl_name", name, 0);
    std::string path = model_material_image_path(folder, name);
    set_global_String_value("sff_model_matl_image_fullpath", path, 0);
    if (!does_file_exist(path, "", true)) {
        set_global_String_value("sff_model_matl_name", name, 0);
        // The name lands inside a single-quoted Ruby literal. Without quoting, a name such as
        // Painter's White would end the literal at its apostrophe.
        run_rb_command(format("rb_save_image_for_model_material('%s')", ruby_quote(name)));
    }
    x_scale = get_global_double_value("rff_skp_material_xscale", 0, 0);
    y_scale = get_global_double_value("rff_skp_material_yscale", 0, 0);
    cl_ximage texture;
    texture.load_file(get_global_String_value("sff_skp_material_image", 0, 0), 0);
    // The path is returned even though nothing was saved here. The caller tests whether the file
    // exists before it sets has_image, so a failed load needs no separate signal.
    if (!texture.is_valid()) return path;
    cl_ximage square = top_left_square(texture);
    if (global_variables().get_global_bool("bff_matl_is_colorized", 0, 0))
        square.colorize(get_global_COLORREF_value("clu_material_color", 0, 0), true, 1);
    // Written as JPEG under the ".png" name; readers go by the content.
    square.save_file(path, jpeg_type_mmat);
    return path;
}

void disable_place_buttons_mmat(int filled_count);

}  // namespace

cl_ximage top_left_square(const cl_ximage& image) {
    int side = std::min(image.width(), image.height());
    cl_ximage square(side, side, 24);
    // Row 0 is the bottom row, so a tall image has to skip its lower part to give the top. For 200
    // x 300 pixels, side is 200 and rows_above is 100, and rows 100 to 299 are copied; for 300 x
    // 200, rows_above is 0 and the columns right of 199 are dropped.
    int rows_above = image.height() - side;  // rows counted from the bottom
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) square.set_pixel_color(x, y, image.pixel_color(x, y + rows_above, false));
    return square;
}

std::string model_material_image_path(const std::string& folder, const std::string& name) {
    // The name becomes one plain file name, so no material name writes outside the image folder.
    return format("%s/%s.png", folder, safe_file_name_part(url_encode(name)));
}

// The result carries no trailing separator: model_material_image_path adds its own slash, and
// fill_model_materials_array appends one when it creates the directory.
std::string model_material_image_folder() {
    return with_trailing_separator(get_temporary_directory()) + "MODEL_MATERIAL_IMAGES";
}

// Rebuilds the list from nothing on each call. Without an active model or a materials collection
// the list ends up empty, and the button check at the end still runs. Nil entries, filtered
// materials and the leading default entry shift positions, so an index into this vector is not an
// index into SketchUp's collection.
void fill_model_materials_array(std::vector<cl_material_libtree_material>& materials, int view_mode,
                                const std::string& class_filter) {
    std::string folder = model_material_image_folder();
    zln_make_sure_directory_exists(folder + "/");
    run_rb_command("rb_get_model_uid");
    // Old thumbnails go first, because make_thumbnail_mmat asks Ruby for an image only when the
    // file is missing. A leftover file would hide a texture edited since the last fill.
    clear_folder(folder, true, "");
    materials.clear();
    VALUE model = get_active_model();
    VALUE collection = NIL_P(model) ? Qnil : cl_ruby::get_class_member(model, "materials");
    if (!NIL_P(collection)) {
        int length = cl_ruby::get_class_member_int(collection, "length");
        bool all = class_filter.empty() || class_filter == "All";
        cl_material_libtree_material entry;
        entry.name = entry.display_name = entry.file_name = default_material_mmat;
        entry.is_model_material = true;
        entry.info_text = format("Texture: %g  x  %g", 1.0, 1.0);
        entry.x_scale = entry.y_scale = 1.0;
        entry.color = get_face_front_color();
        entry.alpha = 1.0;
        entry.translucency = 0;
        if (all) materials.push_back(entry);
        for (int i = 0; i < length; ++i) {
            VALUE material = ruby_array_at(collection, i);
            if (NIL_P(material)) continue;
            cl_material_libtree_material m;
            m.color = cl_ruby::get_class_member_COLORREF(material, "color");
            m.alpha = cl_ruby::get_class_member_double(material, "alpha");
            m.name = cl_ruby::get_class_member_CString(material, "name");
            m.display_name = cl_ruby::get_class_member_CString(material, "display_name");
            bool textured = !NIL_P(cl_ruby::get_class_member(material, "texture"));
            auto number = [&](const char* key) { return cl_ruby::get_skp_attribute_double(material, material_dictionary, key, 0); };
            m.highlight_intensity = number("Highlight_intensity");
            m.glow_intensity = number("Glow_intensity");
            m.self_glow_intensity = number("Self_Glow_intensity");
            std::string settings = cl_ruby::get_skp_attribute_String(material, material_dictionary, "OVvYq Material Settings", "");
            m.translucency = number("Translucency");
            double ior = number("Ior");
            m.base_material = cl_ruby::get_skp_attribute_String(material, material_dictionary, "Base_Material", "");
            m.xml_file_name = cl_ruby::get_skp_attribute_String(material, material_dictionary, "XML_file_name", "");
            // Without a thumbnail the file name is the colour as decimal text: pure red, a
            // COLORREF of 0x0000FF, gives "255", and pure blue, 0xFF0000, gives "16711680". In
            // thumbnail view a textured material has it replaced by the image path below.
            m.file_name = format("%d", static_cast<int>(m.color));
            if (!filter_keeps_mmat(class_filter, m, settings)) continue;
            // The scales stay 0 unless a thumbnail is made, so in list view even a textured
            // material shows "Texture: 0  x  0".
            m.x_scale = m.y_scale = 0;
            if (view_mode == 1 && textured) m.file_name = make_thumbnail_mmat(folder, m.name, m.x_scale, m.y_scale);
            m.is_model_material = true;
            m.textured = textured;
            m.set_daylight = cl_ruby::get_skp_attribute_bool(material, material_dictionary, "set_daylight", false);
            m.glow_power = m.glow_intensity * 1700;
            m.light_channel = cl_ruby::get_skp_attribute_int(material, material_dictionary, "LightChannel", 0);
            m.is_saved = cl_ruby::get_skp_attribute_bool(material, material_dictionary, "OVvYq Material Saved", false);
            m.info_text = format("Texture: %g  x  %g", m.x_scale, m.y_scale);
            m.folder.clear();
            // Testing the file rather than view_mode covers both cases: colour text normally names
            // no file, and a thumbnail that could not be written leaves has_image unset.
            if (does_file_exist(m.file_name, "", true)) {
                m.image_path = m.file_name;
                m.has_image = true;
            }
            // A missing index of refraction reads as 0 and becomes 1.3, as does a negative one; a
            // stored 1.5 is kept.
            m.ior = ior > 0 ? ior : 1.3;
            materials.push_back(m);
        }
    }
    disable_place_buttons_mmat(static_cast<int>(materials.size()));
}

namespace {

// An open browser on its Place page with nothing to place: Place and Edit are disabled.
void disable_place_buttons_mmat(int filled_count) {
    // This only disables. A list with entries leaves both buttons as they are, and so does a
    // missing browser, one whose window is not yet set, or one on the Map/Replace page.
    cl_material_browser_state* browser = open_material_browser_state();
    if (!browser || !browser->window || browser->current_tab != 0 || filled_count != 0) return;
    for (int id : {cl_material_browser_state::place_button_id, cl_material_browser_state::edit_button_id})
        if (HWND button = ::GetDlgItem(browser->window->m_hWnd, id)) ::EnableWindow(button, FALSE);
}

}  // namespace

void cl_material_browser_state::refresh_model_materials() {
    // The fill takes the filter by reference and runs Ruby commands on the way. The local copy
    // keeps one filter for the whole pass even if class_filter changes meanwhile. Only
    // model_material_list is refilled; a caller that shows the list must copy it on to
    // current_material_list and node 0.
    std::string filter = class_filter;
    fill_model_materials_array(model_material_list, thumbnail_view, filter);
}

// Returns the position of the named material in the group, or -1. With duplicate names the last
// one wins, and when none matches current_material_index keeps its old value.
int cl_material_browser_state::copy_model_materials_to_group(int group_index, const std::string& name) {
    if (group_index < 0 || group_index >= static_cast<int>(libtree_data.items.size()))
        throw std::invalid_argument("material tree node index out of range");
    auto& group = libtree_data.items[static_cast<size_t>(group_index)].materials;
    group.clear();
    int found = -1;
    for (const auto& m : model_material_list) {
        if (m.name == name) found = static_cast<int>(group.size());
        group.push_back(m);
    }
    if (found >= 0) libtree_data.current_material_index = found;
    return found;
}

// The model's materials again with the "All" filter, into the list and the "In Model" node.
void cl_material_browser_state::reset_model_material_view() {
    search_text.clear();
    class_filter = "All";
    fill_model_materials_array(model_material_list, thumbnail_view, class_filter);
    // The check follows the fill, so when it throws model_material_list is already new while the
    // shown list and the tree are untouched.
    if (libtree_data.items.empty()) throw std::invalid_argument("material tree has no \"In Model\" node");
    current_material_list = model_material_list;
    libtree_data.items[0].materials = model_material_list;
    show_current_list_ctrl(-1);
}

// Works on the page that is open: Map/Replace matches by name and may select several rows, while
// Place matches by display name and stops at the first.
void cl_material_browser_state::set_model_material(const std::string& name, const std::string& display_name) {
    if (!window) return;
    if (current_tab == 1) {
        CListCtrl replace_list;
        if (HWND list = ::GetDlgItem(window->m_hWnd, replace_list_id)) replace_list.Attach(list);
        if (!replace_list.m_hWnd) return;
        for (int i = 0; i < replace_list.GetItemCount(); ++i) {
            auto data = static_cast<long long>(replace_list.GetItemData(i));
            // Item data is an index into model_material_list. A stale index is skipped here,
            // whereas the Place page below treats it as an error.
            if (data < 0 || data >= static_cast<long long>(model_material_list.size())) continue;
            if (model_material_list[static_cast<size_t>(data)].name != name) continue;
            replace_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            replace_list.EnsureVisible(i, FALSE);
        }
        replace_list.Detach();
        return;
    }
    // While this is false, save_window_position and the tab handler return at once. Each way out
    // below, the throw included, has to set it back to true, or the window would stop remembering
    // its position.
    initialised = false;
    if (class_filter != "All" || !search_text.empty()) {
        search_text.clear();
        if (HWND search = ::GetDlgItem(window->m_hWnd, search_text_id)) ::SetWindowText(search, "");
        if (tree_ctrl && tree_ctrl->GetRootItem()) tree_ctrl->SelectItem(tree_ctrl->GetRootItem());
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so changing the combo box does not
        // rebuild the list; the explicit reset below does.
        if (HWND combo = ::GetDlgItem(window->m_hWnd, class_filter_id)) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
        reset_model_material_view();
    }
    CListCtrl list;
    if (HWND handle = ::GetDlgItem(window->m_hWnd, material_list_id)) list.Attach(handle);
    if (list.m_hWnd) {
        int count = std::min(list.GetItemCount(), static_cast<int>(current_material_list.size()));
        for (int i = 0; i < count; ++i) {
            // The list control sorts its rows, so row i need not be material i. The item data
            // gives the index into current_material_list.
            auto data = static_cast<long long>(list.GetItemData(i));
            if (data < 0 || data >= static_cast<long long>(current_material_list.size())) {
                // The wrapper only borrows the dialog's control, so it lets go of the handle
                // before the exception leaves this scope.
                list.Detach();
                initialised = true;
                throw std::invalid_argument("material list item data out of range");
            }
            if (current_material_list[static_cast<size_t>(data)].display_name == display_name) {
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                list.EnsureVisible(i, FALSE);
                break;
            }
        }
        list.Detach();
    }
    initialised = true;
}

}  // namespace zln
