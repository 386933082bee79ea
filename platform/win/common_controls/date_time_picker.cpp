// The date-time picker: a date (short or long form) or a time of day in the user's formats, with an
// up-down button for times and a drop button for dates. A new picker shows the calendar clock's local
// time. The user changes one field at a time (arrows, the up-down); every change the user makes is
// told to the parent with DTN_DATETIMECHANGE; a value set by message is told to nobody.
#include <algorithm>

#include "platform/win/controls/control_support.h"
#include "platform/win/common_controls/date_time_texts.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

// Painting, the text's right margin and the click test all use this width, so they stay in step.
constexpr int button_width = 16;
constexpr int check_width = 16;

enum class field { year, month, day, hour, minute, second };

// Holds one full date and time whatever its style shows. Changes by the user's keys, the up-down
// or the scripted message run through user_changes, which notifies the parent; DTM_SETSYSTEMTIME
// writes the value directly and stays silent.
class date_time_picker : public control_base {
public:
    date_time_picker(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {
        GetLocalTime(&value_);
        value_.wMilliseconds = 0;
        current_ = is_time() ? field::hour : field::day;
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    bool has_value() const { return has_value_; }
    SYSTEMTIME value() const { return value_; }
    // A custom format wins over the styles and is read as a picture string, while the user's own
    // formats go through the strftime-like formatter.
    std::string shown_text() const {
        date_time_texts texts = current_date_time_texts();
        if (!custom_format_.empty()) return format_picture(custom_format_, value_, texts);
        DWORD kind = style() & DTS_TIMEFORMAT;
        const std::string& format = kind == DTS_TIMEFORMAT ? texts.time
                                    : (style() & DTS_LONGDATEFORMAT) ? texts.long_date
                                                                     : texts.short_date;
        return format_strftime(format, value_, texts);
    }

private:
    SYSTEMTIME value_{};
    // Kept apart from value_, so clearing the check box retains the date and ticking it again
    // brings the same one back.
    bool has_value_ = true;
    field current_;
    std::string custom_format_;

    // DTS_TIMEFORMAT has more than one bit and shares the DTS_UPDOWN bit, so the whole mask must
    // match; a plain non-zero test would take a date picker with an up-down for a time picker.
    bool is_time() const { return (style() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    bool has_up_down() const { return style() & DTS_UPDOWN; }
    RECT button_rect() const {
        RECT r = client();
        r.left = r.right - button_width;
        return r;
    }
    void user_changes(const SYSTEMTIME& to);
    void step(int delta);
    void next_field(int direction);
};

// Ignores an invalid value and one equal to the present value, so the parent hears only of real
// changes. The weekday is derived from the date, whatever the caller passed.
void date_time_picker::user_changes(const SYSTEMTIME& wanted) {
    SYSTEMTIME to = wanted;
    if (!is_valid_system_time(to)) return;
    to.wDayOfWeek = static_cast<WORD>(day_of_week(to.wYear, to.wMonth, to.wDay));
    to.wMilliseconds = 0;
    // Without a value nothing counts as the same, so setting the retained date again still ticks
    // the box and notifies.
    bool same = has_value_ && to.wYear == value_.wYear && to.wMonth == value_.wMonth && to.wDay == value_.wDay &&
                to.wHour == value_.wHour && to.wMinute == value_.wMinute && to.wSecond == value_.wSecond;
    if (same) return;
    value_ = to;
    has_value_ = true;
    redraw();
    // The parent is told last, so a handler that asks the picker for its value already gets the
    // new one.
    if (HWND parent = GetParent(hwnd)) {
        NMDATETIMECHANGE change{};
        change.nmhdr = NMHDR{hwnd, static_cast<UINT_PTR>(id()), DTN_DATETIMECHANGE};
        change.dwFlags = static_cast<DWORD>(GDT_VALID);
        change.st = value_;
        SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&change));
    }
}

// The field goes round within its range, as the picker's fields do.
void date_time_picker::step(int delta) {
    SYSTEMTIME t = value_;
    // The remainder of a negative number is negative in C++, hence the added range: month 1 less
    // one gives -1, then 11, then month 12. Month 12 plus one gives 0, then month 1. No other
    // field is carried.
    auto wrap = [delta](int v, int low, int high) { return low + ((v - low + delta) % (high - low + 1) + (high - low + 1)) % (high - low + 1); };
    switch (current_) {
    // The year stops at its limits and does not go round; a step up from 9999 leaves the value as
    // it was, and user_changes then drops it.
    case field::year: t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999)); break;
    case field::month: t.wMonth = static_cast<WORD>(wrap(t.wMonth, 1, 12)); break;
    case field::day: t.wDay = static_cast<WORD>(wrap(t.wDay, 1, 31)); break;
    case field::hour: t.wHour = static_cast<WORD>(wrap(t.wHour, 0, 23)); break;
    case field::minute: t.wMinute = static_cast<WORD>(wrap(t.wMinute, 0, 59)); break;
    case field::second: t.wSecond = static_cast<WORD>(wrap(t.wSecond, 0, 59)); break;
    }
    while (!is_valid_system_time(t) && t.wDay > 28) --t.wDay;  // 31 March one month on is 30 April
    user_changes(t);
}

// Moves in a fixed order, month, day, year or hour, minute, second, whatever order the format
// shows. It stops at either end, so going right from the year stays there.
void date_time_picker::next_field(int direction) {
    static const field date_fields[] = {field::month, field::day, field::year};
    static const field time_fields[] = {field::hour, field::minute, field::second};
    const field* fields = is_time() ? time_fields : date_fields;
    int at = 0;
    for (int i = 0; i < 3; ++i)
        if (fields[i] == current_) at = i;
    current_ = fields[std::clamp(at + direction, 0, 2)];
}

void date_time_picker::paint(HDC dc) {
    RECT r = client();
    COLORREF back = GetSysColor(is_enabled() ? COLOR_WINDOW : COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    RECT text = r;
    text.left += 2;
    text.right -= button_width + 2;
    if (style() & DTS_SHOWNONE) {
        // A 13-pixel box centred vertically: in a client area 21 high it runs from 4 to 17.
        RECT box{r.left + 2, (r.top + r.bottom - 13) / 2, r.left + 15, (r.top + r.bottom - 13) / 2 + 13};
        draw_check_mark_box(dc, box, has_value_ ? BST_CHECKED : BST_UNCHECKED, is_enabled());
        text.left += check_width;
    }
    HGDIOBJ old = SelectObject(dc, painting_font());
    SetBkMode(dc, TRANSPARENT);
    // Without a value the retained date is still drawn, but in the disabled look.
    draw_control_text(dc, shown_text(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, is_enabled() && has_value_);
    // The device context belongs to the caller, so its former font goes back in.
    SelectObject(dc, old);
    RECT b = button_rect();
    if (has_up_down()) {
        RECT up = b, down = b;
        // Both halves share the middle edge, the same line by which a click is judged to be up or
        // down.
        up.bottom = down.top = (b.top + b.bottom) / 2;
        draw_arrow_button(dc, up, arrow_direction::up, false, is_enabled());
        draw_arrow_button(dc, down, arrow_direction::down, false, is_enabled());
    } else {
        draw_arrow_button(dc, b, arrow_direction::down, false, is_enabled());
    }
    if (has_focus()) {
        RECT focus = text;
        InflateRect(&focus, 0, -2);
        DrawFocusRect(dc, &focus);
    }
}

LRESULT date_time_picker::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // The number is assigned at run time, so it cannot be a case label in the switch below.
    if (message == picker_set_message()) {
        SYSTEMTIME t{};
        t.wYear = HIWORD(wparam), t.wMonth = HIBYTE(LOWORD(wparam)), t.wDay = LOBYTE(LOWORD(wparam));
        t.wHour = HIWORD(static_cast<std::uintptr_t>(lparam)), t.wMinute = HIBYTE(LOWORD(static_cast<std::uintptr_t>(lparam)));
        t.wSecond = LOBYTE(LOWORD(static_cast<std::uintptr_t>(lparam)));
        user_changes(t);
        return 0;
    }
    switch (message) {
    // Asks the dialog's keyboard handling to leave the arrow keys to the picker, which uses them
    // to step and change fields.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case DTM_GETSYSTEMTIME:
        if (!lparam) return GDT_ERROR;
        // The caller's structure is left untouched when there is no value.
        if (!has_value_) return static_cast<LRESULT>(GDT_NONE);
        *reinterpret_cast<SYSTEMTIME*>(lparam) = value_;
        return static_cast<LRESULT>(GDT_VALID);
    case DTM_SETSYSTEMTIME: {
        if (wparam == GDT_NONE) {
            // Only a picker with the check box can be without a value.
            if (!(style() & DTS_SHOWNONE)) return FALSE;
            has_value_ = false;
            redraw();
            return TRUE;
        }
        if (wparam != GDT_VALID || !lparam) return FALSE;
        SYSTEMTIME t = *reinterpret_cast<const SYSTEMTIME*>(lparam);
        if (!is_valid_system_time(t)) return FALSE;
        t.wDayOfWeek = static_cast<WORD>(day_of_week(t.wYear, t.wMonth, t.wDay));
        value_ = t;
        has_value_ = true;
        redraw();
        return TRUE;
    }
    case DTM_SETFORMATA:
        // The text is copied, so the caller's buffer need not outlive the message.
        custom_format_ = lparam ? reinterpret_cast<const char*>(lparam) : "";
        redraw();
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(shown_text().size());
    case WM_GETTEXT: {
        std::string t = shown_text();
        // A zero size must leave here, since wparam - 1 below would wrap to a huge count.
        if (wparam == 0 || !lparam) return 0;
        // One place is kept for the terminator: a 5-byte buffer for "3/5/2024" receives "3/5/" and
        // the answer is 4.
        size_t n = std::min(t.size(), static_cast<size_t>(wparam - 1));
        std::copy_n(t.begin(), n, reinterpret_cast<char*>(lparam));
        reinterpret_cast<char*>(lparam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        RECT b = button_rect();
        // The check box zone is the strip to the left of where paint starts the text, 18 pixels.
        if ((style() & DTS_SHOWNONE) && p.x < check_width + 2) {
            // This does not go through user_changes, which would ignore an unchanged date and can
            // only report GDT_VALID. The notification carries the retained date even with
            // GDT_NONE.
            has_value_ = !has_value_;
            redraw();
            if (HWND parent = GetParent(hwnd)) {
                NMDATETIMECHANGE change{};
                change.nmhdr = NMHDR{hwnd, static_cast<UINT_PTR>(id()), DTN_DATETIMECHANGE};
                change.dwFlags = static_cast<DWORD>(has_value_ ? GDT_VALID : GDT_NONE);
                change.st = value_;
                SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&change));
            }
        } else if (has_up_down() && PtInRect(&b, p)) {
            step(p.y < (b.top + b.bottom) / 2 ? 1 : -1);
        }
        return 0;
    }
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_UP: step(1); break;
        case VK_DOWN: step(-1); break;
        case VK_LEFT: next_field(-1); break;
        case VK_RIGHT: next_field(1); break;
        default: break;
        }
        return 0;
    // Paint depends on the focus and enabled state, so each change of them needs a redraw before
    // the base class handles the message.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: redraw(); return control_base::handle(message, wparam, lparam);
    default: return control_base::handle(message, wparam, lparam);
    }
}

// The initializer registers the window class during static initialization; the comma expression
// merely gives the constant a value.
[[maybe_unused]] const bool registered = (register_control_class<date_time_picker>(DATETIMEPICK_CLASS), true);

date_time_picker* picker_of(HWND hwnd) { return control_of_class<date_time_picker>(hwnd, DATETIMEPICK_CLASS); }

}  // namespace

// The sender and the handler both get the number here. Registered numbers start at 0xC000, above
// the range of the standard control messages.
UINT picker_set_message() {
    static const UINT message = RegisterWindowMessage("zln_picker_set_value");
    return message;
}

}  // namespace zln::win::detail

namespace zln::win {

// A window that is not a picker gives the same zero result as a picker without a value.
SYSTEMTIME picker_value(HWND hwnd) {
    auto* p = detail::picker_of(hwnd);
    return p && p->has_value() ? p->value() : SYSTEMTIME{};
}

// Returns the retained date's text even when the check box is cleared, so the text alone does not
// tell whether there is a value.
std::string picker_text(HWND hwnd) {
    auto* p = detail::picker_of(hwnd);
    return p ? p->shown_text() : std::string();
}

}  // namespace zln::win
