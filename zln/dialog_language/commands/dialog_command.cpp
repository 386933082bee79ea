// Parameters, command lines and lists, the command context with its accessors, and the runner.
#include "zln/dialog_language/commands/dialog_command.h"

#include <cstdint>
#include <exception>

#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Turns stored command lines into calls of command bodies. A line looks up its table entry once,
// when it is built. Running a list wraps each line in a short-lived context of line, dialog and
// control, and calls the entry's forwarder through it. The body reads its parameters back through
// that context, and placeholders are expanded at each reading, so the same line gives different
// text on different controls. Because a body may destroy the dialog that owns the list, the runner
// checks a lifetime mark after each command before it touches anything else.
std::string cl_dcl_parameter::get_expanded_value(const std::string& dialog_name, const cl_dialog_item* control) const {
    if (kind != 1 || text.find('%') == std::string::npos) return text;
    std::string sid = control ? control->attributes.sid : std::string();
    std::string variable = control ? control->attributes.get_variable_name() : std::string();
    std::string expanded = text;
    // The replacements run one after another on the same string, so a dialog name or sid that
    // itself contains a later placeholder is expanded too.
    replace_in_text(expanded, "%dlg%", dialog_name);
    replace_in_text(expanded, "%id%", sid);
    replace_in_text(expanded, "%sid%", sid);
    replace_in_text(expanded, "%global%", variable);
    return expanded;
}

// The entry is looked up with the member name, since the argument has already been moved from;
// name must therefore stay declared before entry in the class.
cl_dialog_command_line::cl_dialog_command_line(std::string command_name)
    : name(std::move(command_name)), entry(dialog_command_table().find_command(name)) {
    // Only capacity is set aside here: a line may hold more or fewer parameters than the entry's
    // type string has characters.
    if (entry) parameters.reserve(entry->argument_types.size());
}

void cl_dialog_command_line::add_parameter(std::string text, int kind) {
    parameters.push_back(std::make_unique<cl_dcl_parameter>(std::move(text), kind));
}

// For a control with sid "ok", the kind 1 parameters "a" and "%sid%" give ("a", "ok"). Quotes
// inside a parameter are not escaped, so the text serves reports and is not meant to be parsed
// back.
std::string cl_dialog_command_line::get_parameter_text(const std::string& dialog_name,
                                                       const cl_dialog_item* control) const {
    std::string text = "(";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + parameters[i]->get_expanded_value(dialog_name, control) + "\"";
    }
    return text + ")";
}

// The list takes ownership; the returned pointer stays good while more lines are added, because
// the vector moves only the owning pointers.
cl_dialog_command_line* cl_dialog_command_list::add_line(std::unique_ptr<cl_dialog_command_line> line) {
    lines.push_back(std::move(line));
    return lines.back().get();
}

int cl_dialog_command_list::run_commands(cl_dynamic_dialog* dialog, cl_dialog_item* control) {
    if (!dialog || !control) return -1;
    int result = 0;
    // Taken once, so lines that a command appends to this list wait for the next run; the loop
    // also tests size() in case the list shrinks.
    const int count = size();
    // Declared outside the try so that the handlers can name the command that was running.
    const cl_dialog_command_line* line = nullptr;
    // A command may close a modeless dialog, which frees it with its items and this list.
    const auto dialog_alive = dialog->lifetime();
    try {
        for (int i = 0; i < count && i < size(); ++i) {
            cl_dialog_command command(lines[i].get(), dialog, control);
            line = command.line;
            if (!line) continue;
            result = command.run_command();
            // Tested before anything else, because the next round would read lines from a list
            // that is freed with its dialog.
            if (!*dialog_alive) return -1;
            if (result < 0) return result;
            // The command closed the dialog whose event runs this list: nothing of it may be touched.
            if (dialog == running_event_dialog() && !running_event_dialog_alive()) return -1;
        }
    } catch (const std::exception& error) {
        ZLN_TRACE("cl_dialog_command_list::run_commands", 2, 0);
        // Exceptions thrown by a body are already caught in run_command, so what arrives here
        // comes from the work around it, such as building the report text. With the dialog gone,
        // dialog, control and line may all dangle, and only the error's own text is used.
        if (!*dialog_alive) {
            trace("Error while running dialog command of a closed dialog: %s", error.what());
            return -1;
        }
        trace("Error while running dialog command: dialog: %s control: %s command: %s%s\n%s", dialog->dialog_name,
              control->get_debug_text(), line ? line->name : "", line ? line->get_parameter_text(dialog->dialog_name, control) : "",
              error.what());
        return -1;
    } catch (...) {
        ZLN_TRACE("cl_dialog_command_list::run_commands", 2, 0);
        if (!*dialog_alive) {
            trace("Unknown error while running dialog command of a closed dialog");
            return -1;
        }
        trace("Unknown error while running dialog command: dialog:%s control: %s command: %s%s : Unknown Error",
              dialog->dialog_name, control->get_debug_text(), line ? line->name : "",
              line ? line->get_parameter_text(dialog->dialog_name, control) : "");
        return -1;
    }
    return result;
}

// Maps the 1-based number to the vector: 1 reads parameters[0], while 0 or count + 1 gives null,
// which the getters turn into their default.
const cl_dcl_parameter* cl_dialog_command::parameter(int n) const {
    if (!line || n < 1 || n > line->parameter_count()) return nullptr;
    return line->parameters[n - 1].get();
}

int cl_dialog_command::parameter_count() const { return line ? line->parameter_count() : 0; }

const std::string& cl_dialog_command::command_name() const {
    // Static, so that the returned reference outlives the call when there is no line.
    static const std::string none;
    return line ? line->name : none;
}

std::string cl_dialog_command::get_string_parameter(int n, const std::string& default_value) const {
    const cl_dcl_parameter* found = parameter(n);
    if (!found) return default_value;
    return found->get_expanded_value(dialog ? dialog->dialog_name : std::string(), control);
}

int cl_dialog_command::get_int_parameter(int n, int default_value) const {
    // Presence is tested apart from the text, so an existing but empty parameter gives 0 and not
    // the default.
    if (!parameter(n)) return default_value;
    return atoi_text(get_string_parameter(n, ""));
}

double cl_dialog_command::get_double_parameter(int n, double default_value) const {
    if (!parameter(n)) return default_value;
    return atof_text(get_string_parameter(n, ""));
}

// Answers -1 when no loader is installed.
int cl_dialog_command::open_dialog(const std::string& dialog_name, cl_dynamic_dialog* parent) const {
    auto& load = support_dialog_loader();
    if (!load) return -1;
    return load(parent ? parent : dialog, dialog_name, "", false, 0, 0, true);
}

int cl_dialog_command::run_command() {
    if (!line || !dialog || !control) return -1;
    // The body may destroy the dialog and its items: what the reports name is taken first.
    const std::string dialog_name = dialog->dialog_name;
    const std::string sid = control->attributes.sid;
    const std::string parameters = line->get_parameter_text(dialog_name, control);
    // Set before the body starts, so that an error reported from inside it can say which command
    // was running; each path out below empties it again.
    current_command_text() = format("    Current dialog: '%s' ('%s' %s)\n    command: %s%s", dialog->title, dialog_name,
                                    control->get_debug_text(), line->name, parameters);
    if (global_variables().get_global_bool("bcomm_use_debug_file", 0, 0)) {
        ZLN_TRACE("cl_dialog_command::run_command", 0, 0);
        trace("BUTTON CMD: %s", current_command_text());
    }
    // Reached for names the table refused when the line was built; the entry is not looked up
    // again here.
    if (!line->entry) {
        current_command_text().clear();
        ZLN_TRACE("cl_dialog_command::run_command", 2, 0);
        trace("'%s' dialog command : '%s%s' not found. (from dialog: '%s')", sid, line->name, parameters, dialog_name);
        return -1;
    }
    const std::string name = line->name;
    try {
        int result = line->entry->forwarder(*this);
        current_command_text().clear();
        // Results of 0 and above pass unchanged, so 3 stays 3, while -5 becomes -1.
        return result < 0 ? -1 : result;
    } catch (const std::exception& error) {
        ZLN_TRACE("cl_dialog_command::run_command", 2, 0);
        trace("Error while running command: %s(%s) \n\n%s", name, parameters, error.what());
    } catch (...) {
        ZLN_TRACE("cl_dialog_command::run_command", 2, 0);
        trace("Unknown error while running command : '%s%s'\nCalled from dialog: '%s' (sid: '%s')", name, parameters,
              dialog_name, sid);
    }
    // Both handlers come down to here, so a body that throws stops its list just as a negative
    // result does.
    current_command_text().clear();
    return -1;
}

std::string& current_command_text() {
    static std::string text;
    return text;
}

void run_dc_command(cl_dynamic_dialog* dialog, const std::string& name, int count, const std::string& parameter1,
                    const std::string& parameter2) {
    // This lookup serves the trace and the early return; the line built below repeats it and gets
    // the same entry. An unknown "rb_" name is already added to the table here.
    cl_dialog_command_table_entry* entry = dialog_command_table().find_command(name);
    {
        ZLN_TRACE("run_dc_command", 0, 0);
        // The address's low 32 bits, as the trace has always shown it.
        trace("command_table_entry: %x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry)));
    }
    if (!entry) return;
    cl_dialog_command_line line(name);
    if (count >= 1) line.add_parameter(parameter1, 1);
    if (count == 2) line.add_parameter(parameter2, 1);
    // The line lives on this stack frame and not in a dialog's list, so it outlasts a body that
    // closes the dialog. Without a dialog the control is null too, and run_command answers -1
    // without calling the body.
    cl_dialog_command command(&line, dialog, dialog ? dialog->first_item() : nullptr);
    command.run_command();
}

}  // namespace zln
