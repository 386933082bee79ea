// The keyword table, built from the one list of words, and its lookup.
#include "zln/dialog_language/parsing/dialog_keywords.h"

#include <iterator>
#include <string>
#include <unordered_map>

namespace zln {
namespace {

// Builds the keyword table by including one list of words under a set of macros, each shaping its
// kind of word into a row, and finds rows by word or by index. The parser's values carry these row
// indices, so the order of the list fixes them for the whole run. The table is shared and
// writable: a control type changed on first use stays changed for every later caller.
constexpr int field_of(dcl_field field) { return static_cast<int>(field); }
constexpr int list_of(dcl_list list) { return static_cast<int>(list); }

// A string row keeps its marker in the control-type column. An alias row has 0 there, so quoted
// text assigned through an alias is not translated.
dialog_keyword_row keyword_rows[] = {
#define ZLN_DCL_CONTROL(keyword, type, short_name) {#keyword, DCL_CONTROL, -1, 0, type, short_name},
#define ZLN_DCL_DIALOG(keyword, type, short_name) {#keyword, DCL_DIALOG, -1, 0, type, short_name},
#define ZLN_DCL_CONSTANT(keyword, value) {#keyword, DCL_CONSTANT, -1, value, 0, ""},
#define ZLN_DCL_COMMAND_LIST(keyword) {#keyword, DCL_COMMAND_VARIABLE, list_of(dcl_list::keyword), 0, 0, ""},
#define ZLN_DCL_INT(member, default_value) {#member, DCL_INT_VARIABLE, field_of(dcl_field::member), 0, 0, ""},
#define ZLN_DCL_INT_ALIAS(keyword, member) {#keyword, DCL_INT_VARIABLE, field_of(dcl_field::member), 0, 0, ""},
#define ZLN_DCL_DOUBLE(member, default_value) \
    {#member, DCL_DOUBLE_VARIABLE, field_of(dcl_field::member), 0, 0, ""},
#define ZLN_DCL_STRING(member, marker) {#member, DCL_STRING_VARIABLE, field_of(dcl_field::member), 0, marker, ""},
#define ZLN_DCL_STRING_NAMED(member, keyword, marker) \
    {keyword, DCL_STRING_VARIABLE, field_of(dcl_field::member), 0, marker, ""},
#define ZLN_DCL_STRING_ALIAS(keyword, member) \
    {#keyword, DCL_STRING_VARIABLE, field_of(dcl_field::member), 0, 0, ""},
#include "zln/dialog_language/parsing/dialog_keywords.def"
};

}  // namespace

std::span<dialog_keyword_row> dialog_keyword_table() { return keyword_rows; }

int find_dialog_keyword(std::string_view word) {
    // The scanner asks for every identifier; the first row of a word is the one that counts.
    static const std::unordered_map<std::string_view, int> first_rows = [] {
        std::unordered_map<std::string_view, int> rows;
        // emplace leaves an existing entry alone, so a word in rows 5 and 9 is found as 5. The
        // keys are views of string literals, which last as long as the program.
        for (int i = 0; i < static_cast<int>(std::size(keyword_rows)); ++i) rows.emplace(keyword_rows[i].keyword, i);
        return rows;
    }();
    auto found = first_rows.find(word);
    return found == first_rows.end() ? -1 : found->second;
}

int use_control_keyword(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(keyword_rows))) return 0;
    dialog_keyword_row& row = keyword_rows[index];
    if (row.control_type == 35) row.control_type = 22;
    return row.control_type;
}

}  // namespace zln
