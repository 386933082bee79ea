// The Ruby method that hands a texture to the outside bump-map converter, with the size of the last
// trimmed image, and waits a bounded time for it.
#include <filesystem>
#include <string>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/system/command_execution.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

constexpr const char* bump_map_traced_name = "RUZU_calls::dll_call_make_bump_map";

bool make_bump_map(const std::string& input_path, const std::string& bump_map_path) {
    const std::string program = get_installation_folder() + "/bumpmap/Knurlwell";
    const std::string working_folder = get_application_folder();
    const trimmed_image_size size = get_trimmed_image_size();
    if (size.width <= 0 || size.height <= 0)
        return report_image_error(bump_map_traced_name, "ImageSize not set, save Trimmed Image first.");
    // An argument vector, so that no path can split or extend the command.
    const std::vector<std::string> argv = {program, "input:" + input_path, "bmfile:" + bump_map_path,
                                           "width:" + std::to_string(size.width),
                                           "height:" + std::to_string(size.height)};
    const std::string command_line = platform::join_command_line(argv);
    {
        ZLN_TRACE(bump_map_traced_name, 0, 0);
        trace("EXEC: %s", command_line);
    }
    platform::start_options options;
    options.working_folder = working_folder;
    options.discard_output = true;
    platform::start_result started = platform::start_process(argv, options);
    if (!started.child.is_started())
        return report_image_error(bump_map_traced_name,
                                  "File Conversion failure. Process could not be started.\nCould not convert SKP "
                                  "file:\n\nSEXEC: %s\nCMD_LINE: %s",
                                  program, command_line);
    // A converter that never ends must not block the user-interface thread for good.
    if (!wait_within_limit(started.child))
        return report_image_error(bump_map_traced_name,
                                  "Bump-map converter did not finish within %d seconds:\nCMD_LINE: %s",
                                  execute_command_limit_seconds(), command_line);
    std::error_code error;
    if (!std::filesystem::exists(bump_map_path, error))
        return report_image_error(bump_map_traced_name, "Bump map file was not made: %s", bump_map_path);
    return true;
}

}  // namespace

VALUE dll_call_make_bump_map(VALUE, const VALUE* argv) {
    return ZLN_FRAMED(bump_map_traced_name, {
        std::string input_path = value_to_charp(argv[0]), bump_map_path = value_to_charp(argv[1]);
        return bool_to_value(make_bump_map(input_path, bump_map_path));
    });
}

}  // namespace zln
