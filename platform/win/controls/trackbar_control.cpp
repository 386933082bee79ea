// The trackbar: a thumb on a channel between a minimum and a maximum, moved by the mouse (dragged, or a
// page at a time by clicks beside it) and the keys, with tick marks, telling its parent each move.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/win/controls/control_support.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

// Being odd, the width leaves five pixels on each side of the centre pixel.
constexpr int thumb_width = 11;  // along the channel
// Keeps the channel clear of the client's ends.
constexpr int channel_margin = 8;
constexpr int channel_depth = 4;

// A position is turned into pixels by offset_of and back by position_at; drawing, hit testing and
// dragging all rest on this pair. Unlike the scroll bar, the control moves its own position_ and
// then tells the parent: keys and clicks beside the thumb go through move_by, while a drag sets
// the position in WM_MOUSEMOVE. The messages that set the position or range keep position_ between
// min_ and max_ by clamping, and they do not notify the parent.
class trackbar : public control_base {
public:
    trackbar(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

    RECT channel() const;
    // This and offset_of are public because trackbar_thumb_centre calls them from outside the
    // class.
    RECT thumb(int position) const;
    int offset_of(int position) const;  // along the channel, from the client's edge

private:
    int min_ = 0, max_ = 100, position_ = 0;
    // The page of 20 is a fifth of the default range, the same rule the range messages apply
    // later.
    int page_ = 20, line_ = 1, frequency_ = 1;
    // Ticks set one by one. A set drops repeats, and ticks left outside by a smaller range stay
    // here but are skipped by tic_positions.
    std::set<int> tics_;
    int selection_start_ = 0, selection_end_ = 0;
    int thumb_length_ = 0;  // 0: from the client size
    bool dragging_ = false;
    int drag_offset_ = 0;
    // True after a click beside the thumb until the button is released, so that the release is
    // known to end a move.
    bool paging_ = false;
    // Backs the pointer returned by TBM_GETPTICS, so it has to outlive the call; the next such
    // message refills it and may move it.
    std::vector<DWORD> tic_array_;

    bool is_vertical() const { return style() & TBS_VERT; }
    int clamp(int p) const { return std::max(min_, std::min(max_, p)); }
    int length_of_thumb() const;
    int position_at(int offset) const;
    void tell_parent(UINT code, int position = 0) const;
    void move_by(UINT code, int to);
    std::vector<int> tic_positions() const;
    void paint(HDC dc) override;
};

// The thumb's size across the channel. Unless set by message, it is the client's depth less 6,
// held between 8 and 21: a depth of 30 gives 21, 20 gives 14 and 10 gives 8.
int trackbar::length_of_thumb() const {
    if (thumb_length_) return thumb_length_;
    RECT r = client();
    int across = is_vertical() ? r.right - r.left : r.bottom - r.top;
    return std::max(8, std::min(across - 6, 21));
}

RECT trackbar::channel() const {
    RECT r = client();
    int along = is_vertical() ? r.bottom - r.top : r.right - r.left;
    // Puts the channel in the middle of the thumb, whose near edge lies at 3 in thumb(). With a
    // thumb of 21 the channel runs from 11 to 15. The 3 here and the 4 added below must match
    // those in thumb().
    int top = 3 + length_of_thumb() / 2 - channel_depth / 2;
    if (style() & (TBS_TOP | TBS_BOTH)) top += 4;
    if (is_vertical()) return RECT{top, channel_margin, top + channel_depth, along - channel_margin};
    return RECT{channel_margin, top, along - channel_margin, top + channel_depth};
}

// Gives the centre of the thumb. A client 200 long has its channel from 8 to 192, which leaves 184
// - 11 = 173 pixels of travel; in a range of 0 to 100, position 0 lies at 13, 50 at 100 and 100 at
// 186.
int trackbar::offset_of(int position) const {
    RECT c = channel();
    int start = is_vertical() ? c.top : c.left, end = is_vertical() ? c.bottom : c.right;
    int room = end - start - thumb_width;
    // An empty range or a channel too short for the thumb would mean dividing by zero or a
    // negative travel, so the thumb stays at the start.
    if (max_ <= min_ || room <= 0) return start + thumb_width / 2;
    return start + thumb_width / 2 + MulDiv(position - min_, room, max_ - min_);
}

// The inverse of offset_of. In the same 200-pixel client, offset 100 gives MulDiv(87, 100, 173) =
// 50. MulDiv rounds to the nearest value, and clamping covers a mouse dragged past either end.
int trackbar::position_at(int offset) const {
    RECT c = channel();
    int start = is_vertical() ? c.top : c.left, end = is_vertical() ? c.bottom : c.right;
    int room = end - start - thumb_width;
    if (max_ <= min_ || room <= 0) return min_;
    return clamp(min_ + MulDiv(offset - start - thumb_width / 2, max_ - min_, room));
}

RECT trackbar::thumb(int position) const {
    int centre = offset_of(position);
    int across = 3;
    if (style() & (TBS_TOP | TBS_BOTH)) across += 4;
    int from = centre - thumb_width / 2;
    if (is_vertical()) return RECT{across, from, across + length_of_thumb(), from + thumb_width};
    return RECT{from, across, from + thumb_width, across + length_of_thumb()};
}

void trackbar::tell_parent(UINT code, int position) const {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    // Only the two thumb codes carry a position, cut to 16 bits; for the others, or for larger
    // ranges, the parent asks with TBM_GETPOS.
    WPARAM word = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? MAKEWPARAM(code, unsigned(position) & 0xFFFF) : code;
    SendMessage(parent, is_vertical() ? WM_VSCROLL : WM_HSCROLL, word, reinterpret_cast<LPARAM>(hwnd));
}

// The parent is told even when clamping leaves the position unchanged, so a key pressed at the end
// of the range still sends its code.
void trackbar::move_by(UINT code, int to) {
    to = clamp(to);
    if (to != position_) {
        position_ = to;
        redraw();
    }
    tell_parent(code);
}

// The tick marks between the ends (the ends always have one).
std::vector<int> trackbar::tic_positions() const {
    std::vector<int> out;
    if (style() & TBS_AUTOTICKS) {
        // Counts in 64 bits so that the step past a maximum near the int limit cannot overflow. A
        // range of 0 to 100 with a frequency of 20 gives 20, 40, 60 and 80.
        for (long long p = static_cast<long long>(min_) + std::max(frequency_, 1); p < max_; p += std::max(frequency_, 1))
            out.push_back(static_cast<int>(p));
    }
    // Ticks on or beyond the ends are left out, as are those the automatic row already has, so no
    // mark is drawn or counted twice.
    for (int t : tics_)
        if (t > min_ && t < max_ && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    std::sort(out.begin(), out.end());
    return out;
}

void trackbar::paint(HDC dc) {
    RECT r = client();
    FillRect(dc, &r, control_colours(hwnd, dc, WM_CTLCOLORSTATIC));
    RECT c = channel();
    DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
    if (!(style() & TBS_NOTICKS)) {
        std::vector<int> tics = tic_positions();
        // The list holds only the inner ticks, so both ends are added for drawing.
        tics.insert(tics.begin(), min_);
        tics.push_back(max_);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // The thumb's extent across the channel is the same at every position, so any position
        // will do to find where the marks begin, two pixels past it.
        RECT t = thumb(min_);
        int base = (is_vertical() ? t.right : t.bottom) + 2;
        for (int p : tics) {
            int at = offset_of(p);
            // The end marks are one pixel longer than the inner ones.
            int mark = (p == min_ || p == max_) ? 4 : 3;
            if (is_vertical()) {
                MoveToEx(dc, base, at, nullptr);
                LineTo(dc, base + mark, at);
            } else {
                MoveToEx(dc, at, base, nullptr);
                LineTo(dc, at, base + mark);
            }
        }
        // The pen must be out of the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if (!(style() & TBS_NOTHUMB)) {
        RECT t = thumb(position_);
        draw_push_face(dc, t, dragging_, false);
    }
    if (has_focus()) {
        RECT focus = r;
        DrawFocusRect(dc, &focus);
    }
}

LRESULT trackbar::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return position_;
    case TBM_SETPOS:
        position_ = clamp(static_cast<int>(lparam));
        if (wparam) redraw();
        return 0;
    case TBM_GETRANGEMIN: return min_;
    case TBM_GETRANGEMAX: return max_;
    case TBM_SETRANGE:
        // Each end is a signed 16-bit word, so 0xFFF6 means -10. A maximum below the minimum is
        // raised to it.
        min_ = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        max_ = std::max(min_, static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)))));
        position_ = clamp(position_);
        // Setting the range resets the page to a fifth of it, but at least 1: 0 to 100 gives 20
        // and 0 to 3 gives 1. A page size of the caller's own must therefore be set after the
        // range.
        page_ = std::max(1, (max_ - min_) / 5);
        if (wparam) redraw();
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? min_ : max_) = static_cast<int>(lparam);
        // The end just given wins and takes the other along: a minimum of 150 on a range of 0 to
        // 100 makes it 150 to 150.
        if (max_ < min_) (message == TBM_SETRANGEMIN ? max_ : min_) = static_cast<int>(lparam);
        position_ = clamp(position_);
        page_ = std::max(1, (max_ - min_) / 5);
        if (wparam) redraw();
        return 0;
    case TBM_SETTIC:
        if (static_cast<int>(lparam) < min_ || static_cast<int>(lparam) > max_) return FALSE;
        tics_.insert(static_cast<int>(lparam));
        redraw();
        return TRUE;
    case TBM_CLEARTICS:
        tics_.clear();
        if (wparam) redraw();
        return 0;
    case TBM_SETTICFREQ:
        frequency_ = std::max(1, static_cast<int>(wparam));
        redraw();
        return 0;
    case TBM_GETNUMTICS:
        if (style() & TBS_NOTICKS) return 0;
        // Adds the two ends, which tic_positions leaves out: 0 to 100 with automatic ticks every
        // 20 counts 4 + 2 = 6.
        return static_cast<LRESULT>(tic_positions().size()) + 2;
    case TBM_GETTIC: {
        std::vector<int> tics = tic_positions();
        // The index counts inner ticks only, so 0 is the first tick after the minimum; an index
        // past the last gives -1.
        return wparam < tics.size() ? tics[wparam] : -1;
    }
    case TBM_GETTICPOS: {
        std::vector<int> tics = tic_positions();
        return wparam < tics.size() ? offset_of(tics[wparam]) : -1;
    }
    case TBM_GETPTICS: {
        tic_array_.clear();
        for (int t : tic_positions()) tic_array_.push_back(static_cast<DWORD>(t));
        // The pointer leads into the control's own storage, so the caller must not free it; with
        // no inner ticks it is null.
        return tic_array_.empty() ? 0 : reinterpret_cast<LRESULT>(tic_array_.data());
    }
    case TBM_SETSEL:
        selection_start_ = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        selection_end_ = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
        return 0;
    case TBM_SETSELSTART: selection_start_ = static_cast<int>(lparam); return 0;
    case TBM_SETSELEND: selection_end_ = static_cast<int>(lparam); return 0;
    case TBM_GETSELSTART: return selection_start_;
    case TBM_GETSELEND: return selection_end_;
    case TBM_CLEARSEL: selection_start_ = selection_end_ = 0; return 0;
    case TBM_SETPAGESIZE: {
        int old = page_;
        page_ = static_cast<int>(lparam);
        return old;
    }
    case TBM_GETPAGESIZE: return page_;
    case TBM_SETLINESIZE: {
        int old = line_;
        line_ = static_cast<int>(lparam);
        return old;
    }
    case TBM_GETLINESIZE: return line_;
    case TBM_GETTHUMBRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = thumb(position_);
        return 0;
    case TBM_GETCHANNELRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = channel();
        return 0;
    // A length of 0 goes back to the size worked out from the client.
    case TBM_SETTHUMBLENGTH: thumb_length_ = static_cast<int>(wparam); redraw(); return 0;
    case TBM_GETTHUMBLENGTH: return length_of_thumb();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        RECT t = thumb(position_);
        SetCapture(hwnd);
        int at = is_vertical() ? p.y : p.x;
        if (PtInRect(&t, p)) {
            dragging_ = true;
            // Measured from the thumb's centre, because position_at expects a centre. This keeps
            // the thumb from jumping when it is grabbed off centre.
            drag_offset_ = at - offset_of(position_);
            redraw();
        } else {
            paging_ = true;
            // The click's side of the thumb sets both the code and the sign: at 50 with a page of
            // 20, a click before the thumb moves to 30 and sends TB_PAGEUP.
            bool before = at < offset_of(position_);
            move_by(before ? TB_PAGEUP : TB_PAGEDOWN, position_ + (before ? -page_ : page_));
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            int to = position_at((is_vertical() ? GET_Y_LPARAM(lparam) : GET_X_LPARAM(lparam)) - drag_offset_);
            if (to != position_) {
                position_ = to;
                redraw();
                tell_parent(TB_THUMBTRACK, position_);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!dragging_ && !paging_) return 0;
        bool was_dragging = dragging_;
        // The flags are cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back here and
        // clears them as well; was_dragging saves what is needed afterwards. TB_THUMBPOSITION goes
        // out before the closing TB_ENDTRACK.
        dragging_ = paging_ = false;
        ReleaseCapture();
        redraw();
        if (was_dragging) tell_parent(TB_THUMBPOSITION, position_);
        tell_parent(TB_ENDTRACK);
        return 0;
    }
    // Losing the capture ends the drag but leaves the position where the thumb had been dragged.
    case WM_CAPTURECHANGED: dragging_ = paging_ = false; redraw(); return 0;
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_LEFT:
        // Left and up both lower the position, whichever way the trackbar runs.
        case VK_UP: move_by(TB_LINEUP, position_ - line_); break;
        case VK_RIGHT:
        case VK_DOWN: move_by(TB_LINEDOWN, position_ + line_); break;
        case VK_PRIOR: move_by(TB_PAGEUP, position_ - page_); break;
        case VK_NEXT: move_by(TB_PAGEDOWN, position_ + page_); break;
        case VK_HOME: move_by(TB_TOP, min_); break;
        case VK_END: move_by(TB_BOTTOM, max_); break;
        default: break;
        }
        return 0;
    // Covers the same keys as WM_KEYDOWN, so each of those moves is closed by TB_ENDTRACK.
    case WM_KEYUP:
        if (wparam == VK_LEFT || wparam == VK_UP || wparam == VK_RIGHT || wparam == VK_DOWN || wparam == VK_PRIOR ||
            wparam == VK_NEXT || wparam == VK_HOME || wparam == VK_END)
            tell_parent(TB_ENDTRACK);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: redraw(); return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Makes the TRACKBAR_CLASS window class available when the program's statics are initialised.
[[maybe_unused]] const bool registered = (register_control_class<trackbar>(TRACKBAR_CLASS), true);

}  // namespace

// Gives the point, in client coordinates, where the thumb's centre lies for a position, or (0, 0)
// when the window is not a trackbar. The position is not clamped, so the caller should keep it
// within the range.
POINT trackbar_thumb_centre(HWND hwnd, int position) {
    char name[32] = "";
    GetClassName(hwnd, name, sizeof name);
    // The class name is compared first, so control_of<trackbar> is asked only about windows of
    // that class. The name starts empty, so a failed GetClassName leaves nothing that could match.
    auto* t = same_name(name, TRACKBAR_CLASS) ? control_of<trackbar>(hwnd) : nullptr;
    if (!t) return POINT{};
    int along = t->offset_of(position);
    RECT thumb = t->thumb(position);
    int across = ((t->style() & TBS_VERT) ? thumb.left + thumb.right : thumb.top + thumb.bottom) / 2;
    return (t->style() & TBS_VERT) ? POINT{across, along} : POINT{along, across};
}

}  // namespace zln::win::detail
