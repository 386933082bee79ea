#pragma once
// Arguments that a Ruby caller hands in for a method to fill: an Array to receive results, a String
// buffer to receive bytes, an object whose writers receive values. Each is checked before the method
// writes anything; a wrong one raises TypeError (a value of the wrong kind) or ArgumentError (the right
// kind that cannot take the result: frozen, too short), as a ruby_exception, so the C++ frames unwind
// before Ruby sees it and nothing of the caller's object has changed.
#include <initializer_list>
#include <stdexcept>
#include <string>
// After the standard headers: Ruby's define vsnprintf and others as macros, which a standard
// header read later would take in.
#include <ruby.h>

namespace zln {

// An Array (or a subclass) that is not frozen.
void check_array_to_fill(VALUE value, const char* role);
// A String of at least min_bytes bytes that is not frozen; anything else raises ArgumentError.
void check_string_to_fill(VALUE value, const char* role, long min_bytes);
// An object that is not frozen and answers every writer "<name>=".
void check_object_to_fill(VALUE value, const char* role, std::initializer_list<const char*> members);
// A Class, whose instances the method makes.
void check_class_to_instantiate(VALUE value, const char* role);

}  // namespace zln
