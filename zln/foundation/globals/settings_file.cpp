/*
 * Writes the model-saved globals to a text file and reads such a file back into the global table.
 * Both directions choose the form of a value by the type letter of its name, so the two switches
 * must stay in step. Reading sets the globals line by line, then has the scripts store them, and
 * refreshes an open text tab last. Lines that do not fit the form are skipped, and a file that
 * does not open ends either call without an error.
 */
#include "zln/foundation/globals/settings_file.h"

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/settings_hooks.h"
#include "zln/foundation/globals/settings_lines.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

bool is_model_saved(int save_type) { return save_type == SAVE_DATABASE || save_type == OPTION_GLOBAL; }

void write_settings_line(cl_output_file& file, const cl_variable_base& variable) {
    const std::string& name = variable.name();
    switch (global_type_letter(name)) {
    case 'b':
        if (name.find("sun") != std::string::npos) {
            ZLN_TRACE("write_tplan_settings", 0, 0);
            trace("write_settings: %s : %s", name, variable.get_string_value());
        }
        [[fallthrough]];
    case 'i':
    // Colours go out in decimal, as atoi_text reads them back: 0xC8C8C8 is written as 13158600.
    case 'c': file.write_format("GLOBAL;%s;%d\n", name, variable.get_int_value()); break;
    // Nine significant digits are kept: 0.25 stays 0.25, while one third is written as
    // 0.333333333.
    case 'r': file.write_format("GLOBAL;%s;%.9g\n", name, variable.get_double_value()); break;
    case 's': file.write_format("GLOBAL;%s;%s\n", name, escape_settings_text(variable.get_string_value())); break;
    default: {
        ZLN_TRACE("write_tplan_settings", 4, 0);
        trace("Unknown global: %s", name);
    }
    }
}

// "GLOBAL;name;value": the keyword is compared as written, name and value are trimmed.
bool split_settings_line(const std::string& line, std::string& name, std::string& value) {
    auto first = line.find(';');
    if (first == std::string::npos) return false;
    // Just the first two semicolons divide the line, so a value may hold more of them:
    // "GLOBAL;spdf_title;A;B" gives the name spdf_title and the value "A;B".
    auto second = line.find(';', first + 1);
    if (second == std::string::npos) return false;
    if (line.compare(0, first, "GLOBAL") != 0) return false;
    name = trim_blanks(std::string_view(line).substr(first + 1, second - first - 1));
    value = trim_blanks(std::string_view(line).substr(second + 1));
    return true;
}

void set_global_from_settings(const std::string& name, const std::string& value) {
    auto& table = global_variables();
    switch (global_type_letter(name)) {
    case 'b': table.set_global_bool(name, atoi_text(value) != 0, 0); break;
    case 'i': table.set_global_int(name, atoi_text(value), 0); break;
    case 'c': table.set_global_COLORREF(name, static_cast<COLORREF>(atoi_text(value)), 0); break;
    case 'r': table.set_global_double(name, atof_text(value), 0); break;
    case 's': table.set_global_String(name, unescape_settings_text(value), 0); break;
    default: break;
    }
}

// An open text tab shows the report texts: it takes the globals just read, and its rich-text items
// lose the files that would otherwise win over them.
void refresh_open_text_tab() {
    const std::string dialog = "tplan_text_tab";
    auto& hooks = get_settings_hooks();
    // Calling an empty std::function throws, so each hook is tested before use.
    if (!hooks.is_dialog_open || !hooks.is_dialog_open(dialog)) return;
    if (hooks.refresh_dialog_controls) hooks.refresh_dialog_controls(dialog);
    std::string folder = get_temporary_directory();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Both files have to go before the reload below, which prefers an item's file to its global
    // and would bring back the old text.
    remove_file(folder + "tplan_report_intro.rtf");
    remove_file(folder + "tplan_report_body.rtf");
    if (hooks.reload_rtf_item) {
        hooks.reload_rtf_item(dialog, "tplan_report_intro");
        hooks.reload_rtf_item(dialog, "tplan_report_body");
    }
}

}  // namespace

void write_tplan_settings(const std::string& path) {
    cl_output_file file;
    if (!file.open(path, 1)) return;
    auto& table = global_variables();
    for (const auto& name : table.get_sorted_global_names()) {
        const cl_variable_base* variable = table.find_global(name, 0, 0);
        if (is_model_saved(variable->save_type())) write_settings_line(file, *variable);
    }
    file.close();
}

void read_tplan_settings(const std::string& path) {
    cl_input_file file;
    if (!file.open(path, true, __FILE__, __LINE__)) return;
    std::string line;
    while (file.read_string(line)) {
        // Trimming comes first, so an indented # still marks a comment and a line of blanks counts
        // as empty.
        line = trim_blanks(line);
        if (line.empty() || line[0] == '#') continue;
        std::string name, value;
        if (!split_settings_line(line, name, value)) continue;
        {
            ZLN_TRACE("read_tplan_settings", 0, 0);
            trace("%s,  %s", name, value);
            if (name == "tplan_report_body") trace("%s,  %s", name, value);
        }
        // Tested after the trace, so a refused name shows up there but its value does not reach
        // the table.
        if (is_refused_settings_global(name)) continue;
        set_global_from_settings(name, value);
    }
    file.close();
    // Runs once after the loop, so the scripts see the values of the whole file, with the last
    // line winning for a repeated name.
    save_globals_to_model_after_settings_read();

    auto& table = global_variables();
    {
        ZLN_TRACE("read_tplan_settings", 0, 0);
        trace("tplan_report_body:  %s", table.get_global_String("tplan_report_body", 1, 0));
        trace("tplan_report_intro:  %s", table.get_global_String("tplan_report_intro", 1, 0));
    }
    refresh_open_text_tab();
}

}  // namespace zln
