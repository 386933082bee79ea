// Paned dialogs: the collapsed and expanded heights measured from the pane markers, the lower controls of
// the page shown or hidden, the pane buttons and light-group labels; and the product tab sets.
#include "zln/dialog_runtime/tabs/paned_dialog.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
// After the image headers, whose platform:: names the image layer's namespace.
#include "platform/folders/known_folders.h"

namespace zln {
namespace {

// Sizes dialogs that switch between a collapsed and an expanded height, and decides which tabs an
// edition offers. A bool global named in the dialog's root item holds the pane state; it is only
// read here, so it must be set before show_paned_dlg is called. A dialog with a "subdlg" control
// is measured from the markers on its current tab page, whose lower controls are then shown or
// hidden; another dialog is measured from its own markers. The tab test at the end is separate and
// works through the edition globals in a fixed order.
constexpr int default_collapsed_height = 220;
constexpr int default_expanded_height = 500;
constexpr int marker_margin = 16;  // below a marker's bottom edge
constexpr int ok_button_margin = 14;

bool global_bool(const std::string& name) { return global_variables().get_global_bool(name, 0, 0); }

// The window's rectangle in its parent's client coordinates (screen coordinates for a top window).
RECT placed_rect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    // GetParent gives the owner for a pop-up window, but MoveWindow takes screen coordinates
    // there, so the parent is asked for only when the window is a child.
    HWND parent = (::GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr;
    if (parent) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::ScreenToClient(parent, &corners[0]);
        ::ScreenToClient(parent, &corners[1]);
        r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return r;
}

// Moves only the bottom edge: placed_rect gives the position in the coordinates that MoveWindow
// expects, so the top left corner and the width stay.
void set_height(HWND window, int height) {
    RECT r = placed_rect(window);
    ::MoveWindow(window, r.left, r.top, r.right - r.left, height, TRUE);
}

// A control that has no window yet counts as missing, so callers can use m_hWnd of the result
// without a further test.
cl_dialog_item* window_control(const cl_dynamic_dialog* dialog, const std::string& sid) {
    cl_dialog_item* item = dialog->get_control(sid);
    return item && item->m_hWnd ? item : nullptr;
}

// The control's bottom edge below the window's top edge, plus the margin.
int height_to(const cl_dialog_item* control, const RECT& window) {
    RECT r{};
    ::GetWindowRect(control->m_hWnd, &r);
    // Both rectangles are in screen coordinates and the window's includes its caption, so the
    // result can go straight to set_height. A window top of 100 and a marker bottom of 420 give
    // 420 - 100 + 16 = 336.
    return r.bottom - window.top + marker_margin;
}

// Measures the tabbed pane from the page's markers and the render button; the page, or null.
cl_dynamic_dialog* measure_tabbed_pane(cl_dynamic_dialog* dialog, cl_dialog_item* sub, const RECT& window,
                                       int& collapsed, int& expanded) {
    // What cannot be measured keeps the value passed in, so the caller must put defaults into both
    // heights first.
    auto* box = dynamic_cast<cl_tabs_box*>(sub);
    if (!box) return nullptr;
    cl_dynamic_dialog* page = box->find_tab_page(box->get_current_tab_name());
    if (!page) return nullptr;
    const char* render_sid = global_bool("bvyq_no_options_render_button") ? "close_dialog_button" : "green_render_button";
    cl_dialog_item* render = window_control(dialog, render_sid);
    if (cl_dialog_item* split = window_control(page, "pane_split")) {
        collapsed = height_to(split, window);
        // The render button belongs to the dialog and not to the page, so the larger height wins
        // and the button is not cut off: 336 for the marker and 390 for the button give 390.
        if (render) collapsed = std::max(collapsed, height_to(render, window));
    }
    if (cl_dialog_item* bottom = window_control(page, "pane_bottom")) {
        expanded = height_to(bottom, window);
        if (render) expanded = std::max(expanded, height_to(render, window));
    } else {
        // Sets the stored height at once. Without this, a call without reset would take the
        // maximum with an earlier page's height, and 700 would win over the default 500.
        dialog->pane_expanded_height = default_expanded_height;
    }
    return page;
}

void place_ok_button(cl_dynamic_dialog* dialog) {
    cl_dialog_item* ok = window_control(dialog, "OK_MOVEABLE");
    if (!ok) return;
    RECT window{}, button = placed_rect(ok->m_hWnd);
    ::GetWindowRect(dialog->m_hWnd, &window);
    // The window's bottom edge is known in screen coordinates, but the button is moved in the
    // dialog's client coordinates. Only its vertical place changes: a converted bottom of 480 and
    // a height of 24 put its top at 456.
    POINT bottom{0, window.bottom - ok_button_margin};
    ::ScreenToClient(dialog->m_hWnd, &bottom);
    int height = button.bottom - button.top;
    ::MoveWindow(ok->m_hWnd, button.left, bottom.y - height, button.right - button.left, height, TRUE);
}

void show_application_image(cl_dynamic_dialog* dialog, const char* sid, const char* image) {
    if (cl_image_box* box = dialog->get_image_box(sid)) box->set_image_from_application("comm", image);
}

// One row of the tab sets: the tab belongs to the renderer mode, is offered in low-end render mode, or
// belongs to the automatic room set.
struct tab_set_row {
    std::string_view name;
    bool renderer;
    bool low_end;
    bool room;
};

// Searched in order; the first row of a name decides, so the second "Camera" is never reached.
constexpr std::array<tab_set_row, 31> tab_set_table{{
    {"Render", 1, 1, 0},       {"Tone", 0, 0, 0},        {"Iray", 0, 0, 0},          {"Camera", 0, 0, 0},
    {"Render 2", 1, 1, 0},     {"Bgnd", 1, 1, 0},        {"Fgnd", 1, 0, 0},          {"Plants", 1, 1, 0},
    {"Fog/Haze", 1, 0, 0},     {"HDRi", 1, 1, 0},        {"Image", 1, 1, 0},         {"Lights", 1, 0, 0},
    {"More", 1, 0, 0},         {"Presets", 1, 1, 0},     {"Styles", 1, 1, 0},        {"Layers", 1, 0, 0},
    {"Sun", 1, 0, 0},          {"Sky", 1, 0, 0},         {"Special", 1, 0, 0},       {"Preset Rooms", 0, 0, 1},
    {"Custom Settings", 0, 0, 1}, {"Walls", 0, 0, 1},   {"Backgrounds", 0, 0, 1},   {"Create_Room", 0, 0, 0},
    {"Room_Debug", 0, 0, 1},   {"Table", 1, 1, 0},       {"Floor", 1, 1, 0},         {"Linear", 1, 0, 0},
    {"Camera", 1, 0, 0},       {"Beams", 1, 0, 0},       {"Wall", 1, 0, 0},
}};

// The match is exact and on the untranslated label. Null means that the label is not listed, which
// is_tab_in_edition takes as a tab without edition limits, "Tone" aside.
const tab_set_row* find_tab_set_row(const std::string& label) {
    for (const auto& row : tab_set_table)
        if (row.name == label) return &row;
    return nullptr;
}

bool is_one_of(const std::string& label, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), label) != names.end();
}

bool studio_program_exists() {
    std::string folder = platform::get_known_folder_path(platform::known_folder::program_files);
    return does_file_exist(folder + "/Vantorel Studio/DuDuzedeZaz.exe", "", true);
}

}  // namespace

void show_paned_dlg(cl_dynamic_dialog* dialog, bool reset) {
    if (!dialog || !dialog->m_hWnd) return;
    const std::string& pane_global = dialog->root_item.attributes.pane_dialog_global;
    if (pane_global.empty()) {
        ZLN_TRACE("show_paned_dlg", 4, 0);
        trace("pane_dialog_global not set for dialog: %s", dialog->dialog_name);
        return;
    }
    const bool expanded = global_bool(pane_global);
    RECT window{};
    ::GetWindowRect(dialog->m_hWnd, &window);
    if (cl_dialog_item* sub = dialog->get_control("subdlg")) {
        // These defaults stand when the control is not a tabs box, has no current page or the page
        // lacks a marker.
        int collapsed_height = default_collapsed_height, expanded_height = default_expanded_height;
        cl_dynamic_dialog* page = measure_tabbed_pane(dialog, sub, window, collapsed_height, expanded_height);
        if (reset) {
            dialog->pane_collapsed_height = collapsed_height;
            dialog->pane_expanded_height = expanded_height;
        } else {
            // Without reset, a smaller measurement does not shrink the dialog when the tab
            // changes: a stored 420 and a measured 380 stay at 420.
            dialog->pane_collapsed_height = std::max(dialog->pane_collapsed_height, collapsed_height);
            dialog->pane_expanded_height = std::max(dialog->pane_expanded_height, expanded_height);
        }
        set_height(dialog->m_hWnd, expanded ? dialog->pane_expanded_height : dialog->pane_collapsed_height);
        // The page stretches itself to its parent window's height, so this call must follow the
        // resizing of the dialog.
        if (page) show_paned_tab_items(page);
    } else {
        cl_dialog_item* split = window_control(dialog, "pane_split");
        cl_dialog_item* bottom = window_control(dialog, "pane_bottom");
        // Both markers are required although one call uses only one of them, so a dialog that
        // could be switched in one direction only is left alone.
        if (!split || !bottom) {
            ZLN_TRACE("show_paned_dlg", 0, 0);
            trace("Cannot resize this pane dialog.");
            return;
        }
        // Nothing is stored on this path: the height is measured anew on each call, and reset
        // makes no difference.
        set_height(dialog->m_hWnd, height_to(expanded ? bottom : split, window));
    }
    // Comes last because the button hangs on the dialog's new bottom edge.
    place_ok_button(dialog);
}

void show_paned_tab_items(cl_dynamic_dialog* page) {
    if (!page || !page->m_hWnd) return;
    const std::string& pane_global = page->root_item.attributes.pane_dialog_global;
    if (pane_global.empty()) {
        ZLN_TRACE("show_paned_tab_items", 4, 0);
        trace("pane_dialog_global not set for sub_dialog: %s", page->dialog_name);
        return;
    }
    const bool expanded = global_bool(pane_global);
    auto is_hiding_item = [page](HWND child) {
        for (const auto& item : page->items)
            if (item && !item->bskip && item->m_hWnd == child && item->attributes.do_hide) return true;
        return false;
    };
    bool from_here = false;
    for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Once the first child of a do_hide item is met, it and all siblings after it in window
        // order are switched, whether or not their own items have do_hide. With children A, B and
        // C and the mark on B, A is left alone while B and C change. The order of the controls
        // therefore decides what the pane hides.
        from_here = from_here || is_hiding_item(child);
        if (from_here) ::ShowWindow(child, expanded ? SW_SHOW : SW_HIDE);
    }
    if (HWND parent = ::GetParent(page->m_hWnd)) {
        RECT parent_window{};
        ::GetWindowRect(parent, &parent_window);
        set_height(page->m_hWnd, parent_window.bottom - parent_window.top);
    }
    cl_dynamic_dialog* owner = page->get_parent_dialog();
    if (!owner) return;
    cl_image_box* image = owner->get_image_box("current_tab_image");
    auto* box = dynamic_cast<cl_tabs_box*>(owner->get_control("subdlg"));
    if (!image || !box) return;
    const cl_tab_entry* entry = box->selected_entry();
    if (!entry) box->get_current_tab_name();  // throws: no valid selection
    else image->set_image_from_application("lumetra", entry->image);
}

void update_pane_buttons(cl_dynamic_dialog* dialog) {
    if (!dialog) return;
    // A dialog without a pane global has no pane to size: its global is not looked up.
    const std::string& pane_global = dialog->root_item.attributes.pane_dialog_global;
    const bool pane_large = !pane_global.empty() && global_bool(pane_global);
    show_application_image(dialog, "toggle_pane_size_button", pane_large ? "remove_pane.png" : "add_pane.png");
    show_application_image(dialog, "tack_button", global_bool("btack_options_dialog") ? "tack.png" : "hide.png");
}

void update_light_group_labels(cl_dynamic_dialog* page) {
    if (!page || (page->dialog_name != "lumetra_lights_tab" && page->dialog_name != "lumetra_presets_tab")) return;
    const bool path_tracer = global_variables().get_global_int("ilu_render_engine", 0, 0) == 1;
    // A group that the page does not have is skipped, so both labels can be tried on either page.
    auto label = [page](const char* sid, const char* text) {
        if (cl_dialog_item* group = window_control(page, sid)) group->SetWindowText(translate_text(text).c_str());
    };
    label("light_balance_group", path_tracer ? "Light Balance - Not Avail. for Path Tracer engine" : "Light Balance");
    label("ambient_light_group", path_tracer ? "Ambient Light - Not Applicable for Path Tracer" : "Ambient Light");
}

bool is_tab_in_edition(const std::string& label) {
    const tab_set_row* row = find_tab_set_row(label);
    const bool renderer_mode = global_bool("blu_lumetra_vyq_mode");
    global_bool("bcd_is_cindra_batch");
    global_variables().set_global_bool("bcd_is_cindra_batch", false, 0);
    const bool pennarix = global_bool("bvyq_is_pennarix");
    const bool acad_oem = global_bool("bvyq_is_acad_oem");
    const bool low_end = global_bool("blu_lowend_render_mode");
    // Runs for whatever label is asked about, before any test, so the global can be set even when
    // the answer is false. The file check stands last in the condition, so the disk is read only
    // in renderer mode without low-end rendering.
    if (renderer_mode && !low_end && studio_program_exists()) global_variables().set_global_bool("blu_show_ovstudio", true, 0);
    const bool auto_room = global_bool("blu_load_auto_room_tab");
    const bool room_mode = auto_room || pennarix;

    if (label == "Tone") return false;
    // An unlisted label is accepted here, before the edition tests, which need a row.
    if (!row) return true;
    if (!room_mode && row->room) return false;
    // Room mode leaves "Render", "Create_Room" and the room rows, unless the global for showing
    // all tabs is set.
    if (room_mode && !global_bool("blu_auto_room_show_all_tabs") && label != "Render" && label != "Create_Room" && !row->room)
        return false;
    if (global_bool("bvyq_is_quarnel") && is_one_of(label, {"Plants", "Fog/Haze", "Special"})) return false;
    if (global_bool("bvyq_is_fennow") && is_one_of(label, {"Plants", "Fog/Haze", "Special"})) return false;
    if (global_bool("blu_is_ovstudio") && is_one_of(label, {"Plants", "Styles", "Fog/Haze", "Special"})) return false;
    // "Iray" has no renderer mark and is refused here, as is "Camera", whose first row decides.
    // Room mode skips this test.
    if (renderer_mode && !room_mode && !row->renderer) return false;
    if (label == "Camera" && acad_oem) return false;
    // Room mode can come from the other global alone; "Create_Room" has passed the room test by
    // then and is refused here unless the automatic room tab is on.
    if (label == "Create_Room" && !auto_room) return false;
    if (label == "Room_Debug" && !global_bool("blu_show_room_debug_tab")) return false;
    // "Sun" passes the renderer test but has no low-end mark, so low-end rendering drops it; room
    // mode ignores that column.
    if (!room_mode && low_end && !row->low_end) return false;
    return true;
}


}  // namespace zln
