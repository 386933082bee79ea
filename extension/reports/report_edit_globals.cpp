// A definition's transfer to and from the edit globals, to which the attribute dialogs bind their
// controls. One table names the globals in the order in which they are written.
#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

#include "extension/reports/report_field.h"
#include "extension/reports/report_field_members.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// How a global maps onto the definition; plain globals hold the member as it is.
enum class edit_rule { plain, name, title, type_code, decimals, calculation, alignment, material_flag, material };

// One row ties a global to a member. The rule matters mostly on reading; on writing only the type
// code and the alignment are converted. A row with written_for_new false is left out for a new
// definition, so its global keeps the value it had.
struct edit_global {
    const char* global;
    report_field_member member;
    edit_rule rule = edit_rule::plain;
    bool written_for_new = true;
};

using F = cl_report_field;
// Row order is also reading order, and some rows need earlier ones: an empty title is made from
// sname, the decimals depend on the sformat that the type code row has set, and the material rows
// are read only when the bzl_attr_is_material row before them gave a nonzero value.
const edit_global edit_globals[] = {
    {"szl_add_attr_sname", &F::sname, edit_rule::name},
    {"szl_add_attr_stitle", &F::stitle, edit_rule::title},
    {"izl_add_attr_format", &F::sformat, edit_rule::type_code},
    {"izl_add_attr_idecimals", &F::idecimals, edit_rule::decimals},
    {"izl_add_attr_imin_width", &F::imin_width},
    {"bzl_add_attr_blank_if_zero", &F::blank_if_zero},
    {"szl_add_attr_extend_from", &F::extend_from},
    {"bzl_add_attr_show_total", &F::show_total},
    {"bzl_add_attr_do_substitutions", &F::do_substitutions},
    {"bzl_add_attr_on_instance", &F::on_instance},
    {"bzl_add_attr_skip_if", &F::skip_if},
    {"bzl_add_attr_no_drill", &F::no_drill},
    {"bzl_add_attr_is_list", &F::is_list},
    {"szl_add_attr_calculation", &F::calculation, edit_rule::calculation},
    {"szl_add_attr_list_in", &F::list_in},
    {"bzl_add_attr_skip_for_sorting", &F::skip_for_sorting},
    {"bzl_add_attr_suppress_from_report", &F::suppress_from_report},
    {"bzl_add_attr_allow_view", &F::allow_view},
    {"bzl_add_attr_allow_edit", &F::allow_edit},
    {"bzl_add_attr_allow_report", &F::allow_report},
    {"izl_add_attr_just", &F::alignment, edit_rule::alignment},
    {"bzl_add_attr_indent_by_level", &F::indent_by_level},
    {"bzl_add_attr_multi_line", &F::multi_line},
    {"bzl_attr_is_material", &F::is_material, edit_rule::material_flag},
    {"szl_area_material_name", &F::smaterial, edit_rule::material},
    {"izl_area_bymatl_mode", &F::imatl_mode, edit_rule::material, false},
    {"rzl_cost_per_unit", &F::rcost_per_unit, edit_rule::material, false},
};
constexpr int edit_global_count = static_cast<int>(std::size(edit_globals));

constexpr int no_save_type = 0;

// std::visit calls the lambda with the member pointer of the type held, and if constexpr picks the
// setter for exactly that type. The last branch takes whatever is left, which is double, so a type
// added to report_field_member needs its own branch.
void write_member(const char* global, const cl_report_field& field, const report_field_member& member) {
    std::visit(
        [&](auto pointer) {
            const auto& value = field.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) set_global_String_value(global, value, no_save_type);
            else if constexpr (std::is_same_v<T, int>) set_global_int_value(global, value, no_save_type);
            else if constexpr (std::is_same_v<T, bool>) set_global_bool_value(global, value, no_save_type);
            else set_global_double_value(global, value, no_save_type);
        },
        member);
}

void read_member(const char* global, cl_report_field& field, const report_field_member& member) {
    std::visit(
        [&](auto pointer) {
            auto& value = field.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) value = get_global_String_value(global, 0, no_save_type);
            else if constexpr (std::is_same_v<T, int>) value = get_global_int_value(global, 0, no_save_type);
            else if constexpr (std::is_same_v<T, bool>) value = global_variables().get_global_bool(global, 0, no_save_type);
            else value = get_global_double_value(global, 0, no_save_type);
        },
        member);
}

// Turns the two words that the globals hold as codes into numbers. Words outside the exact coding
// are flattened: an unknown sformat goes out as the text code, and the default alignment "left",
// not being the right-aligned word, goes out as 0.
void write_global(const edit_global& row, const cl_report_field& field) {
    switch (row.rule) {
    case edit_rule::type_code:
        set_global_int_value(row.global, static_cast<int>(field.get_type_code()), no_save_type);
        break;
    case edit_rule::alignment:
        set_global_int_value(row.global, field.is_right_aligned() ? right_alignment_code : 0, no_save_type);
        break;
    default: write_member(row.global, field, row.member); break;
    }
}

// Gives the name its stored form: "Width " becomes "width", while "dc: Width" keeps its case
// because the prefix test ignores case. Names shorter than three characters are fine, since substr
// stops at the end.
std::string name_from_global(const char* global) {
    std::string name = get_global_String_value(global, 0, no_save_type);
    ZLN_TRACE("cl_report_field::get_from_edit_globals", 0, 0);
    trace("get_from_edit_globals: szl_add_attr_sname 1: %s", name);
    trace("szl_add_attr_sname 2: %s", name);
    // Dynamic-component attributes keep their case; every other name is lower case.
    if (to_upper_ascii(std::string_view(name).substr(0, 3)) != "DC:") name = to_lower_ascii(name);
    return trim_blanks(name);
}

// A title of blanks counts as none and is replaced by the name with a capital, so "width" gives
// "Width"; name must already be in its stored form.
std::string title_from_global(const char* global, const std::string& name) {
    std::string title = trim_blanks(get_global_String_value(global, 0, no_save_type));
    if (!title.empty()) return title;
    return with_first_upper_ascii(name);
}

}  // namespace

void cl_report_field::set_edit_attribute_globals() const {
    ZLN_TRACE("cl_report_field::set_edit_attribute_globals", 0, 0);
    trace("set_edit_attribute_globals: %s %s %d", sname, sformat, idecimals);
    for (const auto& row : edit_globals) {
        write_global(row, *this);
        if (row.rule == edit_rule::calculation)
            trace("set_edit_attribute_globals: szl_add_attr_calculation: set_global_String: %s", calculation);
    }
}

void cl_report_field::set_add_attribute_globals() const {
    // Only the alignment is taken over from this definition; all else is the default of
    // cl_report_field, with the three allow switches turned on.
    cl_report_field fresh("");
    fresh.allow_view = fresh.allow_edit = fresh.allow_report = true;
    fresh.alignment = alignment;

    // A new definition's globals go out with the multi-line switch before the indent switch.
    std::array<const edit_global*, edit_global_count> order;
    // Pointers are swapped, not rows, so the shared table keeps its order for the other two
    // methods.
    for (int i = 0; i < edit_global_count; ++i) order[i] = &edit_globals[i];
    auto at = [&](const char* global) {
        return std::find_if(order.begin(), order.end(), [&](const edit_global* row) { return std::string_view(row->global) == global; });
    };
    // Both names must stay in the table: for a missing one find_if returns order.end(), which
    // iter_swap must not dereference.
    std::iter_swap(at("bzl_add_attr_indent_by_level"), at("bzl_add_attr_multi_line"));

    ZLN_TRACE("cl_report_field::set_add_attribute_globals", 0, 0);
    for (const auto* row : order) {
        if (!row->written_for_new) continue;
        write_global(*row, fresh);
        if (row->rule == edit_rule::calculation)
            trace("set_add_attribute_globals: szl_add_attr_calculation: set_global_String: BLANK");
    }
}

// Overwrites this definition row by row in table order. report_order has no row and is_material is
// not assigned, so both keep the values they had before.
void cl_report_field::get_from_edit_globals() {
    ZLN_TRACE("cl_report_field::get_from_edit_globals", 0, 0);
    trace("get_from_edit_globals");
    bool material = false;
    for (const auto& row : edit_globals) {
        switch (row.rule) {
        case edit_rule::name: sname = name_from_global(row.global); break;
        case edit_rule::title: stitle = title_from_global(row.global, sname); break;
        case edit_rule::type_code:
            // A code outside the coding leaves sformat as it was, and the decimals row then works
            // from that old word.
            set_type_name(static_cast<attribute_type_code>(get_global_int_value(row.global, 0, no_save_type)));
            break;
        case edit_rule::decimals:
            idecimals = get_global_int_value(row.global, 0, no_save_type);
            // For text and yes/no types the number read is replaced by -1: 2 with "Text" gives -1,
            // while 2 with another type word stays 2. A word that find_attribute_type_word does
            // not know leaves the number alone, because an empty optional equals no code.
            if (auto code = find_attribute_type_word(sformat);
                code == attribute_type_code::text || code == attribute_type_code::boolean)
                idecimals = -1;
            break;
        case edit_rule::calculation:
            read_member(row.global, *this, row.member);
            trace("get_from_edit_globals: szl_add_attr_calculation: get_global_String: %s", calculation);
            break;
        case edit_rule::alignment: set_alignment(get_global_int_value(row.global, 0, no_save_type)); break;
        // Booleans are kept as integers; the flag itself is not taken over.
        case edit_rule::material_flag: material = get_global_int_value(row.global, 0, no_save_type) != 0; break;
        case edit_rule::material:
            // With the flag off, smaterial, imatl_mode and rcost_per_unit keep their old values
            // instead of being cleared.
            if (material) read_member(row.global, *this, row.member);
            break;
        case edit_rule::plain: read_member(row.global, *this, row.member); break;
        }
    }
}

}  // namespace zln
