/*
 * Checks arguments before a method fills them. Each check tests the kind of value first and its
 * state afterwards, since reading a length or a frozen flag makes sense only for the right kind.
 * Failures share one helper that raises in Ruby and comes back as a C++ exception.
 */
#include "zln/skp_ruby/call_core/ruby_out_arguments.h"

#include <string>

#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

[[noreturn]] void raise_argument_error(VALUE error_class, const std::string& message) {
    protect([&]() -> VALUE {
        // The "%s" format keeps a percent sign in the message from being read as a format. The
        // long jump ends at protect, so the caller's strings are still destroyed.
        rb_raise(error_class, "%s", message.c_str());
        return Qnil;
    });
    // Keeps the noreturn promise should protect ever come back normally.
    throw std::logic_error("rb_raise returned");
}

}  // namespace

void check_array_to_fill(VALUE value, const char* role) {
    if (!RB_TYPE_P(value, T_ARRAY)) raise_argument_error(rb_eTypeError, std::string(role) + " must be an Array");
    if (OBJ_FROZEN(value)) raise_argument_error(rb_eArgError, std::string(role) + " must be an Array that can be changed");
}

void check_string_to_fill(VALUE value, const char* role, long min_bytes) {
    // The type test short-circuits, so RSTRING_LEN is read from a String only.
    if (!RB_TYPE_P(value, T_STRING) || RSTRING_LEN(value) < min_bytes)
        raise_argument_error(rb_eArgError,
                             std::string(role) + " must be a String of at least " + std::to_string(min_bytes) + " bytes");
    if (OBJ_FROZEN(value)) raise_argument_error(rb_eArgError, std::string(role) + " must be a String that can be changed");
}

void check_object_to_fill(VALUE value, const char* role, std::initializer_list<const char*> members) {
    std::string writers;
    // Special constants such as nil and small integers are not heap objects that can be filled.
    bool answers_all = !RB_SPECIAL_CONST_P(value) && !OBJ_FROZEN(value);
    for (const char* member : members) {
        const std::string writer = std::string(member) + "=";
        // The names are gathered even after a failure, so the message lists every writer needed:
        // "x" and "y" give "x=, y=".
        writers += (writers.empty() ? "" : ", ") + writer;
        answers_all = answers_all && rb_respond_to(value, rb_intern(writer.c_str()));
    }
    if (!answers_all)
        raise_argument_error(rb_eTypeError, std::string(role) + " must be an object that can be changed and answers " + writers);
}

void check_class_to_instantiate(VALUE value, const char* role) {
    // A Module fails here, as it has no instances.
    if (!RB_TYPE_P(value, T_CLASS)) raise_argument_error(rb_eTypeError, std::string(role) + " must be a Class");
}

}  // namespace zln
