// Position, size, Z order and visibility, the coordinate spaces and finding windows by point.
#include <algorithm>

#include "platform/win/core/control_constants.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// The order of the parent's children is the Z order, front of the list on top. The handle is taken
// out first, so the positions worked out below don't count the window itself.
void move_in_z_order(window_record& w, HWND insert_after) {
    window_record* parent = find(w.parent);
    if (!parent) return;
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    bool top_level = is_top_level(w);
    // Finds the place just after the leading run of topmost windows: with T1, T2, A, B, where T1
    // and T2 are topmost, it points at A.
    auto below_topmost = [&] {
        auto pos = c.begin();
        while (pos != c.end() && find(*pos) && (find(*pos)->ex_style & WS_EX_TOPMOST)) ++pos;
        return pos;
    };
    if (insert_after == HWND_TOPMOST) {
        if (top_level) w.ex_style |= WS_EX_TOPMOST;
        c.insert(c.begin(), w.handle);
    } else if (insert_after == HWND_NOTOPMOST) {
        w.ex_style &= ~WS_EX_TOPMOST;
        c.insert(below_topmost(), w.handle);
    } else if (insert_after == HWND_BOTTOM) {
        if (top_level) w.ex_style &= ~WS_EX_TOPMOST;
        c.push_back(w.handle);
    } else if (insert_after == HWND_TOP) {
        // An ordinary top-level window rises only as far as the topmost ones allow. Raising B in
        // T, A, B, with T topmost, gives T, B, A. A child window, or a topmost one, goes to the
        // very front.
        c.insert(top_level && !(w.ex_style & WS_EX_TOPMOST) ? below_topmost() : c.begin(), w.handle);
    } else {
        // The window lands directly below insert_after. A handle that isn't a sibling puts it at
        // the front.
        auto it = std::find(c.begin(), c.end(), insert_after);
        c.insert(it == c.end() ? c.begin() : it + 1, w.handle);
    }
}

// A group box answers the hit test as transparent: a click on a control inside its frame reaches the
// control, whichever of the two lies on top.
bool is_group_box(const window_record& w) {
    return w.cls && same_name(w.cls->name, WC_BUTTON) && (w.style & 0xF) == BS_GROUPBOX;
}

// The handle must name a live window, as the record is used without a test. The point stays in
// screen coordinates through the recursion, and each level subtracts its own client origin.
HWND deepest_window_at(HWND hwnd, POINT screen_point) {
    window_record* w = find(hwnd);
    POINT origin = client_origin_on_screen(hwnd);
    POINT p{screen_point.x - origin.x, screen_point.y - origin.y};
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // A point on the frame belongs to the window itself, so its children aren't tried.
    if (!PtInRect(&client, p)) return hwnd;
    // Children are tried from the top down and the first hit decides. The search doesn't return to
    // siblings below it, even if the recursion finds nothing deeper.
    for (HWND child : w->children) {
        window_record* c = find(child);
        if (!c || !(c->style & WS_VISIBLE) || !PtInRect(&c->window, p) || is_group_box(*c)) continue;
        // A disabled window takes no input: the point belongs to its parent.
        return (c->style & WS_DISABLED) ? hwnd : deepest_window_at(child, screen_point);
    }
    return hwnd;
}

}  // namespace

namespace zln::win::detail {

// Each client rectangle is held relative to the parent's client area, so the offsets add up on the
// way to the desktop. A child's client at 10,20 in a top-level client at 108,130 starts at
// 118,150. An unknown handle gives 0,0.
POINT client_origin_on_screen(HWND hwnd) {
    POINT origin{0, 0};
    for (window_record* w = find(hwnd); w && w->handle != desktop_handle(); w = find(w->parent)) {
        origin.x += w->client.left;
        origin.y += w->client.top;
    }
    return origin;
}

RECT window_rect_on_screen(const window_record& w) {
    RECT r = w.window;
    POINT origin = client_origin_on_screen(w.parent);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

// Takes complete coordinates: the position and size are used even with SWP_NOMOVE or SWP_NOSIZE
// set, so the caller fills them in first, as SetWindowPos does. The record is held because the
// calls below can destroy the window.
void apply_window_pos(HWND hwnd, const WINDOWPOS& pos) {
    auto w = hold(hwnd);
    if (!w) return;
    RECT old = w->window;
    // A negative size counts as zero: x 10 with cx -5 gives left and right both 10.
    RECT now{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    bool moved = now.left != old.left || now.top != old.top;
    bool sized = now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
    // Collects what really happens rather than what was asked. The show and hide bits return only
    // if visibility flips, and an unchanged place or size adds its "no" flag. The painting
    // listener relies on these bits to decide whether to invalidate.
    UINT done = pos.flags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
    if (!moved) done |= SWP_NOMOVE;
    if (!sized) done |= SWP_NOSIZE;
    w->window = now;
    // A frame change needs a new client rectangle even when the outer one stays the same, since
    // the styles that shape the frame may differ.
    if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) compute_client_rect(hwnd);
    if (w->is_dead) return;
    if (!(pos.flags & SWP_NOZORDER)) move_in_z_order(*w, pos.hwndInsertAfter);
    bool hidden = false;
    if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        done |= SWP_SHOWWINDOW;
    }
    if ((pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        done |= SWP_HIDEWINDOW;
        hidden = true;
    }
    // Listeners and the window's procedure get the final, clamped rectangle and the flags worked
    // out above. Listeners are told before the message is sent.
    WINDOWPOS changed = pos;
    changed.x = now.left;
    changed.y = now.top;
    changed.cx = now.right - now.left;
    changed.cy = now.bottom - now.top;
    changed.flags = done;
    notify_window_pos_changed(changed);
    // Runs after WS_VISIBLE is cleared, so the window being hidden isn't visible to handlers run
    // here. A focused descendant loses the focus too, because it disappears with its ancestor.
    if (hidden) {
        HWND focus = GetFocus();
        if (focus == hwnd || is_descendant(hwnd, focus)) focus_leaves(hwnd);
        if (GetActiveWindow() == hwnd) activation_leaves(hwnd);
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
}

}  // namespace zln::win::detail

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    window_record* w = find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = hwnd == desktop_handle() ? primary_screen_rect() : window_rect_on_screen(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    window_record* w = find(hwnd);
    if (!w || !rect) return FALSE;
    // Only the size is kept, because client coordinates start at 0,0 in the window's own space.
    RECT client = hwnd == desktop_handle() ? primary_screen_rect() : w->client;
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!find(hwnd) || !point) return FALSE;
    POINT origin = client_origin_on_screen(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!find(hwnd) || !point) return FALSE;
    POINT origin = client_origin_on_screen(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen. With origins 100,50 and 30,20 the shift is 70,30, so point
// 5,5 becomes 75,35. The shift is returned with x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if ((from && !find(from)) || (to && !find(to))) return 0;
    POINT a = from ? client_origin_on_screen(from) : POINT{0, 0};
    POINT b = to ? client_origin_on_screen(to) : POINT{0, 0};
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Zero is also a valid result, when both origins coincide, so the error is cleared for callers
    // who check it.
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELONG(static_cast<unsigned>(dx), static_cast<unsigned>(dy)));
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    auto w = hold(hwnd);
    if (!w || hwnd == desktop_handle()) return FALSE;
    WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
    // The current values replace the ignored arguments, so the WM_WINDOWPOSCHANGING handler sees
    // real numbers. It gets a pointer to pos and may edit what is then applied.
    if (flags & SWP_NOMOVE) {
        pos.x = w->window.left;
        pos.y = w->window.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->window.right - w->window.left;
        pos.cy = w->window.bottom - w->window.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (w->is_dead) return FALSE;
    apply_window_pos(hwnd, pos);
    // Tested after the change is applied, so a window shown by this very call counts as visible.
    // Child windows aren't activated here.
    if (!(flags & SWP_NOACTIVATE) && !w->is_dead && is_top_level(*w) && (w->style & WS_VISIBLE) &&
        GetActiveWindow() != hwnd)
        SetActiveWindow(hwnd);
    return w->is_dead ? FALSE : TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible top-level window also becomes active.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// The area a maximised window fills: the screen's work area, or its parent's client area.
RECT maximised_rect(const window_record& w) {
    if (is_top_level(w)) return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    window_record* parent = find(w.parent);
    if (!parent) return w.window;
    return RECT{0, 0, parent->client.right - parent->client.left, parent->client.bottom - parent->client.top};
}

// Changes the rectangle alone; ShowWindow decides about activation afterwards.
void place(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the window into the maximised, minimised or normal state of the command.
void change_size_state(HWND hwnd, window_record& w, int command) {
    // Both states are read before the style changes. The normal rectangle is saved only from the
    // normal state, so going from maximised to minimised doesn't overwrite it with the full-screen
    // one.
    const bool zoomed = w.style & WS_MAXIMIZE, iconic = w.style & WS_MINIMIZE;
    if (!zoomed && !iconic) w.restored = w.window;
    if (command == SW_MAXIMIZE) {
        if (zoomed) return;
        w.style = (w.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        place(hwnd, maximised_rect(w));
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
        if (iconic) return;
        // Remembers which state to return to. A window maximised and then minimised goes back to
        // maximised on the first restore, and to its saved rectangle on the second.
        w.restores_maximised = zoomed;
        w.style = (w.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        const int icon_width = 160, icon_height = GetSystemMetrics(SM_CYCAPTION);
        // The minimised window keeps the top left corner of its normal rectangle, 160 wide and one
        // caption high.
        place(hwnd, RECT{w.restored.left, w.restored.top, w.restored.left + icon_width, w.restored.top + icon_height});
    } else if (zoomed || iconic) {  // restore
        w.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        if (iconic && w.restores_maximised) {
            w.restores_maximised = false;
            w.style |= WS_MAXIMIZE;
            place(hwnd, maximised_rect(w));
        } else {
            place(hwnd, w.restored);
        }
    }
}

}  // namespace

BOOL IsZoomed(HWND hwnd) {
    window_record* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    window_record* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    auto w = hold(hwnd);
    if (!w || hwnd == desktop_handle()) return FALSE;
    // Read before any change, because the result reports the earlier visibility and not success.
    bool was_visible = w->style & WS_VISIBLE;
    if (command == SW_MAXIMIZE || command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
        command == SW_SHOWMINNOACTIVE || command == SW_RESTORE || command == SW_SHOWNORMAL) {
        // The size state is set before the window is shown, so a hidden window appears at its new
        // size at once.
        change_size_state(hwnd, *w, command);
        if (w->is_dead) return FALSE;
    }
    UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if (command == SW_HIDE) {
        if (!was_visible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        // apply_window_pos moves focus and activation away from the hidden window, so nothing more
        // is needed here.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
        return TRUE;
    }
    // Minimising and the "no activate" commands leave the active window as it is.
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                    command != SW_MINIMIZE && command != SW_SHOWMINIMIZED;
    // WM_SHOWWINDOW goes out before the style changes, and its handler may destroy the window. For
    // a hidden window the activation happens inside SetWindowPos; one already visible needs the
    // direct call below.
    if (!was_visible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (w->is_dead) return FALSE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | (activate ? 0u : SWP_NOACTIVATE));
    } else if (activate && is_top_level(*w) && GetActiveWindow() != hwnd) {
        SetActiveWindow(hwnd);
    }
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    window_record* w = find(hwnd);
    if (!w) return FALSE;
    // Every ancestor below the desktop must be visible too: a child with WS_VISIBLE inside a
    // hidden parent counts as hidden.
    for (; w && w->handle != desktop_handle(); w = find(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

HWND WindowFromPoint(POINT screen_point) {
    // Goes from the top of the Z order down, so the first window containing the point hides those
    // beneath it.
    for (HWND top : top_level_windows()) {
        window_record* t = find(top);
        if (!t || !(t->style & WS_VISIBLE)) continue;
        // A tool tip lets the mouse through to what lies below it, as its transparent hit test does.
        if (t->cls && same_name(t->cls->name, TOOLTIPS_CLASS)) continue;
        RECT r = window_rect_on_screen(*t);
        if (PtInRect(&r, screen_point)) return deepest_window_at(top, screen_point);
    }
    return nullptr;
}

// Looks at direct children only, unlike WindowFromPoint, and takes the point in the parent's
// client coordinates. Outside the client area the result is null; inside it but on no accepted
// child, it is the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT client_point, UINT flags) {
    window_record* w = find(parent);
    if (!w) return nullptr;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!PtInRect(&client, client_point)) return nullptr;
    for (HWND child : w->children) {
        window_record* c = find(child);
        if (!c) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&c->window, client_point)) return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT client_point) {
    // CWP_ALL skips nothing, so hidden and disabled children can be returned.
    return ChildWindowFromPointEx(parent, client_point, CWP_ALL);
}
