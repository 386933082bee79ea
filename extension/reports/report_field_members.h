#pragma once
// The members of an attribute definition by their own names, so that every store can list its keys as
// names and read or write the member by its type.
#include <string>
#include <string_view>
#include <variant>

#include "extension/reports/report_field.h"

namespace zln {

using report_field_member = std::variant<std::string cl_report_field::*, int cl_report_field::*,
                                         bool cl_report_field::*, double cl_report_field::*>;

// The member of that name; every store names only members that exist, so any other name is a fault of
// the program and throws std::logic_error.
report_field_member report_field_member_named(std::string_view name);

}  // namespace zln
