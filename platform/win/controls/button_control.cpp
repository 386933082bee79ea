// The button control: push and default push buttons, check boxes with two or three states, radio
// buttons that clear the others of their group, group boxes and owner-drawn buttons.
#include <algorithm>

#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

// Side in pixels of the square that paint_check reserves for the check mark box and the radio
// circle alike.
constexpr int check_box_size = 13;
constexpr int check_text_gap = 4;

// The style bits are read afresh through type() on each message, so BM_SETSTYLE can turn one kind
// into another at any time. Mouse, space bar and BM_CLICK all end in click(), which updates the
// check state and then notifies the parent.
class button : public control_base {
public:
    button(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // Stays within BST_UNCHECKED (0) to BST_INDETERMINATE (2) because set_check is its sole
    // writer; BM_GETSTATE relies on that when it ORs the value with BST_PUSHED and BST_FOCUS.
    WPARAM check_ = BST_UNCHECKED;
    bool pushed_ = false;     // the button is held down (mouse or space bar)
    // Tells a mouse press from a space bar press: the mouse press ends with the capture, the other
    // one with the key or the focus.
    bool has_capture_ = false;
    // Borrowed from whoever sent BM_SETIMAGE; the button does not delete it.
    HGDIOBJ image_ = nullptr;

    DWORD type() const { return style() & BS_TYPEMASK; }
    bool is_check_kind() const {
        DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool is_radio_kind() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool is_three_state() const { return type() == BS_3STATE || type() == BS_AUTO3STATE; }
    bool is_push_kind() const {
        DWORD t = type();
        return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX;
    }

    LRESULT dialog_code() const;
    void set_check(WPARAM value);
    void set_pushed(bool pushed);
    void click();
    void paint(HDC dc) override;
    void paint_push(HDC dc, RECT r, bool pushed);
    void paint_check(HDC dc, RECT r);
    void paint_group(HDC dc, RECT r);
    unsigned text_format(unsigned default_horizontal) const;
};

LRESULT button::dialog_code() const {
    switch (type()) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

void button::set_check(WPARAM value) {
    if (!is_check_kind() && !is_radio_kind()) return;
    // Brings any value into the range of the kind. On a two-state box 6 becomes 2 here, which is
    // BST_INDETERMINATE and so turns into BST_CHECKED; 3 also ends as BST_CHECKED, and 4 as
    // BST_UNCHECKED.
    value &= 3;
    if (value == BST_INDETERMINATE && !is_three_state()) value = BST_CHECKED;
    if (value > BST_INDETERMINATE) value = BST_CHECKED;
    // The checked radio button of a group is the one Tab reaches.
    if (is_radio_kind())
        SetWindowLongPtr(hwnd, GWL_STYLE, value ? (style() | WS_TABSTOP) : (style() & ~WS_TABSTOP));
    // The tab stop above is written even when the value stays the same; the repaint is saved in
    // that case.
    if (value != check_) {
        check_ = value;
        redraw();
    }
}

void button::set_pushed(bool pushed) {
    // Repeated calls are harmless: key repeat and mouse moves inside the button cause neither a
    // repaint nor another BN_HILITE.
    if (pushed_ == pushed) return;
    pushed_ = pushed;
    redraw();
    if (style() & BS_NOTIFY) notify(pushed ? BN_HILITE : BN_UNHILITE);
}

// The state changes before the parent hears of the click; the parent may destroy the button then.
void button::click() {
    // Kinds without AUTO in their name fall to the default: their check state stays as it is, and
    // the parent sets it in answer to BN_CLICKED.
    switch (type()) {
    case BS_AUTOCHECKBOX: set_check(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE:
        // Cycles unchecked, checked, indeterminate and back to unchecked (0, 1, 2, 0).
        set_check(check_ == BST_UNCHECKED ? BST_CHECKED : check_ == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        // The clicked button gets its own check mark through this loop too. Going through
        // BM_SETCHECK makes each member run set_check, which also moves WS_TABSTOP to the checked
        // one.
        for (HWND other : radio_group_of(hwnd)) SendMessage(other, BM_SETCHECK, other == hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    default: break;
    }
    notify(BN_CLICKED);
}

unsigned button::text_format(unsigned default_horizontal) const {
    unsigned format = (style() & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for both bits. With
    // neither set the caller's default applies: centred for push faces, left for check labels.
    // BS_VCENTER works the same way for top and bottom.
    switch (style() & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= default_horizontal; break;
    }
    switch (style() & BS_VCENTER) {
    case BS_TOP: format |= DT_TOP; break;
    case BS_BOTTOM: format |= DT_BOTTOM; break;
    default: format |= DT_VCENTER; break;
    }
    return format;
}

// Takes the pushed look as an argument instead of reading pushed_, since a push-like check box
// also looks pressed while it is checked.
void button::paint_push(HDC dc, RECT r, bool pushed) {
    FillRect(dc, &r, control_colours(hwnd, dc, WM_CTLCOLORBTN));
    draw_push_face(dc, r, pushed, type() == BS_DEFPUSHBUTTON);
    RECT inside = r;
    InflateRect(&inside, -4, -3);
    // The bitmap needs both a handle and the BS_BITMAP style; if either is missing, the text is
    // drawn.
    if (auto* bitmap = static_cast<HBITMAP>(image_); bitmap && (style() & BS_BITMAP)) {
        BITMAP b;
        GetObject(bitmap, sizeof b, &b);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Centres the bitmap and shifts it a pixel when pushed: in a face 75 wide a bitmap 16 wide
        // starts at (75 - 16) / 2 = 29, or at 30 while pushed.
        int x = (r.left + r.right - b.bmWidth) / 2 + (pushed ? 1 : 0);
        int y = (r.top + r.bottom - b.bmHeight) / 2 + (pushed ? 1 : 0);
        BitBlt(dc, x, y, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory DC before the DC goes, because a bitmap can be
        // selected into just one DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        if (pushed) OffsetRect(&inside, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        draw_control_text(dc, text(), inside, text_format(DT_CENTER), is_enabled());
    }
    if (has_focus()) {
        // Four pixels in, but never across the text line of a low button.
        RECT line = inside;
        // Measures the line height of the font that paint() selected; DT_CALCRECT draws nothing.
        DrawText(dc, "Ag", 2, &line, DT_CALCRECT | DT_SINGLELINE);
        // With a text line of 13 pixels, a button 23 high gives 10 / 2 = 5, clamped to 4, while
        // one 16 high gives 3 / 2 = 1.
        int inset_y = std::clamp<int>((r.bottom - r.top - (line.bottom - line.top)) / 2, 1, 4);
        RECT focus = r;
        InflateRect(&focus, -4, -inset_y);
        DrawFocusRect(dc, &focus);
    }
}

void button::paint_check(HDC dc, RECT r) {
    FillRect(dc, &r, control_colours(hwnd, dc, WM_CTLCOLORSTATIC));
    bool text_left = style() & BS_LEFTTEXT;
    // A control 17 pixels high puts the box at (17 - 13) / 2 = 2, so it covers rows 2 to 14.
    int top = (r.top + r.bottom - check_box_size) / 2;
    RECT box{text_left ? r.right - check_box_size : r.left, top, 0, top + check_box_size};
    box.right = box.left + check_box_size;
    if (is_radio_kind())
        draw_radio_circle(dc, box, check_ == BST_CHECKED, is_enabled());
    else
        draw_check_mark_box(dc, box, check_, is_enabled());
    RECT label = r;
    if (text_left)
        label.right = box.left - check_text_gap;
    else
        label.left = box.right + check_text_gap;
    draw_control_text(dc, text(), label, text_format(DT_LEFT), is_enabled());
    // The focus rectangle surrounds the label, not the box, so a button without text shows none.
    if (has_focus() && !text().empty()) {
        RECT measured = label;
        DrawText(dc, text().c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        int height = measured.bottom - measured.top;
        RECT focus{label.left - 1, (r.top + r.bottom - height) / 2 - 1, measured.right + 1, 0};
        focus.bottom = focus.top + height + 2;
        DrawFocusRect(dc, &focus);
    }
}

// The frame runs through the middle of the caption's line; inside, the group box draws nothing, so the
// controls it holds show wherever they lie in the Z order.
void button::paint_group(HDC dc, RECT r) {
    HBRUSH brush = control_colours(hwnd, dc, WM_CTLCOLORSTATIC);
    std::string caption = text();
    SIZE extent{0, 0};
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    if (!caption.empty()) GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT frame = r;
    // A font 16 pixels high lowers the top edge by 8, while the caption itself starts at r.top.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (caption.empty()) return;
    // The gap is four pixels wider than the text, two on either side: a caption 40 wide clears 8
    // to 52 and its text starts at 10.
    RECT label{r.left + 8, r.top, r.left + 8 + extent.cx + 4, r.top + tm.tmHeight};
    label.right = std::min(label.right, r.right - 2);
    // Must follow DrawEdge, since it wipes the piece of the frame behind the caption. The clamp
    // above keeps it off the frame's right edge.
    FillRect(dc, &label, brush);
    label.left += 2;
    draw_control_text(dc, caption, label, DT_SINGLELINE | DT_LEFT | DT_TOP, is_enabled());
}

void button::paint(HDC dc) {
    RECT r = client();
    // Selected before the painters run because they measure text on this DC as well as draw it.
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    switch (type()) {
    case BS_GROUPBOX: paint_group(dc, r); break;
    case BS_OWNERDRAW: {
        UINT state = (pushed_ ? ODS_SELECTED : 0) | (has_focus() ? ODS_FOCUS : 0) | (is_enabled() ? 0 : ODS_DISABLED);
        zln::win::send_draw_item(hwnd, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, r, 0);
        break;
    }
    // A BS_PUSHLIKE check box or radio button stays down while its state is anything but
    // unchecked, so indeterminate looks pressed too.
    default:
        if (is_push_kind())
            paint_push(dc, r, pushed_);
        else if ((style() & BS_PUSHLIKE) && (is_check_kind() || is_radio_kind()))
            paint_push(dc, r, pushed_ || check_ != BST_UNCHECKED);
        else
            paint_check(dc, r);
        break;
    }
    SelectObject(dc, old_font);
}

LRESULT button::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return dialog_code();
    case BM_GETCHECK: return static_cast<LRESULT>(is_check_kind() || is_radio_kind() ? check_ : BST_UNCHECKED);
    case BM_SETCHECK: set_check(wparam); return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(check_ | (pushed_ ? BST_PUSHED : 0) | (has_focus() ? BST_FOCUS : 0));
    case BM_SETSTATE: set_pushed(wparam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces just the low word, where the button styles live; the WS_ bits in the high word,
        // such as WS_VISIBLE, survive.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style() & 0xFFFF0000u) | (wparam & 0xFFFF)));
        if (lparam) redraw();
        return 0;
    case BM_CLICK:
        // Goes straight to click() without taking the focus or showing the button pushed.
        // IsWindowVisible is also false when a parent window is hidden.
        if (is_enabled() && IsWindowVisible(hwnd)) click();
        return 0;
    case BM_SETIMAGE: {
        HGDIOBJ old = image_;
        image_ = reinterpret_cast<HGDIOBJ>(lparam);
        redraw();
        // The previous handle goes back to the sender, who can then free it.
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(image_);
    case WM_LBUTTONDBLCLK:
        if (type() == BS_GROUPBOX) return 0;
        // These kinds report the second press of a double click without being pressed again. The
        // others fall through and treat it as a new press, so quick clicking on a check box
        // toggles it each time.
        if ((style() & BS_NOTIFY) || is_radio_kind() || type() == BS_OWNERDRAW) {
            notify(BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type() == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        // Capture keeps WM_MOUSEMOVE and WM_LBUTTONUP coming when the pointer leaves the button.
        SetCapture(hwnd);
        has_capture_ = true;
        set_pushed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (has_capture_) {
            POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            RECT r = client();
            // Dragging off the button raises it and dragging back lowers it, with the press still
            // in progress.
            set_pushed(PtInRect(&r, p) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!has_capture_) return 0;
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        RECT r = client();
        // Must be worked out before set_pushed(false) below clears the state it reads.
        bool clicked = pushed_ && PtInRect(&r, p);
        // ReleaseCapture sends WM_CAPTURECHANGED back here at once; with the flag already cleared
        // that case does nothing.
        has_capture_ = false;
        ReleaseCapture();
        set_pushed(false);
        if (clicked) click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Reached when another window takes the capture during a press: the button rises and no
        // click follows.
        if (has_capture_) {
            has_capture_ = false;
            set_pushed(false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE && type() != BS_GROUPBOX) set_pushed(true);
        return 0;
    case WM_KEYUP:
        // The click comes on release, and just if the button is still down; losing the focus in
        // between cancels it.
        if (wparam == VK_SPACE && pushed_) {
            set_pushed(false);
            click();
        }
        return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
        redraw();
        if (style() & BS_NOTIFY) notify(BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Cancels a space bar press, whose WM_KEYUP would now go to another window. A mouse press
        // is left to the capture messages.
        if (pushed_ && !has_capture_) set_pushed(false);
        redraw();
        if (style() & BS_NOTIFY) notify(BN_KILLFOCUS);
        return 0;
    case WM_ENABLE: redraw(); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text, so the repaint has to come after it.
        LRESULT r = DefWindowProc(hwnd, message, wparam, lparam);
        redraw();
        return r;
    }
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Initialising this constant at program start registers the class; its value is not read.
[[maybe_unused]] const bool registered = (register_control_class<button>(WC_BUTTON), true);

}  // namespace
}  // namespace zln::win::detail

namespace zln::win {

// Returns the radio buttons in the same group as the given one, itself included, in Z order. The
// result is empty without a parent, or when the window is not among the children of what GetParent
// returns, which for a popup window is its owner.
std::vector<HWND> radio_group_of(HWND button) {
    HWND parent = GetParent(button);
    std::vector<HWND> out;
    if (!parent) return out;
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    auto it = std::find(siblings.begin(), siblings.end(), button);
    if (it == siblings.end()) return out;
    // Walks back to the nearest sibling with WS_GROUP, or to the first child. Among A (WS_GROUP),
    // B, C, D (WS_GROUP), asking for C starts at A and the loop below stops before D.
    auto first = it;
    while (first != siblings.begin() && !(GetWindowLongPtr(*first, GWL_STYLE) & WS_GROUP)) --first;
    for (auto c = first; c != siblings.end(); ++c) {
        if (c != first && (GetWindowLongPtr(*c, GWL_STYLE) & WS_GROUP)) break;
        // Asks each window what it is instead of testing its class. Other controls inside the
        // group are skipped without ending it.
        if (SendMessage(*c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) out.push_back(*c);
    }
    return out;
}

}  // namespace zln::win
