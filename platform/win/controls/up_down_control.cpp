// The up-down control: a 32-bit range and position, stepping with its arrows (asking its parent first),
// wrapping round or stopping at the ends, and a buddy window that can show the position as text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

// The position lives in position_, but with UDS_SETBUDDYINT the buddy's text counts too: step and
// the messages that get the position read it first, so a number typed by the user is taken up, and
// changes are written back by show_in_buddy. A press captures the mouse and calls step, which asks
// the parent, moves, and then reports. The range may run backwards, so code that compares must
// sort its two ends first.
class up_down : public control_base {
public:
    up_down(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // By default the minimum is 100 and the maximum 0: the up arrow moves toward the maximum.
    int lower_ = 100, upper_ = 0, position_ = 0;
    // Not owned and possibly destroyed at any time, so it is checked with IsWindow before its text
    // is read or written.
    HWND buddy_ = nullptr;
    int base_ = 10;
    // Must never be empty, because step reads the first entry; UDM_SETACCEL refuses an empty list
    // for that reason.
    std::vector<UDACCEL> accel_{{0, 1}};
    int pressed_ = 0;  // 1 up, -1 down

    bool is_horizontal() const { return style() & UDS_HORZ; }
    // Sorts the ends first, so it works for a backward range: from 100 down to 0, a value of 150
    // becomes 100.
    int clamp(int p) const { return std::max(std::min(lower_, upper_), std::min(std::max(lower_, upper_), p)); }
    std::string position_text(int p) const;
    bool read_buddy(int* p) const;
    void show_in_buddy() const;
    void set_buddy(HWND buddy);
    void step(int direction);
    void paint(HDC dc) override;
};

std::string up_down::position_text(int p) const {
    char text[32];
    if (base_ == 16) {
        // Pads to at least four digits, so 255 shows as 0x00FF.
        std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(p));
        return text;
    }
    std::snprintf(text, sizeof text, "%d", p);
    std::string digits = text;
    if (style() & UDS_NOTHOUSANDS) return digits;
    // Built forward rather than by inserting into the digits, which GCC 12 misreads as an overlapping copy.
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        grouped += digits[i];
        size_t left = digits.size() - i - 1;
        // A comma follows a digit when a multiple of three digits is still to come: 1234567
        // becomes 1,234,567. The minus sign is passed over, otherwise -123456 would start with a
        // comma right after the sign.
        if (digits[i] != '-' && left > 0 && left % 3 == 0) grouped += ',';
    }
    return grouped;
}

// Reads back what position_text writes, dropping commas and spaces before parsing. It returns
// false and leaves *p alone when there is no buddy, no text, or anything left over after the
// number, as in 12a.
bool up_down::read_buddy(int* p) const {
    if (!buddy_ || !IsWindow(buddy_)) return false;
    char text[64] = "";
    GetWindowText(buddy_, text, sizeof text);
    std::string t;
    for (const char* c = text; *c; ++c)
        if (*c != ',' && *c != ' ') t.push_back(*c);
    if (t.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(t.c_str(), &end, base_ == 16 ? 16 : 10);
    if (*end) return false;
    *p = static_cast<int>(value);
    return true;
}

void up_down::show_in_buddy() const {
    if ((style() & UDS_SETBUDDYINT) && buddy_ && IsWindow(buddy_)) SetWindowText(buddy_, position_text(position_).c_str());
}

// With UDS_ALIGNRIGHT (LEFT) the control moves to the buddy's right (left) edge, which gives up the room.
void up_down::set_buddy(HWND buddy) {
    // Kept even without an alignment style; the rest only arranges the two windows. Null detaches
    // the buddy.
    buddy_ = buddy;
    if (!buddy_ || !(style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    RECT b, me;
    GetWindowRect(buddy_, &b);
    GetWindowRect(hwnd, &me);
    HWND parent = GetParent(hwnd);
    POINT corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
    // parent.
    MapWindowPoints(nullptr, parent, corners, 2);
    int width = me.right - me.left, height = corners[1].y - corners[0].y;
    // The pair together keeps the buddy's old width: a buddy of 100 and a control of 16 become 84
    // and 16. A buddy narrower than the control shrinks to 0 rather than below.
    int buddy_width = std::max<int>(0, corners[1].x - corners[0].x - width);
    if (style() & UDS_ALIGNRIGHT) {
        MoveWindow(buddy_, corners[0].x, corners[0].y, buddy_width, height, TRUE);
        MoveWindow(hwnd, corners[0].x + buddy_width, corners[0].y, width, height, TRUE);
    } else {
        MoveWindow(hwnd, corners[0].x, corners[0].y, width, height, TRUE);
        MoveWindow(buddy_, corners[0].x + width, corners[0].y, buddy_width, height, TRUE);
    }
}

// One step of an arrow: the parent may change or refuse it (UDN_DELTAPOS), then the position moves,
// wrapping round or stopping at the ends, and the parent hears of the new position.
void up_down::step(int direction) {
    int p = position_;
    // Starts from the number in the buddy; if it cannot be read, p still holds the last position.
    if (style() & UDS_SETBUDDYINT) read_buddy(&p);
    position_ = clamp(p);
    // The up arrow goes toward upper_, which in a backward range means counting down: with the
    // default 100 to 0 and an increment of 1, up gives a delta of -1.
    int toward_upper = upper_ >= lower_ ? 1 : -1;
    NMUPDOWN change{{hwnd, static_cast<UINT_PTR>(id()), UDN_DELTAPOS}, position_,
                    direction * toward_upper * static_cast<int>(accel_.front().nInc)};
    HWND parent = GetParent(hwnd);
    // A nonzero answer refuses the step. The parent may also alter change.iDelta, which is why the
    // delta is read from the structure afterwards.
    if (parent && SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&change))) return;
    // Added in 64 bits, since the parent can put any int into the delta.
    long long wanted = static_cast<long long>(position_) + change.iDelta;
    int low = std::min(lower_, upper_), high = std::max(lower_, upper_);
    int now;
    // Wrapping lands on the opposite end however large the overshoot: in 0 to 10, a step of 3 from
    // 9 gives 0, not 1.
    if (wanted > high)
        now = (style() & UDS_WRAP) ? low : high;
    else if (wanted < low)
        now = (style() & UDS_WRAP) ? high : low;
    else
        now = static_cast<int>(wanted);
    if (now == position_) return;
    position_ = now;
    show_in_buddy();
    // Changing the buddy's text can run code in other windows, so the control checks that it still
    // exists before using its members again.
    if (parent && IsWindow(hwnd))
        SendMessage(parent, is_horizontal() ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(position_) & 0xFFFF), reinterpret_cast<LPARAM>(hwnd));
}

void up_down::paint(HDC dc) {
    RECT r = client();
    RECT first = r, second = r;
    if (is_horizontal()) {
        // Both halves share the middle line, the same one the mouse handler splits on, so the
        // arrow drawn pressed is the one that was hit.
        first.right = second.left = (r.left + r.right) / 2;
        draw_arrow_button(dc, first, arrow_direction::left, pressed_ < 0, is_enabled());
        draw_arrow_button(dc, second, arrow_direction::right, pressed_ > 0, is_enabled());
    } else {
        first.bottom = second.top = (r.top + r.bottom) / 2;
        draw_arrow_button(dc, first, arrow_direction::up, pressed_ > 0, is_enabled());
        draw_arrow_button(dc, second, arrow_direction::down, pressed_ < 0, is_enabled());
    }
}

LRESULT up_down::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The automatic buddy is the window just before this one in the z-order, so it must be
        // created first.
        if (style() & UDS_AUTOBUDDY) set_buddy(GetWindow(hwnd, GW_HWNDPREV));
        show_in_buddy();
        return 0;
    case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word, both signed. The
        // position is left alone here; the next step or UDM_SETPOS clamps it.
        upper_ = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        lower_ = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
        return 0;
    case UDM_GETRANGE: return MAKELRESULT(unsigned(upper_) & 0xFFFF, unsigned(lower_) & 0xFFFF);
    case UDM_SETRANGE32:
        // Here the lower end comes first, in wparam, the reverse of the word order in
        // UDM_SETRANGE.
        lower_ = static_cast<int>(wparam);
        upper_ = static_cast<int>(lparam);
        return 0;
    case UDM_GETRANGE32:
        if (wparam) *reinterpret_cast<int*>(wparam) = lower_;
        if (lparam) *reinterpret_cast<int*>(lparam) = upper_;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = position_;
        position_ = clamp(message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)))
                                                : static_cast<int>(lparam));
        show_in_buddy();
        redraw();
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        // The buddy's text may have been edited since the last step, so it is read again. A number
        // outside the range is clamped and is not an error: 500 in a range of 0 to 100 gives 100.
        // Unreadable text keeps the old position and sets the error mark.
        if (style() & UDS_SETBUDDYINT) {
            int p = position_;
            if (read_buddy(&p))
                position_ = clamp(p);
            else
                error = true;
        }
        if (message == UDM_GETPOS32) {
            if (lparam) *reinterpret_cast<BOOL*>(lparam) = error ? TRUE : FALSE;
            return position_;
        }
        // The 16-bit form has no pointer for the error, so it goes in the high word.
        return MAKELRESULT(unsigned(position_) & 0xFFFF, error ? 1u : 0u);
    }
    case UDM_SETBUDDY: {
        HWND old = buddy_;
        set_buddy(reinterpret_cast<HWND>(wparam));
        show_in_buddy();
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy_);
    case UDM_SETBASE: {
        // Other bases are refused with 0, which cannot be mistaken for an old base.
        if (wparam != 10 && wparam != 16) return 0;
        int old = base_;
        base_ = static_cast<int>(wparam);
        show_in_buddy();
        return old;
    }
    case UDM_GETBASE: return base_;
    case UDM_SETACCEL: {
        if (!wparam || !lparam) return FALSE;
        auto* given = reinterpret_cast<const UDACCEL*>(lparam);
        // Copies the entries, so the caller's array need not outlive the message.
        accel_.assign(given, given + wparam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lparam);
        size_t n = std::min<size_t>(wparam, accel_.size());
        if (out) std::copy(accel_.begin(), accel_.begin() + static_cast<std::ptrdiff_t>(n), out);
        // Returns the full count even when fewer were copied, so a caller can learn the size it
        // needs.
        return static_cast<LRESULT>(accel_.size());
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!is_enabled()) return 0;
        RECT r = client();
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // Up is the right half of a horizontal control and the top half of a vertical one.
        pressed_ = is_horizontal() ? (p.x >= (r.left + r.right) / 2 ? 1 : -1) : (p.y < (r.top + r.bottom) / 2 ? 1 : -1);
        SetCapture(hwnd);
        redraw();
        // Comes last because it runs the parent's code, which should find the capture and the
        // pressed state already set.
        step(pressed_);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!pressed_) return 0;
        // Cleared before ReleaseCapture, as the WM_CAPTURECHANGED it causes would clear it anyway
        // and a second button up must find nothing pressed.
        pressed_ = 0;
        ReleaseCapture();
        redraw();
        if (HWND parent = GetParent(hwnd))
            SendMessage(parent, is_horizontal() ? WM_HSCROLL : WM_VSCROLL,
                        MAKEWPARAM(SB_ENDSCROLL, static_cast<unsigned>(position_) & 0xFFFF), reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_CAPTURECHANGED: pressed_ = 0; redraw(); return 0;
    case WM_ENABLE: redraw(); return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Registers the class under UPDOWN_CLASS; the constant itself is not read, hence maybe_unused.
[[maybe_unused]] const bool registered = (register_control_class<up_down>(UPDOWN_CLASS), true);

}  // namespace
}  // namespace zln::win::detail
