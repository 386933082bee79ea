#pragma once
// The display order of the report field list: a few switches made consistent, usable definitions first,
// dynamic-component attributes after the others, names in byte order, and blank separator entries
// between the groups.
#include "extension/reports/report_data.h"

namespace zln {

// Offered for viewing, editing or reporting.
bool is_usable_field(const cl_report_field& field);
// Its name begins "DC: " in any letter case.
bool is_dc_field(const cl_report_field& field);
bool is_builtin_value_field(const cl_report_field& field);

// The blank entry between groups: six blanks for name and title, offered for nothing.
cl_report_field make_separator_field();

// Skip-if and no-drill definitions are yes/no values; calculated and list definitions cannot be edited.
void normalise_report_fields(cl_report_data& data);
// Repeated exchange passes until nothing moves, so definitions of equal rank keep their order.
void sort_report_fields(cl_report_data& data);
// Each of the three separators at most once; the first also sets insert_position, the others when it is 0.
void insert_report_field_separators(cl_report_data& data);

}  // namespace zln
