// DefWindowProc: what a window does with a message its own procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/code_page.h"
#include "platform/win/core/frame_scroll_bar.h"
#include "platform/win/core/resources.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace zln::win::detail {

// The client area inside the frame, caption, edges and scroll bars that the styles ask for.
void shrink_to_client(RECT& r, DWORD style, DWORD ex_style) {
    // Exactly one of the three frame widths is chosen, the widest kind of border style first; the
    // edge styles then add to it. A captioned window also carries WS_DLGFRAME, so without
    // WS_THICKFRAME it takes the dialog frame's width.
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (ex_style & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
    if (ex_style & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
    // A negative inflation moves all four sides inward by the summed width.
    InflateRect(&r, -frame, -frame);
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the test compares both bits; a plain
    // non-zero test would give a caption to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame would come out inverted. With a frame of 4, a window from 0
    // to 6 becomes left 4 and right 2, and the right side is raised to 4, an empty width rather
    // than a negative one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
}

}  // namespace zln::win::detail

namespace {

// The text in a buffer of size bytes: as much as fits, cut between characters.
LRESULT copy_text(const std::string& text, WPARAM size, LPARAM buffer) {
    return static_cast<LRESULT>(zln::win::copy_ansi_text(text, reinterpret_cast<char*>(buffer), static_cast<size_t>(size)));
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    window_record* w = find(hwnd);
    // A handle with no record gets 0 for every message, before anything below reads through w.
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        // A creation without a name leaves the text as it is. The TRUE that follows matters: by
        // the Windows contract, FALSE from WM_NCCREATE abandons the creation.
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        // Both forms of the message start with the window rectangle: a bare RECT, or
        // NCCALCSIZE_PARAMS whose first member is one. The rectangle is shrunk in place, which is
        // how compute_client_rect gets its answer.
        if (lparam) shrink_to_client(*reinterpret_cast<RECT*>(lparam), w->style, w->ex_style);
        return 0;
    case WM_SETTEXT:
        // A null pointer clears the text instead of being read as a string.
        w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        return TRUE;
    case WM_GETTEXT: return copy_text(w->text, wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    // The window may be gone after this call, so w must not be used past it.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system's own use and are
        // masked off: 0xF063 still counts as SC_CLOSE (0xF060). Closing goes through WM_CLOSE, so
        // the window's own procedure can refuse it.
        if ((wparam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETICON: {
        // The reference lets one path read the old handle and store the new one. The old icon is
        // returned, not destroyed, and a null lparam empties the slot.
        HICON& slot = wparam == ICON_SMALL ? w->small_icon : w->big_icon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lparam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wparam == ICON_SMALL ? w->small_icon : w->big_icon);
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
        // The client rectangle is copied before any message is sent, because a handler of WM_MOVE
        // may change or destroy the window.
        RECT c = w->client;
        if (pos && !(pos->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
        // The WM_MOVE handler may have destroyed the window, so it is checked again before
        // w->style is read for WM_SIZE.
        if (pos && !(pos->flags & SWP_NOSIZE) && IsWindow(hwnd))
            SendMessage(hwnd, WM_SIZE,
                        (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(c.right - c.left, c.bottom - c.top));
        return 0;
    }
    case WM_ACTIVATE:
        // The activation state is only the low word; the high word says whether the window is
        // minimized.
        if (LOWORD(wparam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The button message gives client coordinates, while WM_CONTEXTMENU carries a screen
        // point.
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // HTNOWHERE is 0, so only a real bar returns here. Bars are asked first because they lie
        // outside the client area and would otherwise be answered as HTBORDER.
        if (LRESULT bar = frame_scroll_bar_at(hwnd, p)) return bar;
        RECT r;
        GetClientRect(hwnd, &r);
        POINT c = p;
        ScreenToClient(hwnd, &c);
        // PtInRect leaves out the right and bottom edges, so in a client area 100 wide, x = 99 is
        // inside and x = 100 is not.
        if (PtInRect(&r, c)) return HTCLIENT;
        r = window_rect_on_screen(*w);
        return PtInRect(&r, p) ? HTBORDER : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
    // The second press of a double click works the bar like any other press, so quick clicks on an
    // arrow each scroll. wparam is the hit code, and codes other than the two bars' are ignored by
    // the tracker.
    case WM_NCLBUTTONDBLCLK:
        track_frame_scroll_bar(hwnd, static_cast<LRESULT>(wparam), POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
    case WM_MOUSEWHEEL:
        // A window that does not scroll passes the wheel on to its parent.
        if (w->style & WS_CHILD) return SendMessage(w->parent, message, wparam, lparam);
        return 0;
    case WM_CONTEXTMENU:
        // A child that shows no menu of its own passes the request to its parent.
        if (w->style & WS_CHILD) SendMessage(w->parent, WM_CONTEXTMENU, wparam, lparam);
        return 0;
    case WM_HELP:
        // The request climbs from child to parent, then from a top-level window to its owner, and
        // ends at a window that has neither.
        if (w->style & WS_CHILD)
            SendMessage(w->parent, WM_HELP, wparam, lparam);
        else if (w->owner)
            SendMessage(w->owner, WM_HELP, wparam, lparam);
        return 0;
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Painting's defaults are the graphics layer's: validate, erase with the class brush, draw the
        // frame, give the system colours.
        std::intptr_t result = 0;
        zln::gfx::default_paint_message(hwnd, message, wparam, lparam, &result);
        return result;
    }
    default: return 0;
    }
}

namespace zln::win::detail {

// Asks the window itself through WM_NCCALCSIZE, so a procedure that handles the message can set a
// client area of its own; otherwise DefWindowProc shrinks the rectangle by the styles.
void compute_client_rect(HWND hwnd) {
    window_record* w = find(hwnd);
    if (!w) return;
    RECT r = w->window;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    // The record is looked up again because the message ran window code that may have destroyed
    // the window.
    if ((w = find(hwnd))) w->client = r;
}

}  // namespace zln::win::detail

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
    if (!rect) return FALSE;
    // Large enough that the frame never reaches the clamping in shrink_to_client, which would hide
    // part of the insets.
    constexpr int probe_size = 100000;
    RECT probe{0, 0, probe_size, probe_size};
    shrink_to_client(probe, style, ex_style);
    // What the probe lost on each side is what the rectangle gains. With a frame of 4 and a
    // caption of 20, the probe ends as (4, 24, 99996, 99996), so the rectangle grows by 4 on the
    // left, right and bottom and by 24 at the top.
    rect->left -= probe.left;
    rect->top -= probe.top;
    rect->right += probe_size - probe.right;
    rect->bottom += probe_size - probe.bottom;
    if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}
