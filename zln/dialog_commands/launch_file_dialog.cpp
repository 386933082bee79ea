/*
 * Opens a saved file in a program or shows its folder, either at once or through a dialog that
 * offers the choice. launch_file_dialog leaves the file, a message and the program's name in
 * globals before it loads the dialog, and dc_launch_file later picks the file up from there, so
 * the globals are the only link between the two. Ruby reaches the same entry through the wrapper
 * at the end.
 */
#include "zln/dialog_commands/launch_file_dialog.h"

#include <filesystem>

#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The file's own argument: absolute, so that no file name can pass for an option of the program.
std::string absolute_path(const std::string& path) {
    // The overload with an error code does not throw; on failure it yields an empty path. A
    // relative name such as "-x.jpg" comes out with the current folder in front, so it no longer
    // begins with a dash.
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
}

// The program and the file are two arguments, so that no text in either is read as a command.
bool start_program_on_file(const std::string& program, const std::string& file) {
    // True means that the process started, not that the program could read the file.
    if (platform::start_process({program, absolute_path(file)}).child.is_started()) return true;
    ZLN_TRACE("launch_file_dialog", 2, 0);
    trace("Could not launch file with: %s", program);
    return false;
}

// Returns 1 when the shell took the folder, otherwise 0 with a trace. The folder is checked first,
// so a file without a parent never reaches the shell.
int launch_folder_of(const std::string& file) {
    std::string folder = parent_of_path(file);
    if (folder.empty() || !does_file_exist(folder, "Launch Folder", true)) {
        ZLN_TRACE("cl_dialog_command::dc_launch_file", 2, 0);
        trace("Cannot launch folder for: %s", file);
        return 0;
    }
    if (open_by_shell(folder).child.is_started()) return 1;
    ZLN_TRACE("cl_dialog_command::dc_launch_file", 2, 0);
    trace("Could not launch folder: %s", file);
    return 0;
}

// Lets the user choose the program for files of the extension; only a program is remembered.
void choose_program_for(cl_dialog_command& command, const std::string& file, const std::string& program) {
    std::string extension = get_file_extension(file);
    std::string chosen;
    if (!browse_for_file(command.dialog, format("Program to open %s files", extension), program, chosen, "exe", 0))
        return;
    // This check comes before both globals are written, so a refused choice leaves the earlier
    // program in place.
    if (!platform::is_executable_file(normalized_path(chosen))) {
        ZLN_TRACE("cl_dialog_command::dc_launch_file", 1, 0);
        trace("Not a program that can be started: %s", chosen);
        return;
    }
    // The extension is lowered to give one global per file type: "JPG" and "jpg" both lead to
    // scomm_launch_jpg_file_name. The full path is stored there, while scomm_launch_application
    // gets just the file name.
    set_global_String_value(format("scomm_launch_%s_file_name", to_lower_ascii(extension)), chosen, 2);
    set_global_String_value("scomm_launch_application", get_file_name_part(chosen), 0);
    update_disabled_controls(command.dialog);
}

}  // namespace

// Returns false only when the file is not found. True covers both a program started directly and
// the dialog being loaded, so it does not tell the caller that the file was opened.
bool launch_file_dialog(const std::string& file, const std::string& kind, bool direct) {
    std::string path = normalized_path(file);
    if (!does_file_exist(path, kind, false)) {
        ZLN_TRACE("launch_file_dialog", 1, 0);
        trace("File to launch not found: %s", file);
        return false;
    }
    set_global_String_value("scomm_launch_file_name", path, 0);
    set_global_String_value("scomm_launch_file_message", kind + " file saved.", 0);
    std::string program = get_executable_for_file(path);
    if (direct && !program.empty() && does_file_exist(program, "EXE file", true)) {
        if (start_program_on_file(program, path)) return true;
        // After a failed start the name is cleared, so that the dialog does not offer the program
        // that just failed.
        program.clear();
    }
    set_global_String_value("scomm_launch_application", get_file_name_part(program), 0);
    dlg_load_dialog("comm_launch_file", nullptr);
    return true;
}

int dc_launch_file(cl_dialog_command& command) {
    const std::string mode = command.get_string_parameter(1, "");
    std::string file = normalized_path(get_global_String_value("scomm_launch_file_name", 0, 0));
    std::string program = get_executable_for_file(file);
    // Returns 1 only when the program started. Without a usable program the user is asked to
    // choose one and the result is 0; the file is not opened in that call, so the command has to
    // be given again.
    if (mode == "open_file") {
        if (!program.empty() && does_file_exist(program, "Launch File", true))
            return start_program_on_file(program, file) ? 1 : 0;
        choose_program_for(command, file, program);
        return 0;
    }
    if (mode == "open_folder") return launch_folder_of(file);
    if (mode == "browse") choose_program_for(command, file, program);
    return 0;
}

// argv must hold three values: the file, its kind and the direct flag. Ruby gets nil in either
// case, as the bool is dropped.
VALUE dll_call_launch_file_dialog(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_launch_file_dialog", {
        launch_file_dialog(value_to_CString(argv[0]), value_to_CString(argv[1]), value_to_bool(argv[2]));
        return Qnil;
    });
}

}  // namespace zln
