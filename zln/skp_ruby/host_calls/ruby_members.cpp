// Members of Ruby objects: read through a method without arguments, written through "name=".
#include <string>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Used for reads and writes alike; a failed write is reported under the plain name, without the
// "=".
void trace_member_not_found(const std::string& name) {
    ZLN_TRACE("cl_ruby::get_class_member", 1, 0);
    trace("Member not found: %s", name);
}

// The member's value; nil when the object is nil or has no such reader, which each caller's conversion
// turns into its neutral value.
VALUE read_member(VALUE object, const char* name) {
    if (NIL_P(object)) return Qnil;
    ID id = rb_intern(name);
    // Asking first turns a missing reader into a trace and nil where the call would raise
    // NoMethodError. Only public methods count as present.
    if (!rb_respond_to(object, id)) {
        trace_member_not_found(name);
        return Qnil;
    }
    // An error raised inside the reader itself is not hidden: it leaves as ruby_exception.
    return protect([&] { return rb_funcall(object, id, 0); });
}

void write_member(VALUE object, const char* name, VALUE value) {
    if (NIL_P(object)) return;
    // Ruby's writer methods have the "=" in their name, so for width the id looked up is that of
    // "width=".
    std::string writer = std::string(name) + "=";
    ID id = rb_intern(writer.c_str());
    if (!rb_respond_to(object, id)) {
        trace_member_not_found(name);
        return;
    }
    // The writer's result is dropped. Callers are not told whether a write happened, as a nil
    // object or a missing writer just returns.
    protect([&] { return rb_funcall(object, id, 1, value); });
}

}  // namespace

VALUE cl_ruby::get_class_member(VALUE object, const char* name) {
    // read_member tests for nil as well; testing here keeps nil objects out of the trace on the
    // next line.
    if (NIL_P(object)) return Qnil;
    ZLN_RB_P("class_value", object);
    return read_member(object, name);
}

double cl_ruby::get_class_member_double(VALUE object, const char* name) {
    // A missing member and one that holds 0 give the same result, so a caller that must tell them
    // apart needs get_class_member.
    return value_to_double(read_member(object, name));
}

std::string cl_ruby::get_class_member_CString(VALUE object, const char* name) {
    return value_to_CString(read_member(object, name));
}

int cl_ruby::get_class_member_int(VALUE object, const char* name) { return value_to_int(read_member(object, name)); }

bool cl_ruby::get_class_member_bool(VALUE object, const char* name) { return value_to_bool(read_member(object, name)); }

COLORREF cl_ruby::get_class_member_COLORREF(VALUE object, const char* name) {
    // A missing colour becomes 0, black, unlike the face colours in the model queries, which fall
    // back to white.
    return value_to_COLORREF(read_member(object, name));
}

void cl_ruby::set_class_member(VALUE object, const char* name, VALUE value) { write_member(object, name, value); }

void cl_ruby::set_class_member_int(VALUE object, const char* name, int value) {
    write_member(object, name, INT2NUM(value));
}

void cl_ruby::set_class_member_bool(VALUE object, const char* name, bool value) {
    write_member(object, name, value ? Qtrue : Qfalse);
}

void cl_ruby::set_class_member_CString(VALUE object, const char* name, const std::string& value) {
    // The length is given, so NUL bytes inside the text are kept.
    write_member(object, name, rb_str_new(value.data(), static_cast<long>(value.size())));
}

}  // namespace zln
