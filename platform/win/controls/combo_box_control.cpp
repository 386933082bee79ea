// The combo box: a selection field (a child edit control for the drop-down kind, the chosen entry's
// text for the drop-down-list kind) over a list of entries that the user drops down and chooses from.
// The window is as high as the field; the height it is given beyond that is the dropped list's.
#include <algorithm>
#include <cstring>

#include "platform/win/controls/control_support.h"
#include "platform/win/controls/list_items.h"

namespace zln::win::detail {

// The number is assigned at run time, the same for every caller that registers this string. It
// therefore cannot be a case label, and handle() tests for it ahead of its switch.
UINT choose_entry_message() {
    static const UINT message = RegisterWindowMessage("zln_choose_combo_entry");
    return message;
}

namespace {

// Thickness of the sunken edge that paint() draws; the edit control and the arrow button are
// placed inside it.
constexpr int border = 2;

// Selection changes by user or program go through select(), which updates current_ and the field
// but tells the parent nothing. The paths that act for the user send CBN_SELCHANGE themselves, and
// CB_SETCURSEL and CB_SELECTSTRING do not.
class combo_box : public control_base {
public:
    combo_box(HWND hwnd, const CREATESTRUCT& cs) : control_base(hwnd), dropped_height_(cs.cy) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    list_items list_;
    // Index into list_, or -1 for no selection. Adding and removing entries must adjust it so that
    // it keeps naming the same entry.
    int current_ = -1;
    bool dropped_ = false;
    // The full height asked for at creation or by a later resize, kept because the window itself
    // shrinks to the field. CB_GETDROPPEDCONTROLRECT reports it.
    int dropped_height_;
    int field_item_height_ = 0;  // 0: from the font
    int list_item_height_ = 0;
    bool extended_ui_ = false;
    // Null for the drop-down-list kind, and for the others until WM_CREATE has made the child;
    // much of the code tests this rather than the style.
    HWND edit_ = nullptr;
    // True while show_text writes to the edit control, so that the program's own change is not
    // reported as the user's typing.
    bool setting_edit_text_ = false;
    typed_characters typing_;  // without a field to type in, a typed character jumps to an entry

    // The kind is a number in the two lowest style bits: CBS_SIMPLE 1, CBS_DROPDOWN 2,
    // CBS_DROPDOWNLIST 3. It is not a set of flags.
    DWORD kind() const { return style() & 3; }
    bool has_edit() const { return kind() == CBS_DROPDOWN || kind() == CBS_SIMPLE; }
    // A font 16 high gives 16 + 2, plus 4 for the borders and 2 more, so 24. CB_GETITEMHEIGHT
    // undoes the last two additions and answers 18.
    int field_height() const { return (field_item_height_ ? field_item_height_ : font_height() + 2) + 2 * border + 2; }
    RECT button_rect() const;
    void fit_height();
    void place_edit();
    void show_text(const std::string& t);
    std::string field_text() const;
    bool select(int index);
    void set_dropped(bool dropped, UINT closing_code);
    void choose(int index);
    void key(int vk);
    LRESULT entry_text(WPARAM index, char* buffer) const;
    void paint(HDC dc) override;
};

// Painting, placing the edit control and testing clicks all use this rectangle, so they agree on
// where the button is. In a client area 100 wide with scroll bars of 17 it runs from 81 to 98; in
// a very narrow one the left side stops at the border.
RECT combo_box::button_rect() const {
    RECT r = client();
    InflateRect(&r, -border, -border);
    r.left = std::max<int>(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

void combo_box::fit_height() {
    if (kind() == CBS_SIMPLE) return;
    RECT w;
    // The resize passes through WM_WINDOWPOSCHANGING below, but with exactly field_height(), so
    // dropped_height_ is not overwritten.
    GetWindowRect(hwnd, &w);
    if (w.bottom - w.top != field_height())
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, field_height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void combo_box::place_edit() {
    if (!edit_) return;
    RECT r = client();
    InflateRect(&r, -border, -border);
    r.right = button_rect().left;
    // The simple kind keeps its full height, so its edit control gets just the top strip.
    if (kind() == CBS_SIMPLE) r.bottom = r.top + field_height() - 2 * border;
    MoveWindow(edit_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

std::string combo_box::field_text() const {
    if (!edit_) return text();
    // One character more than the length, for the terminating null that GetWindowText writes. For
    // "abc" it makes room for 4, gets 3 back and shrinks to that.
    std::string t(static_cast<size_t>(GetWindowTextLength(edit_)) + 1, '\0');
    t.resize(static_cast<size_t>(GetWindowText(edit_, t.data(), static_cast<int>(t.size()))));
    return t;
}

// The field shows the text; the combo box's own window text follows it, so inspection reads it.
void combo_box::show_text(const std::string& t) {
    if (edit_) {
        // SetWindowText returns after the edit control's notifications have come through
        // WM_COMMAND, so the flag covers exactly those caused by this call.
        setting_edit_text_ = true;
        SetWindowText(edit_, t.c_str());
        setting_edit_text_ = false;
    }
    set_text_silently(t);
    redraw();
}

// An index outside the list clears the selection and the field. The text is shown again even if
// the index is unchanged, which replaces whatever the user typed over it. The result says whether
// the index changed.
bool combo_box::select(int index) {
    int now = list_.valid(index) ? index : -1;
    bool changed = now != current_;
    current_ = now;
    show_text(now >= 0 ? list_.items[static_cast<size_t>(now)].text : std::string());
    // Selects the whole text, so that the next typed character replaces it.
    if (edit_ && now >= 0) SendMessage(edit_, EM_SETSEL, 0, -1);
    return changed;
}

// The closing code says how the list was left, CBN_SELENDOK or CBN_SELENDCANCEL; 0 sends neither,
// and opening ignores it. The simple kind never opens or closes.
void combo_box::set_dropped(bool dropped, UINT closing_code) {
    if (dropped == dropped_ || kind() == CBS_SIMPLE) return;
    if (dropped) {
        // Sent while dropped_ is still false, so the parent can fill the list before it counts as
        // open.
        notify(CBN_DROPDOWN);
        dropped_ = true;
    } else {
        // Cleared before the notifications: a parent that moves the focus or closes the list in
        // its handler comes back here and returns at once, without a second CBN_CLOSEUP.
        dropped_ = false;
        if (closing_code) notify(closing_code);
        notify(CBN_CLOSEUP);
    }
    redraw();
}

// What a click on an entry of the dropped list does.
void combo_box::choose(int index) {
    if (!list_.valid(index)) return;
    if (GetFocus() != hwnd && GetFocus() != edit_) SetFocus(hwnd);
    // Opening the list first gives the parent the full sequence CBN_DROPDOWN, CBN_SELENDOK,
    // CBN_CLOSEUP and, if the entry is a new one, CBN_SELCHANGE. The simple kind sends just the
    // last.
    if (!dropped_) set_dropped(true, 0);
    // Comes before closing, so a handler of CBN_SELENDOK already reads the new selection.
    bool changed = select(index);
    set_dropped(false, CBN_SELENDOK);
    if (changed) notify(CBN_SELCHANGE);
}

void combo_box::key(int vk) {
    // GetKeyState sets the high bit for a key that is down, which makes the SHORT negative.
    bool alt = GetKeyState(VK_MENU) < 0;
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        set_dropped(!dropped_, dropped_ ? CBN_SELENDOK : 0);
        return;
    }
    if (dropped_ && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        set_dropped(false, vk == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        return;
    }
    int n = list_.count();
    if (n == 0) return;
    // The steps may leave the list and are clamped after the switch. With 5 entries and entry 2
    // selected, Page Down gives 10 and ends at 4; Up from 0 gives -1 and ends at 0.
    int to = current_;
    switch (vk) {
    case VK_UP: to = current_ < 0 ? 0 : current_ - 1; break;
    case VK_DOWN: to = current_ < 0 ? 0 : current_ + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to = current_ - 8; break;
    case VK_NEXT: to = current_ + 8; break;
    default: return;
    }
    to = std::max(0, std::min(n - 1, to));
    // At either end the clamped index equals the old one, so holding an arrow key there sends no
    // further CBN_SELCHANGE.
    if (select(to)) notify(CBN_SELCHANGE);
}

// Serves both CB_GETLBTEXT and, with a null buffer, CB_GETLBTEXTLEN. The length leaves out the
// terminating null but the copy includes it: "abc" returns 3 and writes 4 bytes, so the caller's
// buffer needs one more than the length.
LRESULT combo_box::entry_text(WPARAM index, char* buffer) const {
    if (!list_.valid(static_cast<int>(index))) return CB_ERR;
    const std::string& t = list_.items[index].text;
    if (buffer) std::memcpy(buffer, t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
}

void combo_box::paint(HDC dc) {
    RECT r = client();
    HBRUSH field_brush = control_colours(hwnd, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &r, field_brush);
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    if (kind() == CBS_SIMPLE) return;
    draw_arrow_button(dc, button_rect(), arrow_direction::down, dropped_, is_enabled());
    // The edit control paints its own text. Leaving before the font is selected means there is
    // nothing to restore.
    if (edit_) return;
    RECT field = r;
    InflateRect(&field, -border, -border);
    field.right = button_rect().left;
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    bool highlighted = has_focus() && !dropped_;
    COLORREF colour = !is_enabled() ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    if (highlighted) {
        RECT band = field;
        InflateRect(&band, -1, -1);
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        DrawFocusRect(dc, &band);
    }
    SetTextColor(dc, colour);
    // Without this the text would be drawn on boxes of the background colour, over the highlight
    // band.
    int mode = SetBkMode(dc, TRANSPARENT);
    std::string t = text();
    field.left += 2;
    // DT_NOPREFIX shows an ampersand in an entry as it is instead of underlining the next letter.
    DrawText(dc, t.c_str(), static_cast<int>(t.size()), &field, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SelectObject(dc, old_font);
}

LRESULT combo_box::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Cutting down to int first turns both 0xFFFFFFFF and a full-width -1 into -1, which several
    // messages use for "no entry" or for the field itself.
    auto index = static_cast<long long>(static_cast<int>(wparam));
    const char* text_arg = reinterpret_cast<const char*>(lparam);
    if (message == choose_entry_message()) {
        choose(static_cast<int>(wparam));
        return 0;
    }
    switch (message) {
    // The scroll-bar styles are its list's: the box itself has no bars and draws its own edge, so
    // its client area is its whole window and nothing is drawn outside it.
    case WM_NCCALCSIZE: return 0;
    case WM_NCPAINT: return 0;
    case WM_CREATE:
        if (has_edit()) {
            DWORD edit_style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (style() & CBS_UPPERCASE ? ES_UPPERCASE : 0) |
                               (style() & CBS_LOWERCASE ? ES_LOWERCASE : 0);
            // Created without a size; place_edit below gives it one. Notifications that arrive
            // before edit_ is assigned are ignored by WM_COMMAND.
            edit_ = CreateWindowEx(0, WC_EDIT, "", edit_style, 0, 0, 0, 0, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(combo_edit_id)), nullptr, nullptr);
        }
        fit_height();
        // Needed even after fit_height, which sends no WM_SIZE when the height is already right.
        place_edit();
        return 0;
    case WM_SETFONT:
        if (edit_) SendMessage(edit_, WM_SETFONT, wparam, lparam);
        fit_height();
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // A new height is the dropped list's; the window keeps the field's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        // Asking for a height of 200 on a field 24 high stores 200 and resizes to 24.
        if (pos && !(pos->flags & SWP_NOSIZE) && kind() != CBS_SIMPLE && pos->cy != field_height()) {
            dropped_height_ = pos->cy;
            pos->cy = field_height();
        }
        return 0;
    }
    case WM_SIZE: place_edit(); redraw(); return 0;
    case WM_GETDLGCODE: {
        // The dialog manager passes the message it is about to handle, or null when it asks in
        // general. Claiming Return and Escape while the list is open makes them close the list
        // rather than press the dialog's default or cancel button.
        const MSG* m = reinterpret_cast<const MSG*>(lparam);
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (dropped_ && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETTEXT:
        if (!has_edit()) return CB_ERR;
        show_text(text_arg ? text_arg : "");
        return TRUE;
    case WM_COMMAND:
        // The edit field's notifications become the combo box's own.
        if (edit_ && reinterpret_cast<HWND>(lparam) == edit_) {
            switch (HIWORD(wparam)) {
            case EN_CHANGE:
                // The window text follows the field for the program's changes as well; just the
                // notification is held back.
                set_text_silently(field_text());
                if (!setting_edit_text_) notify(CBN_EDITCHANGE);
                break;
            case EN_UPDATE:
                if (!setting_edit_text_) notify(CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS: notify(CBN_SETFOCUS); break;
            case EN_KILLFOCUS:
                // Leaving the field closes the list as cancelled. If the focus went to the combo
                // box itself, WM_SETFOCUS hands it back to the edit control, so the parent is not
                // told that it was lost.
                set_dropped(false, CBN_SELENDCANCEL);
                if (GetFocus() != hwnd) notify(CBN_KILLFOCUS);
                break;
            default: break;
            }
        }
        return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string t = text_arg ? text_arg : "";
        // CBS_SORT matters to CB_ADDSTRING alone; CB_INSERTSTRING uses the position it is given.
        int at = message == CB_ADDSTRING ? list_.add(t, style() & CBS_SORT) : list_.insert(index, t);
        if (at < 0) return CB_ERR;
        // An entry put at or before the selected one pushes it down: with 2 selected, inserting at
        // 1 makes it 3. No selection (-1) stays as it is.
        if (current_ >= at) ++current_;
        return at;
    }
    case CB_DELETESTRING: {
        if (!list_.valid(index)) return CB_ERR;
        list_.remove(static_cast<int>(index));
        int was = current_;
        current_ = list_items::after_removal(current_, static_cast<int>(index));
        // Empties the field when the removal cost the list its selection.
        if (was >= 0 && current_ < 0) show_text("");
        return list_.count();
    }
    case CB_RESETCONTENT:
        list_.items.clear();
        current_ = -1;
        show_text("");
        return CB_OKAY;
    case CB_GETCOUNT: return list_.count();
    case CB_GETLBTEXT: return entry_text(wparam, reinterpret_cast<char*>(lparam));
    case CB_GETLBTEXTLEN: return entry_text(wparam, nullptr);
    case CB_GETITEMDATA:
        return list_.valid(index) ? static_cast<LRESULT>(list_.items[static_cast<size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!list_.valid(index)) return CB_ERR;
        list_.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lparam);
        return TRUE;
    case CB_GETCURSEL: return current_ < 0 ? CB_ERR : current_;
    case CB_SETCURSEL:
        // -1 is allowed and clears the selection, yet the answer is then CB_ERR, as it is for a
        // bad index.
        if (index != -1 && !list_.valid(index)) return CB_ERR;
        select(static_cast<int>(index));
        return index == -1 ? CB_ERR : index;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        int found = list_.find(index, text_arg ? text_arg : "", message == CB_FINDSTRINGEXACT);
        return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING: {
        int found = list_.find(index, text_arg ? text_arg : "", false);
        if (found < 0) return CB_ERR;
        select(found);
        return found;
    }
    case CB_GETEDITSEL: return edit_ ? SendMessage(edit_, EM_GETSEL, wparam, lparam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!edit_) return CB_ERR;
        // The cast to SHORT keeps the sign, so an end of 0xFFFF reaches EM_SETSEL as -1, the end
        // of the text.
        SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)))),
                    static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam))));
        return TRUE;
    case CB_LIMITTEXT:
        if (!edit_) return CB_ERR;
        SendMessage(edit_, EM_LIMITTEXT, wparam, 0);
        return TRUE;
    case CB_SHOWDROPDOWN: set_dropped(wparam != 0, 0); return TRUE;
    case CB_GETDROPPEDSTATE: return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT w;
        GetWindowRect(hwnd, &w);
        // In screen coordinates and measured from the top of the field, so the height includes the
        // field and is never less than it.
        w.bottom = w.top + std::max(dropped_height_, field_height());
        if (lparam) *reinterpret_cast<RECT*>(lparam) = w;
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // Index -1 sets the field's height, which resizes the window; any other index sets one
        // height shared by all entries.
        if (index == -1) {
            field_item_height_ = static_cast<int>(lparam);
            fit_height();
        } else {
            list_item_height_ = static_cast<int>(lparam);
        }
        return CB_OKAY;
    case CB_GETITEMHEIGHT:
        return index == -1 ? field_height() - 2 * border - 2 : (list_item_height_ ? list_item_height_ : font_height());
    case CB_SETEXTENDEDUI: extended_ui_ = wparam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return extended_ui_ ? TRUE : FALSE;
    case CB_GETTOPINDEX: return 0;
    case CB_SETTOPINDEX:
    case CB_SETDROPPEDWIDTH: return list_.valid(index) ? CB_OKAY : CB_ERR;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // With an edit control just the arrow button opens the list; without one, a click anywhere
        // in the box does.
        if (edit_) {
            POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            RECT b = button_rect();
            if (!PtInRect(&b, p)) return 0;
            SetFocus(edit_);
        } else {
            SetFocus(hwnd);
        }
        // A click while the list is open closes it as cancelled, whereas F4 closes it as accepted.
        set_dropped(!dropped_, dropped_ ? CBN_SELENDCANCEL : 0);
        return 0;
    }
    case WM_KEYDOWN: key(static_cast<int>(wparam)); return 0;
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down arrive as system keys; key() sees Alt held and toggles the list.
        if (wparam == VK_DOWN || wparam == VK_UP) key(static_cast<int>(wparam));
        return 0;
    case WM_CHAR: {
        if (edit_) return 0;
        typing_.add(wparam, [this](char32_t c) {
            // Control characters below 0x20, such as Return or Escape, match no entry. The search
            // is given the current selection as its starting point.
            int found = c < 0x20 ? -1 : list_.find(current_, list_items::character_text(c), false);
            if (found >= 0 && select(found)) notify(CBN_SELCHANGE);
        });
        return 0;
    }
    case WM_SETFOCUS:
        if (edit_) {
            // The edit control's EN_SETFOCUS then produces CBN_SETFOCUS, so sending it here too
            // would report it twice.
            SetFocus(edit_);
            SendMessage(edit_, EM_SETSEL, 0, -1);
            return 0;
        }
        redraw();
        notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // wparam is the window gaining the focus. Moving into the combo box's own edit control
        // does not count as leaving, so the list stays as it is.
        if (edit_ && reinterpret_cast<HWND>(wparam) == edit_) return 0;
        set_dropped(false, CBN_SELENDCANCEL);
        redraw();
        if (!edit_) notify(CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        // The edit control is a window of its own and would go on taking input if it were not
        // disabled along with the box.
        if (edit_) EnableWindow(edit_, wparam ? TRUE : FALSE);
        redraw();
        return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

[[maybe_unused]] const bool registered = (register_control_class<combo_box>(WC_COMBOBOX), true);

}  // namespace
}  // namespace zln::win::detail
