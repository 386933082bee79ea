// The user at the list view: clicks select (control toggles, shift takes the range from the anchor),
// a click on a state image or the space bar toggles the check, keys move the focus and selection,
// clicks are reported on release; resting on an item asks for its info tip or selects it.
#include <algorithm>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/common_controls/list_view.h"

namespace zln::win::detail {
namespace {

// Room for an info tip, as the system gives it.
constexpr int info_tip_size = 1024;

// GetKeyState sets the high bit while a key is held, which makes its SHORT result negative. It
// tells the key's state as of the message being handled, so a modifier released since then still
// counts for that message.
bool key_is_down(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

// Hits the list again at the point given, so the item reported is the one under the mouse now, not
// the one remembered from the press. Off every item the parent still gets the notification, with
// param 0.
LRESULT list_view::click_notify(UINT code, POINT p, WPARAM keys) const {
    list_hit h = hit_test(p, true);
    NMITEMACTIVATE nm{};
    nm.iItem = h.item;
    nm.iSubItem = h.sub_item;
    nm.ptAction = p;
    nm.lParam = items_.valid(h.item) ? items_.items[static_cast<size_t>(h.item)].param : 0;
    // Control and Shift come from the mouse message's own key flags; those have no bit for Alt, so
    // it is asked from the keyboard.
    nm.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0) |
                   (key_is_down(VK_MENU) ? LVKF_ALT : 0);
    return send_notify(hwnd, code, nm.hdr);
}

// Swaps state images 1 and 2 and leaves the other state bits alone: a selected, unchecked item at
// 0x1002 becomes 0x2002. An item with another image or none, or an index out of range (whose state
// reads as 0), gives check -1 and stays as it is.
void list_view::toggle_check(int index) {
    UINT state = items_.state(index);
    int check = check_of_state(state);
    if (check < 0) return;
    UINT toggled = (state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(check == 1 ? 1 : 2);
    apply_change({index, state, toggled});
}

void list_view::mouse_down(POINT p, WPARAM keys, bool right) {
    hide_info_tip_window();
    if (GetFocus() != hwnd) SetFocus(hwnd);
    list_hit h = hit_test(p, false);
    // Kept for mouse_up, which reports a click only after a press. It is -1 for a press on empty
    // space, which still counts as one; -2 means no press is pending.
    pressed_item_ = h.item;
    right_pressed_ = right;
    // A press on the check box changes the check only: selection, focus and anchor stay. The press
    // is already recorded, so the release still reports a click.
    if (!right && h.flags == LVHT_ONITEMSTATEICON && has(LVS_EX_CHECKBOXES)) {
        toggle_check(h.item);
        return;
    }
    if (right) {
        // A right click selects the item under it unless it is selected already.
        if (items_.valid(h.item) && !(items_.state(h.item) & LVIS_SELECTED)) {
            anchor_ = h.item;
            apply_changes(items_.changes_for_click(h.item, false, false, is_single(), anchor_));
        }
        return;
    }
    bool control = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    if (!items_.valid(h.item) && control) return;
    // With no anchor yet, a shift click takes its range from the focused item.
    if (anchor_ < 0) anchor_ = items_.focused();
    apply_changes(items_.changes_for_click(h.item, control, shift, is_single(), anchor_));
    if (items_.valid(h.item)) {
        // Shift leaves the anchor where it is, so ranges can be redrawn from one end: with the
        // anchor at 3, a shift click on 7 selects 3 to 7, and a further one on 5 shrinks that to 3
        // to 5. Other clicks on an item move the anchor there.
        if (!shift || is_single() || anchor_ < 0) anchor_ = h.item;
        ensure_visible(h.item);
    }
}

void list_view::mouse_up(POINT p, WPARAM keys, bool right) {
    // A release counts only if its press came to the list with the same button.
    if (pressed_item_ == -2 || right != right_pressed_) return;
    pressed_item_ = -2;
    click_notify(right ? NM_RCLICK : NM_CLICK, p, keys);
}

void list_view::double_click(POINT p, WPARAM keys) {
    // The release that ends a double click arrives after this; with no press pending, mouse_up
    // drops it and no further click is reported.
    pressed_item_ = -2;
    list_hit h = hit_test(p, false);
    click_notify(NM_DBLCLK, p, keys);
    if (items_.valid(h.item)) notify_list(LVN_ITEMACTIVATE, h.item, 0, items_.state(h.item), items_.state(h.item), 0, p);
}

void list_view::mouse_move(POINT p) {
    if (tip_item_ >= 0) {
        list_hit h = hit_test(p, true);
        // The tip belongs to one cell, so moving to another column of the same row takes it down
        // too.
        if (h.item != tip_item_ || h.sub_item != tip_sub_item_ || !(h.flags & LVHT_ONITEM)) hide_info_tip_window();
    }
    if (tracking_mouse_ || !has(LVS_EX_INFOTIP | LVS_EX_TRACKSELECT)) return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, hwnd, hover_time_};
    // Windows ends hover tracking once it has reported a hover. The flag keeps each mouse move
    // from restarting the timer, and hover() clears it so that the next move asks again.
    tracking_mouse_ = TrackMouseEvent(&track) != FALSE;
}

void list_view::hover(POINT p) {
    tracking_mouse_ = false;
    NMHDR nm{};
    // A nonzero answer from the parent stops both the hover selection and the info tip.
    if (send_notify(hwnd, NM_HOVER, nm)) return;
    list_hit h = hit_test(p, true);
    if (!items_.valid(h.item) || !(h.flags & LVHT_ONITEM)) return;
    if (has(LVS_EX_TRACKSELECT) && !(items_.state(h.item) & LVIS_SELECTED)) {
        anchor_ = h.item;
        apply_changes(items_.changes_for_click(h.item, false, false, is_single(), anchor_));
    }
    // The item is tested again because the selection change above is announced to the parent,
    // which may have removed items meanwhile.
    if (!has(LVS_EX_INFOTIP) || !items_.valid(h.item)) return;
    char buffer[info_tip_size] = "";
    std::string shown = display_text(h.item, h.sub_item);
    RECT cell = sub_item_rect(h.item, h.sub_item, LVIR_LABEL);
    // Text wider than its cell is shown cut off. The buffer then starts with the full text, so a
    // parent that writes nothing still gets a tip that completes it; otherwise the buffer starts
    // empty and the tip appears only if the parent supplies one.
    bool folded = string_width(shown) > cell.right - cell.left;
    NMLVGETINFOTIPA tip{};
    tip.dwFlags = folded ? 0 : LVGIT_UNFOLDED;
    tip.pszText = buffer;
    tip.cchTextMax = info_tip_size;
    tip.iItem = h.item;
    tip.iSubItem = h.sub_item;
    tip.lParam = items_.items[static_cast<size_t>(h.item)].param;
    if (folded) copy_info_tip_text(tip, shown);
    send_notify(hwnd, LVN_GETINFOTIPA, tip.hdr);
    // The parent may write into the buffer or point pszText at its own text, so the length limit
    // depends on which one came back.
    std::string text = text_from_buffer(tip.pszText, tip.pszText == buffer ? info_tip_size : tip.cchTextMax);
    if (text.empty()) return;
    POINT at = p;
    ClientToScreen(hwnd, &at);
    if (!show_info_tip(hwnd, text, at)) show_info_tip_window(text, h.item, h.sub_item, at);
}

// The list's tool-tip window shows the tip as a tracking tool, just below the item's row at the
// mouse's x: near the item, and never under the cursor (which would take the mouse off the list).
void list_view::show_info_tip_window(const std::string& text, int item, int sub_item, POINT screen_point) {
    // The handle may be null or belong to a window already destroyed; either way a new one is made
    // and marked as the list's own.
    if (!IsWindow(tool_tips_)) {
        tool_tips_ = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                    hwnd, nullptr, nullptr, nullptr);
        own_tool_tips_ = tool_tips_ != nullptr;
        if (!tool_tips_) return;
    }
    TOOLINFOA tool{};
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    // The tool is known by its hwnd and uId together. hide_info_tip_window must fill in the same
    // pair, or its message would not find the tool.
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    TOOLINFOA known = tool;  // no text buffer: the question only asks whether the tool is there
    if (!SendMessage(tool_tips_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&known)))
        SendMessage(tool_tips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = const_cast<char*>(text.c_str());
    SendMessage(tool_tips_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    RECT row = item_rect(item, LVIR_BOUNDS);
    // Only y is taken from this point. A row ending at client y 40 in a list whose client area
    // starts at screen y 200 puts the tip at 241.
    POINT below{0, row.bottom};
    ClientToScreen(hwnd, &below);
    SendMessage(tool_tips_, TTM_TRACKPOSITION, 0,
                MAKELPARAM(static_cast<unsigned>(screen_point.x), static_cast<unsigned>(below.y + 1)));
    SendMessage(tool_tips_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    tip_item_ = item;
    tip_sub_item_ = sub_item;
}

void list_view::hide_info_tip_window() {
    if (tip_item_ < 0) return;
    // Cleared even when the tool-tip window is gone, so later mouse moves stop comparing against a
    // tip that no longer shows.
    tip_item_ = -1;
    if (!IsWindow(tool_tips_)) return;
    TOOLINFOA tool{};
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    SendMessage(tool_tips_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// Carries out a key's move to an item, with mouse_down's anchor rules. Control moves the focus
// alone, yet without shift the anchor follows: Ctrl+Down from 2 to 3, then Shift+Down, selects 3
// and 4.
void list_view::move_focus_to(int index, bool control, bool shift) {
    if (!items_.valid(index)) return;
    if (anchor_ < 0) anchor_ = items_.focused();
    if (control && !is_single())
        apply_changes(items_.changes_for_focus(index));
    else
        apply_changes(items_.changes_for_click(index, false, shift, is_single(), anchor_));
    if (!shift || is_single() || anchor_ < 0) anchor_ = index;
    ensure_visible(index);
}

void list_view::key_down(int vk) {
    hide_info_tip_window();
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    // The parent hears of the key first, even in an empty list. Count and focus are read
    // afterwards, so they include whatever it changed in answer.
    send_notify(hwnd, LVN_KEYDOWN, nm.hdr);
    int n = items_.count();
    if (n == 0) return;
    int focus = items_.focused();
    bool control = key_is_down(VK_CONTROL), shift = key_is_down(VK_SHIFT);
    if (vk == VK_SPACE) {
        if (focus < 0) return;
        // With check boxes the space bar belongs to the check. Without them it needs control and
        // multiple selection, and toggles the focused item's selection.
        if (has(LVS_EX_CHECKBOXES))
            toggle_check(focus);
        else if (control && !is_single())
            apply_changes(items_.changes_for_click(focus, true, false, false, anchor_));
        return;
    }
    bool grid = view() == LVS_ICON || view() == LVS_SMALLICON;
    // How far left and right go: one item in the icon grids, a whole column in list view (with 10
    // rows, from 12 to 22), and 0 in report view, where these keys do nothing.
    int across = grid ? 1 : (view() == LVS_LIST ? list_rows() : 0);
    int down = grid ? icon_columns() : 1;
    // A report page is one row short of what fits, so one row stays in sight as a landmark; the
    // floor of 1 keeps the key working in a very low window. Other views move by one down step.
    int page = std::max(1, view() == LVS_REPORT ? rows_per_page() - 1 : down);
    int from = std::max(focus, 0);
    int to;
    switch (vk) {
    // Without a focus, up and down land on the first item instead of stepping past it.
    case VK_UP: to = focus < 0 ? 0 : from - down; break;
    case VK_DOWN: to = focus < 0 ? 0 : from + down; break;
    case VK_LEFT:
        if (across == 0) return;
        to = from - across;
        break;
    case VK_RIGHT:
        if (across == 0) return;
        to = from + across;
        break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return;
    }
    // Steps beyond either end stop at the end item: in a grid 4 wide with 10 items, down from 8
    // aims at 12 and lands on 9. The early return for an empty list keeps the bounds in order.
    move_focus_to(std::clamp(to, 0, n - 1), control, shift);
}

}  // namespace zln::win::detail
