/*
 * Puts the definitions into display order in three steps that build on each other: the switches
 * are settled, the list is sorted by usability, kind and name, and separators are put where the
 * groups meet. Normalising must come before sorting because clearing allow_edit can make a field
 * unusable and so move it to the end. The separators find the group borders only in a sorted list.
 */
#include "extension/reports/report_field_order.h"

#include <string_view>

#include "zln/foundation/text/ascii_text.h"

namespace zln {
namespace {

// Whether b belongs before a: usable before not usable, then the others before dynamic-component
// attributes, then names byte by byte.
bool belongs_before(const cl_report_field& b, const cl_report_field& a) {
    bool usable_a = is_usable_field(a), usable_b = is_usable_field(b);
    if (usable_a != usable_b) return usable_b;
    bool dc_a = is_dc_field(a), dc_b = is_dc_field(b);
    if (dc_a != dc_b) return dc_a;
    // Strictly greater, so equal names are not swapped: the sort comes to an end and keeps their
    // order. By bytes "$count" comes before "area".
    return a.sname.compare(b.sname) > 0;
}

}  // namespace

bool is_usable_field(const cl_report_field& field) {
    return field.allow_view || field.allow_edit || field.allow_report;
}

// The blank after the colon is part of the prefix: "dc: x" counts, "DC:x" does not.
bool is_dc_field(const cl_report_field& field) {
    return field.sname.size() >= 4 && to_upper_ascii(std::string_view(field.sname).substr(0, 4)) == "DC: ";
}

bool is_builtin_value_field(const cl_report_field& field) { return !field.sname.empty() && field.sname[0] == '$'; }

cl_report_field make_separator_field() {
    cl_report_field field("      ");
    field.stitle = "      ";
    field.sformat = "Text";
    field.alignment = left_alignment_word;
    return field;
}

void normalise_report_fields(cl_report_data& data) {
    for (auto& field : data.report_fields) {
        if (field.skip_if) field.sformat = "Boolean";
        if (field.no_drill) field.sformat = "Boolean";
        // A calculation that starts with "DEF:" leaves allow_edit as it is; any other nonempty one
        // clears it.
        if (!field.calculation.empty() && field.calculation.compare(0, 4, "DEF:") != 0) field.allow_edit = false;
        if (field.is_list) {
            field.allow_edit = false;
            field.multi_line = true;
        }
    }
}

void sort_report_fields(cl_report_data& data) {
    auto& fields = data.report_fields;
    // Neighbours are swapped in repeated passes until one pass changes nothing.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < fields.get_size(); ++i) {
            if (belongs_before(fields.element_at(i + 1), fields.element_at(i))) {
                fields.swap_elements(i, i + 1);
                swapped = true;
            }
        }
    }
}

void insert_report_field_separators(cl_report_data& data) {
    auto& fields = data.report_fields;
    bool after_dc = false, after_builtin = false, before_dc = false;
    // The walk goes on over the separators it inserts.
    for (int i = 0; i + 1 < fields.get_size(); ++i) {
        const auto& a = fields.element_at(i);
        const auto& b = fields.element_at(i + 1);
        // Each flag lets its separator in once. This branch sets insert_position outright, the
        // other two only while it is 0. The value is the index of the last field before the
        // separator: with the border between 4 and 5 it becomes 4.
        if (!after_dc && is_usable_field(a) && !is_usable_field(b) && is_dc_field(a)) {
            after_dc = true;
            fields.insert_at(i + 1, make_separator_field());
            data.insert_position = i;
        } else if (!after_builtin && is_builtin_value_field(a) && !is_builtin_value_field(b)) {
            after_builtin = true;
            fields.insert_at(i + 1, make_separator_field());
            if (data.insert_position == 0) data.insert_position = i;
        } else if (!before_dc && !is_dc_field(a) && is_dc_field(b)) {
            before_dc = true;
            fields.insert_at(i + 1, make_separator_field());
            if (data.insert_position == 0) data.insert_position = i;
        }
    }
}

}  // namespace zln
