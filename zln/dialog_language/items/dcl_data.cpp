// The attribute record's bound variable and its field access by field number.
#include "zln/dialog_language/items/dcl_data.h"

namespace zln {

// Finds the variable an item is bound to and reaches the attribute fields by number. The name and
// the save type come from separate tests of the same five fields, whose order must agree: with
// profile and global both set, the name is the profile's and the save type is 2.
std::string cl_dcl_data::get_variable_name() const {
    for (const std::string* name : {&profile, &database_global, &option_global, &option_non_database_global, &global})
        if (!name->empty()) return *name;
    return {};
}

int cl_dcl_data::get_variable_save_type() const {
    if (!profile.empty()) return 2;
    if (!database_global.empty() || !option_global.empty()) return 4;
    if (!option_non_database_global.empty()) return 5;
    if (!global.empty()) return 1;
    return 0;
}

// The cases are expanded from the keyword table, one per integer attribute. The pointer leads into
// this record, so writing through it changes the attribute.
int* cl_dcl_data::int_field(dcl_field field) {
    switch (field) {
#define ZLN_DCL_INT(member, default_value) \
    case dcl_field::member: return &member;
#include "zln/dialog_language/parsing/dialog_keywords.def"
    default: return nullptr;
    }
}

double* cl_dcl_data::double_field(dcl_field field) {
    switch (field) {
#define ZLN_DCL_DOUBLE(member, default_value) \
    case dcl_field::member: return &member;
#include "zln/dialog_language/parsing/dialog_keywords.def"
    default: return nullptr;
    }
}

std::string* cl_dcl_data::string_field(dcl_field field) {
    switch (field) {
#define ZLN_DCL_STRING(member, marker) \
    case dcl_field::member: return &member;
#define ZLN_DCL_STRING_NAMED(member, keyword, marker) \
    case dcl_field::member: return &member;
#include "zln/dialog_language/parsing/dialog_keywords.def"
    default: return nullptr;
    }
}

}  // namespace zln
