/*
 * Turns a member's name into a typed pointer to member by searching one static table from the top.
 * The variant keeps the member's type, so a caller can visit it and read or write the right kind
 * of value without a switch over names.
 */
#include "extension/reports/report_field_members.h"

#include <stdexcept>

namespace zln {
namespace {

// The name is a view of a string literal, which lives as long as the program. A member added to
// cl_report_field needs a row of its own before a store can name it.
struct named_member {
    std::string_view name;
    report_field_member member;
};

using F = cl_report_field;
// In declaration order.
const named_member members[] = {
    {"sname", &F::sname},
    {"report_order", &F::report_order},
    {"suppress_from_report", &F::suppress_from_report},
    {"allow_report", &F::allow_report},
    {"allow_view", &F::allow_view},
    {"allow_edit", &F::allow_edit},
    {"stitle", &F::stitle},
    {"alignment", &F::alignment},
    {"sformat", &F::sformat},
    {"idecimals", &F::idecimals},
    {"imin_width", &F::imin_width},
    {"show_total", &F::show_total},
    {"blank_if_zero", &F::blank_if_zero},
    {"extend_from", &F::extend_from},
    {"do_substitutions", &F::do_substitutions},
    {"on_instance", &F::on_instance},
    {"skip_if", &F::skip_if},
    {"no_drill", &F::no_drill},
    {"is_list", &F::is_list},
    {"calculation", &F::calculation},
    {"list_in", &F::list_in},
    {"skip_for_sorting", &F::skip_for_sorting},
    {"multi_line", &F::multi_line},
    {"indent_by_level", &F::indent_by_level},
    {"smaterial", &F::smaterial},
    {"rcost_per_unit", &F::rcost_per_unit},
    {"is_material", &F::is_material},
    {"imatl_mode", &F::imatl_mode},
};

}  // namespace

// The comparison is exact, including case.
report_field_member report_field_member_named(std::string_view name) {
    for (const auto& m : members)
        if (m.name == name) return m.member;
    throw std::logic_error("no member of an attribute definition is named " + std::string(name));
}

}  // namespace zln
