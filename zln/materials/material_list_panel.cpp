// The material list's current entry and the information panel: the entry shown (texts, preview), its
// globals handed to the extension's Ruby, the model texture snapshot, and the library file read when
// the entry is one; also the image packs the list's images are read from.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/materials/model_materials.h"
#include "zln/materials/select_material_dlg.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

enum : int { part_number_id_mlp = 31018, pick_id_mlp = 31022 };
constexpr int jpeg_type_mlp = 3;
constexpr int png_type_mlp = 4;
constexpr const char* ovmaterial_mlp = ".ovmaterial";

std::string without_ovmaterial_mlp(const std::string& text) {
    // 11 is the length of ".ovmaterial". The test ignores case but the rest of the text keeps its
    // own: "Oak.OVMaterial" gives "Oak".
    if (to_lower_ascii(text).ends_with(ovmaterial_mlp)) return text.substr(0, text.size() - 11);
    return text;
}

// The path as the extension's Ruby takes it: doubled backslashes single, then every one a '/'.
std::string ruby_path_mlp(std::string path) {
    // The search goes on one place after each erased character, so a pair becomes one backslash
    // and a run of four becomes two, which end as "//".
    for (size_t at = path.find("\\\\"); at != std::string::npos; at = path.find("\\\\", at + 1)) path.erase(at, 1);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

void enable_control_mlp(CWnd* window, int id, bool enable) {
    // A null window, a window without a handle or a dialog without this control is passed over, so
    // callers need no test of their own.
    if (HWND control = window && window->m_hWnd ? ::GetDlgItem(window->m_hWnd, id) : nullptr) ::EnableWindow(control, enable);
}

// The entry's values in the globals that "set_material_globals" reads.
void set_entry_globals_mlp(const cl_material_libtree_material& e) {
    // A COLORREF keeps red in its lowest byte, then green, then blue: 0x0000FF gives 255, 0, 0.
    // Every global here is written on each call, so none keeps the value of an earlier entry.
    set_global_int_value("iff_material_red", static_cast<int>(e.color & 0xFF), 0);
    set_global_int_value("iff_material_grn", static_cast<int>((e.color >> 8) & 0xFF), 0);
    set_global_int_value("iff_material_blu", static_cast<int>((e.color >> 16) & 0xFF), 0);
    set_global_double_value("rff_material_x", e.x_scale, 0);
    set_global_double_value("rff_material_y", e.y_scale, 0);
    set_global_double_value("rff_material_alpha", e.alpha, 0);
    set_global_double_value("rff_material_refl", e.highlight_intensity, 0);
    set_global_bool_value("bff_material_sandpaper", e.reserved_flag_1, 0);
    set_global_String_value("sff_material_base_name", e.base_material, 0);
    set_global_String_value("sff_material_xml_name", e.xml_file_name, 0);
    set_global_double_value("rff_material_xml_scale_x", e.x_scale, 0);
    set_global_double_value("rff_material_xml_scale_y", e.y_scale, 0);
}

// The square snapshot of a textured model material in "MODEL_MATERIAL_IMAGES", written as JPEG under
// its ".png" name; the entry then shows that file. Entries without a texture stay as they are.
void take_texture_snapshot_mlp(cl_material_libtree_material& e) {
    VALUE material = get_model_material(e.name);
    // The order matters: a material that is nil must not be asked for its texture. Each early
    // return leaves the entry as it was, and OnMaterialListCheckbox then goes on with its old file
    // name.
    if (NIL_P(material) || NIL_P(cl_ruby::run_func0(material, "texture"))) return;
    std::string folder = model_material_image_folder();
    zln_make_sure_directory_exists(folder + "/");
    set_global_String_value("sff_model_matl_name", e.name, 0);
    std::string path = model_material_image_path(folder, e.name);
    set_global_String_value("sff_model_matl_image_fullpath", path, 0);
    std::string source = path;
    // A snapshot already on disk is read again and the Ruby command is not run. Otherwise the
    // command leaves the path of its image in "sff_skp_material_image".
    if (!does_file_exist(path, "", true)) {
        set_global_String_value("sff_model_matl_name", e.name, 0);
        run_rb_command("rb_save_image_for_model_material");
        source = get_global_String_value("sff_skp_material_image", 0, 0);
    }
    double x = get_global_double_value("rff_skp_material_xscale", 0, 0);
    double y = get_global_double_value("rff_skp_material_yscale", 0, 0);
    if (source.empty() || !does_file_exist(source, "", true)) return;
    cl_ximage texture;
    if (!texture.load_file(source, 0)) return;
    cl_ximage square = top_left_square(texture);
    if (global_variables().get_global_bool("bff_matl_is_colorized", 0, 0))
        square.colorize(get_global_COLORREF_value("clu_material_color", 0, 0), true, 1);
    square.save_file(path, jpeg_type_mlp);
    e.info_text = format("Texture: %g  x  %g", x, y);
    // With the folder empty, file_name alone is the full path, which is how OnMaterialListCheckbox
    // builds and loads it. The name now contains a dot, so selecting the entry again takes no
    // second snapshot.
    e.folder.clear();
    e.file_name = path;
    e.x_scale = x;
    e.y_scale = y;
}

// The folder of a library material, or SketchUp's own materials folder with the same last component
// when a SketchUp materials folder has moved; empty when there is none.
std::string library_material_folder_mlp(const std::string& folder) {
    std::string m = without_trailing_separator(normalized_path(folder));
    if (does_file_exist(m, "", true)) return m;
    // For example, a missing "D:/Old/SketchUp/Materials/Wood" is looked for as "Wood" under the
    // folder that find_support_file returns. The new path replaces the old one only if it exists.
    if (m.find("SketchUp") != std::string::npos && m.find("/Materials") != std::string::npos) {
        std::string support = eval_ruby_string("Sketchup.find_support_file('\\\\Materials\\\\')");
        if (!trim_blanks(support).empty()) {
            std::string moved = without_trailing_separator(normalized_path(support)) + "/" + get_file_name_part(m);
            if (does_file_exist(moved, "", true)) m = moved;
        }
    }
    // Tests whichever path is left: the moved folder if it was found, otherwise the original one,
    // which gives the empty result.
    if (!does_file_exist(m, "Material folder", false)) return "";
    return m;
}

// The reader the image packs share; it keeps its pack open between calls.
cl_zip_file& pack_reader_mlp() {
    // Built on the first call and kept until the program ends. There is one reader for all packs,
    // so load_image_from_pack compares the path before it uses the open one.
    static cl_zip_file reader;
    return reader;
}

}  // namespace

void cl_material_browser_state::clear_material_info() {
    if (window && window->m_hWnd && ::GetDlgItem(window->m_hWnd, part_number_id_mlp)) {
        current_display_name.clear();
        set_control_text(part_number_id_mlp, "");
    }
    material_info_text.clear();
    set_control_text(material_info_id, material_info_text);
    set_control_text(reflectivity_text_id, "");
    set_control_text(transparency_text_id, "");
    enable_control_mlp(window, place_button_id, false);
    enable_control_mlp(window, edit_button_id, false);
    // The images are painted white but kept, so they keep their size and stay valid. The redraw
    // has to come after this, or the button would be drawn from the old picture.
    for (cl_ximage* image : {&preview_fallback_image, &preview_image})
        if (image->is_valid()) image->fill_rect_colorref(0, 0, image->width(), image->height(), 0xFFFFFF);
    redraw_control(preview_button_id);
}

// Clears the dialog's own text under the same condition as the base method, then leaves the
// controls, buttons and preview to it.
void cl_select_material_dlg::clear_material_info() {
    if (m_hWnd && ::GetDlgItem(m_hWnd, part_number_id_mlp)) part_number_text.clear();
    cl_material_browser_state::clear_material_info();
}

void cl_select_material_dlg::on_material_selected(int item) {
    if (!material_list.m_hWnd || item < 0 || item >= material_list.GetItemCount()) return;
    // The item data, not the row number, is the index into current_material_list. It is checked
    // against the list's present size before use.
    auto d = static_cast<long long>(material_list.GetItemData(item));
    if (d < 0 || d >= static_cast<long long>(current_material_list.size())) return;
    current_list_position = static_cast<int>(d);
    set_global_int_value("izl_cur_select_matl_index", current_list_position, 0);
    const auto& e = current_material_list[static_cast<size_t>(d)];
    // The list reports every state change of an item: the same material again does nothing more.
    if (e.display_name == last_shown_display_name) return;
    // Remembered before the call, so a further state change reported for the same name ends at the
    // test above. The position global is updated even then.
    last_shown_file_name = e.file_name;
    last_shown_display_name = e.display_name;
    OnMaterialListCheckbox(item, 0);
}

// Makes a list row the current material: it fills the texts and preview, sets the globals and runs
// the Ruby commands. It returns 0 when the row or its index is out of range and 1 otherwise, even
// if a library file is not found later on.
int cl_select_material_dlg::OnMaterialListCheckbox(int item, int) {
    if (item == -1) {
        ZLN_TRACE("cl_select_material_dlg::OnMaterialListCheckbox", 0, 0);
        trace("Index not set for materials data, Cannot select material.");
        return 0;
    }
    if (!material_list.m_hWnd || item < 0 || item >= material_list.GetItemCount()) return 0;
    auto data = static_cast<long long>(material_list.GetItemData(item));
    if (data < 0 || data >= static_cast<long long>(current_material_list.size())) return 0;
    const int index = static_cast<int>(data);
    current_list_index = item;
    auto& e = current_material_list[static_cast<size_t>(index)];
    // The percentages are cut, not rounded: an intensity of 0.125 shows 12%. Transparency is the
    // opposite of alpha, so alpha 0.75 shows 25%.
    reflectivity_text = format("Reflectivity: %d%%", static_cast<int>(e.highlight_intensity * 100));
    transparency_text = format("Transparency:  %d%%", static_cast<int>((1 - e.alpha) * 100));

    // Has to run before the path below is built, because it can replace the entry's folder and
    // file name. A dot in the name means the entry already points at a file.
    if (model_list_shown == 1 && e.file_name.find('.') == std::string::npos) take_texture_snapshot_mlp(e);

    std::string full = e.folder.empty() ? e.file_name : e.folder + "\\" + e.file_name;
    // These three globals are what OnBnClickedSkpAssign reads, so the material shown last is the
    // one that gets assigned.
    set_global_String_value("sff_material_selected_fullpath", ruby_path_mlp(full), 0);
    set_global_String_value("sff_material_display_name", e.display_name, 0);
    set_global_String_value("sff_material_selected_material", e.name, 0);
    current_display_name = e.display_name;

    part_number_text = without_ovmaterial_mlp(e.display_name);
    set_control_text(part_number_id_mlp, part_number_text);

    material_info_text.clear();
    enable_control_mlp(this, place_button_id, true);
    enable_control_mlp(this, edit_button_id, true);
    // Enabled only while neither a search text nor a class filter narrows the list.
    enable_control_mlp(this, pick_id_mlp, search_text.empty() && (class_filter == "All" || class_filter.empty()));
    for (int id : {material_info_id, reflectivity_text_id, transparency_text_id}) set_control_text(id, "");
    set_global_String_value("slu_cur_texture_fullpath", "", 0);

    const std::string u = to_lower_ascii(e.file_name);
    // Without a dot or a colon the name is a colour written as a decimal COLORREF: "255" is red,
    // shown as 255, 0, 0, and "16711680" is blue, 0, 0, 255. The default material takes the face
    // front colour instead.
    if (u.find('.') == std::string::npos && u.find(':') == std::string::npos) {
        // A plain colour only shows itself; nothing goes to Ruby.
        COLORREF colour = e.file_name == "*Default Material" ? get_face_front_color()
                                                             : static_cast<COLORREF>(std::strtoll(e.file_name.c_str(), nullptr, 10));
        preview_image = get_material_image(e.file_name, true, index);
        redraw_control(preview_button_id);
        material_info_text = format("Color - RGB: %d, %d, %d", static_cast<int>(colour & 0xFF),
                                    static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
        set_control_text(reflectivity_text_id, "");
        set_control_text(transparency_text_id, "");
        return 1;
    }
    // The library lists of "generic:", "cindra:" and "mfgr:" are empty: such an entry gives nothing more.
    bool library_reference = u.starts_with("generic:") || u.starts_with("cindra:") || u.starts_with("mfgr:");
    if (!library_reference) {
        std::string file = e.folder + "/" + e.file_name;
        // Only an .ovmaterial file that exists in its folder is handed over by path. Other entries
        // go as model materials with an empty path, so the path of an earlier selection cannot
        // remain.
        if (u.ends_with(ovmaterial_mlp) && !e.folder.empty() && does_file_exist(file, "", true)) {
            set_global_String_value("sff_material_path", file, 0);
            set_global_bool_value("bff_is_model_material", false, 0);
        } else {
            set_global_String_value("sff_material_path", "", 0);
            set_global_bool_value("bff_is_model_material", true, 0);
        }
        set_entry_globals_mlp(e);
    }
    // The commands take their input from globals, so these must be set before each call. Placing
    // the material is left out until the dialog is initialised.
    auto hand_to_ruby = [this] {
        run_rb_command("set_material_globals");
        if (initialised) run_rb_command("place_selected_material");
    };
    auto show_texts = [this] {
        set_control_text(material_info_id, material_info_text);
        set_control_text(reflectivity_text_id, reflectivity_text);
        set_control_text(transparency_text_id, transparency_text);
    };
    hand_to_ruby();
    show_texts();
    set_global_String_value("sff_material_name", e.name, 0);
    hand_to_ruby();

    // An image entry is loaded by file_name alone, the form take_texture_snapshot_mlp leaves. The
    // image's own path then replaces the material path set above, so the globals are handed over
    // once more.
    if (u.ends_with("jpg") || u.ends_with("png")) {
        preview_image.load_file(e.file_name, u.ends_with("jpg") ? jpeg_type_mlp : png_type_mlp);
        redraw_control(preview_button_id);
        material_info_text = without_ovmaterial_mlp(e.info_text);
        show_texts();
        set_entry_globals_mlp(e);
        set_global_String_value("sff_material_name", e.name, 0);
        set_global_bool_value("bff_is_model_material", true, 0);
        set_global_String_value("sff_material_path", e.file_name, 0);
        hand_to_ruby();
        return 1;
    }

    // A library material file: only an absolute folder names one.
    if (!is_absolute_path(e.folder)) return 1;
    std::string folder = library_material_folder_mlp(e.folder);
    if (folder.empty()) return 1;
    std::string path = folder + "/" + e.file_name;
    if (!does_file_exist(path, "Material file", false)) return 1;
    set_global_String_value("sff_skm_fullpath", path, 0);
    std::string name = get_file_name_part(path);
    // Only the last extension is cut: "Oak.v2.skm" gives "Oak.v2".
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    set_global_String_value("sff_skm_material", name, 0);
    UpdateData(FALSE);
    current_display_name = name;
    get_material_image(path, false, index);
    return 1;
}

bool cl_select_material_dlg::is_file_newer(const std::string& first, const std::string& second) {
    auto modified = [](const std::string& path) {
        std::error_code error;
        auto time = std::filesystem::last_write_time(normalized_path(path), error);
        // A file whose time cannot be read counts as the oldest possible. A missing first file is
        // therefore never newer, an existing first file is newer than a missing second one, and
        // equal times give false.
        return error ? std::filesystem::file_time_type::min() : time;
    };
    return modified(second) < modified(first);
}

bool cl_select_material_dlg::load_image_from_pack(const std::string& pack, const std::string& member, cl_ximage& image,
                                                  const std::string& password) {
    if (member.empty() || !does_file_exist(pack, "Zip file", true)) return false;
    cl_zip_file& reader = pack_reader_mlp();
    // The pack is opened only when none is open or another one is, so reading many images from one
    // pack opens it once. The password belongs to the member; the pack itself is opened with an
    // empty one.
    if (!reader.is_open() || reader.archive_path() != pack) reader.open_zip(pack, true, "");
    if (reader.open_member(member, true, password) != 0) return false;
    bool loaded = false;
    // An empty member is not decoded and gives false. For others the image's own validity decides
    // the result, not the fact that bytes were read.
    if (reader.member_length() > 0) {
        image.load_image_buffer(reader.member_data().data(), reader.member_data().size(), member);
        loaded = image.is_valid();
    }
    // The member's bytes are needed until the image has been decoded, so they are released only
    // here, for empty members too.
    reader.free_member();
    return loaded;
}

}  // namespace zln
