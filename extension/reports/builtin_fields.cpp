// The built-in and settings-defined definitions, each group as one table.
#include "extension/reports/builtin_fields.h"

#include <optional>
#include <string>
#include <vector>

#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// How a built-in value differs from the common settings of the group.
enum class dollar_kind { plain, count, instance_name, size };

// An entry of the built-in value table.
struct cl_dollar_var {
    // Kept in lower case, because add_builtin_value_fields compares it with the lower-cased name
    // of each listed definition.
    std::string_view name;
    std::string_view title;
    dollar_kind kind = dollar_kind::plain;
    // Read only for the size kind; the other kinds leave it empty.
    std::string_view calculation = {};
};

constexpr cl_dollar_var dollar_vars[] = {
    {"$area", "Area"},
    {"$area_sqm", "Area"},
    {"$area_sqcm", "Area"},
    {"$area_sqft", "Area"},
    {"$breadcrumb", "Breadcrumb"},
    {"$comp_desc", "Component Desc."},
    {"$count", "Count", dollar_kind::count},
    {"$dname", "Definition Name"},
    {"$parent_dname", "Parent Definition Name"},
    {"$iname", "Instance Name", dollar_kind::instance_name},
    {"$layer", "Layer"},
    {"$level", "Level"},
    {"$material", "Material"},
    {"$name", "Name"},
    {"$length", "Length", dollar_kind::size, "%w%"},
    {"$length_m", "Length", dollar_kind::size, "%w-m%*"},
    {"$length_mm", "Length", dollar_kind::size, "%w-m%*1000"},
    {"$width", "Width", dollar_kind::size, "%w%"},
    {"$width_m", "Width", dollar_kind::size, "%w-m%*"},
    {"$width_mm", "Width", dollar_kind::size, "%w-m%*1000"},
    {"$depth", "Depth", dollar_kind::size, "%d%"},
    {"$depth_m", "Depth", dollar_kind::size, "%d-m%*"},
    {"$depth_mm", "Depth", dollar_kind::size, "%d-m%*1000"},
    {"$height", "Height", dollar_kind::size, "%h%"},
    {"$height_m", "Height", dollar_kind::size, "%h-m%*"},
    {"$height_mm", "Height", dollar_kind::size, "%h-m%*1000"},
    {"$price", "Price"},
    {"$size", "Size"},
    {"$url", "URL"},
    {"$status", "Status"},
    {"$owner", "Owner"},
    {"$type", "Type"},
};
// Adding or removing a row must be matched by this number, so a row lost in an edit stops the
// build.
static_assert(std::size(dollar_vars) == 32);

// Which earlier definition an extended value extends.
enum class extends { none, cost, weight };

// One row per definition. The members with defaults come last, so a row can stop after its three
// flags, as "cost" does.
struct material_row {
    std::string_view name;
    std::string_view title;
    std::string_view sformat;
    std::string_view alignment;
    int idecimals;
    int report_order;
    bool report, view, edit;
    int imin_width = 0;
    std::string_view calculation = {};
    bool do_substitutions = false;
    bool show_total = false;
    extends extend_from = extends::none;
};

// "cost" and "weight" must stand before the two extended rows: add_material_and_cost_fields learns
// their actual names while walking the table in this order.
constexpr material_row material_rows[] = {
    {"cost", "Cost", "Currency", "Right", 2, -1, true, true, true},
    {"description", "Description", "Text", "left", -1, -1, true, true, true, 32, "DEF:%n%", true},
    {"manufacturer", "ManuFacturer", "Text", "left", -1, -1, true, true, true, 0, {}, true},
    {"model_no", "Model No.", "Text", "left", -1, -1, true, true, true, 0, {}, true},
    {"weight", "Weight", "Numeric", "Right", 2, -1, true, true, true, 0, {}, true, false},
    {"extended_cost", "Ext. Cost", "Currency", "Right", 2, -2, true, false, false, 0, {}, false, true, extends::cost},
    {"extended_weight", "Ext. Weight", "Numeric", "Right", 2, -2, true, false, false, 0, {}, false, true,
     extends::weight},
};

struct dc_unit {
    std::string_view word;
    std::string_view sformat;
    int idecimals;
};

// Units words as the dynamic components store them, in both of their spellings; compared exactly.
constexpr dc_unit dc_units[] = {
    {"", "Text", -1},
    {"DEFAULT", "Text", -1},
    {"INTEGER", "Numeric", 0},
    {"FLOAT", "Numeric", -1},
    {"PERCENT", "Numeric", -1},
    {"BOOLEAN", "Text", -1},
    {"STRING", "Text", -1},
    {"INCHES", "Database", -1},
    {"FEET", "Database", -1},
    {"MILLIMETERS", "Database", -1},
    {"CENTIMETERS", "Database", -1},
    {"METERS", "Database", -1},
    {"DEGREES", "Numeric", -1},
    {"DOLLARS", "Currency", 2},
    {"EUROS", "Currency", -1},
    {"YEN", "Currency", -1},
    {"POUNDS", "Text", -1},
    {"KILOGRAMS", "Text", -1},
    {"End user's model units", "Database", -1},
    {"Whole Number", "Numeric", 0},
    {"Decimal Number", "Numeric", -1},
    {"Percentage", "Numeric", -1},
    {"True/False", "Text", -1},
    {"Text", "Text", -1},
    {"Inches", "Database", -1},
    {"Decimal Feet", "Database", -1},
    {"Millimeters", "Database", -1},
    {"Centimeters", "Database", -1},
    {"Meters", "Database", -1},
    {"Degrees", "Numeric", -1},
    {"Dollars", "Currency", 2},
    {"Euros", "Currency", 2},
    {"Yen", "Numeric", -1},
    {"Pounds (weight)", "Numeric", -1},
    {"Kilograms", "Numeric", -1},
};
static_assert(std::size(dc_units) == 35);

// Sizes of the component itself: always model lengths, whatever units the component gives them.
constexpr std::string_view dc_length_names[] = {"lenx", "leny", "lenz", "x", "y", "z", "lengthx", "lengthy", "lengthz"};

constexpr int no_save_type = 0;

// The index of the first definition whose name, lower-cased (and trimmed when asked), is the word.
std::optional<int> find_by_lower_name(const cl_report_data& data, std::string_view lower_word, bool trimmed = false) {
    int index = 0;
    for (const auto& field : data) {
        // Only the listed name is lower-cased here, so the caller must pass a word already in
        // lower case. Without trimming, a stored " cost" does not match "cost".
        if (to_lower_ascii(trimmed ? trim_blanks(field.sname) : field.sname) == lower_word) return index;
        ++index;
    }
    return std::nullopt;
}

// The position is taken after the add, so it is the new element's index: a list of 5 grows to 6
// and insert_position becomes 5.
void append_at_insert_position(cl_report_data& data, cl_report_field field) {
    data.report_fields.add(std::move(field));
    data.insert_position = data.report_fields.get_size() - 1;
}

// The pattern holds one %d for the number, so "tplan_report_wall_att_name%d" with 2 reads the
// global "tplan_report_wall_att_name2".
std::string read_setting(const char* pattern, int i) {
    return global_variables().get_global_String(format(pattern, i), 0, no_save_type);
}

void trace_marked_title(const std::string& title) {
    if (title.find("XXX") == std::string::npos) return;
    ZLN_TRACE("cl_report_data::fill_report_fields_array", 0, 0);
    trace("STITLE: %s", title);
}

}  // namespace

// Works in two passes: the first marks the table rows the list already holds, the second appends
// the rest in table order. The list is therefore not extended while it is being walked.
void add_builtin_value_fields(cl_report_data& data) {
    std::vector<bool> present(std::size(dollar_vars), false);
    for (const auto& field : data) {
        // A stored "$AREA" counts as "$area" and keeps its own spelling and settings.
        std::string name = to_lower_ascii(field.sname);
        for (size_t i = 0; i < std::size(dollar_vars); ++i) {
            if (dollar_vars[i].name == name) {
                present[i] = true;
                break;
            }
        }
    }
    for (size_t i = 0; i < std::size(dollar_vars); ++i) {
        if (present[i]) continue;
        const auto& var = dollar_vars[i];
        cl_report_field field{std::string(var.name)};
        field.stitle = var.title;
        // These are the common settings of the group; the switch below overrides them for the
        // kinds that differ.
        field.report_order = -1;
        field.sformat = "Text";
        field.alignment = left_alignment_word;
        switch (var.kind) {
        case dollar_kind::plain: break;
        // The one kind that switches on allow_report here and gets report order 0 instead of -1.
        case dollar_kind::count:
            field.report_order = 0;
            field.allow_report = true;
            field.sformat = "Numeric";
            field.alignment = right_alignment_word;
            break;
        case dollar_kind::instance_name: field.on_instance = true; break;
        // Sizes differ per instance, so they are marked on_instance, and their value comes from
        // the row's calculation, shown as a number with 2 decimals.
        case dollar_kind::size:
            field.on_instance = true;
            field.sformat = "Numeric";
            field.idecimals = 2;
            field.calculation = var.calculation;
            break;
        }
        append_at_insert_position(data, std::move(field));
    }
}

// Walks the table once, carrying the names under which cost and weight are really listed. With a
// stored "Cost", no second cost is added and a new extended_cost gets extend_from "Cost"; with
// none stored, it gets "cost".
void add_material_and_cost_fields(cl_report_data& data) {
    std::string cost_name = "cost";
    std::string weight_name = "weight";
    for (const auto& row : material_rows) {
        auto existing = find_by_lower_name(data, row.name);
        // A stored definition of another letter case keeps its name, and the extended values follow it.
        if (existing && row.name == "cost") cost_name = data.report_fields.element_at(*existing).sname;
        if (existing && row.name == "weight") weight_name = data.report_fields.element_at(*existing).sname;
        // The skip comes only after the names were noted above; skipping earlier would leave the
        // extended values pointing at the default spelling.
        if (existing) continue;

        cl_report_field field{std::string(row.name)};
        field.stitle = row.title;
        field.sformat = row.sformat;
        field.alignment = row.alignment;
        field.idecimals = row.idecimals;
        field.report_order = row.report_order;
        field.allow_report = row.report;
        field.allow_view = row.view;
        field.allow_edit = row.edit;
        field.imin_width = row.imin_width;
        field.calculation = row.calculation;
        field.do_substitutions = row.do_substitutions;
        field.show_total = row.show_total;
        // Rows that extend nothing leave extend_from as the constructor set it.
        if (row.extend_from == extends::cost) field.extend_from = cost_name;
        if (row.extend_from == extends::weight) field.extend_from = weight_name;
        append_at_insert_position(data, std::move(field));
    }
}

// Reads the numbered settings from 1 up to the first empty one, so a gap ends the list: with 1, 2
// and 4 set, number 4 is not read.
void add_wall_attribute_fields(cl_report_data& data) {
    for (int i = 1;; ++i) {
        std::string value = read_setting("tplan_report_wall_att_name%d", i);
        if (value.empty()) break;
        std::string title = with_first_upper_ascii(value);
        trace_marked_title(title);
        std::string name = trim_blanks(value);
        // Both sides are trimmed and lower-cased. As the list grows inside the loop, this also
        // drops a repeated setting: after "Finish", a later " finish " adds nothing.
        if (find_by_lower_name(data, to_lower_ascii(name), true)) continue;

        cl_report_field field{name};
        field.stitle = title;
        field.sformat = "Text";
        field.alignment = left_alignment_word;
        field.allow_view = true;
        // An exact comparison: the name "Description" would not switch substitutions on.
        field.do_substitutions = name == "description";
        // Added directly, so insert_position keeps the value it had before.
        data.report_fields.add(std::move(field));
    }
}

// The name is tested before the units: "lenx" with "DOLLARS" gives "Database" and -1, while
// "price" with "DOLLARS" gives "Currency" and 2. The returned sformat views string literals, not
// the arguments, so it stays valid after the call.
dc_attribute_format dc_attribute_format_for(std::string_view name, std::string_view units) {
    for (auto length_name : dc_length_names)
        if (name == length_name) return {"Database", -1, true};
    // Blank or missing units become the empty word, which has its own row and so counts as known,
    // with type "Text".
    std::string word = trim_blanks(units);
    for (const auto& unit : dc_units)
        if (unit.word == word) return {unit.sformat, unit.idecimals, true};
    // The same type as for empty units, but flagged, so that the caller can trace the unknown
    // word.
    return {"Text", -1, false};
}

// Like the wall attributes, the numbered settings are read from 1 until a name is empty. Units and
// label may be empty without ending the loop.
void add_dc_attribute_fields(cl_report_data& data) {
    for (int i = 1;; ++i) {
        std::string name = read_setting("tplan_report_dc_att_name%d", i);
        if (name.empty()) break;
        std::string units = read_setting("tplan_report_dc_att_units%d", i);
        std::string label = read_setting("tplan_report_dc_att_label%d", i);
        if (label.empty()) label = with_first_upper_ascii(name);
        trace_marked_title(label);
        // The prefix keeps these names apart from the other groups: a component attribute
        // "material" is listed as "DC: material", beside "$material".
        std::string full_name = "DC: " + trim_blanks(name);

        // A stored definition of the same attribute only takes over the letter case of the prefix.
        if (auto existing = find_by_lower_name(data, to_lower_ascii(full_name), true)) {
            // The whole name is assigned, so the part after the prefix also takes the setting's
            // spelling: a stored "dc: Finish" with the setting "finish" becomes "DC: finish".
            // Title, format and flags stay as stored.
            data.report_fields.element_at(*existing).sname = full_name;
            continue;
        }

        cl_report_field field{full_name};
        field.stitle = label;
        field.alignment = left_alignment_word;
        // The name goes in without the "DC: " prefix, since the length names are compared bare.
        auto type = dc_attribute_format_for(name, units);
        // An unknown unit is only traced; the attribute is still added, as text.
        if (!type.is_known_unit) {
            ZLN_TRACE("cl_report_data::fill_report_fields_array", 0, 0);
            trace("DC Unit not known: %s", units);
        }
        field.sformat = type.sformat;
        field.idecimals = type.idecimals;
        // No allow flag is set here, unlike the wall attributes, which get allow_view.
        data.report_fields.add(std::move(field));
    }
}

}  // namespace zln
