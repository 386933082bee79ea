/*
 * Looks up the classes and two method ids once, shares the one filled set with every caller, and
 * offers a type test that accepts a class that was not found.
 */
#include "zln/skp_ruby/call_core/sketchup_classes.h"

#include "zln/skp_ruby/call_core/ruby_call.h"

namespace zln {
namespace {

cl_sketchup_ruby_classes find_classes() {
    cl_sketchup_ruby_classes classes;
    classes.sketchup_module = cl_ruby::find_class("Sketchup");
    classes.new_id = rb_intern("new");
    classes.point3d = cl_ruby::find_class("Geom::Point3d");
    classes.vector3d = cl_ruby::find_class("Geom::Vector3d");
    classes.face = cl_ruby::find_class("Sketchup::Face");
    classes.edge = cl_ruby::find_class("Sketchup::Edge");
    classes.color = cl_ruby::find_class("Sketchup::Color");
    classes.to_s_id = rb_intern("to_s");
    // The classes live as long as the interpreter; keep the garbage collector from moving them.
    for (VALUE klass : {classes.sketchup_module, classes.point3d, classes.vector3d, classes.face, classes.edge,
                        classes.color})
        if (!NIL_P(klass)) rb_gc_register_mark_object(klass);
    return classes;
}

}  // namespace

const cl_sketchup_ruby_classes& sketchup_ruby_classes() {
    // The static is filled by the first call only; if find_classes throws, the next call tries
    // again.
    static const cl_sketchup_ruby_classes classes = find_classes();
    return classes;
}

// The nil test must come first: rb_obj_is_kind_of raises TypeError when klass is not a class or
// module.
bool is_kind_of(VALUE value, VALUE klass) { return !NIL_P(klass) && RTEST(rb_obj_is_kind_of(value, klass)); }

}  // namespace zln
