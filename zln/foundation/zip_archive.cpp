#include "zln/foundation/zip_archive.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "platform/zip/zip_reader.h"
#include "zln/foundation/application_hooks.h"
#include "zln/foundation/file_operations.h"
#include "zln/foundation/folders.h"
#include "zln/foundation/path_text.h"
#include "zln/foundation/process_runner.h"
#include "zln/foundation/trace.h"

namespace zln {
namespace {

// The sizes of the buffers the command line and the working folder are copied into, with their zeros.
constexpr std::size_t command_line_buffer = 4096;
constexpr std::size_t folder_buffer = 272;

// Why the archive must not be unpacked; "" when every member stays inside the target folder.
std::string unsafe_archive_reason(const std::string& zip) {
    ::platform::zip::zip_reader reader;
    std::string why;
    if (!reader.open(zip, "", &why)) return "cannot read the archive: " + why;
    std::vector<::platform::zip::member_entry> members;
    if (!reader.list(members)) return "cannot read the archive's member list";
    for (const auto& member : members) {
        if (!::platform::zip::zip_reader::is_safe_member_name(member.name))
            return "member outside the folder: " + member.name;
        if (member.is_link) return "member is a symbolic link: " + member.name;
    }
    return "";
}

// Runs 7z hidden in the application folder and waits for it to end, however long that takes.
bool run_7zip(const std::vector<std::string>& argv, const std::string& action) {
    std::string command_line = platform::join_command_line(argv);
    std::string working = get_application_folder();
    if (command_line.size() >= command_line_buffer || working.size() >= folder_buffer) {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("Command line or folder too long for 7z: %s", command_line);
        return false;
    }
    {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("%s: %s", action, command_line);
    }
    platform::start_result started = platform::start_process(argv, {working, true});
    if (!started.child.is_started()) {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("Cannot start 7z: %s: %s", platform::start_error_text(started.error), command_line);
        return false;
    }
    return wait_for_process_end(started.child, 500, action);
}

// A fresh folder beside the path, for new content that is renamed into place once complete.
std::string make_folder_beside(const std::string& path) {
    std::string pattern = parent_of_path(path);
    pattern = (pattern.empty() ? std::string(".") : pattern) + "/.zln-pack-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

}  // namespace

std::string get_7Zip() {
    std::string beside = with_trailing_separator(get_dll_folder()) + "7z";
    if (platform::is_executable_file(beside)) return beside;
    for (const char* name : {"7z", "7zz"}) {
        std::string found = platform::find_program(name);
        if (!found.empty()) return found;
    }
    if (!does_file_exist(beside, "7Zip", true)) {
        ZLN_TRACE("get_7Zip", 2, 0);
        trace("Cannot locate %s: %s. Please reinstall: %s", "7z", beside, edition_text(edition_field::display_name));
    }
    return beside;
}

bool create_folder_from_zip_file(const std::string& zip_path, const std::string& folder_path) {
    std::string zip = normalized_path(zip_path);
    std::string folder = without_trailing_separator(normalized_path(folder_path));
    {
        ZLN_TRACE("create_folder_from_zip_file", 0, 0);
        trace("create_folder_from_zip_file: %s --> %s", zip_path, folder_path);
    }
    if (!does_file_exist(zip, "ZIP FILE", false)) {
        ZLN_TRACE("create_folder_from_zip_file", 0, 0);
        trace("ZIP FILE does_file_exist: %s", zip_path);
        return false;
    }
    std::string program = get_7Zip();
    if (!platform::is_executable_file(program)) return false;
    if (std::string why = unsafe_archive_reason(zip); !why.empty()) {
        ZLN_TRACE("create_folder_from_zip_file", 2, 0);
        trace("Cannot unpack %s: %s", zip_path, why);
        return false;
    }
    zln_make_sure_directory_exists(folder + "/");
    clear_folder(folder, true, "");
    return run_7zip({program, "x", "-r", "-y", "-o" + folder, zip}, "create_folder_from_zip_file");
}

bool create_zip_file_from_folder(const std::string& folder_path, const std::string& zip_path) {
    std::string folder = without_trailing_separator(normalized_path(folder_path));
    std::string zip = normalized_path(zip_path);
    {
        ZLN_TRACE("create_zip_file_from_folder", 0, 0);
        trace("create_zip_file_from_folder: %s --> %s", folder_path, zip_path);
    }
    if (!does_file_exist(folder, "ZIP Folder", false)) {
        ZLN_TRACE("create_zip_file_from_folder", 0, 0);
        trace("Folder does_file_exist: %s", folder_path);
        return false;
    }
    std::string program = get_7Zip();
    if (!platform::is_executable_file(program)) return false;
    // 7z adds to an archive that exists, so it packs into a fresh folder; the new archive then replaces
    // the old one whole, and a failed run leaves the old one as it was.
    std::string scratch = make_folder_beside(zip);
    if (scratch.empty()) {
        ZLN_TRACE("create_zip_file_from_folder", 2, 0);
        trace("Cannot write the zip file: %s", zip_path);
        return false;
    }
    std::string fresh = scratch + "/new.zip";
    // "<folder>/." takes every entry of the folder, hidden ones too, with names relative to it.
    std::error_code ignored;
    std::string content = std::filesystem::absolute(folder, ignored).string() + "/.";
    bool ran = run_7zip({program, "a", "-tzip", "-y", fresh, content}, "create_zip_file_from_folder");
    if (ran && does_file_exist(fresh, "", true) && std::rename(fresh.c_str(), zip.c_str()) != 0) {
        ZLN_TRACE("create_zip_file_from_folder", 2, 0);
        trace("Cannot write the zip file: %s", zip_path);
    }
    ::unlink(fresh.c_str());
    ::rmdir(scratch.c_str());
    return ran;
}

}  // namespace zln
