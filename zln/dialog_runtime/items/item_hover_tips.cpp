// Mouse tracking and help tips of dialog items and their labels: a resting mouse or a right click shows
// the item's help text in the dialog's tip window; leaving the control hides it.
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "platform/win/core/help_info.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// Finds the help text for an item and shows it in the one tip window its dialog holds. Mouse moves
// ask Windows for hover and leave notices; a hover or a right click leads to show_hover_tip, which
// takes the text from the item, its parents, the dialog's root item or the colour, in that order,
// and reports whether a tip was shown. A label shows no tip itself: its right click becomes a
// WM_HELP message, and its leave notice hides the dialog's tip.
constexpr DWORD hover_time_ms = 250;

// Asks for the notices once; the answer is kept and never cleared.
void track_once(HWND hwnd, int& tracking) {
    if (tracking) return;
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, hwnd, hover_time_ms};
    // A failed request leaves 0, so the next mouse move tries again.
    tracking = ::TrackMouseEvent(&request) ? 1 : 0;
}

cl_dynamic_dialog* dialog_of(CWnd* window) {
    if (!window || !window->m_hWnd) return nullptr;
    // Only windows that already have a lasting object are found, and the cast gives null when the
    // parent is not a dynamic dialog.
    return dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(::GetParent(window->m_hWnd)));
}

void hide_dialog_tip(cl_dynamic_dialog* dialog) {
    if (dialog && dialog->tip_window) dialog->tip_window->hide_tip();
}

// The help text of the item or of its nearest parent that has one; false when a parent forbids help.
bool find_help_text(const cl_dialog_item& item, std::string& text) {
    text = item.attributes.help_text;
    for (const cl_dialog_item* up = item.parent; text.empty() && up; up = up->parent) {
        // A parent's ban is tested before its text, and only while no text has been found: a
        // parent with text ends the search before a ban further up is seen.
        if (up->attributes.nohelp) return false;
        text = up->attributes.help_text;
    }
    return true;
}

}  // namespace

void cl_dialog_item::start_mouse_tracking() { track_once(m_hWnd, tracking); }

void cl_dialog_item::OnMouseMove(UINT flags, CPoint point) {
    start_mouse_tracking();
    CWnd::OnMouseMove(flags, point);
}

void cl_dialog_item::OnMouseHover(UINT, CPoint) {
    hover = 1;
    show_hover_tip();
}

void cl_dialog_item::OnMouseLeave() {
    hover = 0;
    hide_dialog_tip(dialog_of(this));
}

void cl_dialog_item::OnRButtonUp(UINT flags, CPoint point) {
    cl_dialog_item* target = this;
    cl_dynamic_dialog* dialog = dialog_of(this);
    // With help_next set, the right click shows the tip of the item that follows in the dialog;
    // the last item, or an empty slot after it, falls back to this one.
    if (attributes.help_next && dialog && index >= 0 && index + 1 < static_cast<int>(dialog->items.size()) &&
        dialog->items[index + 1])
        target = dialog->items[index + 1].get();
    // Without a tip, the click gets its default handling.
    if (!target->show_hover_tip()) CWnd::OnRButtonUp(flags, point);
}

bool cl_dialog_item::show_hover_tip() {
    const cl_dcl_data& a = attributes;
    if (a.nohelp) return false;
    std::string text;
    if (!find_help_text(*this, text)) return false;
    cl_dynamic_dialog* dialog = dialog_of(this);
    // The dialog's own help, and after it the colour values, stand in only when the item has
    // neither text nor help label.
    if (text.empty() && a.help_label.empty()) {
        if (dialog) text = dialog->root_item.attributes.help_text;
        if (text.empty() && (control_type == 2 || control_type == 23)) {
            int r = GetRValue(item_color), g = GetGValue(item_color), b = GetBValue(item_color);
            // A swatch captioned "Red" gives "Red, RGB(255, 0, 0)"; without a caption, just the
            // numbers.
            text = !caption.empty() ? format("%s, RGB(%d, %d, %d)", caption, r, g, b) : format("RGB(%d, %d, %d)", r, g, b);
        }
    }
    text = current_application().expand_application_macros(text);
    std::string title = a.help_label;
    if (title.empty()) {
        title = a.label;
        if (dialog && dialog->dialog_name.find("_material_presets") != std::string::npos) replace_in_text(title, "\\n", "");
    }
    // Title "Width" and text "Of the wall" become "Width  --   Of the wall"; either one may stand
    // alone.
    if (!title.empty()) text = text.empty() ? title : title + "  --   " + text;
    text = trim_blanks(text);
    if (text.empty() || !dialog) return false;
    // The padding goes on after the trim, which would remove it, and after the empty test, which
    // it would defeat.
    text = "   " + text + "    ";
    // The help texts hold a backslash and an n as two characters; each pair becomes a line break
    // with the same side padding.
    replace_in_text(text, "\\n", "   \r\n   ");
    if (!dialog->tip_window) return false;
    POINT at{};
    ::GetCursorPos(&at);
    // The cursor comes in screen coordinates, while the tip is placed in the dialog's client area.
    dialog->ScreenToClient(&at);
    dialog->tip_window->show_tip(text, CPoint(at.x, at.y));
    return true;
}

void cl_dlg_label::OnRButtonUp(UINT flags, CPoint point) {
    HELPINFO request{};
    request.cbSize = sizeof(HELPINFO);
    POINT at{point.x, point.y};
    ClientToScreen(&at);
    // WM_HELP carries the mouse position in screen coordinates, hence the conversion above.
    request.MousePos = at;
    if (!SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&request))) CStatic::OnRButtonUp(flags, point);
}

void cl_dlg_label::OnMouseMove(UINT flags, CPoint point) {
    track_once(m_hWnd, tracking);
    CStatic::OnMouseMove(flags, point);
}

// Records the state only; resting on a label brings up no tip.
void cl_dlg_label::OnMouseHover(UINT, CPoint) { hover = 1; }

void cl_dlg_label::OnMouseLeave() {
    hover = 0;
    hide_dialog_tip(dialog_of(this));
}

}  // namespace zln
