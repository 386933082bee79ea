#pragma once
// SketchUp's Ruby classes, found once when the library is loaded. A class that Ruby does not have stays
// nil, and no value then counts as being of that class.
#include <ruby.h>

namespace zln {

struct cl_sketchup_ruby_classes {
    VALUE sketchup_module = Qnil;
    ID new_id = 0;
    VALUE point3d = Qnil;
    VALUE vector3d = Qnil;
    VALUE face = Qnil;
    VALUE edge = Qnil;
    VALUE color = Qnil;
    ID to_s_id = 0;
};

// Filled on first use, which the start-up makes happen at load; needs a running Ruby.
const cl_sketchup_ruby_classes& sketchup_ruby_classes();

// True when the class is known and the value is of it (or of a subclass).
bool is_kind_of(VALUE value, VALUE klass);

}  // namespace zln
