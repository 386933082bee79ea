/*
 * Exercises the typed layer over Ruby values: finding classes, running methods, reading and
 * writing attributes and members, and querying the model and its view. The tests get their objects
 * by evaluating Ruby text against a simulated host, call the C++ helper, then check the answer and
 * often the captured traces. Absent input gives a neutral value or the caller's default instead of
 * a Ruby exception. Traces pile up within a test, so they are cleared before a check for silence
 * or for one particular message.
 */
#include <string>

#include "bridge_fixture.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

using ruby_call_test = bridge_test;

void expect_point(const fpt& expected, const fpt& actual) {
    EXPECT_DOUBLE_EQ(expected.x, actual.x);
    EXPECT_DOUBLE_EQ(expected.y, actual.y);
    EXPECT_DOUBLE_EQ(expected.z, actual.z);
}

TEST_F(ruby_call_test, classes_and_methods_without_arguments) {
    EXPECT_EQ(ruby("Geom::Point3d"), cl_ruby::find_class("Geom::Point3d"));
    EXPECT_TRUE(NIL_P(cl_ruby::find_class("Geom::Nothing")));
    EXPECT_TRUE(traces.has_line("REPORT: RUBY ERROR: Geom::Nothing"));
    // error_kind answers the kind of the recorded error that matches the text, so message and kind
    // are checked together.
    EXPECT_EQ(2, traces.error_kind("class_name not found: Geom::Nothing"));

    EXPECT_EQ("Garden Shed", value_to_charp(cl_ruby::run_func0(get_active_model(), "title")));
    traces.clear();
    EXPECT_TRUE(NIL_P(cl_ruby::run_func0(Qnil, "title")));
    EXPECT_TRUE(traces.errors.empty()) << "nil answers nil silently";
    // An Integer has no title method; that is found out before the call and traced, whereas nil is
    // passed over silently.
    EXPECT_TRUE(NIL_P(cl_ruby::run_func0(INT2NUM(3), "title")));
    EXPECT_EQ(2, traces.error_kind("Cannot run function - not defined: 'title' for Integer"));
    // A Ruby error inside the method stays Ruby's: the call frame hands it to the Ruby caller.
    EXPECT_THROW(cl_ruby::run_func0(ruby("Object.new.tap { |o| def o.boom; raise 'x'; end }"), "boom"), ruby_exception);
}

TEST_F(ruby_call_test, points_and_vectors) {
    expect_point({1, 2.5, -3}, cl_ruby::value_to_fpt(ruby("Geom::Point3d.new(1, 2.5, -3)")));
    expect_point({0, 0, 1}, cl_ruby::value_to_fpt(ruby("Geom::Vector3d.new(0, 0, 1)")));
    fpt32 single = cl_ruby::value_to_fpt32(ruby("Geom::Vector3d.new(0.5, 1, 2)"));
    EXPECT_FLOAT_EQ(0.5f, single.x);
    EXPECT_FLOAT_EQ(2.0f, single.z);
    // An array of three numbers is refused just like nil, although it looks like coordinates; both
    // give the origin and a trace of kind 4. The first letter of the text picks the expected class
    // name.
    for (const char* value : {"nil", "[1, 2, 3]"}) {
        traces.clear();
        expect_point({0, 0, 0}, cl_ruby::value_to_fpt(ruby(value)));
        EXPECT_EQ(4, traces.error_kind(std::string("pt is not a SketchUp point: ") + (*value == 'n' ? "NilClass" : "Array")))
            << value;
    }
    VALUE point = fpt_to_ruby_point({1.5, -2, 3});
    EXPECT_EQ("Point3d(1.5, -2, 3)", value_to_charp(point));
    EXPECT_EQ("Geom::Point3d", value_class_name(point));
}

TEST_F(ruby_call_test, entity_attributes_round_trip_on_the_model) {
    VALUE door = ruby("Sketchup.active_model.definitions['Door']");
    const std::string dict = "zln_attributes";
    EXPECT_EQ("Door", cl_ruby::get_skp_attribute_String(door, dict, "zln_name", "none"));
    // A missing key or dictionary yields the caller's default. The defaults differ from call to
    // call, so a fixed fallback value would show.
    EXPECT_EQ("none", cl_ruby::get_skp_attribute_String(door, dict, "missing", "none"));
    EXPECT_DOUBLE_EQ(140.0, cl_ruby::get_skp_attribute_double(door, dict, "zln_price", -1));
    EXPECT_DOUBLE_EQ(-1.5, cl_ruby::get_skp_attribute_double(door, "no_dictionary", "zln_price", -1.5));
    EXPECT_EQ(7, cl_ruby::get_skp_attribute_int(door, dict, "missing", 7));
    EXPECT_TRUE(cl_ruby::get_skp_attribute_bool(door, dict, "missing", true));

    // If this text were pasted into Ruby source, #{1} would turn into 1 and the quotes could end
    // the literal; the same characters have to come back.
    EXPECT_EQ("O'Brien \"Sheds\" \\ #{1}", cl_ruby::set_skp_attribute_String(door, dict, "client", "O'Brien \"Sheds\" \\ #{1}"));
    EXPECT_EQ("O'Brien \"Sheds\" \\ #{1}", cl_ruby::get_skp_attribute_String(door, dict, "client", ""));
    EXPECT_EQ(12, cl_ruby::set_skp_attribute_int(door, dict, "zln_count", 12));
    EXPECT_EQ(12, cl_ruby::get_skp_attribute_int(door, dict, "zln_count", 0));
    // inspect would put quotes around a String, so the bare 12 proves that an Integer was stored.
    EXPECT_EQ("12", ruby_text("Sketchup.active_model.definitions['Door'].get_attribute('zln_attributes', 'zln_count').inspect"));
    cl_ruby::set_skp_attribute_value(door, dict, "flag", Qtrue);
    EXPECT_EQ(Qtrue, cl_ruby::get_skp_attribute_value(door, dict, "flag", Qfalse));

    // Model attributes are answered as text, and the default, although passed as a Ruby value, is
    // turned into text too.
    EXPECT_EQ("1250.5", cl_ruby::get_model_attribute("zln_project", "budget", Qnil));
    EXPECT_EQ("fallback", cl_ruby::get_model_attribute("zln_project", "missing", rb_str_new_cstr("fallback")));

    // Deleting answers the dictionaries that remain, here none; later reads then fall back to the
    // default.
    VALUE dictionaries = delete_attribute_dictionary(door, dict);
    EXPECT_EQ(0, NUM2INT(rb_funcall(dictionaries, rb_intern("length"), 0)));
    EXPECT_EQ("gone", cl_ruby::get_skp_attribute_String(door, dict, "zln_name", "gone"));
}

TEST_F(ruby_call_test, attributes_of_nil_give_the_neutral_value) {
    // On a nil entity the default is ignored: 5 is offered and 0 comes back, unlike a missing key
    // on a real entity, which gives the default.
    EXPECT_EQ(0, cl_ruby::get_skp_attribute_int(Qnil, "d", "k", 5));
    EXPECT_EQ(4, traces.error_kind("Cannot get attribute from nil VALUE: d k"));
    EXPECT_EQ("", cl_ruby::get_skp_attribute_String(Qnil, "d", "k", "x"));
    EXPECT_FALSE(cl_ruby::get_skp_attribute_bool(Qnil, "d", "k", true));
    EXPECT_TRUE(NIL_P(cl_ruby::get_skp_attribute_value(Qnil, "d", "k", Qtrue)));
    EXPECT_EQ(0, cl_ruby::set_skp_attribute_int(Qnil, "d", "w", 5));
    EXPECT_EQ(4, traces.error_kind("Cannot set attribute on nil VALUE: d w"));
    EXPECT_TRUE(NIL_P(delete_attribute_dictionary(Qnil, "d")));

    // With the model closed the attribute read meets nil, so the default x is ignored in the same
    // way.
    ruby("HostSim.close_model");
    traces.clear();
    EXPECT_EQ("", cl_ruby::get_model_attribute("zln_project", "budget", rb_str_new_cstr("x")));
    EXPECT_EQ(4, traces.error_kind("Cannot get attribute from nil VALUE: zln_project budget"));
}

TEST_F(ruby_call_test, object_members) {
    VALUE camera = ruby("Sketchup.active_model.active_view.camera");
    EXPECT_DOUBLE_EQ(42.5, cl_ruby::get_class_member_double(camera, "fov"));
    EXPECT_TRUE(cl_ruby::get_class_member_bool(camera, "perspective?"));
    EXPECT_EQ(180, cl_ruby::get_class_member_int(camera, "height"));
    cl_ruby::set_class_member_int(camera, "fov", 30);
    // The writer takes the bare member name, while reading the flag needs the question mark:
    // perspective is set, perspective? is read.
    cl_ruby::set_class_member_bool(camera, "perspective", false);
    EXPECT_EQ("30 false", ruby_text("c = Sketchup.active_model.active_view.camera; \"#{c.fov} #{c.perspective?}\""));

    VALUE material = ruby("Sketchup.active_model.materials['Cedar']");
    // A COLORREF holds blue, green and red from high to low byte, so 0x406EB0 is red 176, green
    // 110 and blue 64.
    EXPECT_EQ(0x406EB0u, cl_ruby::get_class_member_COLORREF(material, "color"));
    cl_ruby::set_class_member_CString(material, "name", "Red 'Cedar'");
    EXPECT_EQ("Red 'Cedar'", cl_ruby::get_class_member_CString(material, "name"));
    // This check has to come before the plain get_class_member below, which writes that very trace
    // line.
    EXPECT_FALSE(traces.has_line("RB_P: class_value: ")) << "only the plain member read describes the object";
    EXPECT_EQ("Red 'Cedar'", value_to_charp(cl_ruby::get_class_member(material, "name")));
    EXPECT_TRUE(traces.has_line("RB_P: class_value: '"));

    traces.clear();
    // A member that cannot be assigned is reported rather than raised, and an unknown one reads as
    // 0.0 with the same kind of report.
    cl_ruby::set_class_member(camera, "direction", INT2NUM(1));
    EXPECT_TRUE(traces.has_line("REPORT: Member not found: direction"));
    EXPECT_EQ(0.0, cl_ruby::get_class_member_double(camera, "no_such_member"));
    EXPECT_TRUE(traces.has_line("REPORT: Member not found: no_such_member"));
    traces.clear();
    // A nil object is passed over in silence, in contrast to a real object that lacks the member.
    cl_ruby::set_class_member_int(Qnil, "fov", 1);
    EXPECT_EQ("", cl_ruby::get_class_member_CString(Qnil, "name"));
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(ruby_call_test, model_view_and_rendering_options) {
    expect_point({120, -240, 96}, {get_camera_eye().x, get_camera_eye().y, get_camera_eye().z});
    fpt32 up = get_camera_up();
    EXPECT_FLOAT_EQ(1.0f, up.z);
    fpt32 direction = get_camera_direction();
    // Only the signs are checked: from an eye at x 120 and y -240 the view runs towards smaller x
    // and larger y.
    EXPECT_LT(direction.x, 0);
    EXPECT_GT(direction.y, 0);
    EXPECT_DOUBLE_EQ(42.5, cl_ruby::get_sketchup_view_fov());
    EXPECT_TRUE(traces.has_line("fov 42.500000"));

    EXPECT_EQ(0xE6F0FAu, get_face_front_color());
    EXPECT_EQ(0xC88C78u, get_face_back_color());
    EXPECT_EQ(1u, get_rendering_option_int("EdgeColorMode", 9));
    EXPECT_EQ(0xFFFFFFu, get_rendering_option_int("BackgroundColor", 9));
    // The default 9 differs from the stored values above, so it shows up only when the fallback
    // was used.
    EXPECT_EQ(9u, get_rendering_option_int("NoSuchOption", 9));
    EXPECT_FALSE(NIL_P(get_model_definition("Wall Panel")));
    EXPECT_TRUE(NIL_P(get_model_definition("Window")));
    EXPECT_FALSE(NIL_P(get_model_material("Roof Felt")));
    EXPECT_EQ("C:\\Users\\Ann\\Documents\\Models\\Garden Shed.skp", get_model_path());

    ruby("HostSim.load_model('untitled')");
    EXPECT_EQ(0xFFFFFFu, get_face_front_color()) << "a model without the option";
    EXPECT_EQ("", get_model_path());
}

TEST_F(ruby_call_test, without_a_model_every_query_gives_its_neutral_value) {
    ruby("HostSim.close_model");
    traces.clear();
    EXPECT_TRUE(NIL_P(get_active_model()));
    EXPECT_TRUE(NIL_P(get_rendering_options()));
    // The caller's default survives a missing model, whereas the face colours fall back to white,
    // 0xFFFFFF.
    EXPECT_EQ(3u, get_rendering_option_int("EdgeColorMode", 3));
    EXPECT_EQ(0xFFFFFFu, get_face_front_color());
    EXPECT_EQ(0xFFFFFFu, get_face_back_color());
    EXPECT_TRUE(NIL_P(get_model_definition("Door")));
    EXPECT_TRUE(NIL_P(get_model_material("Cedar")));
    EXPECT_EQ("", get_model_path());
    EXPECT_EQ(0.0, cl_ruby::get_sketchup_view_fov());
    expect_point({0, 0, 0}, {get_camera_eye().x, get_camera_eye().y, get_camera_eye().z});
    // The camera queries pass through the point conversion, so a missing camera shows up as that
    // conversion's trace for nil.
    EXPECT_EQ(4, traces.error_kind("pt is not a SketchUp point: NilClass"));
}

TEST_F(ruby_call_test, value_texts_and_array_access) {
    EXPECT_EQ("NilClass", value_class_name(Qnil));
    EXPECT_EQ("Integer", value_class_name(INT2NUM(4)));
    EXPECT_EQ("Sketchup::Model", value_class_name(get_active_model()));
    // The numbers are the VALUE itself in hexadecimal and decimal. CRuby tags a small integer as
    // 2n + 1, so 4 shows as 9.
    EXPECT_EQ("'4' (Integer 0x9 9)", value_description(INT2NUM(4)));
    EXPECT_EQ("'' (NilClass 0x8 8)", value_description(Qnil));

    cl_ruby::rb_p_trace("label", rb_str_new_cstr("abc"), "some/file.cpp", 42);
    // The given file and line lead the trace line. The string's address differs between runs, so
    // the expected text stops at 0x.
    EXPECT_TRUE(traces.has_line("some/file.cpp(42):: RB_P: label: 'abc' (String 0x"));

    VALUE list = ruby("[10, 'b']");
    EXPECT_EQ(10, NUM2INT(ruby_array_at(list, 0)));
    // An index past the end, nil and a value that is no array all answer nil, so callers need no
    // type check first.
    EXPECT_TRUE(NIL_P(ruby_array_at(list, 5)));
    EXPECT_TRUE(NIL_P(ruby_array_at(Qnil, 0)));
    EXPECT_TRUE(NIL_P(ruby_array_at(INT2NUM(1), 0)));
}

}  // namespace
}  // namespace zln
