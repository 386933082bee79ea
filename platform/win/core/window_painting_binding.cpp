// Joins the window system to the graphics layer's painting: the graphics layer learns what a window is
// like (styles, rectangles, text, class background) and how to send it a message; windows shown, moved,
// sized or hidden are invalidated; they are painted when the queues are empty; destroyed windows are
// forgotten. Installed when the library is loaded, as the object layer is.
#include "platform/gfx/window_painting.h"
#include "platform/win/core/win_api.h"
#include "platform/win/core/window_system.h"

namespace {

unsigned frame_of(DWORD style, DWORD ex_style) {
    using namespace zln::gfx;
    unsigned frame = 0;
    if ((style & WS_CAPTION) == WS_CAPTION) frame |= frame_caption;
    if (style & WS_THICKFRAME) frame |= frame_sizing;
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) frame |= frame_dialog;
    else if (style & WS_BORDER) frame |= frame_border;
    if (ex_style & WS_EX_CLIENTEDGE) frame |= frame_client_edge;
    if (ex_style & WS_EX_STATICEDGE) frame |= frame_static_edge;
    if (style & WS_VSCROLL) frame |= frame_vscroll;
    if (style & WS_HSCROLL) frame |= frame_hscroll;
    return frame;
}

bool describe(HWND w, zln::gfx::window_info& info) {
    if (!IsWindow(w)) return false;
    auto style = static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE));
    auto ex_style = static_cast<DWORD>(GetWindowLongPtr(w, GWL_EXSTYLE));
    info.visible = style & WS_VISIBLE;
    info.is_child = style & WS_CHILD;
    info.clips_children = style & WS_CLIPCHILDREN;
    info.clips_siblings = style & WS_CLIPSIBLINGS;
    GetWindowRect(w, &info.window);
    RECT client;
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    info.client = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    info.frame = frame_of(style, ex_style);
    char text[256] = "";
    GetWindowText(w, text, sizeof text);
    info.caption = text;
    info.background = reinterpret_cast<HBRUSH>(GetClassLongPtr(w, GCLP_HBRBACKGROUND));
    return true;
}

HWND parent_of(HWND w) { return (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr; }

std::vector<HWND> children_of(HWND w) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

class painting_binding : public zln::win::window_listener {
public:
    painting_binding() {
        zln::gfx::window_system_hooks hooks;
        hooks.describe = describe;
        hooks.parent = parent_of;
        hooks.children = children_of;
        hooks.top_level_windows = [] { return children_of(GetDesktopWindow()); };
        hooks.send_message = [](HWND w, unsigned m, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
            return SendMessage(w, m, wp, lp);
        };
        zln::gfx::set_window_system_hooks(std::move(hooks));
        zln::win::add_window_listener(this);
        // When the queues are empty, what waits to be painted is painted, parents first. The paint
        // messages are sent rather than queued, so a window that never validates cannot hold a loop.
        zln::win::add_idle_message_source([](MSG&, HWND) {
            zln::gfx::paint_pending_windows();
            return false;
        });
    }

    void window_destroyed(HWND hwnd) override { zln::gfx::forget_window(hwnd); }

    // What a move, size, show or hide uncovers or changes is painted again: the window itself and, for
    // a child, its parent (which shows where the child was).
    void window_pos_changed(const WINDOWPOS& pos) override {
        const UINT changes = SWP_NOMOVE | SWP_NOSIZE;
        bool changed = (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || (pos.flags & changes) != changes;
        if (!changed || !IsWindow(pos.hwnd)) return;
        if (IsWindowVisible(pos.hwnd)) InvalidateRect(pos.hwnd, nullptr, true);
        if (HWND parent = parent_of(pos.hwnd)) InvalidateRect(parent, nullptr, true);
    }
};

[[maybe_unused]] const bool binding_installed = [] {
    static painting_binding binding;
    return true;
}();

}  // namespace
