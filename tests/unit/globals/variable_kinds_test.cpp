/*
 * Checks single variable objects, for the most part without any table around them.
 * make_variable_by_prefix chooses the kind from the name, one setter writes a value, and the
 * getters for the different types read it back, which shows how each kind converts or ignores
 * foreign values. Further tests cover defaults and resets, which names each typed check accepts
 * and what it says otherwise, the labels derived from names, and finding or making a variable
 * without adding it to its table.
 */
#include <climits>
#include <cmath>
#include <functional>

#include "globals_fixture.h"

namespace zln {
namespace {

using setter = std::function<void(cl_variable_base&)>;

setter set_int(int v) { return [v](cl_variable_base& g) { g.set_variable_value_int(v); }; }
// Only the pointer is captured, so the text must live as long as the setter. The string literals
// used in the rows do.
setter set_text(const char* t) { return [t](cl_variable_base& g) { g.set_variable_value_string(t); }; }
setter set_double(double v) { return [v](cl_variable_base& g) { g.set_variable_value_double(v); }; }
setter set_colour(COLORREF c) { return [c](cl_variable_base& g) { g.set_variable_value_COLORREF(c); }; }
setter set_point(fpt p) { return [p](cl_variable_base& g) { g.set_variable_value_fpt(p); }; }

// One write and what each getter must give afterwards. A kind that cannot take the value keeps its
// zero state, so a colour written to an int leaves 0 in every column.
struct conversion_case {
    const char* name;
    setter set;
    // A double rounds to the nearest integer with halves going down: 2.5 gives 2, 2.50001 gives 3
    // and -2.5 gives -3. An int variable that is given a double cuts the fraction instead, so 2.9
    // gives 2 and -2.9 gives -2.
    int as_int;
    // Doubles are written with nine significant digits, and very small ones such as 1e-8 as plain
    // 0. Colours have no text at all, whatever they hold.
    const char* as_text;
    // A double variable keeps 1e-8 although its text says 0. A string variable stores just the
    // text, so the same kind of tiny value comes back as 0.
    double as_double;
    // Limited to 24 bits when read: a colour variable set to the int 0x12345678 still gives that
    // int back, but its colour is 0x345678. Set as a colour, the top byte is already gone from the
    // int too.
    COLORREF as_colour;
    // Point text needs its parentheses: "(1, 2)" is accepted with z as 0, while "1,2,3" leaves the
    // point at zero.
    fpt as_point;
};

// Each row starts from a fresh variable (zero value) of the kind its name gives.
TEST_F(GlobalsTest, ConversionsOverKindAndOperation) {
    // Kept out of the rows because NaN compares unequal to everything, itself included, so the
    // double column could not be checked.
    const double nan = std::nan("");
    // Integer text that does not fit ends as -1. For 4294967295 that is the same 32 bits read as
    // signed, but 99999999999 does not wrap, which would give 1215752191. A double beyond the int
    // range, such as 1e12, reads as INT_MIN.
    const conversion_case cases[] = {
        // double
        {"rfoo", set_double(1e-8), 0, "0", 1e-8, 0, {}},
        {"rfoo", set_double(-5e-8), 0, "0", -5e-8, 0, {}},
        {"rfoo", set_double(0.1), 0, "0.1", 0.1, 0, {}},
        {"rfoo", set_double(1.0 / 3), 0, "0.333333333", 1.0 / 3, 0, {}},
        {"rfoo", set_double(2.5), 2, "2.5", 2.5, 0, {}},
        {"rfoo", set_double(2.50001), 3, "2.50001", 2.50001, 0, {}},
        {"rfoo", set_double(0.5), 0, "0.5", 0.5, 0, {}},
        {"rfoo", set_double(-2.5), -3, "-2.5", -2.5, 0, {}},
        {"rfoo", set_double(1e12), INT_MIN, "1e+12", 1e12, 0, {}},
        {"rfoo", set_text("2.5e1x"), 25, "25", 25, 0, {}},
        {"rfoo", set_int(-4), -4, "-4", -4, 0, {}},
        {"rfoo", set_colour(5), 0, "0", 0, 0, {}},
        {"rfoo", set_point({1, 2, 3}), 0, "0", 0, 0, {}},
        // int and bool
        {"ifoo", set_text("12abc"), 12, "12", 12, 0, {}},
        {"ifoo", set_text("abc"), 0, "0", 0, 0, {}},
        {"ifoo", set_text("-3"), -3, "-3", -3, 0, {}},
        {"ifoo", set_text(" +42"), 42, "42", 42, 0, {}},
        {"ifoo", set_text("4294967295"), -1, "-1", -1, 0, {}},
        {"ifoo", set_text("99999999999"), -1, "-1", -1, 0, {}},
        {"ifoo", set_text("-99999999999"), -1, "-1", -1, 0, {}},
        {"ifoo", set_double(2.9), 2, "2", 2, 0, {}},
        {"ifoo", set_double(-2.9), -2, "-2", -2, 0, {}},
        {"bfoo", set_int(7), 7, "7", 7, 0, {}},
        {"ifoo", set_colour(5), 0, "0", 0, 0, {}},
        {"ifoo", set_point({1, 2, 3}), 0, "0", 0, 0, {}},
        // string
        {"sfoo", set_double(0.00000005), 0, "0", 0, 0, {}},
        {"sfoo", set_int(7), 7, "7", 7, 0, {}},
        {"sfoo", set_text("12abc"), 12, "12abc", 12, 0, {}},
        {"sfoo", set_text("-3"), -3, "-3", -3, 0, {}},
        {"sfoo", set_colour(5), 0, "", 0, 0, {}},
        {"tplan_currency_sign", set_text("EUR"), 0, "EUR", 0, 0, {}},
        // colour: red in the low byte
        {"cfoo", set_text("#ff0000"), 0x0000FF, "", 0, 0x0000FF, {}},
        {"cfoo", set_text("rgb(0, 128, 255)"), 0xFF8000, "", 0, 0xFF8000, {}},
        {"cfoo", set_text("255"), 255, "", 0, 255, {}},
        {"cfoo", set_text("-1"), -1, "", 0, 0xFFFFFF, {}},
        {"cfoo", set_text("99999999999"), -1, "", 0, 0xFFFFFF, {}},
        {"cfoo", set_int(0x12345678), 0x12345678, "", 0, 0x345678, {}},
        {"cfoo", set_colour(0x12345678), 0x345678, "", 0, 0x345678, {}},
        {"cfoo", set_double(3), 0, "", 0, 0, {}},
        // point
        {"pfoo", set_text("(1, 2)"), 0, "(1, 2, 0)", 0, 0, {1, 2, 0}},
        {"pfoo", set_text("1,2,3"), 0, "(0, 0, 0)", 0, 0, {}},
        {"pfoo", set_point({1, 2.5, 0}), 0, "(1, 2.5, 0)", 0, 0, {1, 2.5, 0}},
        {"pfoo", set_point({1e-8, 2, 3}), 0, "(0, 2, 3)", 0, 0, {1e-8, 2, 3}},
        {"pfoo", set_int(9), 0, "(0, 0, 0)", 0, 0, {}},
    };
    for (const auto& c : cases) {
        auto variable = make_variable_by_prefix(c.name, 0);
        c.set(*variable);
        SCOPED_TRACE(std::string(c.name) + " " + c.as_text);
        EXPECT_EQ(c.as_int, variable->get_int_value());
        EXPECT_EQ(c.as_text, variable->get_string_value());
        EXPECT_DOUBLE_EQ(c.as_double, variable->get_double_value());
        EXPECT_EQ(c.as_colour, variable->get_COLORREF_value());
        fpt p = variable->get_fpt_value();
        // Compared exactly, so that an x of 1e-8, shown as 0 in the text, is proved to be still
        // there.
        EXPECT_EQ(c.as_point.x, p.x);
        EXPECT_EQ(c.as_point.y, p.y);
        EXPECT_EQ(c.as_point.z, p.z);
    }
    auto nan_double = make_variable_by_prefix("rnan", 0);
    nan_double->set_variable_value_double(nan);
    EXPECT_EQ("0", nan_double->get_string_value());
    EXPECT_EQ(INT_MIN, nan_double->get_int_value());
    auto nan_text = make_variable_by_prefix("snan", 0);
    nan_text->set_variable_value_double(nan);
    EXPECT_EQ("0", nan_text->get_string_value());
}

// Each kind takes only its own default; a reset for a new model puts the value back to it.
TEST_F(GlobalsTest, DefaultsAndResetForNewModel) {
    struct {
        const char* name;
        const char* text_after_reset;
    } cases[] = {
        {"ifoo", "11"}, {"sfoo", "text"}, {"rfoo", "2.25"}, {"pfoo", "(4, 5, 6)"},
    };
    for (const auto& c : cases) {
        auto variable = make_variable_by_prefix(c.name, 3);
        // Gives the variable something other than its default, so a reset that did nothing would
        // be noticed.
        variable->set_variable_value_string("99");
        // Every variable is offered a default of each type and must keep just its own. If ifoo
        // also accepted the colour, it would end as 16909060 instead of 11.
        variable->set_default_value_int(11);
        variable->set_default_value_string("text");
        variable->set_default_value_double(2.25);
        variable->set_default_value_fpt({4, 5, 6});
        variable->set_default_value_COLORREF(0x01020304);
        variable->reset_global_for_new_database();
        EXPECT_EQ(c.text_after_reset, variable->get_string_value()) << c.name;
    }
    // Handled apart because a colour has no text to compare. Setting a colour value drops the top
    // byte, whereas the default keeps it and the reset copies it unchanged.
    auto colour = make_variable_by_prefix("cfoo", 3);
    colour->set_default_value_COLORREF(0x01020304);
    colour->reset_global_for_new_database();
    EXPECT_EQ(0x01020304, colour->get_int_value()) << "a colour default is kept whole";

    // A point equal to its default within the tolerance keeps its own value.
    auto point = make_variable_by_prefix("pnear", 3);
    point->set_default_value_fpt({1, 1, 1});
    // The reset finds value and default equal within its tolerance and copies nothing, so the
    // difference of 1e-9 is still there afterwards.
    point->set_variable_value_fpt({1 + 1e-9, 1, 1});
    point->reset_global_for_new_database();
    EXPECT_EQ(1 + 1e-9, point->get_fpt_value().x);
}

TEST_F(GlobalsTest, NameRules) {
    struct {
        const char* name;
        int kind;
        // A bool is stored as an int, so bfoo passes both checks. Names with an unknown or capital
        // first letter become doubles, yet pass no check, not even the one for doubles.
        const char* passing_checks;  // i b r s p c
    } cases[] = {
        {"ifoo", KIND_INT, "i"},
        {"bfoo", KIND_INT, "ib"},
        {"rfoo", KIND_DOUBLE, "r"},
        {"sfoo", KIND_STRING, "s"},
        {"pfoo", KIND_FPT, "p"},
        {"cfoo", KIND_COLORREF, "c"},
        {"Rfoo", KIND_DOUBLE, ""},
        {"xfoo", KIND_DOUBLE, ""},
        {"1abc", KIND_DOUBLE, ""},
        {"", KIND_DOUBLE, ""},
        {"tplan_currency_sign", KIND_STRING, "s"},
        {"zlreports_logo_height", KIND_DOUBLE, "r"},
        {"Ifoo", KIND_DOUBLE, ""},
        // The library's own names that break the rule pass their kind's check quietly.
        {"zln_dpi_factor", KIND_DOUBLE, "r"},
        {"qjd_last_skp_file", KIND_STRING, "s"},
    };
    // The order here fixes the order of the letters collected for each name, so the expected
    // strings must follow it.
    const std::pair<char, bool (*)(const std::string&)> checks[] = {
        {'i', check_global_name_int},    {'b', check_global_name_bool}, {'r', check_global_name_double},
        {'s', check_global_name_String}, {'p', check_global_name_fpt},  {'c', check_global_name_COLORREF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, make_variable_by_prefix(c.name, 0)->kind()) << c.name;
        std::string passing;
        for (const auto& [letter, check] : checks) {
            clear_traces();
            bool passed = check(c.name);
            if (passed) passing.push_back(letter);
            EXPECT_EQ(passed ? 0u : 1u, errors.size()) << c.name << " " << letter;
        }
        EXPECT_EQ(c.passing_checks, passing) << c.name;
    }
}

TEST_F(GlobalsTest, NameCheckMessages) {
    check_global_name_int("rfoo");
    check_global_name_bool("ifoo");
    check_global_name_double("sfoo");
    // The exception made for tplan_currency_sign does not extend to tplan alone, which is reported
    // like any other wrong name.
    check_global_name_String("tplan");
    check_global_name_fpt("");
    check_global_name_COLORREF("zlreports_x");
    const std::vector<std::string> expected = {
        "Integer globals should start with 'i': 'rfoo'",  "bool globals should start with 'b': 'ifoo'",
        "Double globals should start with 'r': sfoo",     "CString globals should start with 's': tplan",
        "Floating Point globals should start with 'p': ", "COLORREF globals should start with 'c': zlreports_x",
    };
    EXPECT_EQ(expected, error_texts());
}

TEST_F(GlobalsTest, DisplayNames) {
    // The label drops everything up to the first underscore, turns the other underscores into
    // spaces and raises the first character. So rzl__two leaves "_two" and gives " two", pfoo_
    // leaves nothing, and a name without an underscore is used whole.
    struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"itplan_font_0_height", "Font 0 height"}, {"bfoo", "Bfoo"}, {"s_x", "X"},
        {"rzl__two", " two"},                      {"c9", "C9"},    {"pfoo_", ""},
    };
    for (const auto& c : cases) {
        auto variable = make_variable_by_prefix(c.name, 0);
        EXPECT_EQ("", variable->display_name()) << "derived only when first asked";
        // This call derives the label and also stores it, which is why display_name is empty
        // before it and filled after it.
        EXPECT_EQ(c.label, variable->get_display_string()) << c.name;
        EXPECT_EQ(c.label, variable->display_name()) << c.name;
    }
}

TEST_F(GlobalsTest, FindOrCreateVariableLeavesTheTableAlone) {
    cl_local_variable_array locals;
    create_variable_by_prefix(locals, "iknown", 6)->set_variable_value_int(4);
    std::unique_ptr<cl_variable_base> made;
    EXPECT_EQ(4, find_or_create_variable(locals, "iknown", false, &made)->get_int_value());
    EXPECT_EQ(nullptr, find_or_create_variable(locals, "snew", false, &made));
    // With the flag set, a missing name is made with the kind of its prefix and save type 6. It is
    // owned through made and not by locals, so fresh is valid only while made holds it.
    auto* fresh = find_or_create_variable(locals, "snew", true, &made);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(KIND_STRING, fresh->kind());
    EXPECT_EQ(6, fresh->save_type());
    EXPECT_EQ(nullptr, locals.lookup("snew"));
}

}  // namespace
}  // namespace zln
