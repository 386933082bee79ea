// Finding SketchUp's components folders: the folder last set, with its fallbacks when it holds no
// components, and SketchUp's own setting of it (registry, from version 18 on its preferences file).
#include <cstdlib>

#include "zln/components/skp_name_files.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// A result of one character is left as it is, so a bare separator does not turn into an empty
// text, which the callers would read as "no folder".
std::string folder_text_skpcp(const std::string& text) {
    std::string folder = normalized_path(text);
    if (folder.size() > 1 && is_path_separator(folder.back())) folder.pop_back();
    return folder;
}

// The roaming folder's components moved to the common application-data folder, then to the program
// folder, where older SketchUp versions kept their own components.
std::string better_component_folder_skpcp(const std::string& folder) {
    ZLN_TRACE("get_skp_component_paths", 0, 0);
    trace("sketchup_component_dir: %s", folder);
    std::string appdata = get_appdata_folder();
    // The empty test is needed because an empty text is found in every string: without it, an
    // unknown roaming folder would count as a match. A folder outside the roaming folder has no
    // fallback.
    if (appdata.empty() || folder.find(appdata) == std::string::npos) return folder;
    std::string common = get_common_appdata_folder();
    // The candidates are built in copies, so the folder can be returned as it came when neither of
    // them holds components.
    std::string first = folder;
    replace_in_text(first, appdata, common);
    trace("sappdata: %s", first);
    if (folder_has_skp_files(first)) return first;
    std::string second = first;
    replace_in_text(second, common, get_program_files());
    // The program folder has no SketchUp level above Components, so ".../SketchUp/Components"
    // becomes ".../Components". The text is matched with forward slashes.
    if (second.find("SketchUp/Components") != std::string::npos) replace_in_text(second, "SketchUp/Components", "Components");
    trace("sprogram_data: %s", second);
    if (folder_has_skp_files(second)) return second;
    return folder;
}

// The ends are treated separately, so a text with one quote loses just that one. A lone quote
// becomes empty, and the second test then keeps pop_back from an empty string.
std::string unquoted_skpcp(std::string text) {
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    return text;
}

}  // namespace

// Scans line by line instead of parsing JSON, so a key and its value must share a line. The first
// Components key after the File Locations key gives the result. Empty when the file does not open
// or has no such pair.
std::string read_preferences_components_folder(const std::string& preferences_path) {
    cl_input_file file;
    if (!file.open(preferences_path, false, __FILE__, __LINE__)) return "";
    ZLN_TRACE("get_skp_component_paths", 0, 0);
    bool in_locations = false;
    std::string line;
    for (int number = 1; file.read_string(line); ++number) {
        trace("%d.\tsline: %s", number, line);
        // Splitting at the first colon keeps a drive's colon in the value: "Components": "C:/Lib",
        // gives the key Components and the value C:/Lib.
        auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string key = unquoted_skpcp(trim_blanks(line.substr(0, colon)));
        std::string value = trim_blanks(line.substr(colon + 1));
        // The comma has to go before the quotes, because unquoted_skpcp looks for the closing
        // quote at the very end.
        if (!value.empty() && value.back() == ',') value = trim_blanks(value.substr(0, value.size() - 1));
        value = unquoted_skpcp(value);
        if (!in_locations) {
            in_locations = key == "File Locations";
        } else if (key == "Components") {
            return value;
        }
    }
    return "";
}

// Returns the folder last set, or its fallback, and stores both this folder and SketchUp's own one
// in global variables. The result can be empty or name a missing folder, since the fallbacks are
// tried just for an existing folder without components.
std::string get_skp_component_paths() {
    std::string folder = folder_text_skpcp(get_global_String_value("sff_skp_component_path", 0, 0));
    if (!folder.empty() && does_folder_exist(folder) && !folder_has_skp_files(folder))
        folder = better_component_folder_skpcp(folder);
    set_global_String_value("sff_skp_component_path", folder, 0);

    std::string version = value_to_charp(cl_ruby::run_func0(cl_ruby::find_class("Sketchup"), "version"));
    int number = std::atoi(version.c_str());
    // Version "18.1" gives the year "18" and the number 18. For "8.0" the cut would be "8.", but
    // that version takes the fixed key below and does not use it.
    std::string year = version.substr(0, 2);
    std::string key = version.starts_with("8")
                          ? std::string("HKEY_CURRENT_USER\\Software\\Google\\SketchUp8\\File Location\\Components")
                          : "Software\\SketchUp\\SketchUp 20" + year + "\\File Locations\\Components";
    std::string support = get_from_registry_both(key, "");
    if (number >= 18) {
        std::string preferences =
            format("%s/SketchUp/SketchUp 20%s/SketchUp/PrivatePreferences.json", get_local_appdata_folder(), year);
        // The preferences file wins when it yields a folder; otherwise the registry value stands.
        std::string from_preferences = read_preferences_components_folder(preferences);
        if (!from_preferences.empty()) support = from_preferences;
    }
    if (!support.empty()) support = folder_text_skpcp(support);
    // Stored even when empty, so a folder found by an earlier call does not linger.
    set_global_String_value("sff_skp_support_components_folder", support, 0);
    return folder;
}

}  // namespace zln
