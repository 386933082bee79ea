/*
 * Answers questions about the active model by walking from the Sketchup module down to the wanted
 * object, one Ruby method call per step. Each query starts again at get_active_model, so the
 * answer belongs to the model that is active at that moment; only method ids are kept between
 * calls. Objects are returned as Ruby values, the rest is converted by the value_to functions,
 * which give nil its neutral value.
 */
#include "zln/skp_ruby/host_calls/model_queries.h"

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/sketchup_classes.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr COLORREF white = 0xFFFFFF;

VALUE ruby_text(const std::string& text) { return rb_str_new(text.data(), static_cast<long>(text.size())); }

VALUE index_by_name(VALUE collection, const std::string& name) {
    static const ID index_id = rb_intern("[]");
    // nil has no [] method and would raise NoMethodError. Passing nil on instead lets callers
    // chain a lookup onto a collection that may be missing.
    if (NIL_P(collection)) return Qnil;
    return protect([&] { return rb_funcall(collection, index_id, 1, ruby_text(name)); });
}

// Shared path of the camera getters: model, active_view, camera, then the member. Each getter adds
// only the conversion of the last value.
VALUE camera_value(const char* member) {
    VALUE view = cl_ruby::run_func0(get_active_model(), "active_view");
    return cl_ruby::run_func0(cl_ruby::run_func0(view, "camera"), member);
}

COLORREF face_color(const char* option) {
    VALUE color = index_by_name(cl_ruby::run_func0(get_active_model(), "rendering_options"), option);
    // nil must be caught before the conversion, because value_to_COLORREF turns it into 0, which
    // is black.
    return NIL_P(color) ? white : value_to_COLORREF(color);
}

}  // namespace

VALUE get_active_model() { return cl_ruby::run_func0(sketchup_ruby_classes().sketchup_module, "active_model"); }

VALUE get_rendering_options() {
    static const ID rendering_options_id = rb_intern("rendering_options");
    VALUE model = get_active_model();
    // rb_funcall is used directly here, and on nil it would raise NoMethodError.
    if (NIL_P(model)) return Qnil;
    return protect([&] { return rb_funcall(model, rendering_options_id, 0); });
}

unsigned get_rendering_option_int(const std::string& name, int default_value) {
    VALUE value = index_by_name(get_rendering_options(), name);
    // The default passes through the unsigned result type, so -1 comes back as 4294967295 and the
    // caller has to cast it back.
    return NIL_P(value) ? static_cast<unsigned>(default_value) : value_to_COLORREF(value);
}

COLORREF get_face_front_color() { return face_color("FaceFrontColor"); }
COLORREF get_face_back_color() { return face_color("FaceBackColor"); }

fpt32 get_camera_direction() { return cl_ruby::value_to_fpt32(camera_value("direction")); }
fpt32 get_camera_up() { return cl_ruby::value_to_fpt32(camera_value("up")); }
fpt32 get_camera_eye() { return cl_ruby::value_to_fpt32(camera_value("eye")); }
bool get_camera_is_perspective() { return value_to_bool(camera_value("perspective?")); }
double get_camera_height() { return value_to_double(camera_value("height")); }

double cl_ruby::get_sketchup_view_fov() {
    double fov = value_to_double(run_func0(run_func0(get_active_model(), "active_view"), "field_of_view"));
    ZLN_TRACE("cl_ruby::get_sketchup_view_fov", 0, 0);
    trace("fov %f", fov);
    return fov;
}

VALUE get_model_definition(const std::string& name) {
    static const ID definitions_id = rb_intern("definitions");
    VALUE model = get_active_model();
    // Two nil tests cover the chain: this one for the model, and the one in index_by_name for the
    // collection.
    if (NIL_P(model)) return Qnil;
    return index_by_name(protect([&] { return rb_funcall(model, definitions_id, 0); }), name);
}

VALUE get_model_material(const std::string& name) {
    static const ID materials_id = rb_intern("materials");
    VALUE model = get_active_model();
    if (NIL_P(model)) return Qnil;
    return index_by_name(protect([&] { return rb_funcall(model, materials_id, 0); }), name);
}

// Without a model the path is nil, which value_to_charp turns into empty text.
std::string get_model_path() { return value_to_charp(cl_ruby::run_func0(get_active_model(), "path")); }

}  // namespace zln
