// Items bound to globals: the binding and its save type, the limits on the way into a global, the
// numbers shown and read in the user's form, and the exchange of each kind of control.
#include <gtest/gtest.h>

#include <string>

#include "item_fixture.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/path_compaction.h"

namespace zln::test {
namespace {

using ItemValues = ItemTest;

// Follows values between dialog items and the global variable table: how the binding attributes
// choose a variable and its save type, how values are clamped, formatted and parsed, and how each
// kind of control takes part in the exchange. exchange(item, false) loads a global into the
// control and exchange(item, true) saves it back. The fixture empties the table around each test,
// but within a test later steps build on the globals, attributes and control texts left by earlier
// ones, so their order matters. The first and last tests need no window and run without the
// fixture.
TEST(item_binding, save_type_follows_its_own_order_of_the_binding_attributes) {
    struct binding {
        const char* profile;
        const char* database_global;
        const char* option_global;
        const char* option_non_database_global;
        const char* global;
        const char* name;
        int save_type;
    };
    const binding cases[] = {
        {"iprof", "", "", "", "iglob", "iprof", 2},
        {"", "idb", "", "", "", "idb", 4},
        {"", "", "iopt", "", "", "iopt", 4},
        {"", "", "", "inondb", "", "inondb", 5},
        {"", "", "", "inondb", "iglob", "inondb", 5},
        {"", "", "", "", "iglob", "iglob", 1},
        {"", "", "", "", "", "", 0},
    };
    for (const auto& c : cases) {
        cl_dcl_data data;
        data.profile = c.profile;
        data.database_global = c.database_global;
        data.option_global = c.option_global;
        data.option_non_database_global = c.option_non_database_global;
        data.global = c.global;
        EXPECT_EQ(c.name, data.get_variable_name());
        EXPECT_EQ(c.save_type, data.get_variable_save_type()) << c.name;
    }
}

TEST_F(ItemValues, variable_reads_report_the_binding_and_make_the_variable_with_its_save_type) {
    cl_dialog_item& unbound = make_item(6, "EDIT");
    // Both variables start with recognisable values, because a read from an unbound item must
    // return false and leave its output argument as it was.
    int i = 77;
    std::string s = "kept";
    EXPECT_EQ(0, unbound.get_variable_type());
    EXPECT_FALSE(unbound.get_dialog_control_from_item_variable(i));
    EXPECT_FALSE(unbound.get_item_variable_text(s));
    EXPECT_EQ(77, i);
    EXPECT_EQ("kept", s);

    cl_dialog_item& text = make_item(6, "EDIT");
    text.attributes.option_global = "stest_name";
    // The table is empty of this name until get_variable_type asks for it. That call makes the
    // variable, and the next line finds it with the save type of the option_global binding.
    EXPECT_EQ(KIND_STRING, text.get_variable_type());
    EXPECT_EQ(OPTION_GLOBAL, global_variables().get_global_save_type("stest_name"));

    cl_dialog_item& color = make_item(23, "BUTTON");
    color.attributes.global = "ctest_colour";
    // The top byte is set on purpose: 0x7F102030 must come back as 0x00102030, with only the three
    // colour channels left.
    global_variables().set_global_COLORREF("ctest_colour", 0x7F102030, 1);
    COLORREF c = 0;
    EXPECT_TRUE(color.get_item_variable_COLORREF(c));
    EXPECT_EQ(0x00102030u, c);

    // Int and double globals come as text in the C form.
    global_variables().set_global_int("itest_count", 1234, 1);
    global_variables().set_global_double("rtest_ratio", 0.25, 1);
    cl_dialog_item& count = make_item(18, "STATIC");
    count.attributes.global = "itest_count";
    EXPECT_TRUE(count.get_item_variable_text(s));
    EXPECT_EQ("1234", s);
    // The same item is bound to another global simply by changing the attribute; the next read
    // follows the new name.
    count.attributes.global = "rtest_ratio";
    EXPECT_TRUE(count.get_item_variable_text(s));
    EXPECT_EQ("0.25", s);
}

TEST_F(ItemValues, writes_are_clamped_on_the_way_into_the_global) {
    struct int_case {
        int no_zero;
        double min_value;
        double max_value;
        int value;
        int stored;
    };
    // A lower limit raises zero even when nozero is off, as the last row shows. Limits with a
    // fraction are turned into whole numbers first: a minimum of 2.5 lets 1 rise only to 2, and a
    // maximum of 10.5 brings 12 down to 10.
    const int_case ints[] = {
        {0, -99999999, 99999999, 0, 0},
        {1, 5, 99999999, 0, 5},
        {0, 5, 99999999, 3, 5},
        {0, 2.5, 99999999, 1, 2},  // floor(2.5 + 0.49999)
        {0, -99999999, 10, 12, 10},
        {0, -99999999, 10.5, 12, 10},
        {0, 1, 99999999, 0, 1},
    };
    cl_dialog_item& item = make_item(6, "EDIT");
    item.attributes.global = "itest_value";
    for (const auto& c : ints) {
        item.attributes.nozero = c.no_zero;
        item.attributes.min_value = c.min_value;
        item.attributes.max_value = c.max_value;
        // The value goes from the item straight to the global; the limits are applied on this call
        // and the window text plays no part.
        item.set_item_variable_int(c.value);
        EXPECT_EQ(c.stored, global_variables().get_global_int("itest_value", 0, 1)) << c.value;
    }

    struct double_case {
        int no_zero;
        double min_value;
        double max_value;
        double value;
        double stored;
    };
    // With nozero on, 0.00000005 counts as zero and is replaced by the minimum, even by -10,
    // although the value itself lies within the limits. With nozero off the same value is stored
    // unchanged.
    const double_case doubles[] = {
        {1, 5, 99999999, 0.00000005, 5},
        {0, 5, 99999999, 0.00000005, 5},
        {1, -10, 99999999, 0.00000005, -10},
        {0, -10, 99999999, 0.00000005, 0.00000005},
        {0, -10, 2.5, 7.25, 2.5},
    };
    // The item now writes to a global of type double, while the int global from the first half
    // keeps its last value.
    item.attributes.global = "rtest_value";
    for (const auto& c : doubles) {
        item.attributes.nozero = c.no_zero;
        item.attributes.min_value = c.min_value;
        item.attributes.max_value = c.max_value;
        item.set_item_variable_double(c.value);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a stored 0.00000005 is
        // still told apart from 0.
        EXPECT_DOUBLE_EQ(c.stored, global_variables().get_global_double("rtest_value", 0, 1)) << c.value;
    }
}

TEST_F(ItemValues, numbers_are_written_in_the_users_form_by_decimal_places) {
    struct number_case {
        int decimal_places;
        int no_commas;
        double value;
        const char* text;
    };
    // With -1 places the text has only the decimals it needs: 0.1 + 0.2 shows as "0.3", and -1e-9
    // shows as "0" without a minus sign. With 0 places an exact half goes to the lower whole
    // number, so 2.5 gives "2", -2.5 gives "-3" and 12345.5 gives "12,345".
    const number_case cases[] = {
        {-1, 0, 0.1 + 0.2, "0.3"},
        {-1, 0, 1e-9, "0"},
        {-1, 0, -1e-9, "0"},
        {-1, 0, 1234567.5, "1,234,567.5"},
        {2, 0, 1234.5, "1,234.50"},
        {2, 1, 1234.5, "1234.50"},
        {2, 0, -1234.5, "-1,234.50"},
        {0, 0, 2.6, "3"},
        {0, 0, 2.5, "2"},
        {0, 0, -2.5, "-3"},
        {0, 0, 12345.5, "12,345"},
    };
    cl_dialog_item& item = make_item(6, "EDIT");
    for (const auto& c : cases) {
        item.attributes.decimal_places = c.decimal_places;
        item.attributes.no_commas = c.no_commas;
        item.set_item_value(c.value);
        EXPECT_EQ(c.text, text_of(item)) << c.value << " with " << c.decimal_places;
    }
    item.attributes.no_commas = 0;
    // A whole number is passed here, and it is grouped in thousands like the doubles above.
    item.set_item_value(1234567);
    EXPECT_EQ("1,234,567", text_of(item));

    scoped_locale german(comma_decimal_locale());
    item.attributes.decimal_places = 2;
    // The value shown as "1,234.50" above now has its two separators exchanged.
    item.set_item_value(1234.5);
    EXPECT_EQ("1.234,50", text_of(item));
}

TEST_F(ItemValues, numbers_are_read_without_separators_and_parentheses_make_them_negative) {
    struct read_case {
        const char* text;
        double value;
        int int_value;
    };
    // The opening parenthesis alone is enough to make a double negative. The int reading does not
    // know parentheses and gives 0 for such a text; otherwise it drops the fraction, so "1,234.5"
    // gives 1234.
    const read_case cases[] = {
        {"(1,234.5)", -1234.5, 0},
        {"(1,234.5", -1234.5, 0},
        {"1,234.5", 1234.5, 1234},
        {" 12,345 ", 12345, 12345},
        {"-7", -7, -7},
        {"", 0, 0},
    };
    cl_dialog_item& item = make_item(6, "EDIT");
    for (const auto& c : cases) {
        item.SetWindowText(c.text);
        // Both results start at 99, so the empty text has to write a 0 and cannot pass by leaving
        // them alone.
        double d = 99;
        int i = 99;
        item.get_item_value(d);
        item.get_item_value(i);
        EXPECT_DOUBLE_EQ(c.value, d) << c.text;
        EXPECT_EQ(c.int_value, i) << c.text;
    }
    EXPECT_TRUE(traces.has_line("get_item_value: (1,234.5)"));

    scoped_locale german(comma_decimal_locale());
    item.SetWindowText("1.234,5");
    double d = 0;
    // Here the point groups the digits and the comma starts the decimals; read the other way
    // round, the text would not give 1234.5.
    item.get_item_value(d);
    EXPECT_DOUBLE_EQ(1234.5, d);
}

TEST_F(ItemValues, check_box_exchanges_its_state_with_the_limits_and_read_only) {
    cl_dialog_item& box = make_item(1, "BUTTON");
    box.attributes.global = "btest_flag";
    global_variables().set_global_int("btest_flag", 1, 1);
    exchange(box, false);
    EXPECT_EQ(BST_CHECKED, ::SendMessage(box.m_hWnd, BM_GETCHECK, 0, 0));
    int state = -1;
    box.get_item_value(state);
    EXPECT_EQ(1, state);

    // Only the box changes here. The global still holds 1 until the save on the next line.
    box.set_item_value(0);
    exchange(box, true);
    EXPECT_EQ(0, global_variables().get_global_int("btest_flag", 0, 1));

    box.attributes.min_value = 1;  // an unchecked box then stores 1
    exchange(box, true);
    EXPECT_EQ(1, global_variables().get_global_int("btest_flag", 0, 1));

    box.attributes.min_value = -99999999;
    // The box is still unchecked and the minimum is out of the way, so a save would store 0. The 1
    // that remains shows that read_only stopped it.
    box.attributes.read_only = 1;
    exchange(box, true);
    EXPECT_EQ(1, global_variables().get_global_int("btest_flag", 0, 1));
}

TEST_F(ItemValues, radio_group_maps_its_buttons_onto_values_from_begin_value) {
    // WS_GROUP marks where the group begins. The other two buttons take the style of their control
    // kind.
    cl_dialog_item& first = make_item(14, "BUTTON", 0x50000009 | WS_GROUP);
    cl_dialog_item& second = make_item(14, "BUTTON");
    cl_dialog_item& third = make_item(14, "BUTTON");
    first.attributes.global = "itest_choice";
    // The buttons stand for 10, 11 and 12 in order, so the stored 12 has index 2 and checks the
    // third one.
    first.attributes.begin_value = 10;
    global_variables().set_global_int("itest_choice", 12, 1);

    // The dialog exchanges from the last item to the first; only the first carries the binding.
    for (cl_dialog_item* item : {&third, &second, &first}) exchange(*item, false);
    EXPECT_EQ(BST_UNCHECKED, ::SendMessage(first.m_hWnd, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, ::SendMessage(second.m_hWnd, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, ::SendMessage(third.m_hWnd, BM_GETCHECK, 0, 0));

    ::SendMessage(third.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(first.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
    // The first button is now on, so index 0 plus begin_value 10 is stored as 10.
    for (cl_dialog_item* item : {&third, &second, &first}) exchange(*item, true);
    EXPECT_EQ(10, global_variables().get_global_int("itest_choice", 0, 1));

    // With none on, the index -1 is stored as begin_value - 1.
    ::SendMessage(first.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
    exchange(first, true);
    EXPECT_EQ(9, global_variables().get_global_int("itest_choice", 0, 1));
    // A group with no button on is an ordinary state and must not be traced as an error.
    EXPECT_TRUE(traces.errors.empty());
}

TEST_F(ItemValues, edit_and_text_exchange_the_string_and_a_compacted_path_is_never_written_back) {
    const std::string path = "C:\\Users\\anna\\Documents\\Projects\\report.rtf";
    global_variables().set_global_String("stest_path", path, 1);
    cl_dialog_item& edit = make_item(6, "EDIT");
    edit.attributes.global = "stest_path";
    exchange(edit, false);
    EXPECT_EQ(path, text_of(edit));
    edit.SetWindowText("D:\\other.rtf");
    exchange(edit, true);
    EXPECT_EQ("D:\\other.rtf", global_variables().get_global_String("stest_path", 0, 1));

    edit.attributes.read_only = 1;
    // This text differs from the stored path, so a save that got past read_only would be noticed.
    edit.SetWindowText("ignored");
    exchange(edit, true);
    EXPECT_EQ("D:\\other.rtf", global_variables().get_global_String("stest_path", 0, 1));

    // The full path is put back first, as the earlier save replaced it with "D:\other.rtf".
    global_variables().set_global_String("stest_path", path, 1);
    edit.attributes.read_only = 0;
    // The shortened text has 17 characters and fits the limit of 20. It is for display only: the
    // save that follows finds it in the box, yet the global keeps the full path.
    edit.attributes.compact_path = 20;
    exchange(edit, false);
    EXPECT_EQ("C:\\...\\report.rtf", text_of(edit));
    exchange(edit, true);
    EXPECT_EQ(path, global_variables().get_global_String("stest_path", 0, 1));

    cl_dialog_item& label = make_item(18, "STATIC");
    label.attributes.global = "stest_path";
    exchange(label, false);
    EXPECT_EQ(path, text_of(label));
    // A static text loads its global but never saves it, so the changed caption stays in the
    // window.
    label.SetWindowText("shown only");
    exchange(label, true);
    EXPECT_EQ(path, global_variables().get_global_String("stest_path", 0, 1));
}

TEST_F(ItemValues, edit_boxes_bound_to_number_globals_give_back_the_number_they_show) {
    global_variables().set_global_int("itest_places", 2, 1);
    global_variables().set_global_double("rtest_scale", 4.5, 1);
    cl_dialog_item& places = make_item(6, "EDIT");
    places.attributes.global = "itest_places";
    cl_dialog_item& scale = make_item(6, "EDIT");
    scale.attributes.global = "rtest_scale";
    exchange(places, false);
    exchange(scale, false);
    EXPECT_EQ("2", text_of(places));
    EXPECT_EQ("4.5", text_of(scale));
    places.SetWindowText("3");
    // The save reads the text as a number in the user's form: the parentheses make it negative and
    // the comma is dropped, which gives -1250.5.
    scale.SetWindowText("(1,250.5)");
    exchange(places, true);
    exchange(scale, true);
    EXPECT_EQ(3, global_variables().get_global_int("itest_places", 0, 1));
    EXPECT_EQ(-1250.5, global_variables().get_global_double("rtest_scale", 0, 1));
    EXPECT_FALSE(traces.has_line("should start with")) << "no text is stored under a number's name";
}

TEST_F(ItemValues, colour_buttons_exchange_the_items_colour) {
    cl_dialog_item& button = make_item(23, "BUTTON");
    button.attributes.global = "ctest_wall";
    global_variables().set_global_COLORREF("ctest_wall", 0x00405060, 1);
    exchange(button, false);
    EXPECT_EQ(0x00405060u, button.item_color);
    // The exchange works on item_color directly, so the test can set it without going through a
    // colour dialog.
    button.item_color = 0x00010203;
    exchange(button, true);
    EXPECT_EQ(0x00010203u, global_variables().get_global_COLORREF("ctest_wall", 0, 1));
}

TEST_F(ItemValues, value_boxes_exchange_ints_with_format_I_and_doubles_otherwise) {
    cl_value_box& box = make_item<cl_value_box>(19, "BUTTON", WS_CHILD | WS_VISIBLE);
    // A value box keeps its text in an edit window inside it, which the test has to create itself.
    // Item ids are 10 apart, so the id plus 1 does not meet that of the next item.
    ASSERT_TRUE(box.edit.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, RECT{2, 2, 200, 20}, &box, box.control_id + 1));
    box.attributes.global = "itest_width";
    // Format "I" makes the exchange treat the value as an int; the "%.2f" further down makes it a
    // double.
    box.attributes.format = "I";
    global_variables().set_global_int("itest_width", 2500, 1);
    exchange(box, false);
    EXPECT_EQ("2,500", box.get_item_text());
    box.set_item_text("3,000");
    exchange(box, true);
    EXPECT_EQ(3000, global_variables().get_global_int("itest_width", 0, 1));

    box.attributes.global = "rtest_height";
    box.attributes.format = "%.2f";
    // Only the upper limit is set, so -1234.5 passes unchanged while 250 is cut to 100.
    box.attributes.max_value = 100;
    box.set_item_text("(1,234.5)");
    exchange(box, true);
    EXPECT_DOUBLE_EQ(-1234.5, global_variables().get_global_double("rtest_height", 0, 1));
    box.set_item_text("250");
    exchange(box, true);
    EXPECT_DOUBLE_EQ(100, global_variables().get_global_double("rtest_height", 0, 1));

    // An item of the type that is not of the value-box class moves nothing.
    cl_dialog_item& plain = make_item(19, "EDIT", WS_CHILD | WS_VISIBLE);
    plain.attributes.global = "rtest_height";
    // The global holds 100 from the step before, so a 7 that got through would show.
    plain.SetWindowText("7");
    exchange(plain, true);
    EXPECT_DOUBLE_EQ(100, global_variables().get_global_double("rtest_height", 0, 1));
}

TEST_F(ItemValues, unbound_items_and_other_control_classes_move_nothing) {
    cl_dialog_item& edit = make_item(6, "EDIT");
    edit.SetWindowText("typed");
    exchange(edit, true);
    exchange(edit, false);
    EXPECT_EQ("typed", text_of(edit));
    // Neither direction of the exchange may create a variable for an item without a binding.
    EXPECT_EQ(0u, global_variables().size());

    cl_dialog_item& push = make_item(13, "BUTTON");
    push.attributes.global = "itest_push";
    // The push button does have a binding, but its kind takes no part in the exchange, so the 4
    // must survive the save.
    global_variables().set_global_int("itest_push", 4, 1);
    exchange(push, true);
    EXPECT_EQ(4, global_variables().get_global_int("itest_push", 0, 1));
}

TEST_F(ItemValues, check_state_of_a_control_that_is_no_button_is_traced_and_left_alone) {
    cl_dialog_item& text = make_item(18, "STATIC");
    EXPECT_EQ(nullptr, text.get_cbutton_pointer());
    // The message names the item by its sid; this one is the first item made, hence "item-0".
    EXPECT_EQ(2, traces.error_kind("Cannot use control as a button: item-0"));
    cl_dialog_item& check = make_item(1, "BUTTON");
    // For a real button the pointer returned is the item itself, not a separate wrapper object.
    EXPECT_EQ(&check, check.get_cbutton_pointer());
}

TEST(path_compaction, middle_folders_give_way_and_the_file_name_stays) {
    struct compaction_case {
        const char* path;
        int buffer;
        const char* shown;
    };
    // The buffer size includes the closing null, as for a C string. "/.../report.rtf" has 15
    // characters and needs 16; at 15 the leading slash goes too. When even the file name is too
    // long it is cut and ends in dots. In the Cyrillic row 8 bytes are usable and the dots take 3,
    // so two characters of 2 bytes each fit and a third would not.
    const compaction_case cases[] = {
        {"C:\\Users\\anna\\report.rtf", 40, "C:\\Users\\anna\\report.rtf"},
        {"C:\\Users\\anna\\Documents\\Projects\\report.rtf", 20, "C:\\...\\report.rtf"},
        {"C:\\Users\\anna\\Documents\\Projects\\report.rtf", 30, "C:\\Users\\anna\\...\\report.rtf"},
        {"/home/anna/documents/projects/report.rtf", 22, "/home/.../report.rtf"},
        {"/home/anna/documents/projects/report.rtf", 16, "/.../report.rtf"},
        {"/home/anna/documents/projects/report.rtf", 15, ".../report.rtf"},
        {"/home/anna/a_very_long_report_name.rtf", 12, "a_very_l..."},
        {"a_very_long_report_name.rtf", 10, "a_very..."},
        {"/home/anna/\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.rtf", 9, "\xD0\xBE\xD1\x82..."},  // cut between characters
        {"C:\\x\\report.rtf", 3, ".."},
        {"C:\\x\\report.rtf", 0, ""},
    };
    for (const auto& c : cases) {
        std::string shown = compact_path_text(c.path, c.buffer);
        EXPECT_EQ(c.shown, shown) << c.path << " in " << c.buffer;
        // With a buffer of 0 even the empty text cannot be shorter than the buffer, so the length
        // check is left out for that row.
        if (c.buffer > 0) {
            EXPECT_LT(shown.size(), static_cast<size_t>(c.buffer));
        }
    }
}

}  // namespace
}  // namespace zln::test
