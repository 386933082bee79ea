#pragma once
// The building state of one dialog load, which the parser's actions act on: the item being built and
// the dialog it goes into, the nesting depth, the ignore flag (set while another dialog's contents are
// passed over), the file names and line for errors, the three command cursors, and the moveable_x and
// moveable_y values that carry over to the items that follow. The loader owns it.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace zln {

class cl_dialog_item;
class cl_dynamic_dialog;
class cl_dialog_command_list;
class cl_dialog_command_line;

// Thrown by the eleventh error of one load.
class dcl_too_many_errors : public std::runtime_error {
public:
    dcl_too_many_errors() : std::runtime_error("Too many syntax errors in dialog") {}
};

// Thrown once a dialog holds more items than any dialog needs (a description that includes named
// controls in one another can multiply them without end); the error is listed before.
class dcl_too_many_items : public std::runtime_error {
public:
    dcl_too_many_items() : std::runtime_error("Too many items in dialog") {}
};

// The most items one dialog may hold, the copies of its named controls included.
inline constexpr std::size_t max_dialog_items = 20000;

class cl_dcl_load_state {
public:
    virtual ~cl_dcl_load_state() = default;

    // A new load: no carried-over moveable values, no errors.
    void begin_load();

    // Traces, records and counts one error of the load; throws dcl_too_many_errors past ten.
    virtual void dlg_error(const std::string& text);
    // Lists the error and throws dcl_too_many_items when the dialog holds max_dialog_items already.
    void check_item_count(std::size_t items);

    // The parser's actions on command lists. While ignoring they do nothing and answer 0.
    int dcl_start_command_list(int keyword_index);
    void dcl_end_command_list();
    int dcl_start_command(const std::string& name, const std::string& text);
    void dcl_end_command();
    void dcl_add_parameter(const std::string& text, int kind);

    cl_dialog_item* current_item = nullptr;  // the item created last
    cl_dynamic_dialog* dialog = nullptr;     // the dialog being built
    int depth = 0;
    bool ignore = false;
    std::string main_file_name;  // the explicit path of the load, else empty
    std::string current_file_name;
    int line = 1;
    int error_count = 0;
    std::string error_text;  // every error of the load

    cl_dialog_item* current_control = nullptr;
    cl_dialog_command_list* current_command_list = nullptr;
    cl_dialog_command_line* current_command_line = nullptr;

    double moveable_x = 0.0;
    double moveable_y = 0.0;
};

// The parser's attribute assignments, on the current item of the load: nothing without one or while
// ignoring. A keyword index of another class is passed over.
void dcl_set_int(cl_dcl_load_state& load, int keyword_index, int value);
void dcl_set_double(cl_dcl_load_state& load, int keyword_index, double value);
void dcl_set_string(cl_dcl_load_state& load, int keyword_index, const std::string& text);

}  // namespace zln
