/*
 * Writes the option globals as "name; value" lines and reads such lines back into the shared
 * table. Writing walks the sorted names, filters them by save type and formats each value by the
 * name's type letter; in environment mode a block of fixed preview lines follows. Reading splits
 * each line, drops refused names and sets a global only if its value differs. Whether anything
 * changed decides if the model is saved afterwards. The writer and the reader must agree on the
 * format for each letter and on the escaping of text.
 */
#include "zln/foundation/globals/option_globals_file.h"

#include <cmath>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/fpt.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/settings_hooks.h"
#include "zln/foundation/globals/settings_lines.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Type 0 counts too, so a global that came into being through a plain read with save type 0 is
// also written. Types 2 and 5 stay out of the file.
bool is_written_save_type(int save_type) { return save_type == 0 || save_type == SAVE_DATABASE || save_type == OPTION_GLOBAL; }

bool is_image_filter_global(const std::string& name) { return name == "ilu_image_filters" || name == "slu_image_filters"; }

void write_option_line(cl_output_file& file, const cl_variable_base& variable) {
    const std::string& name = variable.name();
    // The cases match those of apply_option_value; a letter added to one needs its counterpart in
    // the other. A name with another letter is traced and gets no line.
    switch (global_type_letter(name)) {
    case 'b':
    case 'i':
    case 'c': file.write_format("%s; %d\n", name, variable.get_int_value()); break;
    case 'r': file.write_format("%s; %.9g\n", name, variable.get_double_value()); break;
    case 'p': {
        fpt p = variable.get_fpt_value();
        file.write_format("%s; (%.9g, %.9g, %.9g)\n", name, p.x, p.y, p.z);
        break;
    }
    case 's': file.write_format("%s; %s\n", name, escape_settings_text(variable.get_string_value())); break;
    default: {
        ZLN_TRACE("write_option_globals_to_open_file", 4, 0);
        trace("Unknown option_global: %s", name);
    }
    }
}

// The fixed lines that make the renderer draw an environment preview.
void write_environment_preview_block(cl_output_file& file) {
    auto& table = global_variables();
    int display_in = table.get_global_int("ilu_render_preview_display_in", 1, 0);
    int hide_model = table.get_global_int("ilu_render_preview_hide_model", 1, 0);
    int resx = table.get_global_int("ilu_render_preview_resx", 1, 0);
    int resy = table.get_global_int("ilu_render_preview_resy", 1, 0);
    // The reader skips this line because of its leading '#'.
    file.write_string("#; for environment preview\n");
    file.write_string("ilu_max_render_passes; 2\n");
    file.write_string("blu_no_render_limit; 0\n");
    file.write_string("ilu_render_size; 5\n");
    file.write_format("ilu_resx; %d\n", resx);
    file.write_format("ilu_resy; %d\n", resy);
    if (hide_model != 0) {
        file.write_string("bvyq_foreground_active; 0\n");
    } else {
        file.write_string("bvyq_foreground_active; 1\n");
        // Escaped like every text value, so the reader gives back the path as it was.
        file.write_format("svyq_foreground_image; %s\n",
                          escape_settings_text(table.get_global_String("szln_alpha_image", 1, 0)));
        file.write_string("ivyq_foreground_image_blend; 100\n");
        file.write_string("bvyq_foreground_use_multiply_mode; 0\n");
    }
    file.write_string("bvyq_foreground_use_edge_lines; 0\n");
    file.write_string("blu_prompt_when_image_done; 0\n");
    file.write_string("blu_show_close_batch_warning; 0\n");
    file.write_string("blu_preview_mode; 1\n");
    // A display_in of 1 writes 0 for all three preview switches below, and any other value,
    // including 0, writes 1.
    const char* preview_value = display_in == 1 ? "0" : "1";
    file.write_format("blu_preview_use_auto_image; %s\n", preview_value);
    file.write_format("blu_preview_launch_when_image_done; %s\n", preview_value);
    file.write_format("blu_preview_close_window_when_image_done; %s\n", preview_value);
}

// A NaN on either side counts as different, so it is always set again. The comparison has no
// tolerance: "0.333333333" read against a global holding 1.0/3 is a change.
bool doubles_differ(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// Sets the global only when the line's value differs from the current one; true when it did.
bool apply_option_value(const std::string& name, const std::string& value) {
    auto& table = global_variables();
    switch (global_type_letter(name)) {
    case 'b': {
        bool wanted = atoi_text(value) != 0;
        // The getter creates the global if it is absent, with its zero value unless a preset
        // declares it. A line that asks for that same value therefore reports no change.
        if (table.get_global_bool(name, 1, 0) == wanted) return false;
        table.set_global_bool(name, wanted, 0);
        return true;
    }
    case 'i': {
        int wanted = atoi_text(value);
        if (table.get_global_int(name, 1, 0) == wanted) return false;
        table.set_global_int(name, wanted, 0);
        return true;
    }
    case 'c': {
        int wanted = atoi_text(value);
        // Both sides are compared as int, the form in which the line's number was parsed; the cast
        // back to COLORREF keeps the same 32 bits.
        if (static_cast<int>(table.get_global_COLORREF(name, 1, 0)) == wanted) return false;
        table.set_global_COLORREF(name, static_cast<COLORREF>(wanted), 0);
        return true;
    }
    case 'r': {
        double wanted = atof_text(value);
        if (!doubles_differ(table.get_global_double(name, 1, 0), wanted)) return false;
        table.set_global_double(name, wanted, 0);
        return true;
    }
    case 'p': {
        fpt wanted;
        get_fpt_from_text(wanted, value);
        // Points are compared within 1e-7, so the rounding to nine digits in the file does not
        // count as a change for coordinates of ordinary size.
        if (points_equal_tol(table.get_global_fpt(name, 1, 0), wanted, 1e-7)) return false;
        table.set_global_fpt(name, wanted, 0);
        return true;
    }
    case 's': {
        // Undoes the escaping of the writer before comparing, so that the global is measured
        // against the plain text.
        std::string wanted = unescape_settings_text(value);
        if (table.get_global_String(name, 1, 0) == wanted) return false;
        table.set_global_String(name, wanted, 0);
        return true;
    }
    default: return false;
    }
}

}  // namespace

void write_option_globals_to_settings_file(const std::string& path) {
    // Read only so that the renderer's foreground image is always among the globals written.
    global_variables().get_global_String("svyq_foreground_image", 1, 0);
    // The function returns no status: for an empty path or a file that cannot be created, the
    // trace is the only sign of failure.
    if (path.empty()) {
        ZLN_TRACE("write_option_globals_to_settings_file", 1, 0);
        trace("Cannot write option globals. File name not set");
        return;
    }
    cl_output_file file;
    if (!file.open(path, 1)) {
        ZLN_TRACE("write_option_globals_to_settings_file", 2, 0);
        trace("Cannot create option global file: %s. \n\nMake sure this location exists and is writable on your "
              "computer",
              path);
        return;
    }
    write_option_globals_to_open_file(file);
    // The block goes last on purpose of order: the reader applies lines from top to bottom, so its
    // ilu_resx line overrides one written earlier for the same global.
    if (global_variables().get_global_String("sfill_ov_model_mode", 1, 0) == "environment")
        write_environment_preview_block(file);
    file.close();
}

void write_option_globals_to_open_file(cl_output_file& file) {
    if (!file.is_open()) {
        ZLN_TRACE("write_option_globals_to_open_file", 2, 0);
        trace("Options Global FIle not found");
        return;
    }
    auto& table = global_variables();
    // The loop runs over a copy of the names, because the filter check below may add
    // blu_remember_filters to the table, which would disturb a walk over the map itself.
    for (const auto& name : table.get_sorted_global_names()) {
        // Save type 0 and report 0 make this a plain lookup with no traces, as the name was just
        // taken from the table.
        const cl_variable_base* variable = table.find_global(name, 0, 0);
        if (!is_written_save_type(variable->save_type())) continue;
        if (is_image_filter_global(name) && !table.get_global_bool("blu_remember_filters", 1, 0)) continue;
        write_option_line(file, *variable);
    }
}

void read_globals_from_settings_file(const std::string& path) {
    // An absent file is no error: the globals simply keep their values.
    if (path.empty() || !does_file_exist(path, "", true)) return;
    cl_input_file file;
    if (!file.open(path, true, __FILE__, __LINE__)) return;
    // With no line changing a value, the model is not saved.
    if (!apply_option_globals_lines(file)) return;
    file.close();
    save_globals_to_model_after_settings_read();
}

bool apply_option_globals_lines(cl_input_file& file) {
    bool changed = false;
    std::string line;
    while (file.read_string(line)) {
        line = trim_blanks(line);
        if (line.empty() || line[0] == '#') continue;
        auto separator = line.find(';');
        // The line is already trimmed, so a separator at index 0 is the sign of a blank name. Only
        // the first ';' splits: "sname; a;b" gives the name "sname" and the value "a;b".
        if (separator == std::string::npos || separator == 0) continue;
        std::string name = trim_blanks(std::string_view(line).substr(0, separator));
        std::string value = trim_blanks(std::string_view(line).substr(separator + 1));
        // Tested before the value is applied, so a refused name is neither set nor created in the
        // table.
        if (is_refused_settings_global(name)) continue;
        if (apply_option_value(name, value)) changed = true;
    }
    return changed;
}

}  // namespace zln
