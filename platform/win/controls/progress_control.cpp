// The progress bar: a range (16-bit or 32-bit) and a position shown as blocks or as a smooth bar.
#include <algorithm>

#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

constexpr COLORREF default_colour = 0xFF000000;  // CLR_DEFAULT

// Messages change the range, position, step and colours, and paint works out the filled length
// anew from them each time. The position stays within the range: set_position clamps it, and so
// does a change of range.
class progress_bar : public control_base {
public:
    progress_bar(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    int low_ = 0, high_ = 100, position_ = 0, step_ = 10;
    COLORREF bar_colour_ = default_colour, background_ = default_colour;

    // When high_ lies below low_, the result is low_.
    int clamp(int p) const { return std::max(low_, std::min(high_, p)); }
    int set_position(int p);
    void paint(HDC dc) override;
};

// Returns the position before the change, which PBM_SETPOS and PBM_DELTAPOS pass on as their
// answer.
int progress_bar::set_position(int p) {
    int old = position_;
    position_ = clamp(p);
    if (position_ != old) redraw();
    return old;
}

void progress_bar::paint(HDC dc) {
    RECT r = client();
    // A null brush stands for the system colour. Only brushes created here are deleted; the
    // system's own must not be.
    HBRUSH back = background_ == default_colour ? nullptr : CreateSolidBrush(background_);
    FillRect(dc, &r, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (back) DeleteObject(back);
    InflateRect(&r, -1, -1);
    bool vertical = style() & PBS_VERTICAL;
    int extent = vertical ? r.bottom - r.top : r.right - r.left;
    // MulDiv multiplies in 64 bits and rounds: an extent of 200 at position 25 of 0 to 100 gives
    // 50. An empty range fills nothing and avoids dividing by zero.
    int filled = high_ > low_ ? MulDiv(extent, position_ - low_, high_ - low_) : 0;
    HBRUSH bar = bar_colour_ == default_colour ? nullptr : CreateSolidBrush(bar_colour_);
    HBRUSH brush = bar ? bar : GetSysColorBrush(COLOR_HIGHLIGHT);
    auto fill = [&](int from, int to) {
        // Distances count from the left, or from the bottom in a vertical bar, which therefore
        // grows upwards.
        RECT piece = vertical ? RECT{r.left, r.bottom - to, r.right, r.bottom - from} : RECT{r.left + from, r.top, r.left + to, r.bottom};
        FillRect(dc, &piece, brush);
    };
    if (style() & PBS_SMOOTH) {
        fill(0, filled);
    } else {
        // Blocks two thirds as long as the bar is thick, two pixels apart; the last one may be cut.
        int block = std::max(2, (vertical ? r.right - r.left : r.bottom - r.top) * 2 / 3);
        // A bar 18 thick has blocks of 12 starting every 14, so a filled length of 30 draws them
        // at 0, 14 and 28. A block that has begun is drawn whole unless the bar ends first.
        for (int at = 0; at < filled; at += block + 2) fill(at, std::min(at + block, extent));
    }
    if (bar) DeleteObject(bar);
}

LRESULT progress_bar::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is packed before it is overwritten, with 16 bits for each end.
        LRESULT old = MAKELRESULT(unsigned(low_) & 0xFFFF, unsigned(high_) & 0xFFFF);
        if (message == PBM_SETRANGE) {
            low_ = LOWORD(static_cast<std::uintptr_t>(lparam));
            high_ = HIWORD(static_cast<std::uintptr_t>(lparam));
        } else {
            low_ = static_cast<int>(wparam);
            high_ = static_cast<int>(lparam);
        }
        position_ = clamp(position_);
        redraw();
        return old;
    }
    case PBM_GETRANGE:
        if (lparam) *reinterpret_cast<PBRANGE*>(lparam) = PBRANGE{low_, high_};
        return wparam ? low_ : high_;
    case PBM_SETPOS: return set_position(static_cast<int>(wparam));
    case PBM_DELTAPOS: return set_position(position_ + static_cast<int>(wparam));
    case PBM_GETPOS: return position_;
    case PBM_SETSTEP: {
        int old = step_;
        step_ = static_cast<int>(wparam);
        return old;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts over from the beginning.
        int old = position_;
        // The sum is made in 64 bits so that a large step cannot overflow before the wrap.
        long long next = static_cast<long long>(position_) + step_;
        // The excess carries over: in 0 to 100, a step of 10 from 95 gives 105 and so 5, and a
        // step of -10 from 5 gives 95.
        if (next > high_) next = low_ + (next - high_);
        if (next < low_) next = high_ - (low_ - next);
        set_position(static_cast<int>(next));
        return old;
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = bar_colour_;
        bar_colour_ = static_cast<COLORREF>(lparam);
        redraw();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = background_;
        background_ = static_cast<COLORREF>(lparam);
        redraw();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETMARQUEE: return TRUE;
    default: return control_base::handle(message, wparam, lparam);
    }
}

[[maybe_unused]] const bool registered = (register_control_class<progress_bar>(PROGRESS_CLASS), true);

}  // namespace
}  // namespace zln::win::detail
