// The shared side of the HTML windows: layout at the client width, painting, scrolling, inspection.
#include "platform/win/html/html_surface.h"

#include <algorithm>

#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {

// The surface keeps one cached layout and rebuilds it only when something asks for it after the
// document or the window size has changed. Painting, scrolling and the link lookup call layout()
// first, so the pieces, the scroll range and the scroll position fit the current width. Pieces
// stay in document coordinates; scroll_y_ is taken off only when they are painted or mapped to the
// client area. The free functions find the surface behind a window handle and give empty results
// for other windows.
constexpr int line_step = 16;

void html_surface::set_document(html::html_document doc) {
    document_ = std::move(doc);
    // Without this the next layout would carry the old page's position over, clamped to the new
    // height.
    scroll_y_ = 0;
    document_changed();
}

// Nothing is measured here, so several changes before a paint cost one layout. Code that edits
// document() in place must call this, as layout() looks only at the flag.
void html_surface::document_changed() {
    is_layout_valid_ = false;
    redraw();
}

// The reference is to the member that the next layout overwrites; don't hold pieces across a
// document change or a resize.
const html::document_layout& html_surface::layout() {
    if (!is_layout_valid_) lay_out_now();
    return layout_;
}

// Lays out at the client width; the scroll bar comes or goes with the height, which changes the
// width, so a second pass follows a change.
void html_surface::lay_out_now() {
    HDC dc = GetDC(hwnd);
    for (int pass = 0; pass < 2; ++pass) {
        RECT c = client();
        // The floor of 32 pixels gives the layout a usable width even when the client area is
        // empty.
        layout_ = html::lay_out(document_, dc, std::max<int>(c.right - c.left, 32));
        bool needs_bar = layout_.height > c.bottom - c.top;
        bool has_bar = (style() & WS_VSCROLL) != 0;
        if (needs_bar == has_bar) break;
        ShowScrollBar(hwnd, SB_VERT, needs_bar);
    }
    if (dc) ReleaseDC(hwnd, dc);
    // Set after the loop because a WM_SIZE sent while the bar is toggled clears the flag.
    is_layout_valid_ = true;
    // Clamps the old position to the new height: at 700, a document now 900 high in a 300 page
    // moves to 600.
    set_scroll(scroll_y_);
}

// Takes any y and clamps it, so callers may overshoot, as SB_BOTTOM does with the full height. It
// reads layout_ directly and does not repaint; callers see to both.
void html_surface::set_scroll(int y) {
    RECT c = client();
    int page = std::max<int>(c.bottom - c.top, 1);
    int top = std::max(0, layout_.height - page);
    scroll_y_ = std::clamp(y, 0, top);
    if (style() & WS_VSCROLL) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = 0;
        // The range is inclusive, and the bar's last position is nMax - nPage + 1: height 1000 and
        // page 300 give 999 - 300 + 1 = 700, the same as top.
        si.nMax = std::max(0, layout_.height - 1);
        si.nPage = static_cast<UINT>(page);
        si.nPos = scroll_y_;
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
}

void html_surface::paint(HDC dc) {
    // Called before client() because a new layout may show or hide the bar and move scroll_y_.
    layout();
    RECT c = client();
    html::paint_layout(layout_, dc, c, scroll_y_);
    paint_over(dc);
}

LRESULT html_surface::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_VSCROLL: {
        layout();
        RECT c = client();
        int page = c.bottom - c.top;
        switch (LOWORD(wparam)) {
        case SB_LINEUP: set_scroll(scroll_y_ - line_step); break;
        case SB_LINEDOWN: set_scroll(scroll_y_ + line_step); break;
        case SB_PAGEUP: set_scroll(scroll_y_ - page); break;
        case SB_PAGEDOWN: set_scroll(scroll_y_ + page); break;
        case SB_TOP: set_scroll(0); break;
        case SB_BOTTOM: set_scroll(layout_.height); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            // The thumb's pixel whole: a long document's passes the 16 bits the message carries.
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(hwnd, SB_VERT, &si)) set_scroll(si.nTrackPos);
            break;
        }
        default: break;
        }
        redraw();
        return 0;
    }
    case WM_MOUSEWHEEL:
        layout();
        // The SHORT cast keeps the sign: a delta of -120 arrives as 65416. Turning the wheel away
        // from the user is positive and so moves up.
        set_scroll(scroll_y_ - wheel_.units_for(static_cast<SHORT>(HIWORD(wparam)), 3 * line_step));
        redraw();
        return 0;
    case WM_SIZE:
        is_layout_valid_ = false;
        redraw();
        return control_base::handle(message, wparam, lparam);
    default: return control_base::handle(message, wparam, lparam);
    }
}

html_surface* html_surface_of(HWND hwnd) {
    if (html_surface* s = html_edit_surface(hwnd)) return s;
    return html_view_surface(hwnd);
}

}  // namespace zln::win::detail

namespace zln::win {

std::string html_document_text(HWND hwnd) {
    auto* s = detail::html_surface_of(hwnd);
    return s ? s->document().text() : std::string();
}

std::vector<std::pair<std::string, std::string>> html_document_links(HWND hwnd) {
    std::vector<std::pair<std::string, std::string>> out;
    if (auto* s = detail::html_surface_of(hwnd))
        for (const auto& link : s->document().links()) out.emplace_back(link.text, link.href);
    return out;
}

std::string html_saved_markup(HWND hwnd) {
    auto* s = detail::html_surface_of(hwnd);
    return s ? s->document().markup() : std::string();
}

// Takes the first link whose text matches exactly, then the first piece with its address whose
// middle is in view. It never scrolls, and writes screen_point only on success.
bool html_link_point(HWND hwnd, const std::string& link_text, POINT& screen_point) {
    auto* s = detail::html_surface_of(hwnd);
    if (!s) return false;
    std::string href;
    for (const auto& link : s->document().links())
        if (link.text == link_text) {
            href = link.href;
            break;
        }
    // Pieces outside links have an empty href too, so an empty one would match plain text below.
    if (href.empty()) return false;
    for (const auto& p : s->layout().pieces) {
        if (p.href != href) continue;
        POINT middle{(p.rect.left + p.rect.right) / 2, (p.rect.top + p.rect.bottom) / 2 - s->scroll_y()};
        RECT c = s->client();
        if (!PtInRect(&c, middle)) continue;  // scrolled out of sight: a person could not click it
        ClientToScreen(hwnd, &middle);
        screen_point = middle;
        return true;
    }
    return false;
}

void queue_click_link(const window_query& target, const std::string& link_text) {
    std::string what = "click link \"" + link_text + "\"";
    // The action holds copies and looks up the window and the link only when it runs, so neither
    // need exist when it is queued.
    queue_action({what, [target, link_text, what] {
                      HWND hwnd = find_window(target);
                      POINT p;
                      if (!hwnd || !html_link_point(hwnd, link_text, p)) {
                          note_in_script_record(what + ": no such link shown");
                          return;
                      }
                      note_in_script_record(what);
                      detail::move_cursor(p, nullptr);
                      detail::post_mouse_input(WM_LBUTTONDOWN, p, nullptr, false);
                      detail::post_mouse_input(WM_LBUTTONUP, p, nullptr, false);
                  }});
}

}  // namespace zln::win
