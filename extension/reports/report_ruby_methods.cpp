// The Ruby methods around a report: the component-select browser, the report globals' presets, the
// selection list box of an open dialog, the client's texts, and the faces and edges of a component
// preview.
#include <string>

#include "extension/reports/preview_face.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/components/component_browser_link.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/selection_list_box.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The browser is kept by its window: the user can close it at any time, which ends its object.
HWND& component_browser_window() {
    // Returned by reference, so dll_call_select_component stores the new handle through it and
    // dll_call_display_component reads the same variable. It is null until a browser has been
    // opened.
    static HWND window = nullptr;
    return window;
}

// Dialog and item are looked up by name on each call, so no pointer is kept from one Ruby call to
// the next. A failed lookup or an unknown command is traced and answered with nil, which is also
// the normal answer of "init" and "set_check".
VALUE run_selection_list_box_command(const std::string& dialog_name, const std::string& sid,
                                     const std::string& command, int number, VALUE value) {
    const char* where = "Tarnplan_calls::dll_call_selection_list_box";
    cl_dynamic_dialog* dialog = dialog_table().find_dialog(dialog_name);
    if (!dialog) {
        ZLN_TRACE(where, 0, 0);
        trace("Dialog not found: %s %s", dialog_name, sid);
        return Qnil;
    }
    cl_dialog_item* item = dialog->get_control(sid);
    // The cast gives null for a null item too, so this one test covers both a missing control and
    // a control of another class.
    if (!dynamic_cast<dlg_selection_list_box*>(item)) {
        ZLN_TRACE(where, 0, 0);
        trace("Dialog item not found: %s %s", dialog_name, sid);
        return Qnil;
    }
    if (command == "init") {
        init_selection_list_box_control(dialog, item, "Attribute");
        return Qnil;
    }
    // For "set" the number is a flag, where any value but 0 means true, and the value is text. The
    // commands below pass the number on unchanged.
    if (command == "set") return int_to_value(item->set_selection_list_box_value(value_to_CString(value), number != 0));
    if (command == "get_count") return int_to_value(item->get_selection_list_box_count());
    if (command == "get_string") return CString_to_value(item->get_selection_list_box_text(number));
    if (command == "get_check") return bool_to_value(item->get_selection_list_box_check(number));
    if (command == "set_check") {
        item->set_selection_list_box_check(number, value_to_bool(value));
        return Qnil;
    }
    ZLN_TRACE(where, 0, 0);
    trace("Command not known: %s %s %s", command, dialog_name, sid);
    return Qnil;
}

// Reads three consecutive values from the given position; callers that receive two points pass
// argv + 3 for the second.
fpt point_from(const VALUE* argv) {
    return {value_to_double(argv[0]), value_to_double(argv[1]), value_to_double(argv[2])};
}

}  // namespace

// The one triangle being collected: dll_call_start_new_face resets its count,
// dll_call_add_vertex_and_normal fills it and dll_call_add_face draws it.
cl_preview_face& preview_face() {
    static cl_preview_face face;
    return face;
}

// Tints a face towards the highlight colour so that it still shows its own colour. Each channel
// moves a third of the way, in whole numbers: face (100, 200, 50) with highlight (255, 255, 0)
// gives 100 + 51, 200 + 18 and 50 - 16, so (151, 218, 34).
COLORREF marked_face_colour(COLORREF face, COLORREF highlight) {
    const int channels[3] = {GetRValue(face), GetGValue(face), GetBValue(face)};
    const int targets[3] = {GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
    // A light face takes the highlight unmixed. All three channels must be above 128; a single
    // channel of exactly 128 sends the face to the mixing below.
    if (channels[0] > 128 && channels[1] > 128 && channels[2] > 128) return highlight;
    int moved[3];
    // The division drops the remainder, so a channel less than 3 away from its target stays as it
    // is. The result lies between face and highlight and therefore stays within 0 to 255.
    for (int i = 0; i < 3; ++i) moved[i] = channels[i] + (targets[i] - channels[i]) / 3;
    return RGB(moved[0], moved[1], moved[2]);
}

// Component files are prepared before the window opens, and the title's macros are expanded only
// when there is a title. The handle is kept for dll_call_display_component. Ruby gets true even
// when no browser is available; only the trace tells the difference.
VALUE dll_call_select_component(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_select_component", {
        auto& hooks = get_component_browser_hooks();
        if (!hooks.open_browser) {
            ZLN_TRACE("Tarnplan_calls::dll_call_select_component", 1, 0);
            trace("Component browser not available");
            return Qtrue;
        }
        if (hooks.prepare_component_files) hooks.prepare_component_files();
        std::string title = get_global_String_value("szlreports_selection_title", 0, 0);
        if (!title.empty()) title = current_application().expand_application_macros(title);
        CWnd* parent = CWnd::FromHandle(get_skp_dll_app().get_sketchup_window());
        component_browser_window() = hooks.open_browser(parent, title);
        return Qtrue;
    });
}

// The tests run from left to right, so the hook is called only with a handle that still names a
// window. In the other cases nothing happens and the answer is true all the same.
VALUE dll_call_display_component(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_display_component", {
        HWND browser = component_browser_window();
        auto& hooks = get_component_browser_hooks();
        if (browser && ::IsWindow(browser) && hooks.enable_place_button) hooks.enable_place_button(browser);
        return Qtrue;
    });
}

VALUE dll_call_load_report_globals(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_load_report_globals", {
        preset_report_globals(0);
        return Qnil;
    });
}

// Takes five values: dialog name, item id, command, number and value. The last is handed on
// unconverted because its type depends on the command: text for "set", a yes/no value for
// "set_check".
VALUE dll_call_selection_list_box(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_selection_list_box", {
        return run_selection_list_box_command(value_to_CString(argv[0]), value_to_CString(argv[1]),
                                              value_to_CString(argv[2]), cl_ruby::value_to_int(argv[3]), argv[4]);
    });
}

// When the global flag is set, the edition record keeps its present texts. Otherwise all five are
// overwritten with whatever the globals hold, so the globals must be filled before this call.
VALUE dll_call_set_client(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_set_client", {
        if (global_variables().get_global_bool("btplan_is_qadro_5d", 1, 0)) return Qtrue;
        auto& edition = current_application();
        edition.display_name = get_global_String_value("tplan_project_title", 1, 0);
        edition.vendor = get_global_String_value("szlreports_author", 1, 0);
        edition.web_site = get_global_String_value("tplan_project_url", 1, 0);
        edition.support_subject = get_global_String_value("szlreports_support_email_name", 1, 0);
        edition.support_address = get_global_String_value("szlreports_support_email_address", 1, 0);
        return Qtrue;
    });
}

// Only the count goes back to 0. The old points stay in the arrays until new vertices overwrite
// them, and dll_call_add_face draws nothing until the count is 3 again.
VALUE dll_call_start_new_face(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_start_new_face", {
        preview_face().vertex_count = 0;
        return Qtrue;
    });
}

// Takes six numbers, the point and then its normal. Vertices after the third are dropped without a
// trace, so a larger polygon has to arrive as separate triangles, each begun with
// dll_call_start_new_face.
VALUE dll_call_add_vertex_and_normal(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_vertex_and_normal", {
        auto& face = preview_face();
        if (face.vertex_count < 3) {
            face.vertices[face.vertex_count] = point_from(argv);
            face.normals[face.vertex_count] = point_from(argv + 3);
            ++face.vertex_count;
        }
        return Qnil;
    });
}

// Draws only with exactly three vertices and a current preview view, yet answers true either way.
// The count is left at 3, so a second call without a new start draws the same triangle again.
VALUE dll_call_add_face(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_face", {
        COLORREF colour = value_to_COLORREF(argv[0]);
        const auto& face = preview_face();
        auto& hooks = get_component_browser_hooks();
        cl_component_preview_view* view = hooks.current_preview_view ? hooks.current_preview_view() : nullptr;
        if (face.vertex_count != 3 || !view) return Qtrue;
        if (view->is_marked_mode()) {
            // The option is read anew for each face, so a changed highlight colour applies from
            // the next face on.
            COLORREF highlight = get_rendering_option_int("HighlightColor", 0x00FFFF);
            view->add_marked_triangle(face.vertices, face.normals, marked_face_colour(colour, highlight), 0);
        } else {
            view->add_triangle(face.vertices, face.normals, colour, 0);
        }
        return Qtrue;
    });
}

// Takes six numbers, the two end points. An edge is complete in one call: it needs no start call
// and leaves the collected triangle untouched.
VALUE dll_call_add_edge(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_edge", {
        fpt from = point_from(argv);
        fpt to = point_from(argv + 3);
        auto& hooks = get_component_browser_hooks();
        cl_component_preview_view* view = hooks.current_preview_view ? hooks.current_preview_view() : nullptr;
        if (!view) return Qtrue;
        if (view->is_marked_mode()) view->add_marked_line(from, to, 0);
        else view->add_line(from, to, 0);
        return Qtrue;
    });
}

}  // namespace zln
