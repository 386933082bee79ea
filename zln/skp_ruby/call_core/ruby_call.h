#pragma once
// Static operations that call SketchUp's Ruby: classes, methods without arguments, the Ruby console,
// points, attributes of model entities and members of Ruby objects. A Ruby error raised inside a call
// arrives as ruby_exception and reaches the Ruby caller through the call frame; failures of the
// library's own code are traced and give the neutral value.
#include <string>
// After the standard headers: Ruby's define vsnprintf and others as macros, which a standard
// header read later would take in.
#include <ruby.h>

#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

class cl_ruby {
public:
    // The class of a qualified name such as "Geom::Point3d", or nil (traced) when Ruby has none.
    static VALUE find_class(const char* class_path);
    // Calls a method without arguments; nil for a nil object and for a method the object lacks (traced).
    static VALUE run_func0(VALUE object, const char* method);
    // One line on the Ruby console.
    static VALUE puts(const std::string& text);
    static int value_to_int(VALUE value);
    // A Geom::Point3d or Geom::Vector3d; anything else is traced and gives (0, 0, 0).
    static fpt value_to_fpt(VALUE value);
    static fpt32 value_to_fpt32(VALUE value);
    // A trace line "RB_P: label: description" reported at the given source place.
    static void rb_p_trace(const std::string& label, VALUE value, const char* source_file, int line);

    // Attributes of a model entity; a nil entity is traced and gives nil, "", 0 or false.
    static VALUE get_skp_attribute_value(VALUE entity, const std::string& dictionary, const std::string& key,
                                         VALUE default_value);
    static std::string get_skp_attribute_String(VALUE entity, const std::string& dictionary, const std::string& key,
                                                const std::string& default_value);
    static double get_skp_attribute_double(VALUE entity, const std::string& dictionary, const std::string& key,
                                           double default_value);
    static int get_skp_attribute_int(VALUE entity, const std::string& dictionary, const std::string& key,
                                     int default_value);
    static bool get_skp_attribute_bool(VALUE entity, const std::string& dictionary, const std::string& key,
                                       bool default_value);
    static VALUE set_skp_attribute_value(VALUE entity, const std::string& dictionary, const std::string& key,
                                         VALUE value);
    static std::string set_skp_attribute_String(VALUE entity, const std::string& dictionary, const std::string& key,
                                                const std::string& value);
    static int set_skp_attribute_int(VALUE entity, const std::string& dictionary, const std::string& key, int value);
    // The same read on the active model, as text.
    static std::string get_model_attribute(const std::string& dictionary, const std::string& key, VALUE default_value);

    // Members of a Ruby object: a reader without arguments, a writer named "member=".
    static VALUE get_class_member(VALUE object, const char* name);
    static double get_class_member_double(VALUE object, const char* name);
    static std::string get_class_member_CString(VALUE object, const char* name);
    static int get_class_member_int(VALUE object, const char* name);
    static bool get_class_member_bool(VALUE object, const char* name);
    static COLORREF get_class_member_COLORREF(VALUE object, const char* name);
    static void set_class_member(VALUE object, const char* name, VALUE value);
    static void set_class_member_int(VALUE object, const char* name, int value);
    static void set_class_member_bool(VALUE object, const char* name, bool value);
    static void set_class_member_CString(VALUE object, const char* name, const std::string& value);

    static double get_sketchup_view_fov();
    // Asks the extension's scripts to save the model's view as an image file.
    static void save_model_image(const std::string& path);
};

// Deletes the named attribute dictionary of the entity; returns the entity's dictionaries (nil for none).
VALUE delete_attribute_dictionary(VALUE entity, const std::string& name);

// The class name of a value ("NilClass", "Array", "Geom::Point3d").
std::string value_class_name(VALUE value);
// "'text' (class 0x... decimal)" for trace lines.
std::string value_description(VALUE value);
// Ruby's `caller` as text.
std::string get_ruby_caller_text();

VALUE fpt_to_ruby_point(const fpt& point);
// The element at the index; nil for nil and for values without `at`.
VALUE ruby_array_at(VALUE array, int index);

}  // namespace zln

// Describes a value in a trace line at the caller's source place.
#define ZLN_RB_P(label, value) ::zln::cl_ruby::rb_p_trace(label, value, __FILE__, __LINE__)
