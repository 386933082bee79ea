#pragma once
// Conversions between Ruby values and the library's values. Every call into Ruby here is protected:
// an error that Ruby raises inside a conversion arrives as ruby_exception and is re-raised in Ruby by
// the call frame, after the C++ frames have unwound.
#include <string>
// After the standard headers: Ruby's define vsnprintf and others as macros, which a standard
// header read later would take in.
#include <ruby.h>

#include "zln/foundation/text/color_text.h"

namespace zln {

std::string value_to_charp(VALUE value);
// Null for nil; otherwise the String's bytes (Ruby raises TypeError for a value that is no String).
// The pointer stays valid while the value lives.
const char* value_to_charp_or_null(VALUE value);
std::string value_to_CString(VALUE value);
std::string value_to_CString_bytes(VALUE value);
double value_to_double(VALUE value);
bool value_to_bool(VALUE value);
COLORREF value_to_COLORREF(VALUE value);

VALUE bool_to_value(bool value);
VALUE int_to_value(int value);
VALUE double_to_value(double value);
VALUE CString_to_value(const std::string& text);
// The inverse of value_to_CString_bytes: every byte becomes the code point of its value, in a UTF-8 String.
VALUE CString_bytes_to_value(const std::string& text);

}  // namespace zln
