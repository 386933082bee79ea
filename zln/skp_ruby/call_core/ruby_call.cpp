/*
 * Calls Ruby methods from C++ through protect, which turns a Ruby error into a ruby_exception
 * instead of letting it jump over C++ frames. run_func0 is the base for reading points, and
 * value_class_name supplies the class for its trace lines. Method ids kept in static variables are
 * looked up once, on first use.
 */
#include "zln/skp_ruby/call_core/ruby_call.h"

#include "zln/skp_ruby/call_core/ruby_lifetime.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/sketchup_classes.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Unlike the calls below, this one swallows the Ruby error, so a missing class is traced twice and
// comes back as nil. Callers have to test for nil.
VALUE cl_ruby::find_class(const char* class_path) {
    VALUE klass = Qnil;
    try {
        klass = protect([&] { return rb_path2class(class_path); });
    } catch (const ruby_exception&) {
        ZLN_TRACE("cl_ruby::ruby_rescue_func", 1, 0);
        trace("RUBY ERROR: %s", class_path);
    }
    if (NIL_P(klass)) {
        ZLN_TRACE("cl_ruby::find_class", 2, 0);
        trace("class_name not found: %s", class_path);
    }
    return klass;
}

VALUE cl_ruby::run_func0(VALUE object, const char* method) {
    if (NIL_P(object)) return Qnil;
    ID id = rb_intern(method);
    // rb_respond_to counts public methods only, so a private method is reported as not defined.
    if (!rb_respond_to(object, id)) {
        ZLN_TRACE("cl_ruby::run_func0", 2, 0);
        trace("Cannot run function - not defined: '%s' for %s", method, value_class_name(object));
        return Qnil;
    }
    try {
        return protect([&] { return rb_funcall(object, id, 0); });
    } catch (const ruby_exception&) {
        // Ruby's own error must pass the catch-all below, or the Ruby caller would get nil instead
        // of its exception.
        throw;
    } catch (...) {
        ZLN_TRACE("cl_ruby::run_func0", 2, 0);
        trace("Cannot run function - unknown error: '%s' for %s", method, value_class_name(object));
        return Qnil;
    }
}

VALUE cl_ruby::puts(const std::string& text) {
    // Has to stay ahead of rb_intern, which already needs a living interpreter.
    if (refuse_ruby_after_unload("puts")) return Qnil;
    static const ID puts_id = rb_intern("puts");
    try {
        // The length is passed explicitly, so a zero byte inside the text does not end the line.
        VALUE line = rb_str_new(text.data(), static_cast<long>(text.size()));
        return protect([&] { return rb_funcall(rb_mKernel, puts_id, 1, line); });
    } catch (const ruby_exception&) {
        throw;
    } catch (...) {
        ZLN_TRACE("cl_ruby::puts", 4, 2);
        trace("Cannot run function puts - unknown error: '%s'", text);
        return Qnil;
    }
}

// Each coordinate is a separate Ruby method call, and an error raised by one of them leaves as
// ruby_exception. The origin returned for a wrong value cannot be told from a real point at the
// origin.
fpt cl_ruby::value_to_fpt(VALUE value) {
    const auto& classes = sketchup_ruby_classes();
    if (is_kind_of(value, classes.point3d) || is_kind_of(value, classes.vector3d))
        return {value_to_double(run_func0(value, "x")), value_to_double(run_func0(value, "y")),
                value_to_double(run_func0(value, "z"))};
    ZLN_TRACE("cl_ruby::value_to_fpt", 4, 0);
    trace("pt is not a SketchUp point: %s", value_class_name(value));
    return {};
}

// Narrowing to float keeps about seven significant digits, so large coordinates lose their fine
// decimals.
fpt32 cl_ruby::value_to_fpt32(VALUE value) {
    fpt point = value_to_fpt(value);
    return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

void cl_ruby::rb_p_trace(const std::string& label, VALUE value, const char* source_file, int line) {
    // Describing the value calls Ruby and can throw, so it is done before the trace object exists.
    std::string description = value_description(value);
    cl_trace trace(source_file, line, "cl_ruby::rb_p_trace", 0, 0);
    trace("RB_P: %s: %s", label, description);
}

// rb_obj_class skips singleton classes, so an object with methods of its own still reports its
// ordinary class.
std::string value_class_name(VALUE value) {
    VALUE name = protect([&] { return rb_funcall(rb_obj_class(value), sketchup_ruby_classes().to_s_id, 0); });
    return std::string(RSTRING_PTR(name), static_cast<size_t>(RSTRING_LEN(name)));
}

// The number is the raw VALUE, not the value's content: Ruby stores a small integer n as 2n + 1,
// so 5 shows 11.
std::string value_description(VALUE value) {
    auto raw = static_cast<unsigned long long>(value);
    return format("'%s' (%s %#x %d)", value_to_CString(value), value_class_name(value), raw,
                  static_cast<long long>(raw));
}

std::string get_ruby_caller_text() {
    static const ID caller_id = rb_intern("caller");
    return value_to_charp(protect([] { return rb_funcall(rb_mKernel, caller_id, 0); }));
}

// The coordinates are converted inside protect because creating Ruby numbers may allocate, and a
// failed allocation raises.
VALUE fpt_to_ruby_point(const fpt& point) {
    const auto& classes = sketchup_ruby_classes();
    return protect([&] {
        return rb_funcall(classes.point3d, classes.new_id, 3, DBL2NUM(point.x), DBL2NUM(point.y), DBL2NUM(point.z));
    });
}

// For an Array, a negative index counts from the end and one out of range gives nil.
VALUE ruby_array_at(VALUE array, int index) {
    static const ID at_id = rb_intern("at");
    if (NIL_P(array) || !rb_respond_to(array, at_id)) return Qnil;
    return protect([&] { return rb_funcall(array, at_id, 1, INT2NUM(index)); });
}

}  // namespace zln
