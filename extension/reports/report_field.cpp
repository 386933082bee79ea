/*
 * Converts the type and alignment words of a definition to and from the integer codes that the
 * edit globals hold.
 */
#include "extension/reports/report_field.h"

#include <utility>

namespace zln {

cl_report_field::cl_report_field(std::string name) : sname(std::move(name)) {}

void cl_report_field::set_type_name(attribute_type_code code) {
    if (auto word = attribute_type_word(code)) sformat = *word;
}

attribute_type_code cl_report_field::get_type_code() const {
    return find_attribute_type_word(sformat).value_or(attribute_type_code::text);
}

void cl_report_field::set_alignment(int code) {
    // Every code other than right_alignment_code means left, so no input is rejected.
    alignment = code == right_alignment_code ? right_alignment_word : left_alignment_word;
}

bool cl_report_field::is_right_aligned() const { return alignment == right_alignment_word; }

}  // namespace zln
