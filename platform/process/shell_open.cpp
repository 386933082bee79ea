/*
 * Opens an address, a folder or a file with a program. The registry's associations are asked
 * first, by the scheme, the folder key or the file's extension; when they give no program that can
 * run, the desktop's database is asked whether it knows one, and xdg-open then does the opening.
 * Associations are read for the user before the machine, but written for the user alone. A caller
 * can later pass the result to opener_failed, as xdg-open tells of a failure only by its exit
 * status.
 */
#include "platform/process/shell_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process/desktop_associations.h"
#include "platform/registry/registry.h"

namespace zln::platform {
namespace {

const char* const classes_key = "Software\\Classes";
// The association key of folders, as the shell names it.
const char* const folder_key = "Folder";

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool is_key_name(const std::string& key) {
    // A separator in the key would turn one name into a path of several levels below the classes
    // key.
    return !key.empty() && key != "." && key.find_first_of("\\/") == std::string::npos;
}

std::string read_default_value(registry_root root, const std::string& key) {
    registry_key open;
    if (reg_open_key(root, std::string(classes_key) + "\\" + key, registry_access::query, open) != registry_status::ok)
        return "";
    std::uint32_t type = 0, size = 0;
    // The first query passes no buffer and learns only the type and the size; a value that is no
    // plain string counts as no association.
    if (reg_query_value(open, "", &type, nullptr, &size) != registry_status::ok || type != reg_sz) return "";
    std::string data(size, '\0');
    if (reg_query_value(open, "", &type, data.data(), &size) != registry_status::ok) return "";
    // The second query may report fewer bytes than the first, so the string is cut to what was
    // written before its closing nulls are dropped.
    data.resize(size);
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

// "scheme" of "scheme://rest"; "" when the text is no address.
std::string scheme_of(const std::string& text) {
    auto end = text.find("://");
    if (end == std::string::npos || end == 0) return "";
    for (std::size_t i = 0; i < end; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return "";
    }
    return lower_ascii(text.substr(0, end));
}

// ".ext" of the file's name, in lower case; "" when the name has no dot.
std::string extension_key(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    auto dot = name.rfind('.');
    // "a.tar.gz" gives ".gz"; a name that ends in its dot, such as "notes.", has no extension.
    if (dot == std::string::npos || dot + 1 == name.size()) return "";
    return lower_ascii(name.substr(dot));
}

std::string program_for_key(const std::string& key) {
    if (key.empty()) return "";
    // An association whose program is gone or cannot run gives "", which sends shell_open on to
    // the desktop's database.
    return find_program(get_association(key));
}

}  // namespace

std::string get_association(const std::string& key) {
    if (!is_key_name(key)) return "";
    std::string program = read_default_value(registry_root::current_user, key);
    if (program.empty()) program = read_default_value(registry_root::local_machine, key);
    return program;
}

bool set_association(const std::string& key, const std::string& program) {
    if (!is_key_name(key)) return false;
    registry_key at;
    if (reg_open_key(registry_root::current_user, "", registry_access::write, at) != registry_status::ok) return false;
    std::string path = std::string(classes_key) + "\\" + key;
    // Walks down one level at a time, creating what is missing: "Software", then "Classes", then
    // the key itself.
    for (std::size_t start = 0; start <= path.size();) {
        auto end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        registry_key next;
        if (reg_create_key(at, path.substr(start, end - start), next) != registry_status::ok) return false;
        at = next;
        start = end + 1;
    }
    // The size counts the closing null, which read_default_value takes off again.
    return reg_set_value(at, "", reg_sz, program.c_str(), static_cast<std::uint32_t>(program.size() + 1)) ==
           registry_status::ok;
}

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string find_program(const std::string& name) {
    if (name.empty()) return "";
    // A name with a slash is taken as a path as it stands, and PATH is not searched.
    if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        std::size_t end = dirs.find(':');
        // For the last folder end is npos, and substr then takes all that is left.
        std::string_view dir = dirs.substr(0, end);
        // An empty entry means the current folder; it is skipped, so no file there can pass for a program.
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/" + name;
            if (is_executable_file(candidate)) return candidate;
        }
        if (end == std::string_view::npos) return "";
        dirs.remove_prefix(end + 1);
    }
}

std::string find_executable(const std::string& file) {
    struct stat info {};
    // The file must exist, though only its name decides the program.
    if (file.empty() || ::stat(file.c_str(), &info) != 0) return "";
    return program_for_key(extension_key(file));
}

open_result shell_open(const std::string& target) {
    std::string scheme = scheme_of(target);
    std::string argument = target;
    std::string program;
    std::string desktop_type;
    open_result none;
    // Returned wherever no program is found; it also gathers the database's notes, which move to
    // the other result when a program is started.
    none.error = ENOENT;
    if (!scheme.empty()) {
        program = program_for_key(scheme);
        desktop_type = "x-scheme-handler/" + scheme;
    } else {
        std::error_code ignored;
        // The program gets a full path, so a file named "-x.txt" cannot be read as an option.
        argument = std::filesystem::absolute(target, ignored).string();
        // A folder opens with the folder opener, whatever its name looks like.
        program = program_for_key(std::filesystem::is_directory(target, ignored) ? folder_key : extension_key(target));
    }
    const bool by_desktop_opener = program.empty();
    if (by_desktop_opener) {
        // The desktop's database decides before the opener starts: how long the opener would take to
        // say that it found no program depends on the load.
        if (desktop_type.empty()) desktop_type = desktop_type_of(argument, &none.notes);
        if (desktop_application_for(desktop_type, &none.notes).empty()) return none;
        // The entry found only shows that some program exists; xdg-open makes its own choice.
        program = find_program("xdg-open");
    }
    if (program.empty()) return none;
    open_result opened;
    // Fills only the base part of the result; the two fields below are set after it.
    static_cast<start_result&>(opened) = start_process({program, argument});
    opened.by_desktop_opener = by_desktop_opener;
    opened.notes = std::move(none.notes);
    return opened;
}

bool opener_failed(const open_result& opened) {
    // An opener still running is not counted as failed, so the answer may change from false to
    // true later. Programs started through an association never count, whatever their exit status.
    return opened.by_desktop_opener && opened.child.has_ended() && opened.child.exit_status() != 0;
}

}  // namespace zln::platform
