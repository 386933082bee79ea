#include "zln/foundation/files/zip_archive.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "platform/zip/zip_reader.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The sizes of the buffers the command line and the working folder are copied into, with their zeros.
constexpr std::size_t command_line_buffer = 4096;
constexpr std::size_t folder_buffer = 272;

// Why the archive must not be unpacked; "" when every member stays inside the target folder and their
// sizes are within bounds.
std::string unsafe_archive_reason(const std::string& zip) {
    ::platform::zip::zip_reader reader;
    std::string why;
    if (!reader.open(zip, "", &why)) return "cannot read the archive: " + why;
    std::vector<::platform::zip::member_entry> members;
    if (!reader.list(members)) return "cannot read the archive's member list";
    std::uint64_t unpacked = 0;
    for (const auto& member : members) {
        if (!::platform::zip::zip_reader::is_safe_member_name(member.name))
            return "member outside the folder: " + member.name;
        if (member.is_link) return "member is a symbolic link: " + member.name;
        unpacked += std::min<std::uint64_t>(member.size, UINT64_MAX - unpacked);
    }
    return unpacked_size_reason(zip, unpacked);
}

// Runs 7z hidden in the application folder and waits for it to end, however long that takes. The exit
// status of 7z, or -1 when it did not run. Its output goes to the file when one is named.
int run_7zip(const std::vector<std::string>& argv, const std::string& action, const std::string& output = "") {
    std::string command_line = platform::join_command_line(argv);
    std::string working = get_application_folder();
    if (command_line.size() >= command_line_buffer || working.size() >= folder_buffer) {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("Command line or folder too long for 7z: %s", command_line);
        return -1;
    }
    {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("%s: %s", action, command_line);
    }
    platform::start_options options{working, output.empty()};
    options.output_file = output;
    platform::start_result started = platform::start_process(argv, options);
    if (!started.child.is_started()) {
        ZLN_TRACE("run_7zip", 0, 0);
        trace("Cannot start 7z: %s: %s", platform::start_error_text(started.error), command_line);
        return -1;
    }
    wait_for_process_end(started.child, 500, action);
    return started.child.exit_status();
}

// A fresh folder beside the path, for new content that is renamed into place once complete.
std::string make_folder_beside(const std::string& path, const char* kind = "pack") {
    std::string pattern = parent_of_path(path);
    pattern = (pattern.empty() ? std::string(".") : pattern) + "/.zln-" + kind + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

// The archive as 7z sees it must be a plain zip: a file that is also another kind of archive (a tar
// with a zip appended) could unpack as something other than what was checked.
std::string archive_type_reason(const std::string& program, const std::string& zip, const std::string& scratch) {
    std::string listing = scratch + "/listing.txt";
    int status = run_7zip({program, "l", "-slt", "--", zip}, "create_folder_from_zip_file", listing);
    if (status != 0) return format("7z cannot read the archive (exit status %d)", status);
    std::ifstream file(listing, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Type = ", 0) != 0) continue;
        std::string type = line.substr(7);
        return type == "zip" ? "" : "the archive is a " + type + " file, not a zip file";
    }
    return "7z names no archive type";
}

// What 7z wrote must be plain files and folders: a link could reach outside the folder.
std::string unpacked_tree_reason(const std::string& folder) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator entry(folder, error), end;
    for (; !error && entry != end; entry.increment(error)) {
        auto status = entry->symlink_status(error);
        if (error) break;
        if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))
            return "unpacked entry is not a plain file or folder: " +
                   std::filesystem::relative(entry->path(), folder, error).string();
    }
    return error ? "cannot read the unpacked files: " + error.message() : "";
}

// Empties the target as the unpacking always did (files of every sub-folder), then moves the unpacked
// entries in.
bool move_unpacked_content(const std::string& from, const std::string& folder) {
    zln_make_sure_directory_exists(folder + "/");
    clear_folder(folder, true, "");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        auto target = std::filesystem::path(folder) / entry.path().filename();
        std::filesystem::remove_all(target, error);  // only emptied folders are left there
        std::filesystem::rename(entry.path(), target, error);
        if (error) return false;
    }
    return !error;
}

}  // namespace

// A small archive can hold members that unpack to far more than the disk has: judged by the sizes its
// directory lists, before anything is unpacked.
std::string unpacked_size_reason(const std::string& zip, std::uint64_t unpacked) {
    std::uint64_t limit = get_unpack_size_limit();
    if (unpacked > limit)
        return format("its members unpack to %llu bytes, more than the limit of %llu bytes",
                      static_cast<unsigned long long>(unpacked), static_cast<unsigned long long>(limit));
    std::error_code error;
    std::uint64_t packed = std::filesystem::file_size(zip, error);
    if (!error && unpacked / max_unpack_ratio > packed)
        return format("its members unpack to %llu bytes, more than %llu times its size of %llu bytes",
                      static_cast<unsigned long long>(unpacked), static_cast<unsigned long long>(max_unpack_ratio),
                      static_cast<unsigned long long>(packed));
    return "";
}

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
    // Nothing of the target is touched until the new content is unpacked and checked beside it.
    std::string why = unsafe_archive_reason(zip);
    if (why.empty()) zln_make_sure_directory_exists(with_trailing_separator(parent_of_path(folder)));
    std::string scratch = why.empty() ? make_folder_beside(folder, "unpack") : "";
    if (why.empty() && scratch.empty()) why = "cannot make a folder beside " + folder;
    if (why.empty()) why = archive_type_reason(program, zip, scratch);
    std::string unpacked = scratch + "/content";
    if (why.empty()) {
        int status = run_7zip({program, "x", "-r", "-y", "-o" + unpacked, "--", zip}, "create_folder_from_zip_file");
        if (status != 0) why = format("7z failed (exit status %d)", status);
    }
    if (why.empty()) why = unpacked_tree_reason(unpacked);
    if (why.empty() && !move_unpacked_content(unpacked, folder)) why = "cannot move the unpacked files into " + folder;
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    if (why.empty()) return true;
    ZLN_TRACE("create_folder_from_zip_file", 2, 0);
    trace("Cannot unpack %s: %s", zip_path, why);
    return false;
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
    // Only a clean run counts: 7z's warning status leaves out files it could not read, and a caller told
    // true would take the incomplete archive for the folder.
    int status = run_7zip({program, "a", "-tzip", "-y", fresh, content}, "create_zip_file_from_folder");
    bool written = status == 0 && does_file_exist(fresh, "", true) && std::rename(fresh.c_str(), zip.c_str()) == 0;
    if (!written) {
        ZLN_TRACE("create_zip_file_from_folder", 2, 0);
        if (status > 0) trace("Cannot write the zip file: %s: 7z failed (exit status %d)", zip_path, status);
        else trace("Cannot write the zip file: %s", zip_path);
    }
    ::unlink(fresh.c_str());
    ::rmdir(scratch.c_str());
    return written;
}

}  // namespace zln
