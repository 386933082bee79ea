// The dialog commands of the renderer's set-up dialogs: a camera description typed into the dialog
// becomes the camera globals, the new-material form switches its controls, the sky takes its plain colour.
#include <array>
#include <optional>
#include <string>

#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// The three values after the key, separated by ',' and ended by a line feed; a value present only when
// what ends it was found, and one that the line feed ends before its ',' ends the section, so "0,1\n"
// gives two values. Null when the key is not in the text. A section without its line feed reads on
// into the next one.
std::optional<std::array<std::optional<double>, 3>> read_view_triple(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    std::string rest = text.substr(at + key.size());
    std::array<std::optional<double>, 3> values;
    const char separators[3] = {',', ',', '\n'};
    for (int i = 0; i < 3; ++i) {
        size_t end = rest.find(separators[i]);
        const size_t line_end = rest.find('\n');
        const bool ends_line = line_end != std::string::npos && (end == std::string::npos || line_end < end);
        if (ends_line) end = line_end;
        if (end == std::string::npos) continue;
        values[static_cast<size_t>(i)] = atof_text(rest.substr(0, end));
        if (ends_line) break;
        rest = rest.substr(end + 1);
    }
    return values;
}

void set_view_globals(const std::string& text, const std::string& key, const char* const (&names)[3], bool all) {
    auto values = read_view_triple(text, key);
    if (!values) return;
    for (size_t i = 0; i < 3; ++i)
        if (all || (*values)[i]) global_variables().set_global_double(names[i], (*values)[i].value_or(0.0), 0);
}

}  // namespace

int dc_apply_view_text(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    cl_dialog_item* control = dialog ? dialog->get_control("view_text") : nullptr;
    if (!control) return 1;
    const std::string text = control->get_item_text();
    static const char* const eye[3] = {"rlu_camera_eye_x", "rlu_camera_eye_y", "rlu_camera_eye_z"};
    static const char* const dir[3] = {"rlu_camera_dir_x", "rlu_camera_dir_y", "rlu_camera_dir_z"};
    static const char* const up[3] = {"rlu_camera_up_x", "rlu_camera_up_y", "rlu_camera_up_z"};
    set_view_globals(text, "PEYE;", eye, false);
    set_view_globals(text, "PDIR;", dir, true);
    set_view_globals(text, "PUP;", up, false);
    if (const size_t at = text.find("FOV;"); at != std::string::npos) {
        const std::string rest = text.substr(at + 4);
        const size_t end = rest.find('\n');
        if (end != std::string::npos) {
            global_variables().set_global_double("rlu_camera_fov", atof_text(rest.substr(0, end)), 0);
        } else if (const double fov = atof_text(rest); fov != 0.0) {
            // A 0 at the very end is taken for an unfinished entry and leaves the angle as it was.
            global_variables().set_global_double("rlu_camera_fov", fov, 0);
        }
    }
    update_disabled_controls(dialog);
    return 1;
}

int dc_lumetra_new_material(cl_dialog_command& command) {
    const std::string sub_command = command.get_string_parameter(2, "");
    cl_dynamic_dialog* dialog = command.dialog;
    bool enable = true;
    if (sub_command == "init") {
        const std::string group_text = global_variables().get_global_String("slu_selected_group_text", 0, 0);
        if (cl_dialog_item* group = dialog ? dialog->get_control("selected_group") : nullptr)
            if (group->m_hWnd) group->SetWindowText(group_text.c_str());
        enable = global_variables().get_global_int("ilu_matl_create_mode", 0, 0) != 0;
    } else if (sub_command == "assign") {
        enable = false;
    }
    if (dialog)
        for (const char* sid : {"slu_new_material_cat", "slu_new_material_name", "ilu_make_user_matl"})
            dialog->enable_control(sid, enable);
    return 1;
}

int dc_sky_color(cl_dialog_command& command) {
    global_variables().set_global_int("ilu_sky_type", 0, 0);
    update_disabled_controls(command.dialog);
    return 1;
}

}  // namespace zln
