// The size grip: three white and six shadow diagonals in the bottom-right square of a resizable window.
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

constexpr int fixed_grip_width = 19;

// The window rectangle taken in the window's client coordinates.
RECT grip_frame(CWnd* window) {
    // The window rectangle includes the frame, so in client coordinates left and top are usually
    // negative and right and bottom lie beyond the client area.
    RECT r;
    window->GetWindowRect(&r);
    window->ScreenToClient(&r);
    return r;
}

void invalidate_grip(CWnd* window, int w) {
    if (!window || !window->m_hWnd) return;
    RECT r = grip_frame(window);
    // With right 392, bottom 269 and w 19 the square runs from 373,250 to 392,269. The two strips
    // extend it along the whole bottom and right edges.
    RECT square{r.right - w, r.bottom - w, r.right, r.bottom};
    RECT bottom{r.left, r.bottom - w, r.right, r.bottom};
    RECT right{r.right - w, r.top, r.right, r.bottom};
    for (const RECT& part : {square, bottom, right}) window->InvalidateRect(&part, TRUE);
}

void draw_grip(CWnd* window, CDC* dc, int w) {
    if (!window || !window->m_hWnd || !dc) return;
    RECT r = grip_frame(window);
    auto lines = [&](CPen& pen, std::initializer_list<int> ks) {
        CPen* old = dc->SelectObject(&pen);
        for (int k : ks) {
            // A larger k gives a shorter line nearer the corner. With right and bottom 100 and w
            // 19, k = 0 runs from 81,98 to 98,81 and k = 10 from 91,98 to 98,91.
            dc->MoveTo(r.right - w + k, r.bottom - 2);
            dc->LineTo(r.right - 2, r.bottom - w + k);
        }
        // The pens are locals of draw_grip, so the old pen must be back in the device context
        // before they are destroyed.
        dc->SelectObject(old);
    };
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // Each white line is followed by two shadow lines; offsets 3 and 7 stay undrawn as gaps.
    lines(white, {0, 4, 8});
    lines(shadow, {1, 2, 5, 6, 9, 10});
}

}  // namespace

int get_size_grip_width(CWnd* window) {
    if (!window || !window->m_hWnd) return fixed_grip_width;
    RECT whole, client;
    window->GetWindowRect(&whole);
    window->GetClientRect(&client);
    // The frame's total width plus 11: a window 400 wide with a client width of 384 gives 27.
    return (whole.right - whole.left) - (client.right - client.left) + 11;
}

void invalidate_size_grip(CWnd* window) { invalidate_grip(window, get_size_grip_width(window)); }
void invalidate_size_grip_19(CWnd* window) { invalidate_grip(window, fixed_grip_width); }
void draw_size_grip(CWnd* window, CDC* dc) { draw_grip(window, dc, get_size_grip_width(window)); }
void draw_size_grip_19(CWnd* window, CDC* dc) { draw_grip(window, dc, fixed_grip_width); }

}  // namespace zln
