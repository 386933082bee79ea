/*
 * Turns Ruby values into C++ texts, numbers, truth values and colours, and back again. Each reader
 * sorts the value by type, takes nil and the simple cases first, and leaves the rest to Ruby's own
 * conversion under protect. nil is never an error: it gives empty text, 0, false or a null
 * pointer. The readers build on each other, value_to_bool on value_to_int and the CString forms on
 * value_to_charp, so a change in one shows in the others.
 */
#include "zln/skp_ruby/call_core/ruby_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/sketchup_classes.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

std::string string_bytes(VALUE string) { return std::string(RSTRING_PTR(string), RSTRING_LEN(string)); }

std::string float_text(VALUE value) {
    double d = 0;
    // protect hands back only a VALUE, so the number leaves the lambda through the captured
    // reference and the lambda itself returns nil.
    protect([&] {
        d = rb_num2dbl(value);
        return Qnil;
    });
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // becomes 0. A value such as -0.00000001 prints as 0, without a sign or an exponent.
    if (!(std::fabs(d) >= 1e-7)) d = 0;
    return format("%.9g", d);
}

unsigned long num_to_ulong(VALUE value) {
    unsigned long result = 0;
    protect([&] {
        result = rb_num2ulong(value);
        return Qnil;
    });
    return result;
}

long num_to_long(VALUE value) {
    long result = 0;
    protect([&] {
        result = rb_num2long(value);
        return Qnil;
    });
    return result;
}

std::string checked_string_bytes(VALUE value) {
    // A value that is not a String makes Ruby raise its own TypeError here.
    VALUE v = value;
    // Ruby may put the result of the object's to_str into v, so the bytes are read from v
    // afterwards and not from value.
    protect([&] {
        rb_string_value_ptr(&v);
        return Qnil;
    });
    return string_bytes(v);
}

}  // namespace

std::string value_to_charp(VALUE value) {
    if (NIL_P(value)) return "";
    if (RB_TYPE_P(value, T_STRING)) return string_bytes(value);
    if (value == Qfalse) return "false";
    if (value == Qtrue) return "true";
    if (RB_FLOAT_TYPE_P(value)) return float_text(value);
    // Only the low 32 bits are kept and read as signed: 4294967295 prints as -1.
    if (RB_FIXNUM_P(value)) return format("%d", static_cast<int>(static_cast<std::uint32_t>(FIX2LONG(value))));
    // A Bignum too large for an unsigned long makes Ruby raise RangeError, which leaves here as
    // ruby_exception.
    if (RB_TYPE_P(value, T_BIGNUM)) return format("%d", static_cast<int>(static_cast<std::uint32_t>(num_to_ulong(value))));
    if (is_kind_of(value, rb_cString)) return string_bytes(value);
    if (is_kind_of(value, rb_cFloat)) return float_text(value);
    // Any other object is asked for its to_s. A script's class can answer with anything, so the
    // answer is checked to be a String before its bytes are read.
    VALUE text = cl_ruby::run_func0(value, "to_s");
    return checked_string_bytes(text);
}

const char* value_to_charp_or_null(VALUE value) {
    if (NIL_P(value)) return nullptr;
    VALUE v = value;
    const char* result = nullptr;
    protect([&] {
        result = rb_string_value_ptr(&v);
        return Qnil;
    });
    return result;
}

std::string value_to_CString(VALUE value) { return value_to_charp(value); }

std::string value_to_CString_bytes(VALUE value) {
    std::string text = value_to_charp(value);
    // Besides saving the call, this keeps nil from reaching unpack, a method nil does not have.
    if (text.empty()) return text;
    // unpack reads the UTF-8 text as code points and pack writes each as one byte: é, stored as C3
    // A9, becomes the single byte E9. A code point above 255 keeps only its low 8 bits.
    VALUE packed = protect([&] {
        VALUE codes = rb_funcall(value, rb_intern("unpack"), 1, rb_str_new_cstr("U*"));
        return rb_funcall(codes, rb_intern("pack"), 1, rb_str_new_cstr("C*"));
    });
    return checked_string_bytes(packed);
}

double value_to_double(VALUE value) {
    if (NIL_P(value)) return 0;
    // atof reads the number at the start of the text: "2.5 m" gives 2.5, and text without a number
    // gives 0.
    if (is_kind_of(value, rb_cString)) return std::atof(string_bytes(value).c_str());
    double result = 0;
    protect([&] {
        result = rb_num2dbl(value);
        return Qnil;
    });
    return result;
}

int cl_ruby::value_to_int(VALUE value) {
    if (value == Qfalse || NIL_P(value)) return 0;
    if (value == Qtrue) return 1;
    if (is_kind_of(value, rb_cString)) return atoi_text(string_bytes(value));
    if (RB_TYPE_P(value, T_BIGNUM)) {
        ZLN_RB_P("parm", value);
        ZLN_TRACE("cl_ruby::value_to_int", 1, 0);
        trace("Trying to convet BIGNUM to int: %#x", static_cast<unsigned long>(value));
        return static_cast<int>(num_to_ulong(value));
    }
    if (RB_FIXNUM_P(value)) return static_cast<int>(FIX2LONG(value));
    // A Float arrives here and loses its fraction, 2.9 giving 2; an object that Ruby cannot
    // convert raises TypeError.
    return static_cast<int>(num_to_long(value));
}

bool value_to_bool(VALUE value) {
    if (value == Qfalse || NIL_P(value)) return false;
    if (value == Qtrue) return true;
    // Unlike in Ruby, where 0 counts as true, the number 0 is false here, and so is 0.5, because
    // value_to_int cuts it to 0.
    return cl_ruby::value_to_int(value) != 0;
}

COLORREF value_to_COLORREF(VALUE value) {
    if (NIL_P(value)) return 0;
    // A Color is replaced by its integer and then takes the same path as a plain number below.
    if (is_kind_of(value, sketchup_ruby_classes().color)) value = cl_ruby::run_func0(value, "to_i");
    else if (is_kind_of(value, rb_cString)) return parse_color_text(string_bytes(value));
    if (RB_FIXNUM_P(value)) return static_cast<COLORREF>(FIX2LONG(value));
    return static_cast<COLORREF>(num_to_ulong(value));
}

VALUE bool_to_value(bool value) { return value ? Qtrue : Qfalse; }
VALUE int_to_value(int value) { return INT2NUM(value); }
VALUE double_to_value(double value) { return DBL2NUM(value); }
VALUE CString_to_value(const std::string& text) { return rb_str_new_cstr(text.c_str()); }

VALUE CString_bytes_to_value(const std::string& text) {
    std::string utf8;
    for (unsigned char byte : text) {
        if (byte < 0x80) {
            utf8.push_back(static_cast<char>(byte));
        } else {
            // A byte from 0x80 up needs two UTF-8 bytes, the top two bits in the first and the low
            // six in the second: E9 becomes C3 A9.
            utf8.push_back(static_cast<char>(0xC0 | byte >> 6));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return rb_utf8_str_new(utf8.data(), static_cast<long>(utf8.size()));
}

}  // namespace zln
