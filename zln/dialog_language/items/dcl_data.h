#pragma once
// The attribute record of one dialog item: one field per attribute of the dialog language, typed as
// its keyword class says, with the defaults an item starts from. Words that are aliases share a field.
#include <string>

namespace zln {

// The attribute fields, in table order.
enum class dcl_field : int {
#define ZLN_DCL_INT(member, default_value) member,
#define ZLN_DCL_DOUBLE(member, default_value) member,
#define ZLN_DCL_STRING(member, marker) member,
#define ZLN_DCL_STRING_NAMED(member, keyword, marker) member,
#include "zln/dialog_language/parsing/dialog_keywords.def"
    count
};

// An item's command lists, one per command attribute, in table order.
enum class dcl_list : int {
#define ZLN_DCL_COMMAND_LIST(keyword) keyword,
#include "zln/dialog_language/parsing/dialog_keywords.def"
    count
};
constexpr int dcl_command_list_count = static_cast<int>(dcl_list::count);

class cl_dcl_data {
public:
    cl_dcl_data() = default;
    cl_dcl_data(const cl_dcl_data&) = default;
    cl_dcl_data& operator=(const cl_dcl_data&) = default;
    virtual ~cl_dcl_data() = default;

    // The variable the item is bound to: the first non-empty of profile, database_global, option_global,
    // option_non_database_global and global.
    std::string get_variable_name() const;
    // Where the bound variable persists: 2 profile; 4 database_global or option_global; 5
    // option_non_database_global; 1 global; 0 unbound.
    int get_variable_save_type() const;

    // The field of that kind, or null when the field is of another kind.
    int* int_field(dcl_field field);
    double* double_field(dcl_field field);
    std::string* string_field(dcl_field field);

#define ZLN_DCL_INT(member, default_value) int member = default_value;
#define ZLN_DCL_DOUBLE(member, default_value) double member = default_value;
#define ZLN_DCL_STRING(member, marker) std::string member;
#define ZLN_DCL_STRING_NAMED(member, keyword, marker) std::string member;
#include "zln/dialog_language/parsing/dialog_keywords.def"
};

}  // namespace zln
