// The Ruby methods of the extension's tools: curve points, corner and aiming vectors, and the component
// browser's place-adjacent command.
#include <cstring>
#include <string>
#include <vector>

#include "extension/tool_set/tool_geometry.h"
#include "zln/components/component_browser_link.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "platform/gfx/window_painting.h"
#include "platform/gfx/dc.h"
#include "platform/win/core/win_api.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_out_arguments.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

constexpr long vector_buffer_bytes = 3 * sizeof(double);

// A vector buffer is a String of at least 24 bytes; anything else raises ArgumentError (after the C++
// frames have unwound), before anything is written.
void check_vector_buffer(VALUE buffer, const char* role) {
    if (RB_TYPE_P(buffer, T_STRING) && RSTRING_LEN(buffer) >= vector_buffer_bytes) return;
    protect([&]() -> VALUE {
        rb_raise(rb_eArgError, "%s must be a String of at least 24 bytes", role);
        return Qnil;
    });
}

// The most segments a sampled curve is given. The polyline of n segments strays from a cubic curve by at
// most 3/4 of its control polygon's largest second difference over n squared, at most 1.5 times the
// polygon's size over n squared; SketchUp merges points closer than a thousandth of an inch. At 100,000
// segments a curve whose control points lie within 150 km already lies within that tolerance of its
// polyline, so more points only make edges the model cannot tell apart, each a Ruby point.
constexpr long max_bezier_segments = 100000;

// The segment count, as the Ruby integer conversion reads it; a count beyond the limit raises
// ArgumentError naming the limit. An Integer or Float is compared as it is, before it could wrap round as
// an int: one beyond the limit is refused, one below 1 counts as 0.
int bezier_point_count(VALUE count) {
    const bool numeric = RB_INTEGER_TYPE_P(count) || RB_FLOAT_TYPE_P(count);
    auto compares = [count](const char* comparison, long value) {
        return RTEST(protect([&] { return rb_funcall(count, rb_intern(comparison), 1, LONG2NUM(value)); }));
    };
    if (numeric && compares("<", 1)) return 0;
    const int n = numeric ? 0 : cl_ruby::value_to_int(count);
    if (numeric ? compares(">", max_bezier_segments) : n > max_bezier_segments)
        protect([&]() -> VALUE {
            rb_raise(rb_eArgError, "the point count must be at most %ld: a curve uses no more segments", max_bezier_segments);
            return Qnil;
        });
    return numeric ? cl_ruby::value_to_int(count) : n;
}

fpt read_vector_buffer(VALUE buffer, const char* role) {
    check_vector_buffer(buffer, role);
    double xyz[3];
    memcpy(xyz, RSTRING_PTR(buffer), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

// Checks that the output buffer can take a vector (a frozen one raises ArgumentError too), and makes its
// bytes its own; write it afterwards.
void prepare_output_buffer(VALUE buffer, const char* role) {
    check_string_to_fill(buffer, role, vector_buffer_bytes);
    protect([&]() -> VALUE {
        rb_str_modify(buffer);
        return Qnil;
    });
}

void write_vector_buffer(VALUE buffer, const fpt& v) {
    const double xyz[3] = {v.x, v.y, v.z};
    memcpy(RSTRING_PTR(buffer), xyz, sizeof xyz);
}

// The window of the named dialog, or of its named control; null when the dialog is not open. A missing
// dialog or control is traced (kind 4) under the method's traced name.
HWND find_query_window(const char* traced_name, const std::string& dialog_name, const std::string& control_name) {
    cl_dynamic_dialog* dialog = dialog_table().find_dialog(dialog_name);
    if (!dialog) {
        ZLN_TRACE(traced_name, 4, 0);
        trace("Dialog not found: %s %s", dialog_name, control_name);
        return nullptr;
    }
    if (control_name.empty()) return dialog->GetSafeHwnd();
    if (cl_dialog_item* control = dialog->get_control(control_name)) return control->GetSafeHwnd();
    ZLN_TRACE(traced_name, 4, 0);
    trace("Control not found: %s %s", dialog_name, control_name);
    return dialog->GetSafeHwnd();
}

}  // namespace

VALUE dll_call_get_cursor_color(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_get_cursor_color", {
        POINT position{};
        ::GetCursorPos(&position);
        HDC screen = ::GetDC(nullptr);
        const COLORREF color = ::GetPixel(screen, position.x, position.y);
        ::ReleaseDC(nullptr, screen);
        // CLR_INVALID reaches Ruby as -1, as Windows gives it.
        return INT2NUM(static_cast<int>(color));
    });
}

VALUE dll_call_get_cursor_position(VALUE, const VALUE* argv) {
    const char* traced_name = "Tarnplan_calls::dll_call_get_cursor_position";
    return ZLN_FRAMED(traced_name, {
        const std::string dialog_name = value_to_charp(argv[0]), control_name = value_to_charp(argv[1]);
        POINT position{};
        ::GetCursorPos(&position);
        if (!dialog_name.empty())
            if (HWND window = find_query_window(traced_name, dialog_name, control_name))
                ::ScreenToClient(window, &position);
        ZLN_TRACE(traced_name, 0, 0);
        trace("CURSOR POS: %d %d ", static_cast<int>(position.x), static_cast<int>(position.y));
        return fpt_to_ruby_point({double(position.x), double(position.y), 0});
    });
}

VALUE dll_call_get_dialog_size(VALUE, const VALUE* argv) {
    const char* traced_name = "Tarnplan_calls::dll_call_get_dialog_size";
    return ZLN_FRAMED(traced_name, {
        const std::string dialog_name = value_to_charp(argv[0]), control_name = value_to_charp(argv[1]);
        int width = 0, height = 0;
        if (!dialog_name.empty())
            if (HWND window = find_query_window(traced_name, dialog_name, control_name)) {
                RECT rect{};
                ::GetWindowRect(window, &rect);
                width = rect.right - rect.left;
                height = rect.bottom - rect.top;
            }
        ZLN_TRACE(traced_name, 0, 0);
        trace("DIALOG SIZE: %d %d ", width, height);
        return fpt_to_ruby_point({double(width), double(height), 0});
    });
}

VALUE dll_call_get_bezier_pts(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_get_bezier_pts", {
        check_array_to_fill(argv[2], "out");
        cl_bezier_curve_data curve;
        curve.pt1 = cl_ruby::value_to_fpt(cl_ruby::get_class_member(argv[0], "pt1"));
        curve.pt2 = cl_ruby::value_to_fpt(cl_ruby::get_class_member(argv[0], "pt2"));
        curve.control1 = cl_ruby::value_to_fpt(cl_ruby::get_class_member(argv[0], "control1"));
        curve.control2 = cl_ruby::value_to_fpt(cl_ruby::get_class_member(argv[0], "control2"));
        const int n = bezier_point_count(argv[1]);
        std::vector<fpt> points;
        curve.sample(n, points);
        VALUE out = argv[2];
        // The points are made first: out changes in one step, or not at all.
        VALUE made = protect([] { return rb_ary_new(); });
        if (n < 1) {
            ZLN_TRACE("Tarnplan_calls::dll_call_get_bezier_pts", 1, 0);
            trace("Bezier point count below 1: %d", n);
        } else {
            for (const fpt& point : points) {
                VALUE ruby_point = fpt_to_ruby_point(point);
                protect([&]() -> VALUE { return rb_ary_push(made, ruby_point); });
            }
        }
        protect([&]() -> VALUE { return rb_ary_replace(out, made); });
        RB_GC_GUARD(made);
        return Qtrue;
    });
}

VALUE dll_call_get_up_and_in_vectors(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_get_up_and_in_vectors", {
        const fpt p1 = read_vector_buffer(argv[0], "p1"), p2 = read_vector_buffer(argv[1], "p2");
        const fpt p3 = read_vector_buffer(argv[2], "p3");
        prepare_output_buffer(argv[3], "in_out");
        prepare_output_buffer(argv[4], "up_out");
        corner_vectors vectors = get_corner_vectors(p1, p2, p3, "Tarnplan_calls::dll_call_get_up_and_in_vectors");
        write_vector_buffer(argv[3], vectors.pswin);
        write_vector_buffer(argv[4], vectors.pswup);
        return Qtrue;
    });
}

VALUE dll_call_get_aim_parameters(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_get_aim_parameters", {
        const std::string word = value_to_charp(argv[0]);
        prepare_output_buffer(argv[1], "out");
        write_vector_buffer(argv[1], aim_vector(word));
        return Qtrue;
    });
}

VALUE dll_call_redisplay_selection(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_redisplay_selection", {
        if (component_browser_was_created()) run_rb_command("set_place_adjacent_observers");
        return Qtrue;
    });
}

VALUE dll_call_reload_selection(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_reload_selection", {
        if (!component_browser_was_created()) run_rb_command("clear_place_adjacent_observers");
        return Qtrue;
    });
}

VALUE dll_call_set_in_adjacent_place_command(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_set_in_adjacent_place_command", {
        const bool flag = value_to_bool(argv[0]);
        // A closed browser is gone: only the one whose window exists takes the flag.
        if (cl_skp_lib_select_dlg* browser = current_component_browser()) browser->in_place_adjacent_command = flag;
        return Qtrue;
    });
}

VALUE dll_call_define_shortcuts(VALUE, const VALUE*) { return Qtrue; }

}  // namespace zln
