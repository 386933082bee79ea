// The tools' geometry and their Ruby methods: curve points, corner vectors, aiming words, the checks of
// the vector buffers, and the component browser's observers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_runtime/dialog_fixture.h"
#include "extension/tool_set/tool_geometry.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/components/component_browser_link.h"
#include "zln/skp_ruby/call_core/ruby_call.h"

namespace zln {
namespace {

using zln_test::ruby;

void expect_point(const fpt& actual, const fpt& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

TEST(tool_geometry, curve_corner_side_and_aim_tables) {
    // The two end points come first, then the two control points. Halfway, the weights are 1, 3,
    // 3, 1 over 8: x is (0 + 3 + 6 + 3) / 8 = 1.5 and y is (0 + 3 + 3 + 0) / 8 = 0.75.
    cl_bezier_curve_data curve{{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {2, 1, 0}};
    std::vector<fpt> points;
    curve.sample(4, points);
    // Four segments have five points, both ends included.
    ASSERT_EQ(points.size(), 5u);
    expect_point(points[0], {0, 0, 0}, "start");
    expect_point(points[2], {1.5, 0.75, 0}, "middle");
    expect_point(points[4], {3, 0, 0}, "end");

    zln_test::trace_capture traces;
    struct corner {
        const char* what;
        // The corner is p2, with p1 and p3 as its neighbours. The expected in vector is not of
        // unit length: the square corner gives (-1, -1, 0).
        fpt p1, p2, p3, in, up;
    } corners[] = {
        {"square corner", {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, -1, 0}, {0, 0, 1}},
        {"collinear edges", {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const corner& c : corners) {
        corner_vectors v = get_corner_vectors(c.p1, c.p2, c.p3, "test");
        expect_point(v.pswin, c.in, c.what);
        expect_point(v.pswup, c.up, c.what);
    }
    EXPECT_TRUE(traces.has_line("REVERSE CONCAVE: "));
    EXPECT_TRUE(traces.has_line("PSWIN: "));
    // A vertical edge has no rise: the mean of the rises is at most half long.
    corner_vectors vertical = get_corner_vectors({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, "test");
    EXPECT_LE(std::sqrt(fpt_dot(vertical.pswup, vertical.pswup)), 0.5 + 1e-12);

    // The result is 1 when c lies left of the line from a to b, -1 when right, 0 when on it within
    // the tolerance. In terms of the cross product, for length 1e-3 an offset of 2e-6 makes 2e-9
    // and counts as left, while 5e-7 makes 5e-10 and counts as on the line. The last row's z of 7
    // has no influence.
    struct side {
        fpt a, b, c;
        int expected;
    } sides[] = {
        {{0, 0, 0}, {1e-3, 0, 0}, {5e-4, 2e-6, 0}, 1},  // L below 1: the tolerance shrinks with it
        {{0, 0, 0}, {1e-3, 0, 0}, {5e-4, 5e-7, 0}, 0},
        {{0, 0, 0}, {1e-3, 0, 0}, {5e-4, -2e-6, 0}, -1},
        {{0, 0, 0}, {10, 0, 0}, {5, 1e-8, 0}, 0},  // L above 1: 1e-6 absolute
        {{0, 0, 0}, {10, 0, 0}, {5, 1e-6, 0}, 1},
        {{0, 0, 0}, {10, 0, 0}, {5, -1, 7}, -1},
    };
    for (const side& s : sides) EXPECT_EQ(fpt_side_of_line_xy(s.a, s.b, s.c), s.expected) << s.c.y;

    expect_point(aim_vector("x+"), {1, 0, 0}, "x+");
    expect_point(aim_vector("s"), {0, 0, 1}, "s");
    expect_point(aim_vector("y-"), {0, -1, 0}, "y-");
    // Aiming words are case-sensitive; this unknown one gives the zero vector.
    expect_point(aim_vector("X+"), {0, 0, 0}, "X+");
    // A vector without length has no direction, so it stays zero where a plain division by the
    // length would give NaN.
    expect_point(fpt_scaled_unit({0, 0, 0}, 2), {0, 0, 0}, "zero vector");
    // The length of (0, 3, 4) is 5, so scaling to 10 doubles each coordinate.
    expect_point(fpt_scaled_unit({0, 3, 4}, 10), {0, 6, 8}, "scaled");
}

// The layout the buffer methods exchange with Ruby: three doubles in the machine's own byte order,
// 24 bytes without padding.
std::string buffer_bytes(const fpt& v) {
    const double xyz[3] = {v.x, v.y, v.z};
    return std::string(reinterpret_cast<const char*>(xyz), sizeof xyz);
}

// The buffer must hold at least 24 bytes; nothing here checks that.
fpt buffer_vector(VALUE buffer) {
    double xyz[3];
    memcpy(xyz, RSTRING_PTR(buffer), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

// The length is passed along because these buffers contain zero bytes, at which a C string would
// end.
VALUE bytes(const std::string& s) { return rb_str_new(s.data(), static_cast<long>(s.size())); }

// The class of the Ruby exception the call ended in; "" when it answered.
std::string raised_class(ruby_method_body body, std::vector<VALUE> argv, std::string* message = nullptr) {
    // rb_protect hands its callback a single VALUE, so the body and its arguments travel as a
    // pointer to this struct, which outlives the call.
    struct data {
        ruby_method_body body;
        std::vector<VALUE>* argv;
    } d{body, &argv};
    int state = 0;
    rb_protect(
        [](VALUE p) -> VALUE {
            auto* d = reinterpret_cast<data*>(p);
            // No argument count is passed: the vector must hold as many values as the body reads.
            return d->body(Qnil, d->argv->data());
        },
        reinterpret_cast<VALUE>(&d), &state);
    if (!state) return "";
    std::string name = rb_obj_classname(rb_errinfo());
    // Has to be read before the error is cleared on the next line.
    if (message) *message = zln::value_to_charp(rb_funcall(rb_errinfo(), rb_intern("message"), 0));
    rb_set_errinfo(Qnil);
    return name;
}

TEST(tool_set_methods, vectors_through_buffers) {
    // One buffer has exactly the 24 bytes needed and the other 32, so a longer one must be
    // accepted as well.
    VALUE in = bytes(std::string(24, '\0')), up = bytes(std::string(32, '\0'));
    // The same square corner as in the geometry test, so the same two vectors are expected.
    zln_test::method_call call = zln_test::call_method(
        dll_call_get_up_and_in_vectors,
        {bytes(buffer_bytes({1, 0, 0})), bytes(buffer_bytes({0, 0, 0})), bytes(buffer_bytes({0, 1, 0})), in, up});
    ASSERT_FALSE(call.raised);
    EXPECT_EQ(call.result, Qtrue);
    expect_point(buffer_vector(in), {-1, -1, 0}, "in");
    expect_point(buffer_vector(up), {0, 0, 1}, "up");

    VALUE out = bytes(std::string(24, '\0'));
    EXPECT_EQ(zln_test::call_method(dll_call_get_aim_parameters, {rb_str_new_cstr("z-"), out}).result, Qtrue);
    expect_point(buffer_vector(out), {0, 0, -1}, "z-");

    // Short, frozen and non-String buffers raise and nothing is written.
    const std::string untouched = buffer_bytes({7, 7, 7});
    VALUE frozen = rb_obj_freeze(bytes(untouched));
    VALUE p = bytes(buffer_bytes({1, 0, 0}));
    // Filled with sevens, so a partial write would show in the comparison at the end.
    VALUE out2 = bytes(untouched);
    struct row {
        const char* what;
        ruby_method_body body;
        std::vector<VALUE> argv;
        const char* error;
    } rows[] = {
        {"short word buffer", dll_call_get_aim_parameters, {rb_str_new_cstr("x+"), rb_str_new_cstr("short")}, "ArgumentError"},
        {"frozen", dll_call_get_aim_parameters, {rb_str_new_cstr("x+"), frozen}, "ArgumentError"},
        {"integer", dll_call_get_aim_parameters, {rb_str_new_cstr("x+"), INT2NUM(12)}, "ArgumentError"},
        {"short input", dll_call_get_up_and_in_vectors, {p, rb_str_new_cstr("short"), p, out2, out2}, "ArgumentError"},
        {"frozen output", dll_call_get_up_and_in_vectors, {p, p, p, out2, frozen}, "ArgumentError"},
        {"integer input", dll_call_get_up_and_in_vectors, {INT2NUM(12), p, p, out2, out2}, "ArgumentError"},
    };
    // In the row "frozen output" only the last buffer is at fault.
    for (row& r : rows) EXPECT_EQ(raised_class(r.body, r.argv), r.error) << r.what;
    EXPECT_EQ(std::string(RSTRING_PTR(frozen), 24), untouched);
    // The first output stayed as it was although only the second was frozen: both are checked
    // before either is written.
    EXPECT_EQ(std::string(RSTRING_PTR(out2), 24), untouched);
}

TEST(tool_set_methods, bezier_points_as_ruby_points) {
    // A Struct with these four readers is enough for the method; the curve need not be of a
    // particular class.
    VALUE curve = ruby(
        "Struct.new(:pt1, :pt2, :control1, :control2).new(Geom::Point3d.new(0, 0, 0), Geom::Point3d.new(3, 0, 0), "
        "Geom::Point3d.new(1, 1, 0), Geom::Point3d.new(2, 1, 0))");
    // The old entry shows that the array is emptied before it is filled: five points are expected,
    // not six.
    VALUE out = ruby("[:old]");
    EXPECT_EQ(zln_test::call_method(dll_call_get_bezier_pts, {curve, INT2NUM(4), out}).result, Qtrue);
    ASSERT_EQ(RARRAY_LEN(out), 5);
    expect_point(cl_ruby::value_to_fpt(rb_ary_entry(out, 2)), {1.5, 0.75, 0}, "middle");
    EXPECT_STREQ(rb_obj_classname(rb_ary_entry(out, 0)), "Geom::Point3d");

    zln_test::trace_capture traces;
    // A count of zero is no error to Ruby: the call answers true, leaves the array empty and only
    // traces the count.
    EXPECT_EQ(zln_test::call_method(dll_call_get_bezier_pts, {curve, INT2NUM(0), out}).result, Qtrue);
    EXPECT_EQ(RARRAY_LEN(out), 0);
    EXPECT_TRUE(traces.has_line("Bezier point count below 1: 0"));
}

// A count up to the limit samples; any count beyond it, however given, raises ArgumentError naming the
// limit and leaves out as it was (a count that would wrap round as an int included).
TEST(tool_set_methods, bezier_point_counts_beyond_the_limit_are_refused) {
    VALUE curve = ruby(
        "Struct.new(:pt1, :pt2, :control1, :control2).new(Geom::Point3d.new(0, 0, 0), Geom::Point3d.new(3, 0, 0), "
        "Geom::Point3d.new(1, 1, 0), Geom::Point3d.new(2, 1, 0))");
    // Counts are segments, so 100000 gives 100001 points. Fractions are cut only after the limit
    // is checked: 99_999.9 samples 99999 segments, while 100_000.5 is refused. 2**32 + 4 would be
    // 4 if cut to an int first. Negative counts, however large, give no points and no exception.
    const struct {
        const char* count;
        long points;  // -1: refused
    } rows[] = {
        {"100_000", 100001}, {"99_999.9", 100000}, {"'100000'", 100001}, {"100_001", -1},
        {"100_000.5", -1},   {"10**8", -1},       {"2**32 + 4", -1},     {"2**70", -1},
        {"1e9", -1},         {"'99999999999'", -1}, {"-2**70", 0},        {"-1e300", 0},
    };
    for (const auto& r : rows) {
        // A new array per row: a refused count must leave its one old entry, which is the length
        // of 1 expected below.
        VALUE out = ruby("[:old]");
        const std::string raised = raised_class(dll_call_get_bezier_pts, {curve, ruby(r.count), out});
        EXPECT_EQ(raised, r.points < 0 ? "ArgumentError" : "") << r.count;
        EXPECT_EQ(RARRAY_LEN(out), r.points < 0 ? 1 : r.points) << r.count;
    }
    std::string message;
    raised_class(dll_call_get_bezier_pts, {curve, ruby("10**8"), ruby("[]")}, &message);
    EXPECT_EQ(message, "the point count must be at most 100000: a curve uses no more segments");
}

TEST(tool_set_methods, observers_without_a_browser) {
    // Holds only while no earlier test in this process has created the browser; the expectations
    // below rest on that.
    ASSERT_FALSE(component_browser_was_created());
    ruby("ExtensionScripts.clear");
    EXPECT_EQ(zln_test::call_method(dll_call_redisplay_selection, {}).result, Qtrue);
    // Scripts run through rb_eval, which records itself too, so it is taken out before comparing.
    EXPECT_EQ(zln_test::ruby_text("(ExtensionScripts.calls.map(&:first) - [:rb_eval]).inspect"), "[]");
    EXPECT_EQ(zln_test::call_method(dll_call_reload_selection, {}).result, Qtrue);
    // The list still runs from the clear above: redisplaying added nothing, and reloading added
    // this one call.
    EXPECT_EQ(zln_test::ruby_text("(ExtensionScripts.calls.map(&:first) - [:rb_eval]).inspect"), "[:clear_place_adjacent_observers]");
    EXPECT_EQ(zln_test::call_method(dll_call_set_in_adjacent_place_command, {Qtrue}).result, Qtrue);
    EXPECT_EQ(zln_test::call_method(dll_call_define_shortcuts, {}).result, Qtrue);
}

TEST(tool_set_methods, window_queries_for_a_dialog_that_is_not_open) {
    zln_test::trace_capture traces;
    zln_test::method_call call =
        zln_test::call_method(dll_call_get_dialog_size, {rb_str_new_cstr("no_such"), rb_str_new_cstr("ctl")});
    ASSERT_FALSE(call.raised);
    // An unknown dialog gives the zero point and a reported error, not a Ruby exception.
    expect_point(cl_ruby::value_to_fpt(call.result), {0, 0, 0}, "size");
    EXPECT_EQ(std::count_if(traces.errors.begin(), traces.errors.end(),
                            [](const auto& error) { return error.second.find("Dialog not found") != std::string::npos; }),
              1);
    EXPECT_EQ(traces.error_kind("Dialog not found: no_such ctl"), 4);
    EXPECT_TRUE(traces.has_line("DIALOG SIZE: 0 0 "));
    traces.clear();
    call = zln_test::call_method(dll_call_get_dialog_size, {rb_str_new_cstr(""), rb_str_new_cstr("ctl")});
    expect_point(cl_ruby::value_to_fpt(call.result), {0, 0, 0}, "empty name");
    // error_kind gives -1 when no such error was recorded. An empty name is thus accepted
    // silently, and the traces were cleared above so that the earlier error does not count.
    EXPECT_EQ(traces.error_kind("Dialog not found"), -1);
}

// A modeless fixture dialog with an edit control, and the scripted user's mouse.
class window_query_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        auto made = make_dialog("tplan_query");
        // The control is added before the dialog opens, as its window is looked up after that.
        add(*made, 6, "name", {40, 5, 140, 17}, "Name:", 1);
        // Ownership moves into open; the fixture keeps a plain pointer.
        dialog = open(std::move(made));
        ASSERT_NE(dialog, nullptr);
        ::SetWindowPos(dialog->m_hWnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        control = control_of(*dialog, "name");
        ASSERT_NE(control, nullptr);
    }

    static void move_mouse(POINT to) {
        win::queue_mouse_move(to);
        // Queuing alone does not move the mouse; the action has to be performed before a query can
        // see the new position.
        ASSERT_TRUE(win::perform_next_action());
    }
    static POINT client_origin(HWND w) {
        POINT origin{0, 0};
        ::ClientToScreen(w, &origin);
        return origin;
    }
    static fpt query(ruby_method_body body, const char* dialog_name, const char* control_name) {
        zln_test::method_call call =
            zln_test::call_method(body, {rb_str_new_cstr(dialog_name), rb_str_new_cstr(control_name)});
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a point.
        EXPECT_FALSE(call.raised);
        return cl_ruby::value_to_fpt(call.result);
    }

    cl_dynamic_dialog* dialog = nullptr;
    HWND control = nullptr;
};

TEST_F(window_query_test, cursor_position_in_client_coordinates_of_the_dialog_or_its_control) {
    const POINT mouse{300, 260};
    move_mouse(mouse);
    const POINT of_dialog = client_origin(dialog->m_hWnd), of_control = client_origin(control);
    // If both origins had the same x, the rows could not tell an answer relative to the dialog
    // from one relative to the control.
    ASSERT_NE(of_dialog.x, of_control.x);
    struct row {
        const char* dialog;
        const char* control;
        POINT origin;  // of the coordinates answered
        const char* error;
    } rows[] = {
        {"tplan_query", "", of_dialog, nullptr},
        {"tplan_query", "name", of_control, nullptr},
        {"tplan_query", "nope", of_dialog, "Control not found: tplan_query nope"},
        {"no_such", "name", POINT{0, 0}, "Dialog not found: no_such name"},
        {"", "name", POINT{0, 0}, nullptr},
    };
    // An unknown control falls back to the dialog's coordinates and reports an error. An unknown
    // dialog gives screen coordinates, here (300, 260), also with an error, and an empty dialog
    // name gives the same without one.
    for (const row& r : rows) {
        traces.clear();
        const int x = mouse.x - r.origin.x, y = mouse.y - r.origin.y;
        expect_point(query(dll_call_get_cursor_position, r.dialog, r.control), {double(x), double(y), 0}, r.control);
        EXPECT_TRUE(traces.has_line("CURSOR POS: " + std::to_string(x) + " " + std::to_string(y) + " ")) << r.control;
        // Counts all errors, so a row without an expected one fails on whatever is reported.
        EXPECT_EQ(traces.errors.size(), r.error ? 1u : 0u) << r.dialog << " " << r.control;
        if (r.error) {
            EXPECT_EQ(traces.error_kind(r.error), 4);
        }
    }
}

TEST_F(window_query_test, dialog_size_includes_the_frame_and_a_control_gives_its_own) {
    RECT window{}, client{}, item{};
    ::GetWindowRect(dialog->m_hWnd, &window);
    ::GetClientRect(dialog->m_hWnd, &client);
    ::GetWindowRect(control, &item);
    const fpt size = query(dll_call_get_dialog_size, "tplan_query", "");
    expect_point(size, {double(window.right - window.left), double(window.bottom - window.top), 0}, "dialog");
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height
    // without the frame.
    EXPECT_GT(size.x, client.right);  // the frame's sides
    EXPECT_GT(size.y, client.bottom + 10);  // and its caption
    EXPECT_TRUE(traces.has_line("DIALOG SIZE: " + std::to_string(int(size.x)) + " " + std::to_string(int(size.y)) + " "));
    expect_point(query(dll_call_get_dialog_size, "tplan_query", "name"),
                 {double(item.right - item.left), double(item.bottom - item.top), 0}, "control");
}

TEST_F(window_query_test, cursor_colour_reads_the_window_under_the_mouse_or_the_desktop) {
    // Right of the host window, which covers the screen's top left 1600 x 1000.
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hbrBackground = ::CreateSolidBrush(RGB(255, 0, 0));
    wc.lpszClassName = "zln_red_test_window";
    ::RegisterClass(&wc);
    // Covers x from 1700 to 1799 and y from 100 to 179, clear of the host window, so the point
    // (1750, 140) below lies well inside it.
    HWND red = ::CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 1700, 100, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(red, nullptr);
    ::UpdateWindow(red);
    auto colour = [] { return NUM2LONG(zln_test::call_method(dll_call_get_cursor_color, {}).result); };
    move_mouse({1750, 140});
    // Pure red as a COLORREF, with red in the lowest byte.
    EXPECT_EQ(colour(), 0x0000FF);
    // Outside both the red window and the host window, so only the desktop's colour is left to
    // answer.
    move_mouse({1850, 1050});
    EXPECT_EQ(colour(), long(::GetSysColor(COLOR_DESKTOP)));
    // The host window, where it shows, gives what it was painted with.
    ::UpdateWindow(win::host_window());
    RECT host_client{};
    ::GetClientRect(win::host_window(), &host_client);
    const POINT host = client_origin(win::host_window());
    // Five pixels in from the bottom right corner, which is still inside the client area and not
    // on a frame.
    move_mouse({host.x + host_client.right - 5, host.y + host_client.bottom - 5});
    EXPECT_EQ(colour(), long(::GetSysColor(COLOR_APPWORKSPACE)));
    ::DestroyWindow(red);
    ::DeleteObject(wc.hbrBackground);
}

}  // namespace
}  // namespace zln
