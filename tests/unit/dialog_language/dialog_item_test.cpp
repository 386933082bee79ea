/*
 * Checks the data side of dialogs without reading a description: attribute records, items, the
 * dialog that holds them and the table of control kinds. An item links itself into its parent
 * while it is constructed and takes some attributes from it, so a parent must be set up first. Its
 * index comes later, when the dialog registers it. An item of unknown type reports to the load
 * state it was given, which counts errors and throws at the eleventh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trace_capture.h"
#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"

namespace zln {
namespace {

TEST(dcl_data, defaults_variable_name_and_whole_copies) {
    cl_dcl_data data;
    EXPECT_EQ(-1, data.decimal_places);
    EXPECT_EQ(-1, data.help_toolbar_position);
    EXPECT_EQ(1, data.is_enabled);
    EXPECT_EQ(1, data.use_value_box);
    EXPECT_EQ(0, data.slider_on_left);
    EXPECT_EQ(2, data.sliders);
    EXPECT_EQ(60, data.thumbnail_width);
    EXPECT_EQ(60, data.thumbnail_height);
    EXPECT_EQ(10, data.tics);
    EXPECT_EQ(0, data.getvals);
    EXPECT_EQ(99999999.0, data.max_value);
    EXPECT_EQ(-99999999.0, data.min_value);
    EXPECT_EQ(0.0, data.moveable_x);
    EXPECT_EQ(0.0, data.width);
    EXPECT_EQ("", data.label);

    // Fields are filled from lower rank to higher, so each check shows a new one taking over from
    // those already set: profile ranks above database_global, which ranks above
    // option_non_database_global, which ranks above global.
    EXPECT_EQ("", data.get_variable_name());
    data.global = "sglobal";
    EXPECT_EQ("sglobal", data.get_variable_name());
    data.option_non_database_global = "snondb";
    EXPECT_EQ("snondb", data.get_variable_name());
    // Set together with database_global, so the next check shows only that option_global ranks
    // below it.
    data.option_global = "soption";
    data.database_global = "sdb";
    EXPECT_EQ("sdb", data.get_variable_name());
    data.profile = "sprofile";
    EXPECT_EQ("sprofile", data.get_variable_name());

    // Copied before the changes below, so a string shared between the two records would show up as
    // an altered value.
    cl_dcl_data copy = data;
    data.profile = "changed";
    data.tics = 3;
    EXPECT_EQ("sprofile", copy.profile);
    EXPECT_EQ(10, copy.tics);
    EXPECT_EQ("sdb", copy.database_global);
}

TEST(dialog_item, type_defaults) {
    struct type_case {
        int type;
        // The parent_ columns are inputs; the rest are the values expected in the item.
        const char* parent_group_alignment;
        int parent_getvals;
        const char* align;
        const char* group_alignment;
        int getvals, imargx, imargy, margx, margy, extra_top, extra_bottom, row_flag;
    };
    const type_case cases[] = {
        // Buttons keep their inner margins; only imargx and margx are ever cleared, imargy and margy stay.
        {13, "r", 0, "c", "r", 1, 3, 2, 3, 2, 0, 0, 0},  // the button default replaces the inherited alignment
        {13, "", 2, "c", "", 2, 3, 2, 3, 2, 0, 0, 0},    // getvals 2 stays
        {15, "", 0, "c", "", 1, 3, 2, 3, 2, 0, 0, 0},
        {18, "r", 3, "r", "r", 3, 0, 2, 3, 2, 0, 0, 0},
        {18, "", 0, "l", "", 0, 0, 2, 3, 2, 0, 0, 0},
        {27, "", 0, "r", "", 0, 0, 2, 0, 2, 0, 0, 1},
        {8, "", 0, "l", "", 0, 3, 2, 2, 2, 9, 2, 1},
        {7, "", 0, "l", "", 0, 3, 2, 2, 2, 9, 2, 0},
        {16, "", 0, "l", "", 0, 0, 2, 0, 2, 0, 0, 1},
        {3, "", 0, "l", "", 0, 0, 2, 0, 2, 0, 0, 0},
        {17, "", 0, "l", "", 0, 0, 2, 3, 2, 0, 0, 0},
        {9, "", 0, "l", "", 0, 0, 2, 3, 2, 0, 0, 0},
        {11, "", 0, "l", "", 0, 3, 2, 3, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        cl_dialog_item parent("parent", 16, nullptr);
        // Must be set before the item is made, since the constructor reads the parent. Under "r"
        // and 3, a type 18 item gets align "r" and getvals 3. Under "r" and 0, a type 13 item
        // keeps group_alignment "r" but has align "c", and its getvals becomes 1.
        parent.attributes.group_alignment = c.parent_group_alignment;
        parent.attributes.getvals = c.parent_getvals;
        cl_dialog_item item("item", c.type, &parent);
        const cl_dcl_data& a = item.attributes;
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.align, a.align);
        EXPECT_EQ(c.group_alignment, a.group_alignment);
        EXPECT_EQ(c.getvals, a.getvals);
        EXPECT_EQ(c.imargx, a.imargx);
        EXPECT_EQ(c.imargy, a.imargy);
        EXPECT_EQ(c.margx, a.margx);
        EXPECT_EQ(c.margy, a.margy);
        EXPECT_EQ(c.extra_top, item.extra_top);
        EXPECT_EQ(c.extra_bottom, item.extra_bottom);
        EXPECT_EQ(c.row_flag, item.row_flag);
        // Comparing two conditions checks both ways: type 9 has the flag set to 1 and the other
        // types listed do not.
        EXPECT_EQ(c.type == 9, a.nocolor_swap == 1);
        EXPECT_EQ(c.type == 27, a.nosizex == 1 && a.nosizey == 1);
    }
}

TEST(dialog_item, unknown_type_goes_to_the_loads_error_function) {
    zln_test::trace_capture traces;
    cl_dcl_load_state load;
    load.current_file_name = "tplan/dcl/tplan_test.dcl";
    load.line = 4;
    cl_dialog_item item("odd", 40, nullptr, &load);
    EXPECT_EQ(1, load.error_count);
    EXPECT_EQ("tplan/dcl/tplan_test.dcl(4):  Dialog control type not known: odd\n\n", load.error_text);
    EXPECT_TRUE(traces.has_line("REPORT: *** DCL ERROR: tplan/dcl/tplan_test.dcl(4):\n    Dialog control type not known: odd"));
    EXPECT_EQ(3, item.attributes.imargx) << "nothing else is set";

    // The unknown type was error 1, so nine more bring the count to 10 without a throw. The
    // eleventh is still written to error_text before the exception leaves.
    for (int i = 2; i <= 10; ++i) load.dlg_error("again");
    EXPECT_THROW(load.dlg_error("eleventh"), dcl_too_many_errors);
    EXPECT_NE(std::string::npos, load.error_text.find("eleventh"));
}

TEST(dialog_item, tree_links_debug_text_and_value_table) {
    cl_dialog_item root("dlg", 5, nullptr);
    cl_dialog_item first("a", 13, &root);
    cl_dialog_item second("b", 18, &root);
    cl_dialog_item third("c", 14, &root);
    EXPECT_EQ(&first, root.first_child);
    EXPECT_EQ(&third, root.last_child);
    EXPECT_EQ(&second, first.next_sibling);
    EXPECT_EQ(&third, second.next_sibling);
    EXPECT_EQ(nullptr, third.next_sibling);
    EXPECT_EQ(&root, second.parent);
    // Not registered with a dialog, so it has no index yet.
    EXPECT_EQ(-1, first.index);

    first.attributes.sid = "ok";
    first.attributes.option_global = "iopt";
    first.bskip = 1;
    EXPECT_EQ("a sid: ok: bskip: 1 global: iopt :", first.get_debug_text());
    first.attributes.label = "&OK";
    first.attributes.image_name = "ok.png";
    // The LB and IM parts appear only once label and image_name are filled; the text above has
    // neither.
    EXPECT_EQ("a sid: ok: bskip: 1 global: iopt : LB: &OK IM: ok.png", first.get_debug_text());

    EXPECT_EQ(0, first.get_value_table_size());
    // The return value is the new entry's index, 0 here and 1 for the next.
    EXPECT_EQ(0, first.add_value_table_entry(cl_dcl_value("Metres", 10)));
    EXPECT_EQ(1, first.add_value_table_entry(cl_dcl_value("Feet", 0, 1, 7)));
    EXPECT_EQ(2, first.get_value_table_size());
    const cl_dcl_value& feet = first.value_table[1];
    EXPECT_EQ("Feet", feet.text);
    EXPECT_EQ(1, feet.filter_flag);
    EXPECT_EQ(7, feet.filter_value);
    EXPECT_EQ("", feet.text2);
    EXPECT_EQ(0, cl_dcl_value().value);
}

TEST(dynamic_dialog, build_side) {
    zln_test::trace_capture traces;
    cl_dynamic_dialog dialog(nullptr, "tplan", "tplan_test");
    EXPECT_EQ(5, dialog.root_item.control_type);
    EXPECT_EQ("tplan_test", dialog.root_item.name);
    EXPECT_EQ(0x10CC0040u, dialog.template_style);
    EXPECT_EQ(1u, dialog.template_ex_style);
    // The style depends on which dialog is built: this one lacks bit 0x00040000 of the 0x10CC0040
    // above.
    EXPECT_EQ(0x10C80040u, cl_dynamic_dialog(nullptr, "lumetra", "lumetra_tovrin_start_rendering").template_style);
    EXPECT_EQ(64u, cl_dynamic_dialog(nullptr, "grovekit", "grovekit_settings").template_ex_style);

    // The dialog takes ownership of the item and hands back a raw pointer to it; indexes follow
    // the order of registration.
    auto* first = dialog.register_item(std::make_unique<cl_dialog_item>("button", 13, &dialog.root_item));
    auto* second = dialog.register_item(std::make_unique<cl_dialog_item>("text", 18, &dialog.root_item));
    EXPECT_EQ(1, second->index);
    EXPECT_EQ(7010, second->control_id);
    EXPECT_EQ(first, dialog.first_item());
    second->attributes.sid = "ok";
    EXPECT_EQ(second, dialog.get_control("ok"));
    EXPECT_EQ(nullptr, dialog.get_control("")) << "items without a sid are never found";
    EXPECT_EQ(nullptr, dialog.get_control("OK"));

    // The far edges get 5 added: 110 + 5 = 115 and 32 + 5 = 37. The origin stays at 0, because the
    // rectangle starts to the right of it and below it.
    dialog.include_rect(RECT{10, 20, 110, 32});
    EXPECT_EQ(0, dialog.template_x);
    EXPECT_EQ(0, dialog.template_y);
    EXPECT_EQ(115, dialog.template_cx);
    EXPECT_EQ(37, dialog.template_cy);
    // The origin moves left to -4 while the right edge remains 115, so the width is 115 + 4 = 119.
    // The bottom, 30 + 5 = 35, is less than 37 and changes nothing.
    dialog.include_rect(RECT{-4, 5, 50, 30});
    EXPECT_EQ(-4, dialog.template_x);
    EXPECT_EQ(119, dialog.template_cx) << "the right edge stays where it reached";
    EXPECT_EQ(37, dialog.template_cy);

    dialog.set_dialog_title("Report");
    EXPECT_EQ("Report", dialog.title);

    // 128 and 148 are the lowest and highest codes tested that have a class; 127 and 149, just
    // outside them, and 0 give an empty name.
    const std::pair<int, const char*> classes[] = {
        {128, "BUTTON"}, {147, "BUTTON"}, {129, "EDIT"}, {148, "EDIT"}, {134, "msctls_updown32"},
        {142, "RichEdit20A"}, {146, "ComboBoxEx32"}, {127, ""}, {149, ""}, {0, ""},
    };
    for (const auto& [code, name] : classes) EXPECT_EQ(name, dialog.get_window_class_name(first, code)) << code;
}

TEST(dialog_control_kinds, rows_and_fallback) {
    EXPECT_EQ(30u, dialog_control_kinds().size());
    // The first row is the push button's, which also serves as the fallback for types without a
    // row.
    EXPECT_EQ(13, dialog_control_kinds()[0].control_type);
    EXPECT_EQ(0x50A10003u, find_control_kind(12).style);
    EXPECT_EQ(0x200u, find_control_kind(12).ex_style);
    EXPECT_EQ(147, find_control_kind(35).class_code);
    EXPECT_EQ(0, find_control_kind(5).class_code) << "a dialog makes no window";
    EXPECT_EQ(13, find_control_kind(3).control_type) << "a type without a row uses the push button's";
    EXPECT_EQ(13, find_control_kind(99).control_type);
}

}  // namespace
}  // namespace zln
