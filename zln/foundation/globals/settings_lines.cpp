#include "zln/foundation/globals/settings_lines.h"

#include "zln/foundation/trace/trace.h"

namespace zln {

std::string escape_settings_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c != '\r') out.push_back(c);
    }
    return out;
}

std::string unescape_settings_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            out.push_back(text[++i] == 'n' ? '\n' : '\\');
            continue;
        }
        out.push_back(c);
    }
    return out;
}

bool is_launch_command_global(std::string_view name) {
    // The CSV command line, the program shown for the file being opened, that file itself, and the
    // program chosen for each file extension ("scomm_launch_<extension>_file_name").
    for (std::string_view fixed : {"szlreports_csv_launch_command", "scomm_launch_application", "scomm_launch_file_name"})
        if (name == fixed) return true;
    constexpr std::string_view prefix = "scomm_launch_";
    constexpr std::string_view suffix = "_file_name";
    return name.size() > prefix.size() + suffix.size() && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix;
}

bool is_server_address_global(std::string_view name) {
    // The maker's server (support e-mail, update check, server scripts) and the sample warehouse,
    // whose downloads are opened.
    return name == "scomm_server_address" || name == "stplan_sample_warehouse_address";
}

bool is_refused_settings_global(const std::string& name) {
    if (is_server_address_global(name)) {
        // Requests carry request codes and user texts: a shared settings file must not redirect them.
        ZLN_TRACE("is_refused_settings_global", 1, 0);
        trace("A settings file cannot choose the server address: %s", name);
        return true;
    }
    if (!is_launch_command_global(name)) return false;
    ZLN_TRACE("is_refused_settings_global", 1, 0);
    trace("A settings file cannot choose a program to start: %s", name);
    return true;
}

}  // namespace zln
