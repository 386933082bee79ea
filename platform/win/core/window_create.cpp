// Making and destroying windows, with the lifecycle messages in Win32 order.
#include <algorithm>

#include "platform/win/core/system_values.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// Where an overlapped window asked to be placed "by default" goes.
constexpr int default_x = 100;
constexpr int default_y = 100;

// The children list runs from the top of the Z order to the bottom. A new top-level window goes to
// the front, or just behind the leading topmost windows if it is not topmost itself: with topmost
// T and ordinary A, a new B gives T, B, A.
void insert_in_z_order(window_record& parent, window_record& w) {
    auto& c = parent.children;
    if (!is_top_level(w)) {
        c.push_back(w.handle);  // a new child goes below its siblings: Z order is creation (tab) order
        return;
    }
    auto pos = c.begin();
    if (!(w.ex_style & WS_EX_TOPMOST))
        while (pos != c.end() && find(*pos) && (find(*pos)->ex_style & WS_EX_TOPMOST)) ++pos;
    c.insert(pos, w.handle);
}

void unlink(window_record& w) {
    if (window_record* parent = find(w.parent)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    }
}

void send_first_size_and_move(HWND hwnd) {
    window_record* w = find(hwnd);
    if (!w) return;
    // Copied before sending, because the WM_SIZE handler may destroy the window. A client area of
    // {10, 20, 110, 70} sends size 100 by 50, then position 10, 20.
    RECT c = w->client;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
}

// WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY: so a window gets
// WM_DESTROY before its children and WM_NCDESTROY after them.
void destroy_tree(HWND hwnd) {
    // Held to the end, since handlers run in between and the record is still needed by unlink.
    auto w = hold(hwnd);
    if (!w) return;
    // Children arrive here by recursion and not through DestroyWindow, so the flag is set here
    // too; a handler that calls DestroyWindow on this window then gets TRUE at once.
    w->is_destroying = true;
    forget_timers_of(hwnd);
    forget_input_of(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Iterates over a copy because each destroyed child unlinks itself from the original list. The
    // find skips children that an earlier handler has already destroyed.
    for (HWND child : std::vector<HWND>(w->children))
        if (find(child)) destroy_tree(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    notify_window_destroyed(hwnd);
    // Repeated because the WM_DESTROY and WM_NCDESTROY handlers ran after the first pass and may
    // have started timers or taken input again.
    forget_timers_of(hwnd);
    forget_input_of(hwnd);
    forget_queued_messages(hwnd);
    forget_focus_and_activation(hwnd);
    modal_loops_forget(hwnd);
    unlink(*w);
    bury(hwnd);
}

}  // namespace

// Checks the arguments, links a record into its parent, then sends WM_NCCREATE, WM_CREATE, WM_SIZE
// and WM_MOVE before showing the window. Any handler may destroy the window, so IsWindow is asked
// again before the work goes on; null is returned if it is gone.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, void* param) {
    auto cls = find_class(class_name);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool is_child = style & WS_CHILD;
    if (is_child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !find(parent)) return nullptr;
    if (!is_child && !(style & WS_POPUP)) {
        // A default x also replaces y, whatever y was given.
        if (x == CW_USEDEFAULT) x = default_x, y = default_y;
        if (width == CW_USEDEFAULT) {
            RECT screen = primary_screen_rect();
            // A default width sets the height as well: a 1600 by 1200 screen gives 1200 by 900.
            width = (screen.right - screen.left) * 3 / 4;
            height = (screen.bottom - screen.top) * 3 / 4;
        }
    }
    // Still default only for child and popup windows, which get 0 instead.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = new_window_record();
    HWND hwnd = w->handle;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->style = style & ~WS_VISIBLE;  // shown after WM_CREATE, as Win32 does
    w->ex_style = ex_style;
    // For a child, the menu argument carries its numeric id.
    w->id = is_child ? reinterpret_cast<LONG_PTR>(menu_or_id) : 0;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    w->parent = is_child ? parent : desktop_handle();
    // The parent argument means the parent for a child window, but leads to the owner for any
    // other.
    w->owner = is_child ? nullptr : top_level_of(parent);
    // The client area equals the whole window until compute_client_rect runs after WM_NCCREATE.
    w->window = w->client = RECT{x, y, x + width, y + height};
    insert_in_z_order(*find(w->parent), *w);
    notify_window_created(hwnd);

    // Lives on the stack, so handlers must not keep its address after the message returns. It
    // carries the requested style, including the WS_VISIBLE bit withheld from the record.
    CREATESTRUCT cs{param, instance, menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                    window_name, class_name, ex_style};
    try {
        if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (!IsWindow(hwnd)) return nullptr;
        compute_client_rect(hwnd);
        if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        send_first_size_and_move(hwnd);
        if (!IsWindow(hwnd)) return nullptr;
        // Tests the argument, because the record's style had WS_VISIBLE removed.
        if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    } catch (...) {
        // An exception from a handler must not leave a half-made window behind, so it is destroyed
        // before the exception travels on.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        throw;
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    auto w = hold(hwnd);
    if (!w || hwnd == desktop_handle()) return FALSE;
    if (w->is_destroying) return TRUE;
    // Set before any handler can run, so a nested call for this window returns early instead of
    // destroying it twice.
    w->is_destroying = true;
    // Owned windows go first, as Win32 destroys them with their owner.
    for (HWND top : top_level_windows()) {
        // Looked up afresh on each pass, since destroying one owned window can take others with
        // it.
        window_record* t = find(top);
        if (t && t->owner == hwnd && !t->is_destroying) DestroyWindow(top);
    }
    if (is_top_level(*w) && (w->style & WS_VISIBLE)) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // A child or hidden window is not hidden first, so focus on it or inside it, and its
        // activation, are given up explicitly while it still exists.
        HWND focus = GetFocus();
        if (focus == hwnd || is_descendant(hwnd, focus)) focus_leaves(hwnd);
        if (GetActiveWindow() == hwnd) activation_leaves(hwnd);
    }
    destroy_tree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && find(hwnd) ? TRUE : FALSE; }
