#pragma once
// The keyword table of the dialog-description language: what each reserved word is to the scanner and
// parser (its token class) and, for attributes, the field or command list an assignment writes.
#include <span>
#include <string_view>

#include "zln/dialog_language/items/dcl_data.h"

namespace zln {

// The scanner's token numbers, which are also the parser's terminal symbols.
enum dcl_token : int {
    dcl_token_before_first = 256,
#define ZLN_DCL_TOKEN(name) name,
#include "zln/dialog_language/parsing/dialog_keywords.def"
};

// The control-type column of a string attribute whose quoted text is translated when assigned.
constexpr int dcl_translatable_marker = 37;

struct dialog_keyword_row {
    const char* keyword;
    int token_class;
    // A dcl_field for attributes, a dcl_list for command attributes, -1 for every other word.
    int attribute;
    int value;
    int control_type;
    const char* short_name;
};

// Every row in table order. Built at load; only the button_tab_control row ever changes.
std::span<dialog_keyword_row> dialog_keyword_table();

// The index of the first row whose word equals the word exactly, or -1.
int find_dialog_keyword(std::string_view word);

// The control type to build for a control row. button_tab_control is built as a tab_ctrl, and from
// its first use on its row reads so too.
int use_control_keyword(int index);

}  // namespace zln
