// The value box: the layout of its parts, default increments, formats with the exact first value,
// money, integer rounding, stepping, the slider scale, commands on change, and its painting.
#include <gtest/gtest.h>

#include <cmath>

#include "dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/controls/control_api.h"
#include "png_reference.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/value_box/value_box_rules.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/system/locale_record.h"

namespace zln {
namespace {

// Numbers and money in the plain "C"-like form, whatever the machine's locale.
class value_box_test : public dialog_test {
protected:
    // The machine's locale is swapped for a default-constructed locale_record after the base
    // set-up, so that expected texts such as "1,234.5" and "$1,234.50" hold on a machine with
    // other separators. The old record has to be read before it is replaced, because TearDown puts
    // it back.
    void SetUp() override {
        dialog_test::SetUp();
        saved_locale = user_locale();
        set_user_locale(locale_record{});
    }
    // Undoes both pieces of shared state that a test may have changed: the locale replaced in
    // SetUp and the length unit that the format test sets. Both go back before the base tear-down,
    // so the next test inherits neither.
    void TearDown() override {
        set_user_locale(saved_locale);
        get_length_unit() = cl_length_unit{};
        dialog_test::TearDown();
    }
    // Plays the queued user actions one at a time and pumps the messages after each, so a click or
    // key has had its effect before the next one is sent. Queued actions wait until this runs; it
    // returns when perform_next_action reports that none is left.
    static void run_user() {
        while (win::perform_next_action()) win::pump_pending_messages();
    }
    locale_record saved_locale;
};

// RECT is a plain Windows struct without operator==, so the four edges are compared one by one; a
// shift of a single edge by one pixel makes this false.
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the edges as left,top,right,bottom for the failure message, since the comparison above
// answers only yes or no.
std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Feeds sizes straight to compute_value_box_geometry, so no window is needed. Spin 1 is the
// rightmost and spin 2 stands to its left: in the plain box the inner right edge is 98, spin 1
// takes 86 to 98, spin 2 takes 74 to 86, and the edit area gets what is left, 2 to 74.
TEST(ValueBoxGeometry, parts_are_placed_by_spins_slider_and_options) {
    struct geometry_case {
        const char* name;
        value_box_sizes sizes;
        int edit_width;
        RECT edit;
        RECT spin1;
        RECT spin2;
        int slider_width;
        RECT slider;
    };
    // A 100 x 20 box: spins are (6 x 20 + 9) / 10 = 12 wide and 16 high.
    value_box_sizes plain{100, 20, 2};
    value_box_sizes read_only = plain;
    read_only.read_only = true;
    value_box_sizes tall{100, 40, 2, 3.0};
    // The edit part comes to 54 here: 2 of margin, 26 for the text, two spins of 12 and 2 of
    // margin, and the slider rectangle begins where that ends. With slider_on_left the order is
    // turned round: slider 2 to 116, text from 118, spins up to 198.
    value_box_sizes with_slider{200, 20, 2, 0, 80, 30};
    value_box_sizes slider_only = with_slider;
    slider_only.use_value_box = false;
    value_box_sizes slider_left = with_slider;
    slider_left.slider_on_left = true;
    const geometry_case cases[] = {
        {"two spins", plain, 100, {2, 2, 74, 18}, {86, 2, 98, 18}, {74, 2, 86, 18}, 0, {}},
        {"read only", read_only, 100, {2, 2, 98, 18}, {}, {}, 0, {}},
        // f = 1.6 / 3: l = trunc(249 x f / 10) = 13, h = trunc(40 x f - 4) = 17.
        {"height 3", tall, 100, {2, 2, 72, 38}, {85, 2, 98, 19}, {72, 2, 85, 19}, 0, {}},
        {"slider", with_slider, 54, {2, 2, 28, 18}, {40, 2, 52, 18}, {28, 2, 40, 18}, 118, {54, 0, 198, 20}},
        {"slider without edit area", slider_only, 0, {}, {}, {}, 80, {2, 0, 198, 20}},
        {"slider on the left", slider_left, 54, {118, 2, 174, 18}, {186, 2, 198, 18}, {174, 2, 186, 18}, 118,
         {2, 0, 116, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        value_box_geometry g = compute_value_box_geometry(c.sizes);
        EXPECT_EQ(c.edit_width, g.edit_width);
        // An expected width of 0 stands for a box without an edit area; its edit rectangle is then
        // not compared.
        if (c.edit_width > 0) {
            EXPECT_TRUE(same(c.edit, g.edit_rect)) << text(g.edit_rect);
        }
        // A right edge of 0 marks a case without spins, so the two spin rectangles are compared
        // for the other cases.
        if (c.spin1.right) {
            EXPECT_TRUE(same(c.spin1, g.spin_rects[0])) << text(g.spin_rects[0]);
            EXPECT_TRUE(same(c.spin2, g.spin_rects[1])) << text(g.spin_rects[1]);
        }
        EXPECT_EQ(c.slider_width, g.slider_width);
        if (c.slider_width > 0) {
            EXPECT_TRUE(same(c.slider, g.slider_rect)) << text(g.slider_rect);
        }
    }
}

// set_default_increments fills in the increments that were left unset. The expected numbers are in
// inches whatever the unit: for B with D in feet the third and fourth steps are 12 and 120, one
// foot and ten feet. A 0 in the table means that the combination gives no such step.
TEST(ValueBoxIncrements, unset_increments_follow_type_spins_format_and_unit) {
    struct increment_case {
        const char* type;
        int spins;
        const char* format;
        int unit;
        double expected[4];
    };
    // One millimetre in inches, so 10 * mm is a step of ten millimetres as the box stores it.
    const double mm = 1 / 25.4;
    // The metric units lead to steps based on the millimetre, and under centimetres even format R
    // gets them. The last row shows that a type of "x" and a spin count of 7 still end in four
    // usable steps.
    const increment_case cases[] = {
        {"B", 2, "F", unit_inches, {0.1, 1, 0, 0}},
        {"b", 3, "I", unit_inches, {10, 100, 1000, 0}},
        {"B", 4, "D", unit_millimetres, {1 * mm, 10 * mm, 100 * mm, 1000 * mm}},
        {"B", 4, "D", unit_feet, {0.1, 1, 12, 120}},
        {"B", 4, "P", unit_inches, {1, 12, 120, 0}},
        {"S", 1, "C", unit_inches, {0.01, 0.1, 0, 0}},
        {"S", 4, "P", unit_metres, {0.1 * mm, 1 * mm, 100 * mm, 0}},
        {"S", 3, "R", unit_inches, {0.01, 0.1, 1, 0}},
        {"Q", 2, "I", unit_inches, {0.25, 1, 0, 0}},
        {"Q", 4, "R", unit_centimetres, {0.1 * mm, 1 * mm, 10 * mm, 0}},
        {"", 2, "R", unit_inches, {1, 10, 0, 0}},
        {"", 3, "I", unit_inches, {1, 10, 1000, 0}},
        {"", 4, "D", unit_inches, {0.01, 0.1, 1, 12}},
        {"x", 7, "P", unit_millimetres, {1 * mm, 10 * mm, 100 * mm, 1000 * mm}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + std::to_string(c.spins) + c.format + std::to_string(c.unit));
        // The unit is global state that the defaults depend on, so it has to be set before they
        // are worked out.
        get_length_unit().unit = c.unit;
        cl_value_box box("value", 19, nullptr);
        box.attributes.increment_type = c.type;
        box.attributes.sliders = c.spins;
        box.attributes.format = c.format;
        box.set_default_increments();
        const double got[4] = {box.attributes.increment, box.attributes.increment2, box.attributes.increment3,
                               box.attributes.increment4};
        // The zeros are compared too, so a step filled in where none belongs fails. The tolerance
        // covers the last bits of products with 1 / 25.4.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.expected[k], got[k], 1e-12) << "increment " << k + 1;
    }
    // This test has no fixture whose TearDown would put the unit back, so it does that itself.
    get_length_unit() = cl_length_unit{};

    // An increment of 2 is below the rounding of 5 and is raised to 5. Kept as it was it could
    // have no effect: from 10 it leads to 12, which rounds back to 10. The second increment, 7, is
    // above the rounding and stays.
    cl_value_box set("value", 19, nullptr);
    set.attributes.increment = 2;
    set.attributes.increment2 = 7;
    set.attributes.rounding = 5;
    set.set_default_increments();
    EXPECT_EQ(5, set.attributes.increment) << "a larger rounding wins";
    EXPECT_EQ(7, set.attributes.increment2) << "set increments stay";
}

// Rounds to the nearest multiple: 12 / 5 is 2.4, so 2 steps or 10, and 13 / 5 is 2.6, so 3 steps
// or 15. The sign of the rounding does not matter, a negative value rounds by distance as well
// (-2.4 gives -10), and a rounding of size 1 or less returns the value as it came.
TEST(ValueBoxRounding, integers_round_to_whole_steps_and_small_steps_leave_them) {
    const struct {
        int value;
        double rounding;
        int expected;
    } cases[] = {{12, 5, 10}, {13, 5, 15}, {13, -5, 15}, {-12, 5, -10}, {7, 0.5, 7}, {7, -0.9, 7}, {7, 1, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, round_value_box_integer(c.value, c.rounding)) << c.value << " by " << c.rounding;
}

// A bent scale: positions 0 to 50 cover the values 0 to 10, and positions 50 to 100 cover 10 to
// 1000. Here max_value limits the position, while slider_bar_max_value is the value at the far
// end.
cl_dcl_data split_scale() {
    cl_dcl_data a;
    a.min_value = 0;
    a.max_value = 100;
    a.slider_bar_split_pos = 50;
    a.slider_bar_split_value = 10;
    a.slider_bar_max_value = 1000;
    return a;
}

// Follows both halves of the bent scale: 25 is the middle of the lower range and gives 10 / 2 = 5;
// 75 is the middle of the upper one and gives 10 + 990 / 2 = 505. The way back has to turn 505
// into 75 again, or the slider would not stay where it was dragged.
TEST(ValueBoxSlider, positions_map_to_values_and_back) {
    cl_dcl_data split = split_scale();
    EXPECT_EQ(5, slider_value_for_position(25, split, false));
    EXPECT_EQ(505, slider_value_for_position(75, split, false));
    EXPECT_EQ(75, slider_position_for_value(505, split, false));
    EXPECT_EQ(25, slider_position_for_value(5, split, true));

    // Without a split the scale is a single factor: 50 x 2 / 100 = 1 when reading, and 1 x 100 / 2
    // = 50 when placing. The last argument chooses between this and the integer path, which takes
    // the value itself as the position.
    cl_dcl_data scaled;
    scaled.min_value = 0;
    scaled.max_value = 100;
    scaled.slider_bar_max_value = 2;
    EXPECT_DOUBLE_EQ(1, slider_value_for_position(50, scaled, true));
    EXPECT_EQ(50, slider_position_for_value(1, scaled, true)) << "writing undoes the scale reading applies";
    EXPECT_EQ(1, slider_position_for_value(1, scaled, false)) << "the integer path is not scaled";

    // A split at value 0, or at the top value, leaves one range empty without dividing by zero.
    cl_dcl_data at_zero = split_scale();
    // The lower range now runs from 0 to 0, so there is no width to divide by; 0 and values below
    // it go to position 0.
    at_zero.slider_bar_split_value = 0;
    EXPECT_EQ(0, slider_position_for_value(-3, at_zero, false));
    EXPECT_EQ(0, slider_position_for_value(0, at_zero, false));
    cl_dcl_data at_top = split_scale();
    // Here the upper range has no width: 1200 goes to the end position 100. 500 is still half of
    // the lower range, now 0 to 1000, and lands on 25, half of its 50 positions.
    at_top.slider_bar_split_value = 1000;
    EXPECT_EQ(100, slider_position_for_value(1200, at_top, false));
    EXPECT_EQ(25, slider_position_for_value(500, at_top, false));
}

// A dialog with one value box; the caller sets its attributes before it opens.
struct value_box_dialog {
    // Both pointers are borrowed. The tests finish with OnCancel on the dialog and use neither
    // pointer after it.
    cl_dynamic_dialog* dialog = nullptr;
    cl_value_box* box = nullptr;
};

// Builds, sets up and opens, in that order. setup has to run before open, since the edit part, the
// spins and the slider are created from the attributes at opening. The box pointer taken earlier
// stays valid, because moving the dialog hands over its ownership and leaves the box where it is.
template <class Setup>
value_box_dialog open_value_box(Setup setup, RECT rect = {10, 10, 110, 22}) {
    auto dialog = dialog_test::make_dialog("tplan_value_box");
    auto* box = dialog_test::add<cl_value_box>(*dialog, 19, "value", rect);
    setup(*box);
    cl_dynamic_dialog* d = dialog_test::open(std::move(dialog));
    return {d, box};
}

// The parts count their ids from the box's own: the edit part is +1 and spin k is +6 - k, so spin
// 1 is +5, spin 2 is +4 and spin 3 is +3. spins is indexed from 0, so spins[3] is the fourth and
// has no window when three are asked for.
TEST_F(value_box_test, creation_makes_the_parts_with_their_ids_and_ranges) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.sliders = 3;
        b.attributes.characters = 6;
        b.attributes.slider_bar_width = 20;
        b.attributes.min_value = b.attributes.max_value = 0;
        b.attributes.tics = 10;
    }, RECT{10, 10, 190, 22});
    ASSERT_NE(nullptr, box->m_hWnd);
    ASSERT_NE(nullptr, box->edit.m_hWnd);
    EXPECT_EQ(box->control_id + 1, ::GetDlgCtrlID(box->edit.m_hWnd));
    // The whole style word is compared, not single bits, so a style added to the edit part fails
    // here as well as one that is lost.
    EXPECT_EQ(0x50010002u, static_cast<DWORD>(::GetWindowLongPtr(box->edit.m_hWnd, GWL_STYLE)));
    EXPECT_EQ(nullptr, box->spins[3].m_hWnd);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(nullptr, box->spins[k - 1].m_hWnd);
        EXPECT_EQ(box->control_id + 6 - k, ::GetDlgCtrlID(box->spins[k - 1].m_hWnd));
        int low = 0, high = 0;
        box->spins[k - 1].GetRange32(low, high);
        EXPECT_EQ(-3000000, low);
        EXPECT_EQ(3000000, high);
    }
    ASSERT_NE(nullptr, box->slider.m_hWnd);
    EXPECT_EQ(box->control_id + 5, ::GetDlgCtrlID(box->slider.m_hWnd)) << "the slider shares spin 1's id";
    EXPECT_EQ(0, box->slider.GetRangeMin());
    EXPECT_EQ(100, box->slider.GetRangeMax()) << "equal limits give 0 to 100";
    // TBM_GETTIC leaves out the tick at the start of the range, so index 0 is the tick at 10 and
    // not the one at 0.
    EXPECT_EQ(10, ::SendMessage(box->slider.m_hWnd, TBM_GETTIC, 0, 0)) << "a tick every 10";
    // No increment was set in this box, so the spin carries the default worked out for the first
    // increment.
    EXPECT_DOUBLE_EQ(0.01, box->spins[0].increment);
    d->OnCancel();

    // Read-only reaches the edit control as its ES_READONLY style. The box then makes no spin
    // windows, so there is nothing to click that would step the value.
    auto [d2, read_only] = open_value_box([](cl_value_box& b) { b.attributes.read_only = 1; });
    EXPECT_TRUE(::GetWindowLongPtr(read_only->edit.m_hWnd, GWL_STYLE) & ES_READONLY);
    for (auto& spin : read_only->spins) EXPECT_EQ(nullptr, spin.m_hWnd);
    EXPECT_EQ(nullptr, read_only->slider.m_hWnd);
    d2->OnCancel();
}

// The text holds two decimals, but the box keeps the exact first value beside its first text and
// hands it back while the text still matches. "1.23" matches; "1.230" does not, so it is parsed
// and gives 1.23. Without this, showing a value and reading it back would cut off its further
// digits.
TEST_F(value_box_test, the_first_value_reads_back_exactly_until_the_text_is_edited) {
    auto [d, box] = open_value_box([](cl_value_box& b) { b.attributes.format = "F"; });
    box->set_item_value(1.23456789012);
    EXPECT_EQ("1.23", box->get_item_text());
    double value = 0;
    box->get_item_value(value);
    EXPECT_EQ(1.23456789012, value);
    box->set_item_text("1.23");
    box->get_item_value(value);
    EXPECT_EQ(1.23456789012, value) << "the same text is still the first text";
    box->set_item_text("1.230");
    box->get_item_value(value);
    EXPECT_DOUBLE_EQ(1.23, value);
    d->OnCancel();
}

// For each row a value is written, its text checked, the value read back unedited, and then a
// typed text read. Lengths are kept in inches: 100 shows as 100 x 25.4 = 2,540mm and 18 as 1.5'. A
// typed 25.4 without a unit is taken in the current one, millimetres, and gives 1.
TEST_F(value_box_test, formats_write_and_read_their_texts) {
    struct format_case {
        const char* format;
        int unit;
        double value;
        const char* shown;
        const char* typed;
        double read;
    };
    const format_case cases[] = {
        {"R", unit_inches, 1234.5, "1,234.5", "2,500.25", 2500.25},
        {"R", unit_inches, 3e-8, "0", "-7", -7},
        {"D", unit_millimetres, 100, "2,540mm", "254mm", 10},
        {"D", unit_feet, 18, "1.5'", "2'", 24},
        {"P", unit_millimetres, 0.5, "12.7mm", "25.4", 1},
        {"P", unit_inches, 0.5, "0.5\"", "2", 2},
        {"C", unit_inches, 1234.5, "$1,234.50", "(12.50)", -12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.shown);
        get_length_unit().unit = c.unit;
        auto [d, box] = open_value_box([&](cl_value_box& b) { b.attributes.format = c.format; });
        box->set_item_value(c.value);
        EXPECT_EQ(c.shown, box->get_item_text());
        double value = 0;
        box->get_item_value(value);
        // Exact, not near: 3e-8 shows as 0 and must still come back as 3e-8, which the text alone
        // could not give.
        EXPECT_EQ(c.value, value);
        box->set_item_text(c.typed);
        box->get_item_value(value);
        // A typed text is converted from its unit, as 254 / 25.4 = 10, so an error in the last
        // digits is allowed here.
        EXPECT_NEAR(c.read, value, 1e-9);
        d->OnCancel();
    }
    get_length_unit() = cl_length_unit{};
}

// The sign named by tplan_currency_sign is taken off before the number is read, as in EUR5. A
// dollar sign is taken off even when the variable names another sign (@ with $7), and parentheses
// make the value negative.
TEST_F(value_box_test, money_reads_without_its_sign_and_negatives_in_parentheses) {
    auto [d, box] = open_value_box([](cl_value_box& b) { b.attributes.format = "C"; });
    box->set_item_value(0.0);
    const struct {
        const char* sign;
        const char* typed;
        double read;
    } cases[] = {{"", "$1,234.50", 1234.5}, {"EUR", "EUR5", 5}, {"", "(12.50)", -12.5}, {"@", "$7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        global_variables().set_global_String("tplan_currency_sign", c.sign, 0);
        box->set_item_text(c.typed);
        double value = 0;
        box->get_item_value(value);
        EXPECT_DOUBLE_EQ(c.read, value);
    }
    d->OnCancel();
}

TEST_F(value_box_test, integers_round_and_other_formats_are_traced) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.format = "I";
        b.attributes.rounding = 5;
    });
    box->set_item_value(12);
    EXPECT_EQ("10", box->get_item_text());
    box->set_item_value(13);
    EXPECT_EQ("15", box->get_item_text());
    box->attributes.rounding = 0.5;
    box->set_item_value(12345);
    EXPECT_EQ("12,345", box->get_item_text()) << "a step below 1 does not round";
    int value = 0;
    box->get_item_value(value);
    EXPECT_EQ(12345, value);
    // Has to be asked before the format changes, because from then on the complaint is expected
    // and captured lines stay in the list.
    EXPECT_FALSE(traces.has_line("Format must be I for integer values"));

    // Changed on the open box: the format is looked at when a value is written or read, not just
    // when the box is created.
    box->attributes.format = "R";
    box->set_item_value(3);
    EXPECT_EQ("3", box->get_item_text());
    box->set_item_text("4");
    // A number that the box does not hold, so a result left alone can be told from one that was
    // read.
    value = 99;
    box->get_item_value(value);
    EXPECT_EQ(99, value) << "reading leaves the result";
    EXPECT_EQ(4, traces.error_kind("Format must be I for integer values"));
    d->OnCancel();
}

// The sum is limited first and then checked for zero. From 0.5 a step of -1 gives -0.5, which is
// limited to 0; nozero forbids that, and the box takes the size of the step, 1. From 1 the same
// step lands on 0 and the box stays at 1. With a split position set, max_value does not cap the
// value, so 95 + 10 stays 105.
TEST_F(value_box_test, stepping_keeps_limits_and_stays_off_zero) {
    struct step_case {
        const char* name;
        double start;
        double delta;
        int no_zero;
        int split;
        double expected;
    };
    const step_case cases[] = {
        {"down to zero stays", 1, -1, 1, 0, 1},
        {"clamped to zero takes the step", 0.5, -1, 1, 0, 1},
        {"below the minimum", 3, -5, 0, 0, 0},
        {"above the maximum", 95, 10, 0, 0, 100},
        {"above the maximum with a split", 95, 10, 0, 50, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [d, box] = open_value_box([&](cl_value_box& b) {
            b.attributes.min_value = 0;
            b.attributes.max_value = 100;
            b.attributes.nozero = c.no_zero;
            b.attributes.slider_bar_split_pos = c.split;
        });
        box->set_item_value(c.start);
        box->step_value(c.delta);
        double value = 0;
        box->get_item_value(value);
        EXPECT_DOUBLE_EQ(c.expected, value);
        d->OnCancel();
    }
}

// Each spin uses its own increment: the first adds 0.5 to 2 and gives 2.5, the second takes 10 off
// and gives -7.5. Two clicks make two changes and so two entries.
TEST_F(value_box_test, a_spin_click_steps_by_its_increment_and_runs_the_command_once_per_change) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.increment = 0.5;
        b.attributes.increment2 = 10;
        b.attributes.global = "rtest_depth";
        note(b, dcl_list::command, "changed");
    });
    // The start value goes into the variable first, and UpdateData(FALSE) then carries it into the
    // box.
    global_variables().set_global_double("rtest_depth", 2, 0);
    d->UpdateData(FALSE);
    win::queue_spin_click(win::the_window(box->spins[0].m_hWnd), true);
    win::queue_spin_click(win::the_window(box->spins[1].m_hWnd), false);
    run_user();
    EXPECT_EQ("-7.5", box->get_item_text());
    EXPECT_DOUBLE_EQ(-7.5, global_variables().get_global_double("rtest_depth", 0, 0)) << "values were got";
    EXPECT_EQ((std::vector<std::string>{"value:changed", "value:changed"}), recorded());
    // Asks for the comparison directly. The second click has already handed over -7.5, so the
    // value equals the remembered one and no third entry appears.
    box->check_value_changed();
    EXPECT_EQ(2u, recorded().size()) << "an unchanged value runs nothing";
    d->OnCancel();
}

// What the program writes into the box is what a value typed afterwards is compared with: the value
// typed before it is a change again, while the same value typed twice in a row is none.
TEST_F(value_box_test, a_value_typed_again_after_the_program_wrote_another_runs_the_command) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.format = "F";
        b.attributes.global = "rtest_margin";
        note(b, dcl_list::command, "changed");
    });
    // Ctrl+A selects the old text so that the typing replaces it. WM_KILLFOCUS is sent as a bare
    // message once the typing has been played, because leaving the box is what compares the value
    // and runs the command; the message does not move the focus itself.
    const auto type = [&](const char* text) {
        win::queue_click(win::the_window(box->edit.m_hWnd));
        win::queue_key_press('A', win::key_control);
        win::queue_typing(text);
        run_user();
        box->edit.SendMessage(WM_KILLFOCUS, 0, 0);  // the user leaves the box
    };
    type("1");
    EXPECT_EQ((std::vector<std::string>{"value:changed"}), recorded());
    EXPECT_DOUBLE_EQ(1, global_variables().get_global_double("rtest_margin", 0, 0));
    type("1");
    EXPECT_EQ(1u, recorded().size()) << "the same value typed again is no change";
    // Three ways for the program to write 0.5: as a value, through the bound variable, and as
    // finished text. Each has to replace the remembered value, or the 1 typed afterwards would
    // equal the 1 typed before it and run nothing.
    for (const char* route : {"value", "variable", "text"}) {
        SCOPED_TRACE(route);
        // The record grows from one round to the next, so it is emptied here; the checks below
        // then speak about this route alone.
        recorded().clear();
        if (route == std::string("value")) box->set_item_value(0.5);
        if (route == std::string("text")) box->set_item_text("0.50");
        if (route == std::string("variable")) {
            global_variables().set_global_double("rtest_margin", 0.5, 0);
            d->UpdateData(FALSE);
        }
        EXPECT_TRUE(recorded().empty()) << "the program's own value runs nothing";
        box->edit.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_TRUE(recorded().empty()) << "leaving the box it wrote changes nothing";
        type("1");
        EXPECT_EQ((std::vector<std::string>{"value:changed"}), recorded()) << "the 1 shown is the command's";
        EXPECT_DOUBLE_EQ(1, global_variables().get_global_double("rtest_margin", 0, 0));
    }
    d->OnCancel();
}

// A value typed into box A, which keeps the focus, is not yet handed over: box B's spin click refreshes
// the dialog, writing A's value back, twice, and leaving A still runs A's command, once.
TEST_F(value_box_test, an_edit_pending_when_the_program_writes_the_box_runs_its_command_when_left) {
    auto dialog = make_dialog("tplan_value_boxes");
    auto* a = add<cl_value_box>(*dialog, 19, "a", RECT{10, 10, 110, 22});
    auto* b = add<cl_value_box>(*dialog, 19, "b", RECT{10, 30, 110, 42});
    a->attributes.format = "F";
    a->attributes.global = "rtest_a";
    note(*a, dcl_list::command, "changed");
    b->attributes.global = "rtest_b";
    // Two refreshes from one click: the first already writes A's typed 1 back, so the second meets
    // a text that came from the program and still must not lose the pending edit.
    for (int refresh = 0; refresh < 2; ++refresh)
        b->command_list(dcl_list::command).add_line(std::make_unique<cl_dialog_command_line>("dc_update_dialog"));
    cl_dynamic_dialog* d = open(std::move(dialog));
    win::queue_click(win::the_window(a->edit.m_hWnd));
    win::queue_key_press('A', win::key_control);
    win::queue_typing("1");
    // Clicking B's spin does not take the focus, so A is not left here and its edit stays pending
    // while B's command runs.
    win::queue_spin_click(win::the_window(b->spins[0].m_hWnd), true);
    run_user();
    ASSERT_EQ(a->edit.m_hWnd, ::GetFocus()) << "A keeps the focus";
    EXPECT_EQ("1.00", a->get_item_text()) << "B's refresh wrote the value A's box gave its variable";
    EXPECT_TRUE(recorded().empty());
    win::queue_key_press(VK_TAB);  // the user leaves A
    run_user();
    EXPECT_EQ((std::vector<std::string>{"a:changed"}), recorded()) << "the 1 typed is A's command's";
    EXPECT_DOUBLE_EQ(1, global_variables().get_global_double("rtest_a", 0, 0));
    // Handed over, the edit is no longer pending: the next refresh's value is A's last one.
    global_variables().set_global_double("rtest_a", 2, 0);
    // Refreshes from the test instead of from B's command and so brings the 2 from the variable
    // into A. Leaving A then has to compare 2 with 2, not with the 1 typed earlier.
    update_disabled_controls(d);
    a->edit.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(1u, recorded().size()) << "leaving A untouched after the program wrote 2 changes nothing";
    d->OnCancel();
}

// The program's write is remembered as the box shows it, the first write and a later one alike: 1/3
// shows 0.33, and leaving the box untouched finds no change.
TEST_F(value_box_test, a_written_third_left_untouched_runs_no_command) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.format = "F";
        note(b, dcl_list::command, "changed");
    });
    // The box shows 0.33, 0.50, 0.67 and 0.33 in turn. Comparing the text's 0.33 with the
    // unrounded 0.3333... would find a change as soon as the box is left. The third comes round
    // again at the end, when it is no longer the first value written.
    for (double written : {1.0 / 3, 0.5, 2.0 / 3, 1.0 / 3}) {
        SCOPED_TRACE(written);
        box->set_item_value(written);
        box->edit.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_TRUE(recorded().empty()) << box->get_item_text();
    }
    d->OnCancel();
}

// Both rounds drag to 40 twice. With command the first drag changes 0 to 40 and the second finds
// 40 already there; with slider_end_command the end of the second drag has no change to report
// either. One entry is therefore expected in both rounds.
TEST_F(value_box_test, a_slider_drag_runs_command_per_change_or_the_end_command_once) {
    for (bool end_only : {false, true}) {
        SCOPED_TRACE(end_only ? "slider_end_command" : "command");
        recorded().clear();
        auto [d, box] = open_value_box([&](cl_value_box& b) {
            b.attributes.format = "I";
            b.attributes.characters = 6;
            b.attributes.slider_bar_width = 30;
            b.attributes.min_value = 0;
            b.attributes.max_value = 100;
            note(b, end_only ? dcl_list::slider_end_command : dcl_list::command, "moved");
        }, RECT{10, 10, 190, 24});
        box->set_item_value(0);
        ASSERT_NE(nullptr, box->slider.m_hWnd);
        win::queue_drag_slider(win::the_window(box->slider.m_hWnd), 40);
        win::queue_drag_slider(win::the_window(box->slider.m_hWnd), 40);
        run_user();
        EXPECT_EQ(40, box->slider.GetPos());
        EXPECT_EQ(1u, recorded().size()) << "the second drag changed nothing";
        // The dragged value is remembered whichever of the two commands ran, and the next
        // comparison starts from it.
        EXPECT_EQ(40, box->last_value);
        d->OnCancel();
    }
}

// Goes through the scale both ways, with a value of 2 at position 100: the typed 1 puts the slider
// at 1 / 2 x 100 = 50, and a drag to 25 writes 25 x 2 / 100 = 0.5.
TEST_F(value_box_test, typing_and_leaving_the_edit_part_moves_the_slider_through_the_scale) {
    auto [d, box] = open_value_box([](cl_value_box& b) {
        b.attributes.format = "R";
        b.attributes.characters = 6;
        b.attributes.slider_bar_width = 30;
        b.attributes.min_value = 0;
        b.attributes.max_value = 100;
        b.attributes.slider_bar_max_value = 2;
    }, RECT{10, 10, 190, 24});
    box->set_item_value(0.0);
    // These are real focus changes: the edit part needs the focus first, so that giving it to the
    // slider makes the edit part lose it and the new text is taken over.
    box->edit.SetFocus();
    box->set_item_text("1");
    box->slider.SetFocus();
    EXPECT_EQ(50, box->slider.GetPos());
    // Kept in the units of the value, not as the slider's position of 50.
    EXPECT_EQ(1, box->last_value);
    win::queue_drag_slider(win::the_window(box->slider.m_hWnd), 25);
    run_user();
    EXPECT_EQ("0.5", box->get_item_text());
    d->OnCancel();
}

// The edit part is a window of its own, so a move onto it takes the mouse off the box's window
// without leaving the box's area. The tip has to tell that from a real departure, which the second
// round makes by moving to another item.
TEST_F(value_box_test, the_tip_stays_while_the_mouse_is_inside_the_box_and_goes_when_it_leaves) {
    for (bool onto_edit : {true, false}) {
        SCOPED_TRACE(onto_edit ? "onto the edit part" : "out of the box");
        auto dialog = make_dialog("tplan_value_tip");
        auto* box = add<cl_value_box>(*dialog, 19, "value", {10, 10, 110, 22});
        box->attributes.help_text = "Depth of the shelf";
        add(*dialog, 18, "other", {10, 40, 100, 52}, "Other");
        cl_dynamic_dialog* d = open(std::move(dialog));
        HWND tip = d->tip_window->m_hWnd;
        RECT frame;
        box->GetWindowRect(&frame);
        // One pixel in from the corner lies on the box's own frame, as the edit part starts 2
        // pixels in.
        win::queue_mouse_move(POINT{frame.left + 1, frame.top + 1});
        run_user();
        EXPECT_TRUE(::IsWindowVisible(tip)) << "a move over the frame shows the tip";
        win::queue_mouse_move_to(onto_edit ? win::the_window(box->edit.m_hWnd) : win::window_with_sid("other", d->m_hWnd));
        run_user();
        EXPECT_EQ(onto_edit, ::IsWindowVisible(tip) != FALSE);
        d->OnCancel();
    }
}

TEST_F(value_box_test, boxes_look_as_reviewed) {
    auto dialog = make_dialog("tplan_value_boxes");
    for (int n = 1; n <= 4; ++n) {
        auto* b = add<cl_value_box>(*dialog, 19, "spins" + std::to_string(n), {5, 5 + 14 * (n - 1), 95, 17 + 14 * (n - 1)});
        b->attributes.sliders = n;
        b->attributes.format = "I";
    }
    auto* slider = add<cl_value_box>(*dialog, 29, "slider", {100, 5, 230, 17});
    slider->attributes.characters = 5;
    slider->attributes.slider_bar_width = 20;
    slider->attributes.min_value = 0;
    slider->attributes.max_value = 100;
    auto* split = add<cl_value_box>(*dialog, 29, "split", {100, 19, 230, 31});
    // Copies the whole attribute record, the sid with it, so the sid has to be set again
    // afterwards; otherwise two boxes would carry the name "slider".
    split->attributes = slider->attributes;
    split->attributes.sid = "split";
    // The bent scale again: 505 lies at position 75, so this thumb stands at three quarters, while
    // 25 on the plain slider stands at one quarter.
    split->attributes.slider_bar_split_pos = 50;
    split->attributes.slider_bar_split_value = 10;
    split->attributes.slider_bar_max_value = 1000;
    auto* read_only = add<cl_value_box>(*dialog, 19, "read_only", {100, 33, 230, 45});
    read_only->attributes.read_only = 1;
    auto* disabled = add<cl_value_box>(*dialog, 19, "disabled", {100, 47, 230, 59});
    cl_dynamic_dialog* d = open(std::move(dialog), {0, 0, 235, 64});
    for (int n = 1; n <= 4; ++n) static_cast<cl_value_box*>(d->get_control("spins" + std::to_string(n)))->set_item_value(1000 * n);
    slider->set_item_value(25.0);
    split->set_item_value(505.0);
    read_only->set_item_value(3.5);
    disabled->set_item_value(7.0);
    disabled->enable_item(FALSE);
    // Drawn after the values are written and the last box is disabled, since the picture shows the
    // state at this moment.
    HBITMAP drawing = gfx::render_window_to_bitmap(d->m_hWnd);
    ASSERT_NE(nullptr, drawing);
    EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/dialog_runtime/references/value_boxes.png"));
    ::DeleteObject(drawing);
    d->OnCancel();
}

TEST_F(value_box_test, a_spin_is_two_raised_halves_with_arrow_tips) {
    auto dialog = make_dialog("tplan_spin");
    add<cl_value_box>(*dialog, 19, "value", {5, 5, 95, 17});
    cl_dynamic_dialog* d = open(std::move(dialog));
    auto* box = static_cast<cl_value_box*>(d->get_control("value"));
    // The probe points below belong to a spin of 15 x 20, so it is brought to that size by hand,
    // whatever size its box gave it.
    box->spins[0].MoveWindow(0, 0, 15, 20, TRUE);
    HBITMAP drawing = gfx::render_window_to_bitmap(box->spins[0].m_hWnd);
    ASSERT_NE(nullptr, drawing);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, drawing);
    // w 15, h 20: the upper half is rows 0 to 8, the lower one rows 11 to 19; arrows centre on x = 7.
    const struct {
        // colour is the index of a system colour, looked up when compared, so the points follow
        // the machine's colour scheme. Light edges at the top and left and dark ones at the bottom
        // and right make a half look raised. Neighbours such as (0, 7) and (1, 7) expect different
        // colours, which catches an edge that is one pixel off.
        int x, y, colour;
    } probes[] = {
        {0, 0, COLOR_BTNHIGHLIGHT},  {0, 7, COLOR_BTNHIGHLIGHT}, {13, 0, COLOR_BTNHIGHLIGHT},
        {1, 1, COLOR_3DLIGHT},       {12, 1, COLOR_3DLIGHT},     {1, 7, COLOR_BTNSHADOW},
        {13, 7, COLOR_BTNSHADOW},    {1, 8, COLOR_3DDKSHADOW},   {14, 8, COLOR_3DDKSHADOW},
        {14, 0, COLOR_3DDKSHADOW},   {0, 11, COLOR_BTNHIGHLIGHT}, {14, 19, COLOR_3DDKSHADOW},
        {0, 19, COLOR_BTNHIGHLIGHT},
    };
    for (const auto& p : probes)
        EXPECT_EQ(::GetSysColor(p.colour), ::GetPixel(dc, p.x, p.y) & 0xFFFFFF) << p.x << "," << p.y;
    // The upper arrow has its tip at (7, 2) and widens to x = 4 to 10 on row 5; row 6 is free
    // again. The lower one is its mirror, with the base on row 14 and the tip at (7, 17). The
    // points beside tip and base must not be black, which pins down the outline.
    const struct {
        int x, y;
        bool black;
    } arrow[] = {{7, 2, true},  {6, 2, false}, {8, 2, false}, {4, 5, true}, {10, 5, true}, {3, 5, false},
                 {7, 6, false}, {7, 17, true}, {6, 17, false}, {4, 14, true}, {7, 13, false}};
    for (const auto& p : arrow)
        EXPECT_EQ(p.black, (::GetPixel(dc, p.x, p.y) & 0xFFFFFF) == 0) << p.x << "," << p.y;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(drawing);
    d->OnCancel();
}

}  // namespace
}  // namespace zln
