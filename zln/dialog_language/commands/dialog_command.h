#pragma once
// Command lists of dialog items and the runner: a line is a command name with its parameters, resolved
// once when it is made; a context (line, dialog, control) runs one line; a list runs its lines until
// one answers negatively or the dialog whose event runs them is destroyed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zln {

class cl_dialog_item;
class cl_dynamic_dialog;
struct cl_dialog_command_table_entry;

class cl_dcl_parameter {
public:
    // Kind 1: "%dlg%", "%id%", "%sid%" and "%global%" are replaced when the parameter is read; kind 2
    // names a local variable of the dialog and is read as written, as is every other kind.
    cl_dcl_parameter(std::string text, int kind) : text(std::move(text)), kind(kind) {}

    std::string get_expanded_value(const std::string& dialog_name, const cl_dialog_item* control) const;

    std::string text;
    int kind;
};

class cl_dialog_command_line {
public:
    explicit cl_dialog_command_line(std::string name);
    virtual ~cl_dialog_command_line() = default;

    void add_parameter(std::string text, int kind);
    int parameter_count() const { return static_cast<int>(parameters.size()); }
    // "(" then every parameter, expanded, in double quotes, separated by ", ", then ")".
    std::string get_parameter_text(const std::string& dialog_name, const cl_dialog_item* control) const;

    std::string name;
    cl_dialog_command_table_entry* entry;  // null when the name was refused; not owned
    std::vector<std::unique_ptr<cl_dcl_parameter>> parameters;
};

class cl_dialog_command_list {
public:
    virtual ~cl_dialog_command_list() = default;

    cl_dialog_command_line* add_line(std::unique_ptr<cl_dialog_command_line> line);
    int size() const { return static_cast<int>(lines.size()); }
    // The last line's result (0 for an empty list), or -1 as soon as a line answers negatively or
    // destroys the dialog whose event is running; -1 without a dialog or control.
    int run_commands(cl_dynamic_dialog* dialog, cl_dialog_item* control);

    std::vector<std::unique_ptr<cl_dialog_command_line>> lines;
};

// The context of one command being run.
class cl_dialog_command {
public:
    cl_dialog_command(cl_dialog_command_line* line, cl_dynamic_dialog* dialog, cl_dialog_item* control)
        : line(line), dialog(dialog), control(control) {}
    virtual ~cl_dialog_command() = default;

    // Parameters are numbered from 1; a missing one gives the default. Numbers are read as atoi and
    // atof read them, so a text that is no number gives 0.
    std::string get_string_parameter(int n, const std::string& default_value) const;
    int get_int_parameter(int n, int default_value) const;
    double get_double_parameter(int n, double default_value) const;
    int parameter_count() const;
    const std::string& command_name() const;

    // Loads the named dialog under the parent, or under the command's dialog when there is none.
    int open_dialog(const std::string& dialog_name, cl_dynamic_dialog* parent) const;

    // Runs the line's body: its result, -1 for any negative one, or -1 after a trace when there is no
    // line, dialog or control, the name was refused, or the body threw.
    int run_command();

    cl_dialog_command_line* line;
    cl_dynamic_dialog* dialog;
    cl_dialog_item* control;

private:
    const cl_dcl_parameter* parameter(int n) const;
};

// Describes the command being run, for the error reports made meanwhile; emptied when it ends.
std::string& current_command_text();

// Runs a named command from outside a dialog's events, on the dialog's first item, with parameter 1
// (count 1 or more) and parameter 2 (count exactly 2); the result is dropped.
void run_dc_command(cl_dynamic_dialog* dialog, const std::string& name, int count, const std::string& parameter1,
                    const std::string& parameter2);

}  // namespace zln
