#pragma once
// Static operations that call SketchUp's Ruby.
#include <ruby.h>

#include <string>

namespace zln {

class cl_ruby {
public:
    static int value_to_int(VALUE value);
    // Calls a method without arguments; a Ruby error is traced (kind 2) and gives nil.
    static VALUE run_func0(VALUE receiver, const char* method);
    static void puts(const std::string& text);
    static void rb_p_trace(VALUE value, const char* label);
    // The class of a qualified name such as "Sketchup::Color", or nil when Ruby has none.
    static VALUE find_class(const char* qualified_name);
};

}  // namespace zln
