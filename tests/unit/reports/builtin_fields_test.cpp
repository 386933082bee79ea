/*
 * Pins down which report fields the add functions append to a field list, in what order and with
 * which settings. A test first puts stored definitions into list() or sets globals, then calls the
 * function and inspects the result through names(), find() and the recorded traces. Stored
 * definitions must go in before the call, because a field whose name is already present, in
 * whatever letter case, is kept instead of added again. The insert position is checked as well:
 * built-in and material fields move it to the last index, while wall and dynamic component fields
 * leave it where it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/reports/builtin_fields.h"
#include "reports_fixture.h"

namespace zln {
namespace {

using builtin_fields_test = reports_test;

// The title is one that no add function is expected to produce here, so a kept definition can be
// told from an overwritten one.
cl_report_field definition(const std::string& name) {
    cl_report_field field(name);
    field.stitle = "stored";
    field.allow_view = true;
    return field;
}

// The stored $Count and $NAME match the built-in $count and $name when case is ignored, so those
// two are not added again. The other 30 follow in table order, which gives 2 + 30 = 32 fields with
// the last at index 31.
TEST_F(builtin_fields_test, builtin_values_are_added_in_table_order_with_their_settings) {
    list().report_fields.add(definition("$Count"));
    list().report_fields.add(definition("$NAME"));
    add_builtin_value_fields(list());

    auto all = names();
    ASSERT_EQ(32u, all.size()) << "30 added to the two stored ones, whatever their letter case";
    EXPECT_EQ((std::vector<std::string>{"$Count", "$NAME", "$area", "$area_sqm", "$area_sqcm", "$area_sqft",
                                        "$breadcrumb", "$comp_desc", "$dname", "$parent_dname", "$iname", "$layer",
                                        "$level", "$material", "$length", "$length_m", "$length_mm", "$width",
                                        "$width_m", "$width_mm", "$depth", "$depth_m", "$depth_mm", "$height",
                                        "$height_m", "$height_mm", "$price", "$size", "$url", "$status", "$owner",
                                        "$type"}),
              all);
    EXPECT_EQ(31, list().insert_position) << "the index of the last one appended";

    // A plain text entry: order and decimals are both -1, and none of the five flags checked is
    // set.
    const auto* comp = find("$comp_desc");
    EXPECT_EQ("Component Desc.", comp->stitle);
    EXPECT_EQ(-1, comp->report_order);
    EXPECT_EQ("Left", comp->alignment);
    EXPECT_EQ("Text", comp->sformat);
    EXPECT_EQ(-1, comp->idecimals);
    EXPECT_FALSE(comp->allow_report || comp->allow_view || comp->allow_edit || comp->show_total || comp->on_instance);
    EXPECT_TRUE(find("$iname")->on_instance);
    EXPECT_EQ("", find("$iname")->calculation);

    // The calculations are compared as text and not evaluated, so a changed placeholder or factor
    // shows up here even if it would yield the same number.
    struct {
        const char* name;
        const char* title;
        const char* calculation;
    } sizes[] = {
        {"$length", "Length", "%w%"},       {"$length_mm", "Length", "%w-m%*1000"}, {"$width_m", "Width", "%w-m%*"},
        {"$depth", "Depth", "%d%"},         {"$depth_m", "Depth", "%d-m%*"},        {"$depth_mm", "Depth", "%d-m%*1000"},
        {"$height", "Height", "%h%"},       {"$height_m", "Height", "%h-m%*"},      {"$height_mm", "Height", "%h-m%*1000"},
    };
    for (const auto& c : sizes) {
        const auto* f = find(c.name);
        // Ends the test at a missing name, since the checks below dereference the pointer.
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(c.title, f->stitle) << c.name;
        EXPECT_EQ(c.calculation, f->calculation) << c.name;
        EXPECT_EQ("Numeric", f->sformat) << c.name;
        EXPECT_EQ(2, f->idecimals) << c.name;
        EXPECT_TRUE(f->on_instance) << c.name;
    }
}

// Nothing is stored beforehand, so $count comes from the built-in table. Its order is 0, where an
// ordinary entry such as $comp_desc has -1.
TEST_F(builtin_fields_test, the_count_is_the_one_builtin_report_column) {
    add_builtin_value_fields(list());
    const auto* count = find("$count");
    ASSERT_TRUE(count);
    EXPECT_EQ(0, count->report_order);
    EXPECT_TRUE(count->allow_report);
    EXPECT_FALSE(count->allow_view || count->allow_edit);
    EXPECT_EQ("Numeric", count->sformat);
    EXPECT_EQ("Right", count->alignment);
    int reported = 0;
    // Counts the reportable fields over the whole list, so a second built-in with the flag set
    // fails the test without being looked up by name.
    for (const auto& f : list()) reported += f.allow_report;
    EXPECT_EQ(1, reported);
}

// With nothing stored, all seven definitions are appended and the insert position ends on the last
// of them, 7 - 1 = 6.
TEST_F(builtin_fields_test, material_and_cost_definitions_of_an_empty_list) {
    add_material_and_cost_fields(list());
    EXPECT_EQ((std::vector<std::string>{"cost", "description", "manufacturer", "model_no", "weight", "extended_cost",
                                        "extended_weight"}),
              names());
    EXPECT_EQ(6, list().insert_position);

    // The two extended rows differ from the others in the same way: order -2 instead of -1, no
    // view or edit, a total, and the source field's name in extend_from. Alignment is compared
    // with its case, so "left" here is not the "Left" that built-in and wall fields use.
    struct {
        const char* name;
        const char* title;
        const char* format;
        const char* alignment;
        int decimals, order;
        bool report, view, edit, substitutions, total;
        const char* extend_from;
    } rows[] = {
        {"cost", "Cost", "Currency", "Right", 2, -1, true, true, true, false, false, ""},
        {"description", "Description", "Text", "left", -1, -1, true, true, true, true, false, ""},
        {"manufacturer", "ManuFacturer", "Text", "left", -1, -1, true, true, true, true, false, ""},
        {"model_no", "Model No.", "Text", "left", -1, -1, true, true, true, true, false, ""},
        {"weight", "Weight", "Numeric", "Right", 2, -1, true, true, true, true, false, ""},
        {"extended_cost", "Ext. Cost", "Currency", "Right", 2, -2, true, false, false, false, true, "cost"},
        {"extended_weight", "Ext. Weight", "Numeric", "Right", 2, -2, true, false, false, false, true, "weight"},
    };
    for (const auto& r : rows) {
        const auto* f = find(r.name);
        ASSERT_TRUE(f) << r.name;
        EXPECT_EQ(r.title, f->stitle) << r.name;
        EXPECT_EQ(r.format, f->sformat) << r.name;
        EXPECT_EQ(r.alignment, f->alignment) << r.name;
        EXPECT_EQ(r.decimals, f->idecimals) << r.name;
        EXPECT_EQ(r.order, f->report_order) << r.name;
        EXPECT_EQ(r.report, f->allow_report) << r.name;
        EXPECT_EQ(r.view, f->allow_view) << r.name;
        EXPECT_EQ(r.edit, f->allow_edit) << r.name;
        EXPECT_EQ(r.substitutions, f->do_substitutions) << r.name;
        EXPECT_EQ(r.total, f->show_total) << r.name;
        EXPECT_EQ(r.extend_from, f->extend_from) << r.name;
    }
    // Width and calculation are checked for description alone, as the rows above have no column
    // for them.
    EXPECT_EQ(32, find("description")->imin_width);
    EXPECT_EQ("DEF:%n%", find("description")->calculation);
}

// Three stored names cover three of the seven definitions, so only four are appended, after the
// stored ones.
TEST_F(builtin_fields_test, stored_material_definitions_win_and_keep_their_names) {
    list().report_fields.add(definition("Cost"));
    list().report_fields.add(definition("WEIGHT"));
    list().report_fields.add(definition("description"));
    // Set to 0 so that the 6 expected below can only come from the call: 3 stored + 4 added = 7
    // fields, last index 6.
    list().insert_position = 0;
    add_material_and_cost_fields(list());
    EXPECT_EQ((std::vector<std::string>{"Cost", "WEIGHT", "description", "manufacturer", "model_no", "extended_cost",
                                        "extended_weight"}),
              names());
    // The extended fields refer to their source by the stored spelling, not by the default "cost"
    // and "weight". Writing the default names here would break the link for any lookup that
    // compares exactly.
    EXPECT_EQ("Cost", find("extended_cost")->extend_from);
    EXPECT_EQ("WEIGHT", find("extended_weight")->extend_from);
    EXPECT_EQ("stored", find("description")->stitle);
    EXPECT_EQ(6, list().insert_position);
}

// Settings are numbered from 1 and reading stops at the first empty name, so a gap hides
// everything after it.
TEST_F(builtin_fields_test, wall_attributes_are_read_up_to_the_first_empty_name) {
    set_global("tplan_report_wall_att_name2", "height");
    add_wall_attribute_fields(list());
    EXPECT_TRUE(names().empty()) << "the second is not read when the first is empty";

    // " panel " matches this field once it is trimmed and its case is ignored, so no second one is
    // added. The other two names are appended as they were given.
    list().report_fields.add(definition("Panel"));
    set_global("tplan_report_wall_att_name1", " panel ");
    set_global("tplan_report_wall_att_name2", "description");
    set_global("tplan_report_wall_att_name3", "side XXX");
    set_global("tplan_report_wall_att_name4", "");
    // An arbitrary position that differs from any index in the resulting list of three, to show
    // that the call does not touch it.
    list().insert_position = 5;
    add_wall_attribute_fields(list());
    EXPECT_EQ((std::vector<std::string>{"Panel", "description", "side XXX"}), names());
    EXPECT_EQ(5, list().insert_position);

    // The title is the name with its first letter upper-cased. Of the two added fields, only
    // description gets substitutions.
    const auto* description = find("description");
    EXPECT_EQ("Description", description->stitle);
    EXPECT_TRUE(description->do_substitutions);
    EXPECT_TRUE(description->allow_view);
    EXPECT_FALSE(description->allow_report || description->allow_edit);
    EXPECT_EQ("Left", description->alignment);
    EXPECT_EQ("Side XXX", find("side XXX")->stitle);
    EXPECT_FALSE(find("side XXX")->do_substitutions);
    EXPECT_TRUE(traces.has_line("STITLE: Side XXX"));
}

// The field name is looked at before the units: lenx gives Database even with DOLLARS, while LenX
// is no size name and falls through to the units. Units are trimmed but keep their case, and the
// spelling matters: EUROS gives -1 decimals and Euros gives 2, YEN gives Currency and Yen gives
// Numeric. Folding the case of units would therefore break several rows.
TEST_F(builtin_fields_test, dynamic_component_units_give_type_and_decimals) {
    struct {
        const char* name;
        const char* units;
        const char* format;
        int decimals;
    } cases[] = {
        {"lenx", "DOLLARS", "Database", -1},
        {"lengthz", "", "Database", -1},
        {"LenX", "DOLLARS", "Currency", 2},  // the size names are compared exactly
        {"price", "DOLLARS", "Currency", 2},
        {"price", " DOLLARS ", "Currency", 2},
        {"price", "Dollars", "Currency", 2},
        {"price", "EUROS", "Currency", -1},
        {"price", "Euros", "Currency", 2},
        {"price", "Yen", "Numeric", -1},
        {"price", "YEN", "Currency", -1},
        {"count", "INTEGER", "Numeric", 0},
        {"count", "Whole Number", "Numeric", 0},
        {"mass", "POUNDS", "Text", -1},
        {"mass", "Pounds (weight)", "Numeric", -1},
        {"size", "End user's model units", "Database", -1},
        {"size", "CENTIMETERS", "Database", -1},
        {"size", "centimeters", "Text", -1},
        {"flag", "True/False", "Text", -1},
        {"angle", "DEGREES", "Numeric", -1},
    };
    for (const auto& c : cases) {
        auto type = dc_attribute_format_for(c.name, c.units);
        EXPECT_EQ(c.format, type.sformat) << c.name << " / " << c.units;
        EXPECT_EQ(c.decimals, type.idecimals) << c.name << " / " << c.units;
    }
}

TEST_F(builtin_fields_test, dynamic_component_attributes_from_the_settings) {
    // The prefix is in lower case on purpose: the stored field must still be recognised as the one
    // for "Price", and its name is rewritten to start with "DC: ".
    cl_report_field stored("dc: Price");
    stored.stitle = "My price";
    stored.allow_report = true;
    list().report_fields.add(stored);
    set_global("tplan_report_dc_att_name1", "Price");
    set_global("tplan_report_dc_att_units1", "DOLLARS");
    set_global("tplan_report_dc_att_label1", "Label");
    // The spaces are dropped from the field name but stay in the title and in the format lookup.
    // The first character is a space, so upper-casing it changes nothing.
    set_global("tplan_report_dc_att_name2", " lenx ");
    set_global("tplan_report_dc_att_units2", "STRING");
    set_global("tplan_report_dc_att_label2", "");
    set_global("tplan_report_dc_att_name3", "finish");
    // A unit the mapping does not know is reported in the trace, and the field is added all the
    // same.
    set_global("tplan_report_dc_att_units3", "furlongs");
    set_global("tplan_report_dc_att_label3", "");
    set_global("tplan_report_dc_att_name4", "");
    add_dc_attribute_fields(list());

    EXPECT_EQ((std::vector<std::string>{"DC: Price", "DC: lenx", "DC: finish"}), names());
    const auto& price = list().report_fields.element_at(0);
    EXPECT_EQ("My price", price.stitle) << "the stored definition only takes the prefix's case";
    EXPECT_TRUE(price.allow_report);
    // The DOLLARS setting does not reach the stored field, whose format is still Text and not
    // Currency.
    EXPECT_EQ("Text", price.sformat);

    const auto* lenx = find("DC: lenx");
    EXPECT_EQ(" lenx ", lenx->stitle) << "an empty label is the name as read, its first character upper-cased";
    EXPECT_EQ("Text", lenx->sformat) << "\" lenx \" is not one of the size names";
    EXPECT_FALSE(lenx->allow_report || lenx->allow_view || lenx->allow_edit);
    EXPECT_EQ("Left", lenx->alignment);
    EXPECT_EQ("Finish", find("DC: finish")->stitle);
    EXPECT_TRUE(traces.has_line("DC Unit not known: furlongs"));
    // Three fields are in the list, yet the position is not moved to the last index, 2.
    EXPECT_EQ(0, list().insert_position);
}

}  // namespace
}  // namespace zln
