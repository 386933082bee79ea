/*
 * Checks the conversions between Ruby values and C++ text, numbers, bools and colours, in both
 * directions. Inputs are mostly written as short Ruby expressions, evaluated by eval and handed to
 * one conversion, whose result is compared with a table. Where a conversion lets Ruby raise, the
 * error arrives as a ruby_exception, and ruby_error_class turns it into a class name.
 */
#include "zln/skp_ruby/call_core/ruby_values.h"

#include <gtest/gtest.h>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

VALUE eval(const char* code) {
    int state = 0;
    VALUE v = rb_eval_string_protect(code, &state);
    if (state) {
        // Clears the error so that later calls start clean; the test is marked failed but
        // continues with nil.
        rb_set_errinfo(Qnil);
        ADD_FAILURE() << "Ruby failed: " << code;
        return Qnil;
    }
    return v;
}

// The Ruby class of the error a conversion let Ruby raise, or "" when none.
template <class F>
std::string ruby_error_class(F&& conversion) {
    try {
        conversion();
    } catch (const ruby_exception& e) {
        return rb_obj_classname(e.exception());
    }
    return "";
}

// Integers are cut to 32 signed bits: 2**31 becomes -2147483648 and 2**40 + 7 becomes 7. Floats
// show at most nine decimals here, and tiny values and NaN both give "0".
TEST(RubyValuesTest, ValueToCharp) {
    struct {
        const char* ruby;
        const char* text;
    } cases[] = {
        {"1e-8", "0"},         {"-1e-8", "0"},      {"2.5", "2.5"},
        {"0.1", "0.1"},        {"Float::NAN", "0"}, {"1.0/3", "0.333333333"},
        {"nil", ""},           {"true", "true"},    {"false", "false"},
        {"2**31", "-2147483648"}, {"-5", "-5"},     {"2**40 + 7", "7"},
        {"2**63 + 1", "1"},    {"'bytes'", "bytes"}, {":sym", "sym"},
        {"[1, 'a']", "[1, \"a\"]"}, {"Class.new(String).new('sub')", "sub"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, value_to_charp(eval(c.ruby))) << c.ruby;
    // Too large for the cut to 32 bits, so Ruby's own range check raises.
    EXPECT_EQ("RangeError", ruby_error_class([] { value_to_charp(eval("2**70")); }));
}

TEST(RubyValuesTest, TwoNumberConversionsInOneExpressionKeepTheirOwnText) {
    // Would fail if both results pointed into one shared text buffer, since the second call would
    // overwrite the first.
    EXPECT_EQ("1.5 and 7", value_to_charp(eval("1.5")) + " and " + value_to_charp(eval("7")));
}

TEST(RubyValuesTest, ValueToCharpOrNull) {
    EXPECT_EQ(nullptr, value_to_charp_or_null(Qnil));
    VALUE s = eval("'abc'");
    EXPECT_STREQ("abc", value_to_charp_or_null(s));
    // Unlike value_to_charp, which writes 12 as text, this conversion insists on a String.
    EXPECT_EQ("TypeError", ruby_error_class([] { value_to_charp_or_null(eval("12")); }));
}

TEST(RubyValuesTest, NumbersAndBools) {
    struct {
        const char* ruby;
        // A value of -1 marks the rows for true and false, whose conversion to double is not
        // checked.
        double as_double;
        int as_int;
        bool as_bool;
    } cases[] = {
        {"nil", 0, 0, false},      {"true", -1, 1, true},     {"false", -1, 0, false},
        {"'0'", 0, 0, false},      {"'1'", 1, 1, true},       {"'yes'", 0, 0, false},
        {"'2.75x'", 2.75, 2, true}, {"2", 2, 2, true},        {"-3.9", -3.9, -3, true},
        {"2**32 + 5", 4294967301.0, 5, true},
    };
    for (const auto& c : cases) {
        VALUE v = eval(c.ruby);
        if (c.as_double != -1) {
            EXPECT_DOUBLE_EQ(c.as_double, value_to_double(v)) << c.ruby;
        }
        // Fractions are cut towards zero (-3.9 gives -3), and 2**32 + 5 keeps only its low 32
        // bits, 5, while the double holds the whole number.
        EXPECT_EQ(c.as_int, cl_ruby::value_to_int(v)) << c.ruby;
        EXPECT_EQ(c.as_bool, value_to_bool(v)) << c.ruby;
    }
    EXPECT_EQ("TypeError", ruby_error_class([] { value_to_double(eval("[1]")); }));
}

TEST(RubyValuesTest, Colours) {
    struct {
        const char* text;
        // Red sits in the lowest byte, so "#FF0000" is 0x0000FF. Components are cut to a byte: 300
        // is 0x12C and leaves 0x2C as the red of 0x03022C.
        COLORREF colour;
    } texts[] = {
        {"#FF0000", 0x0000FF}, {"#00ff80", 0x80FF00}, {"rgb(1,2,3)", 0x030201}, {"rgb(7)", 0},
        {"rgb(1,2)", 1},       {"RGB(1,2,3)", 0},     {"255", 255},             {"rgb(300,2,3)", 0x03022C},
        {"#F", 0x00000F},      {"", 0},
    };
    for (const auto& t : texts) EXPECT_EQ(t.colour, parse_color_text(t.text)) << t.text;

    struct {
        const char* ruby;
        COLORREF colour;
    } values[] = {
        {"nil", 0}, {"'#0000FF'", 0xFF0000}, {"Sketchup::Color.new(1, 2, 3)", 0x030201}, {"0x123456", 0x123456},
        {"2**32 + 1", 1},
    };
    for (const auto& v : values) EXPECT_EQ(v.colour, value_to_COLORREF(eval(v.ruby))) << v.ruby;
}

TEST(RubyValuesTest, Utf8TextBecomesOneBytePerCharacter) {
    EXPECT_EQ("caf\xE9", value_to_CString_bytes(eval("\"caf\\u00e9\"")));
    // A character past U+00FF keeps its low byte only: U+263A becomes 0x3A.
    EXPECT_EQ("\x3A", value_to_CString_bytes(eval("\"\\u263A\"")));
    EXPECT_EQ("", value_to_CString_bytes(eval("''")));
}

TEST(RubyValuesTest, BytesGoBackAsUtf8AndReturnUnchanged) {
    // Includes the zero byte, so either direction would fail here if it stopped at a terminator.
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    VALUE text = CString_bytes_to_value(every_byte);
    EXPECT_TRUE(RTEST(rb_funcall(text, rb_intern("valid_encoding?"), 0)));
    EXPECT_EQ(every_byte, value_to_CString_bytes(text));
    // Stored in a Ruby global so that the next snippet can examine it.
    rb_gv_set("$zln_text", CString_bytes_to_value("caf\xE9"));
    EXPECT_EQ(Qtrue, eval("$zln_text == \"caf\\u00e9\" && $zln_text.encoding == Encoding::UTF_8"));
}

TEST(RubyValuesTest, ResultBuilders) {
    EXPECT_EQ(Qtrue, bool_to_value(true));
    EXPECT_EQ(Qfalse, bool_to_value(false));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    rb_gv_set("$zln_values", rb_ary_new_from_args(3, int_to_value(-2147483647 - 1), double_to_value(0.25),
                                                  CString_to_value("text")));
    EXPECT_EQ(Qtrue, eval("$zln_values == [-2147483648, 0.25, 'text']"));
    // Ruby's == treats 1 and 1.0 as equal, so the comparison above does not prove the classes.
    EXPECT_EQ(Qtrue, eval("$zln_values[0].is_a?(Integer) && $zln_values[1].is_a?(Float)"));
}

}  // namespace
}  // namespace zln
