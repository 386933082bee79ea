// The load's error function, the attribute setters and the parser's actions on command lists.
#include "zln/dialog_language/parsing/dcl_load_state.h"

#include <memory>

#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Applies what the parser recognises to the state of the load. An attribute assignment goes
// through its keyword row to a field of the current item, while the command actions move cursors
// from the control to a list and on to a line. A list has to be started before a command, and a
// command before its parameters; the end calls clear the cursors again. A keyword index that is
// out of range or of another token class gives no row, and the setters then change nothing. Errors
// are collected as text and counted, and too many of them end the load by an exception.
const dialog_keyword_row* row_of_class(int keyword_index, int token_class) {
    auto table = dialog_keyword_table();
    if (keyword_index < 0 || keyword_index >= static_cast<int>(table.size())) return nullptr;
    const dialog_keyword_row& row = table[keyword_index];
    return row.token_class == token_class ? &row : nullptr;
}

// Answers null while ignoring even if current_item is set, so an assignment inside a passed-over
// dialog cannot overwrite a field of an item built earlier.
cl_dcl_data* target_of(cl_dcl_load_state& load) {
    if (load.ignore || !load.current_item) return nullptr;
    return &load.current_item->attributes;
}

}  // namespace

void cl_dcl_load_state::begin_load() {
    moveable_x = 0.0;
    moveable_y = 0.0;
    error_count = 0;
    error_text.clear();
}

// With 19999 items the call returns; with 20000 it lists the error and throws. If that error is
// the eleventh of the load, dlg_error throws dcl_too_many_errors first and the throw here is not
// reached.
void cl_dcl_load_state::check_item_count(std::size_t items) {
    if (items < max_dialog_items) return;
    dlg_error(format("Dialog holds more than %d items", static_cast<int>(max_dialog_items)));
    throw dcl_too_many_items();
}

void cl_dcl_load_state::dlg_error(const std::string& text) {
    // The path is normalized in a copy, so current_file_name keeps the spelling the loader gave
    // it.
    std::string file = current_file_name;
    normalize_path(file);
    {
        ZLN_TRACE("dlg_error", 1, 0);
        trace("*** DCL ERROR: %s(%d):\n    %s", file, line, text);
    }
    // The text is added before the count is tested: the tenth error returns normally, and the
    // eleventh is already in error_text when the exception leaves.
    error_text += format("%s(%d):  %s\n\n", file, line, text);
    if (++error_count > 10) throw dcl_too_many_errors();
}

void dcl_set_int(cl_dcl_load_state& load, int keyword_index, int value) {
    const dialog_keyword_row* row = row_of_class(keyword_index, DCL_INT_VARIABLE);
    cl_dcl_data* data = target_of(load);
    if (!row || !data) return;
    *data->int_field(static_cast<dcl_field>(row->attribute)) = value;
}

void dcl_set_double(cl_dcl_load_state& load, int keyword_index, double value) {
    const dialog_keyword_row* row = row_of_class(keyword_index, DCL_DOUBLE_VARIABLE);
    cl_dcl_data* data = target_of(load);
    if (!row || !data) return;
    auto field = static_cast<dcl_field>(row->attribute);
    *data->double_field(field) = value;
    // One assignment of these positions holds for the items that follow in the same load.
    if (field == dcl_field::moveable_x) load.moveable_x = value;
    if (field == dcl_field::moveable_y) load.moveable_y = value;
}

void dcl_set_string(cl_dcl_load_state& load, int keyword_index, const std::string& text) {
    const dialog_keyword_row* row = row_of_class(keyword_index, DCL_STRING_VARIABLE);
    cl_dcl_data* data = target_of(load);
    if (!row || !data) return;
    std::string* field = data->string_field(static_cast<dcl_field>(row->attribute));
    // A second assignment is only traced. The new text still replaces the old one below.
    if (!field->empty() && std::string_view(row->keyword).starts_with("skip")) {
        ZLN_TRACE("dcl_set_string", 4, 0);
        trace("Setting DCL SKIP_IF variable twice: %s ('%s' and '%s') %s", row->keyword, *field, text,
              load.main_file_name);
    }
    *field = text;
}

int cl_dcl_load_state::dcl_start_command_list(int keyword_index) {
    if (ignore) return 0;
    // A line left open by the previous list is dropped here; otherwise later parameters could
    // still be added to it.
    if (current_command_line) {
        ZLN_TRACE("cl_dcl_loader::dcl_start_command_list", 2, 0);
        trace("Last command line not terminated properly: %s", current_command_line->name);
        current_command_line = nullptr;
    }
    if (!current_control) {
        ZLN_TRACE("cl_dcl_loader::dcl_start_command_list", 1, 0);
        trace("Current control not set in dcl_start_command_list. symno: %d", keyword_index);
        return -1;
    }
    const dialog_keyword_row* row = row_of_class(keyword_index, DCL_COMMAND_VARIABLE);
    if (!row) return -1;
    // The attribute column holds a dcl_list number only in rows of the command class, so the cast
    // depends on the class test in row_of_class.
    current_command_list = &current_control->command_list(static_cast<dcl_list>(row->attribute));
    return 0;
}

void cl_dcl_load_state::dcl_end_command_list() {
    if (!ignore) current_command_list = nullptr;
}

int cl_dcl_load_state::dcl_start_command(const std::string& name, const std::string& text) {
    if (!text.empty()) {
        // The variable of «variable = command(...)»; the command's result is stored nowhere.
        ZLN_TRACE("cl_dcl_loader::dcl_start_command", 0, 0);
        trace("dcl_start_command: %s: %s", name, text);
    }
    if (ignore) return 0;
    if (!current_control) {
        ZLN_TRACE("cl_dcl_loader::dcl_start_command", 1, 0);
        trace("current_control is empty in dcl_start_command");
        return -1;
    }
    if (!current_command_list) {
        ZLN_TRACE("cl_dcl_loader::dcl_start_command", 1, 0);
        trace("current_command_list is empty in dcl_start_command");
        return -1;
    }
    // The new line is handed over to the list, and the cursor merely points at it so that
    // dcl_add_parameter can reach it until the command ends.
    current_command_line = current_command_list->add_line(std::make_unique<cl_dialog_command_line>(name));
    return 0;
}

void cl_dcl_load_state::dcl_end_command() {
    if (!ignore) current_command_line = nullptr;
}

void cl_dcl_load_state::dcl_add_parameter(const std::string& text, int kind) {
    if (ignore) return;
    if (!current_command_line) {
        ZLN_TRACE("cl_dcl_loader::dcl_add_parameter", 1, 0);
        trace("current_command_line is empty in dcl_add_parameter");
        return;
    }
    current_command_line->add_parameter(text, kind);
}

}  // namespace zln
