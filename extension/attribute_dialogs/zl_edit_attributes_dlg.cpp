// The Edit Attributes window: template, placement, layout of the pane and its scroll bars, scrolling,
// and the buttons.
#include "extension/attribute_dialogs/zl_edit_attributes_dlg.h"

#include <algorithm>

#include "extension/attribute_dialogs/attribute_dialog_files.h"
#include "extension/attribute_dialogs/attribute_mapping.h"
#include "extension/attribute_dialogs/attribute_windows.h"
#include "extension/attribute_dialogs/report_format_dlg.h"
#include "platform/gfx/afx_gdi.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/afx/menus.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/resources.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Shows a generated dialog as a child window inside a pane that scrolls, and keeps the outer
// window's placement in the registry. Opening loads the child and records where its controls
// stood; then layout, scroll set-up and pane positioning run in that order, since each reads what
// the one before it set. Resizing repeats the three steps, while a scroll request only changes one
// bar's position and moves the child. The flag position_saving holds back storing and resize
// handling until opening has got far enough. OK reads the child's values before the window ends.
win::dialog_template edit_attributes_form() {
    win::dialog_template t;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
              WS_MAXIMIZEBOX;
    t.ex_style = WS_EX_APPWINDOW;
    t.title = "Edit  Attributes";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 213, t.cy = 341;
    t.items = {
        win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 102, 322, 50, 14),
        win::child_item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 156, 322, 50, 14),
        win::child_item(WC_BUTTON, "Add Attribute", edit_attributes_add_id, BS_PUSHBUTTON | WS_TABSTOP, 4, 304, 60, 14),
        win::child_item(WC_STATIC, "", edit_attributes_frame_id, SS_SUNKEN, 0, 0, 203, 306),
        win::child_item(WC_SCROLLBAR, "", edit_attributes_hscroll_id, SBS_HORZ, 0, 308, 203, 10),
        win::child_item(WC_SCROLLBAR, "", edit_attributes_vscroll_id, SBS_VERT, 203, 0, 10, 306),
        win::child_item(WC_BUTTON, "Map Attributes", edit_attributes_map_id, BS_PUSHBUTTON | WS_TABSTOP, 4, 322, 56, 14),
        win::child_item(WC_BUTTON, "Clear", edit_attributes_clear_id, BS_PUSHBUTTON | WS_TABSTOP, 64, 322, 34, 14),
    };
    return t;
}

// The comma operator drops the void result and leaves true, so initialising this constant is what
// runs the registration while the library loads.
[[maybe_unused]] const bool resources_registered = (register_edit_attributes_resources(), true);

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// A control that is not in the window is skipped, so the layout can name ids without checking them
// first.
void move_child(HWND dialog, int id, int x, int y, int width, int height) {
    if (HWND child = ::GetDlgItem(dialog, id)) ::MoveWindow(child, x, y, width, height, TRUE);
}

// The mask picks which of the fields filled below take effect: set-up sends range, page and
// position, while a scroll step sends SIF_POS alone and leaves the other two as they were.
void set_bar(HWND dialog, int id, const edit_pane_scroll& bar, UINT mask) {
    HWND child = ::GetDlgItem(dialog, id);
    if (!child) return;
    SCROLLINFO info;
    info.fMask = mask;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = static_cast<UINT>(bar.page);
    info.nPos = bar.position;
    ::SetScrollInfo(child, SB_CTL, &info, TRUE);
}

}  // namespace

void register_edit_attributes_resources() {
    win::register_dialog_resource(edit_attributes_template, edit_attributes_form());
}

// Positions are per cent of the content. A pane of 300 over content of 400 gives page 75, so
// positions run from 0 to 25, and offset(400) at 25 is 100, exactly the part that does not fit.
// The early return also guards the division, and leaves the earlier state in place.
void edit_pane_scroll::set_up(int pane_extent, int content_extent) {
    if (content_extent <= 0) return;
    // Each set-up starts again at the top or left, so resizing the window loses the scroll
    // position.
    position = 0;
    maximum = 100;
    // Multiplied first: pane / content is 0 whenever the content is the larger, which would never scroll.
    page = std::min(100, pane_extent * 100 / content_extent);
}

bool edit_pane_scroll::requested_position(UINT code, int thumb, int& requested) const {
    switch (code) {
        case SB_LINEUP: requested = position - 1; break;
        case SB_LINEDOWN: requested = position + 1; break;
        case SB_PAGEUP: requested = position - 10; break;
        case SB_PAGEDOWN: requested = position + 10; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: requested = thumb; break;
        case SB_TOP:
        case SB_BOTTOM:
        // SB_ENDSCROLL is a known code that asks for no movement: it answers true with the present
        // position, and scroll() then finds nothing to change.
        case SB_ENDSCROLL: requested = position; break;
        default: return false;
    }
    // With page 75, position 23 and a page down ask for 33 and get 25. The inner max keeps the
    // upper bound from dropping below 0, which std::clamp does not allow.
    requested = std::clamp(requested, 0, std::max(0, maximum - page));
    return true;
}

cl_zl_edit_attributes_dlg::cl_zl_edit_attributes_dlg(CWnd* parent) : CDialog(edit_attributes_template, parent) {}

cl_zl_edit_attributes_dlg::~cl_zl_edit_attributes_dlg() {
    // This body runs before the members are destroyed, so the child window goes while the holder
    // still has its object.
    if (cl_dynamic_dialog* embedded = embedded_dialog.get())
        if (embedded->m_hWnd) embedded->DestroyWindow();
}

const message_map* cl_zl_edit_attributes_dlg::GetMessageMap() const {
    // Built on the first call and kept, so the returned pointer stays valid; messages not listed
    // here go on to the map of CDialog.
    static const message_map map{CDialog::GetMessageMap(), {
        on_control(BN_CLICKED, edit_attributes_map_id, &cl_zl_edit_attributes_dlg::OnBnClickedMapAttributes),
        on_control(BN_CLICKED, edit_attributes_clear_id, &cl_zl_edit_attributes_dlg::OnBnClickedClear),
        on_control(BN_CLICKED, edit_attributes_add_id, &cl_zl_edit_attributes_dlg::OnBnClickedAddAttribute),
    }};
    return &map;
}

BOOL cl_zl_edit_attributes_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Comes before position_saving is set, so the move and size messages it causes neither store a
    // placement nor start a layout.
    restore_position();
    ShowWindow(SW_SHOW);
    if (CMenu* system_menu = GetSystemMenu(*this, FALSE)) {
        system_menu->AppendMenu(MF_SEPARATOR);
        system_menu->AppendMenu(MF_STRING, show_model_attributes_command, "Show Model Attributes");
    }
    if (::GetDlgItem(m_hWnd, edit_attributes_frame_id)) {
        // The description is modeless with a fixed place, so under this window it is made as its child.
        dlg_load_result loaded = dlg_load_dialog_or_sub(edit_attributes_dialog_name, this, "", 0, 0, true);
        // If loading fails the window still opens, with an empty pane: the content extents stay 0
        // and natural_rows stays empty, which the later steps check for.
        if (loaded.dialog && loaded.dialog->m_hWnd) {
            embedded_dialog = cl_dialog_holder(loaded.dialog);
            RECT r{};
            ::GetWindowRect(loaded.dialog->m_hWnd, &r);
            ::MoveWindow(loaded.dialog->m_hWnd, 0, 0, width_of(r), height_of(r), TRUE);
            // The child's size as loaded. The height is kept from here on, while fit_rows_to_width
            // replaces the width whenever there are recorded rows.
            content_width = width_of(r);
            content_height = height_of(r);
            for (HWND c = ::GetWindow(loaded.dialog->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                RECT placed{};
                ::GetWindowRect(c, &placed);
                ::MapWindowPoints(nullptr, loaded.dialog->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
                // Stored in the child's client coordinates, which is what MoveWindow takes for its
                // controls. Every later fit starts from these rectangles and not from the current
                // ones, so boxes narrowed in a small window regain their width in a larger one.
                natural_rows.emplace_back(c, placed);
            }
        }
    }
    // Set only now, with the child loaded and measured. From here on OnSize lays out, and moves
    // and layouts are stored; set_up_scrolling below also returns at once without it.
    position_saving = true;
    layout_controls();
    set_up_scrolling();
    position_pane();
    return TRUE;
}

void cl_zl_edit_attributes_dlg::restore_position() {
    restore_placement_from_registry(this, edit_attributes_registry_key, 0);
}

void cl_zl_edit_attributes_dlg::store_position() {
    // A minimised window reports a placeholder position off the screen, which must not replace the
    // stored one.
    if (position_saving && m_hWnd && !IsIconic()) save_placement_to_registry(this, edit_attributes_registry_key);
}

void cl_zl_edit_attributes_dlg::layout_controls() {
    RECT ok = get_child_rect_in_client(m_hWnd, IDOK);
    RECT cancel = get_child_rect_in_client(m_hWnd, IDCANCEL);
    // Without a measurable OK button there is no row height to build on, so nothing is moved.
    if (height_of(ok) == 0) return;
    RECT client{};
    GetClientRect(&client);
    const int cw = client.right, ch = client.bottom;
    const int button_top = ch - height_of(ok) - 4;
    // A client width of 400 puts Cancel at 320 to 388, 12 from the edge, and OK at 248 to 316, a
    // gap of 4.
    const int cancel_x = cw - 68 - 12;
    move_child(m_hWnd, IDCANCEL, cancel_x, button_top, 68, height_of(cancel));
    move_child(m_hWnd, IDOK, cancel_x - 72, button_top, 68, height_of(ok));
    const int c = width_of(get_child_rect_in_client(m_hWnd, edit_attributes_vscroll_id));
    // The rows are laid out beside the vertical bar, inside the pane's own frame (its client is narrower
    // than its window); the horizontal bar shows only for content that is still wider.
    int pane_frame = 0;
    if (embedded_dialog && embedded_dialog->m_hWnd) {
        RECT outer{}, inner{};
        ::GetWindowRect(embedded_dialog->m_hWnd, &outer);
        ::GetClientRect(embedded_dialog->m_hWnd, &inner);
        pane_frame = width_of(outer) - width_of(inner);
    }
    // Must come before the test below, because it recalculates content_width from the fitted rows.
    fit_rows_to_width(cw - c - pane_frame);
    const bool wide = content_width > cw - c;
    if (HWND bar = ::GetDlgItem(m_hWnd, edit_attributes_hscroll_id)) ::ShowWindow(bar, wide ? SW_SHOWNA : SW_HIDE);
    // A hidden horizontal bar counts as height 0, so the frame and the vertical bar reach down
    // into its place.
    const int d = wide ? height_of(get_child_rect_in_client(m_hWnd, edit_attributes_hscroll_id)) : 0;
    if (wide) move_child(m_hWnd, edit_attributes_hscroll_id, 0, button_top - d - 4, cw - c, d);
    move_child(m_hWnd, edit_attributes_vscroll_id, cw - c, 0, c, button_top - d - 4);
    // Right and bottom serve as width and height here, which is the same thing while left and top
    // are 0.
    frame_placement = {0, 0, cw - c, button_top - d - 2};
    move_child(m_hWnd, edit_attributes_frame_id, 0, 0, frame_placement.right, frame_placement.bottom);
    if (HWND add = ::GetDlgItem(m_hWnd, edit_attributes_add_id)) ::ShowWindow(add, SW_HIDE);
    RECT map = get_child_rect_in_client(m_hWnd, edit_attributes_map_id);
    RECT clear = get_child_rect_in_client(m_hWnd, edit_attributes_clear_id);
    move_child(m_hWnd, edit_attributes_map_id, 4, button_top, width_of(map), height_of(map));
    // Clear starts 8 after Map Attributes: with a width of 80 that button spans 4 to 84 and Clear
    // begins at 92.
    move_child(m_hWnd, edit_attributes_clear_id, width_of(map) + 12, button_top, width_of(clear), height_of(clear));
    store_position();
}

void cl_zl_edit_attributes_dlg::fit_rows_to_width(int width) {
    // With no recorded rows content_width keeps its earlier value.
    if (natural_rows.empty()) return;
    constexpr int margin = 4, narrowest_box = 24;
    int widest = 0;
    for (const auto& [control, placed] : natural_rows) {
        // Windows destroyed since they were recorded are passed over. If none is left the content
        // width becomes 0, and set_up_scrolling then skips the horizontal bar.
        if (!::IsWindow(control)) continue;
        RECT r = placed;
        // A box is cut only if it sticks out and at least 24 of it would remain. At width 200 the
        // limit is 196: a box from 50 to 220 ends at 196, but one from 180 to 220 would keep just
        // 16, so it stays whole, content_width becomes at least 224 and the horizontal bar can
        // appear.
        if (r.right > width - margin && width - margin - r.left >= narrowest_box) r.right = width - margin;
        ::MoveWindow(control, r.left, r.top, width_of(r), height_of(r), TRUE);
        widest = std::max<int>(widest, r.right + margin);
    }
    content_width = widest;
}

void cl_zl_edit_attributes_dlg::set_up_scrolling() {
    if (!position_saving) return;
    // Read back from the frame control, so the layout must have moved it first.
    pane = get_child_rect_in_client(m_hWnd, edit_attributes_frame_id);
    pane_width = width_of(pane);
    pane_height = height_of(pane);
    if (content_height > 0) {
        vertical.set_up(pane_height, content_height);
        set_bar(m_hWnd, edit_attributes_vscroll_id, vertical, SIF_RANGE | SIF_PAGE | SIF_POS);
    }
    if (content_width > 0) {
        horizontal.set_up(pane_width, content_width);
        set_bar(m_hWnd, edit_attributes_hscroll_id, horizontal, SIF_RANGE | SIF_PAGE | SIF_POS);
    }
}

void cl_zl_edit_attributes_dlg::position_pane() {
    cl_dynamic_dialog* embedded = embedded_dialog.get();
    if (!embedded || !embedded->m_hWnd) return;
    // Scrolling moves the whole child window up and left, behind the parent's edge. With the pane
    // at 0 to 300, content height 400 and vertical position 25, y is -100 and the height passed is
    // 400, so the lower edge still meets the pane's bottom.
    const int x = pane.left - horizontal.offset(content_width);
    const int y = pane.top - vertical.offset(content_height);
    // Above the frame, which lies under it and would otherwise be drawn over it.
    ::SetWindowPos(embedded->m_hWnd, HWND_TOP, x, y, pane.right - x, pane.bottom - y, SWP_SHOWWINDOW);
}

void cl_zl_edit_attributes_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Size messages also arrive while the window is being created and restored, before there is
    // anything to lay out.
    if (!position_saving) return;
    invalidate_size_grip_19(this);
    layout_controls();
    set_up_scrolling();
    position_pane();
}

void cl_zl_edit_attributes_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    store_position();
}

BOOL cl_zl_edit_attributes_dlg::OnEraseBkgnd(CDC* dc) { return erase_with_size_grip(this, dc); }

void cl_zl_edit_attributes_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Windows uses the low four bits of a system command id itself, so they are masked off before
    // comparing. The command's value 112 is 0x70, has those bits clear and so survives the mask; a
    // new command here needs the same property.
    if ((id & 0xFFF0) == show_model_attributes_command) {
        show_model_attributes(this);
        return;
    }
    CDialog::OnSysCommand(id, lparam);
}

void cl_zl_edit_attributes_dlg::scroll(edit_pane_scroll& bar, int bar_id, UINT code, UINT thumb) {
    int requested = 0;
    // An unchanged position stops here, so pushing against either end of the bar does not move or
    // redraw the pane.
    if (!bar.requested_position(code, static_cast<int>(thumb), requested) || requested == bar.position) return;
    bar.position = requested;
    set_bar(m_hWnd, bar_id, bar, SIF_POS);
    position_pane();
}

void cl_zl_edit_attributes_dlg::OnHScroll(UINT code, UINT position, CWnd* scroll_bar) {
    int ignored = 0;
    // Called only to learn whether the code is known, so that an unknown one can be traced;
    // scroll() works out the position again. The vertical handler has no such check, and scroll()
    // drops unknown codes silently.
    if (!horizontal.requested_position(code, static_cast<int>(position), ignored)) {
        ZLN_TRACE("cl_zl_edit_attributes_dlg::OnHScroll", 1, 0);
        trace("Unknown (yet) value!!!: %d", static_cast<int>(position));
        return;
    }
    scroll(horizontal, edit_attributes_hscroll_id, code, position);
    (void)scroll_bar;
}

void cl_zl_edit_attributes_dlg::OnVScroll(UINT code, UINT position, CWnd*) {
    scroll(vertical, edit_attributes_vscroll_id, code, position);
}

void cl_zl_edit_attributes_dlg::OnOK() {
    // The values are read while the child's controls still exist, so this has to come before
    // EndDialog.
    if (cl_dynamic_dialog* embedded = embedded_dialog.get()) embedded->do_getvals(DO_DIALOG_AND_CONNECTED);
    EndDialog(IDOK);
}

void cl_zl_edit_attributes_dlg::OnBnClickedMapAttributes() { load_map_attributes_dialog(this, "selection"); }

void cl_zl_edit_attributes_dlg::OnBnClickedClear() {
    if (show_message_box("Clear all values for Attributes for selection?", "Clear Attributes", MB_OKCANCEL, this) !=
        IDOK)
        return;
    run_rb_command("tplan_clear_attributes_for_container");
    // Ends as a cancel without passing through OnOK, so the old values still shown in the pane are
    // not read back after the clearing.
    EndDialog(IDCANCEL);
}

void cl_zl_edit_attributes_dlg::OnBnClickedAddAttribute() {
    ZLN_TRACE("cl_zl_edit_attributes_dlg::OnBnClickedAddAttribute", 2, 0);
    trace("Cannot call add_or_edit_attribute");
}

}  // namespace zln
