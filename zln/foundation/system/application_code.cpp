/*
 * Puts together the texts that identify the product, the computer and a program file. The
 * application code and edition name follow one global flag, read again at each call, so they
 * change as soon as it does. Failures to read a version come back as readable sentences in place
 * of the version line, so callers cannot detect them by testing for an empty string.
 */
#include "zln/foundation/system/application_code.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/system/version_record.h"

namespace zln {
namespace {

bool is_qadro_5d() { return global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0); }

// The file's last write time in local time; empty when the file cannot be found.
std::string file_date_text(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    std::time_t when = info.st_mtime;
    std::tm local{};
    if (!localtime_r(&when, &local)) return format("%04d/%02d/%02d", 0, 0, 0);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 stand for 2024/03.
    return format("%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Accepts both separators, even mixed: "a\b/c.so" gives "c.so". A path ending in one gives an
// empty name.
std::string file_name_part(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string get_application_code_base() {
    // Gives "QJ19qd5" when the flag is set and "QJ19qjd" otherwise.
    return format("%c%c%02d%s", 'Q', 'J', 19, is_qadro_5d() ? "qd5" : "qjd");
}

std::string get_application_code() { return format("%s%s%s", get_application_code_base(), "", ""); }

std::string get_edition_name() { return is_qadro_5d() ? "Qadro_5D" : "ZlTools"; }

std::string get_computer_name() {
    return to_upper_ascii(get_string_from_registry(
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName\\ComputerName", "",
        false));
}

// Reads the version record of the file itself: a file is never loaded to ask it, since loading a
// library runs its code here.
std::string get_application_version(const std::string& path, bool short_form) {
    if (!does_file_exist(path, "", true)) return "Cannot get version information - file not found: " + path;
    std::string file = normalized_path(path);
    auto version = read_version_record(file);
    if (!version) {
        // An empty record carries no error code, so errno is set to match the ENODATA printed in
        // the trace.
        errno = ENODATA;
        ZLN_TRACE("get_application_version", 0, 0);
        trace("Can't get File Version Info Size: %s (Error %d: %s)", path, ENODATA, get_last_error_text());
        return "Cannot get version information for: " + path;
    }
    // Each 32-bit half holds two 16-bit numbers: 0x00020003 prints as 2.3.
    std::string number = format("%u.%u.%u.%u", version->most_significant >> 16, version->most_significant & 0xFFFF,
                                 version->least_significant >> 16, version->least_significant & 0xFFFF);
    std::string name = file_name_part(path);
    // The widths only pad; longer names are not cut.
    if (short_form) return format("%-12s %s", name, number);
    return format("%-20s Ver: %-12s %s", name, number, file_date_text(file));
}

dialog_loader_hook& support_dialog_loader() {
    static dialog_loader_hook hook;
    return hook;
}

int rb_lumetra_support_dlg(cl_dynamic_dialog* running_dialog) {
    // The loader's answer is dropped, so a cancelled dialog and an unfilled hook look the same to
    // the caller.
    if (auto& load = support_dialog_loader()) load(running_dialog, "tplan_support", "", false, 0, 0, true);
    return 0;
}

}  // namespace zln
