#pragma once
// The definitions that the field list always offers besides those stored in the model: the built-in "$"
// values, the material and cost definitions, and the wall and dynamic-component attributes that settings
// globals name. Each is appended only when the list does not hold it yet, so stored definitions win.
#include <string_view>

#include "extension/reports/report_data.h"

namespace zln {

// These two set insert_position to the index of every definition they append.
void add_builtin_value_fields(cl_report_data& data);
void add_material_and_cost_fields(cl_report_data& data);
void add_wall_attribute_fields(cl_report_data& data);
void add_dc_attribute_fields(cl_report_data& data);

struct dc_attribute_format {
    std::string_view sformat;
    int idecimals;
    bool is_known_unit;
};

// The type word and decimals of a dynamic-component attribute from its name and units word.
dc_attribute_format dc_attribute_format_for(std::string_view name, std::string_view units);

}  // namespace zln
