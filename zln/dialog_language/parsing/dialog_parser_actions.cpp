// The grammar's actions: each turns the tokens' values into one call on the loader's building state.
#include "zln/dialog_language/parsing/dialog_parser_actions.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dialog_item_tree.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"

// Connects the parser to the loader: it hands over tokens as plain numbers and carries out each
// grammar rule as a call on the building state. The text of a token stays with the loader and
// travels as an index, which an action may redeem only once, by using or releasing it. Attribute
// and control words carry their keyword row in number, while literal numbers arrive as text and
// are converted here. Errors from the parser and from the actions end in the loader's dlg_error,
// which can throw and so leave the parser in the middle of a rule.
int dlg_lex(DLG_STYPE* value, zln::cl_dcl_loader& loader) {
    int token = loader.dlg_lex();
    const zln::dcl_token_value& scanned = loader.token_value();
    value->kind = static_cast<int>(scanned.kind);
    value->number = scanned.number;
    value->text = scanned.kind == zln::dcl_value_kind::text ? loader.keep_text(scanned.text) : -1;
    return token;
}

// The two compared messages are Bison's own fixed wordings, so they have to match exactly; other
// messages pass through unchanged.
void dlg_error(zln::cl_dcl_loader& loader, const char* message) {
    if (std::strcmp(message, "syntax error") == 0) loader.dlg_error("Syntax error");
    else if (std::strcmp(message, "memory exhausted") == 0) loader.dlg_error("Parser stack overflow");
    else loader.dlg_error(message);
}

namespace zln::parser_actions {
namespace {

// A token without text is turned into index -1, for which take_text answers its placeholder text
// instead of failing.
std::string text_of(cl_dcl_loader& loader, value token) {
    return loader.take_text(token.kind == static_cast<int>(dcl_value_kind::text) ? token.text : -1);
}

// strtol stops at the first character that is no digit: "12x" gives 12, and a text without a
// leading number, such as the placeholder of text_of, gives 0.
int int_of(cl_dcl_loader& loader, value token) {
    return static_cast<int>(std::strtol(text_of(loader, token).c_str(), nullptr, 10));
}

int include_row() {
    static const int row = find_dialog_keyword("INCLUDE");
    return row;
}

bool is_help_text(const char* keyword) {
    return std::strcmp(keyword, "help_text") == 0 || std::strcmp(keyword, "help_additional") == 0 ||
           std::strcmp(keyword, "help_tip") == 0;
}

}  // namespace

void close_item(cl_dcl_loader& loader) { end_item(loader); }

void open_control(cl_dcl_loader& loader, value control) { create_item(loader, control.number, ""); }

void open_dialog_head(cl_dcl_loader& loader, value name) { start_dialog(loader, text_of(loader, name)); }

void open_named_control(cl_dcl_loader& loader, value name, value control) {
    define_named_control(loader, text_of(loader, name), "", control.number);
}

// The INCLUDE row stands in for the control word, and the name of the included control fills the
// argument that open_named_control leaves empty.
void open_named_include(cl_dcl_loader& loader, value name, value included) {
    std::string control_name = text_of(loader, name);
    define_named_control(loader, control_name, text_of(loader, included), include_row());
}

void set_int(cl_dcl_loader& loader, value variable, value number) {
    dcl_set_int(loader, variable.number, int_of(loader, number));
}

void set_double(cl_dcl_loader& loader, value variable, value number) {
    dcl_set_double(loader, variable.number, std::strtod(text_of(loader, number).c_str(), nullptr));
}

void set_string(cl_dcl_loader& loader, value variable, value text) {
    dcl_set_string(loader, variable.number, text_of(loader, text));
}

void set_quoted_string(cl_dcl_loader& loader, value variable, value text) {
    // The table is indexed without a range test, so variable has to be a token that carries a
    // valid keyword row.
    const dialog_keyword_row& row = dialog_keyword_table()[variable.number];
    // Only the three help attributes report a bad continuation; for other words the mark is not
    // cleared here.
    if (is_help_text(row.keyword)) loader.report_bad_continuation();
    std::string quoted = text_of(loader, text);
    if (row.control_type == dcl_translatable_marker) quoted = translate_text(quoted);
    dcl_set_string(loader, variable.number, quoted);
}

// Neither text is used, so both are released. The member is only traced and does not count as an
// error of the load.
void member_not_allowed(cl_dcl_loader& loader, value text, value member) {
    release(loader, text);
    release(loader, member);
    ZLN_TRACE("dlg_parse", 4, 0);
    trace("Member not allowed");
}

void start_command_list(cl_dcl_loader& loader, value variable) { loader.dcl_start_command_list(variable.number); }

void end_command_list(cl_dcl_loader& loader) { loader.dcl_end_command_list(); }

// The last two arguments say that the entry has no filter. add_filtered_value passes 1 and the
// filter's number instead, so a filter of 0 still differs from none.
void add_value(cl_dcl_loader& loader, value text, value number) {
    std::string entry = text_of(loader, text);
    dcl_add_value_table_entry(loader, entry, int_of(loader, number), 0, 0);
}

void add_filtered_value(cl_dcl_loader& loader, value filter, value text, value number) {
    {
        ZLN_TRACE("dlg_parse", 0, 0);
        trace("905 Add to value table");
    }
    int filter_value = int_of(loader, filter);
    std::string entry = text_of(loader, text);
    dcl_add_value_table_entry(loader, entry, int_of(loader, number), 1, filter_value);
}

// The item is ended as soon as it is created, so the attributes that follow do not belong to the
// include.
void include_here(cl_dcl_loader& loader, value name) {
    create_item(loader, include_row(), text_of(loader, name));
    end_item(loader);
}

void start_command(cl_dcl_loader& loader, value command) {
    loader.dcl_start_command(text_of(loader, command), "");
}

void start_command(cl_dcl_loader& loader, value command, value variable) {
    std::string name = text_of(loader, command);
    loader.dcl_start_command(name, text_of(loader, variable));
}

void start_print(cl_dcl_loader& loader) { loader.dcl_start_command("dc_print", ""); }

void end_command(cl_dcl_loader& loader) { loader.dcl_end_command(); }

void unknown_command(cl_dcl_loader& loader, value text) {
    // With a table that is not ready even proper commands end up here, so the trace names that
    // cause. The error is counted in either case.
    if (!dialog_command_table().command_table_ready) {
        ZLN_TRACE("dlg_parse", 4, 0);
        trace("command_table not initialized - run: add_dialog_commands");
    }
    error(loader, "Unknown dialog command. Either command is in quotes, or command is not defined.", text);
}

void add_parameter(cl_dcl_loader& loader, value argument, int kind) {
    loader.dcl_add_parameter(text_of(loader, argument), kind);
}

// Only text tokens keep something in the loader. Taking the text and dropping the result frees it.
void release(cl_dcl_loader& loader, value token) {
    if (token.kind == static_cast<int>(dcl_value_kind::text)) loader.take_text(token.text);
}

void error(cl_dcl_loader& loader, const char* message) { loader.dlg_error(message); }

void error(cl_dcl_loader& loader, const char* message, value text) {
    loader.dlg_error(message, text_of(loader, text));
}

void bad_filter(cl_dcl_loader& loader, value text) {
    {
        ZLN_TRACE("dlg_parse", 0, 0);
        trace("1054 value table");
    }
    error(loader, "Value for value_table filter not defined: %s", text);
}

}  // namespace zln::parser_actions
