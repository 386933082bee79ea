// Window painting: backing stores, window and client contexts, update regions, the paint and erase
// messages, default frames and control colours, and pictures of windows.
#include "platform/gfx/window_painting.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/png_output.h"
#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/text.h"

namespace zln::gfx {

namespace {

// The painting messages, with the window system's numbers.
constexpr unsigned msg_paint = 0x000F, msg_erase_background = 0x0014, msg_nc_paint = 0x0085,
                   msg_ctlcolor_first = 0x0132, msg_ctlcolor_edit = 0x0133, msg_ctlcolor_listbox = 0x0134,
                   msg_ctlcolor_last = 0x0138;

// What one window still has to paint. An entry with an empty area counts as nothing to paint.
struct update_state {
    region area;  // client coordinates
    bool erase = false;
};

// State shared by all the functions here. The backing map owns its bitmaps: they are deleted when
// a store is resized or its window is forgotten. Child windows have update entries but draw into
// the store of their top-level window.
struct painting {
    window_system_hooks hooks;
    std::map<HWND, update_state> updates;
    std::map<HWND, HBITMAP> backing;  // per top-level window
    HBITMAP screen = nullptr;
};

painting& state() {
    static painting p;
    return p;
}

// Fails alike for a null window, a hook that is not set and a window the hook does not know, so
// callers need one test only. On failure they must not rely on info.
bool describe(HWND w, window_info& info) {
    return w && state().hooks.describe && state().hooks.describe(w, info);
}

HWND parent_of(HWND w) { return state().hooks.parent ? state().hooks.parent(w) : nullptr; }

std::vector<HWND> children_of(HWND w) {
    return state().hooks.children ? state().hooks.children(w) : std::vector<HWND>{};
}

// Without a hook the answer is 0, which BeginPaint reads as "background not erased".
std::intptr_t send(HWND w, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
    return state().hooks.send_message ? state().hooks.send_message(w, message, wparam, lparam) : 0;
}

HWND top_level_of(HWND w) {
    for (HWND p = parent_of(w); p; p = parent_of(p)) w = p;
    return w;
}

// Turns screen coordinates into coordinates relative to the point: a left edge of 110 moved by a
// point at 100 becomes 10.
RECT moved(RECT r, POINT by) {
    OffsetRect(&r, -by.x, -by.y);
    return r;
}

RECT client_area(const window_info& info) {
    return RECT{0, 0, info.client.right - info.client.left, info.client.bottom - info.client.top};
}

// The top-level window's backing store, made or resized to its window's size (the part that fits is kept).
HBITMAP backing_of(HWND top, const window_info& info) {
    // At least one pixel each way, so that a window without width or height still gets a bitmap.
    int width = std::max<int>(1, info.window.right - info.window.left);
    int height = std::max<int>(1, info.window.bottom - info.window.top);
    // The lookup adds a null handle for a window seen for the first time. The reference stays
    // valid, so assigning to it below stores the new bitmap in the map.
    HBITMAP& b = state().backing[top];
    bitmap_object* old = find_bitmap(b);
    if (old && old->width == width && old->height == height) return b;
    HBITMAP fresh = create_bitmap_object(width, height, 32);
    if (old && fresh) {
        bitmap_object* n = find_bitmap(fresh);
        // Cairo must finish pending drawing before the pixels are read directly, and must be told
        // afterwards that the new surface's pixels were changed behind its back.
        cairo_surface_flush(old->surface);
        for (int y = 0; y < std::min(height, old->height); ++y)
            std::memcpy(n->row(y), old->row(y), std::size_t(std::min(width, old->width)) * 4);
        cairo_surface_mark_dirty(n->surface);
    }
    if (old) DeleteObject(b);
    b = fresh;
    return b;
}

// What of the window (or its client area) shows, in its top-level window's coordinates: inside every
// ancestor's client area, without the children it clips and the siblings above it that it clips.
region visible_part(HWND w, const window_info& info, bool whole_window, POINT top_origin) {
    // Starts from the full rectangle and only ever cuts away. Other top-level windows play no
    // part, because each has its own store. The window's own visible flag is not looked at either.
    region visible(moved(whole_window ? info.window : info.client, top_origin));
    HWND child = w;
    window_info child_info = info;
    for (HWND p = parent_of(w); p; child = p, p = parent_of(p)) {
        window_info pi;
        if (!describe(p, pi)) break;
        visible.intersect(moved(pi.client, top_origin));
        // The flag belongs to the window at this level of the walk, so an ancestor that clips its
        // siblings also keeps its descendants' drawing off them.
        if (child_info.clips_siblings) {
            for (HWND sibling : children_of(p)) {
                // Children are listed topmost first, so those met before the window itself lie
                // above it and the rest lie below.
                if (sibling == child) break;
                window_info si;
                if (describe(sibling, si) && si.visible) visible.subtract(moved(si.window, top_origin));
            }
        }
        child_info = pi;
    }
    // Direct children are enough: a grandchild shows only inside its own parent's client area,
    // which is already cut out with that parent.
    if (info.clips_children)
        for (HWND c : children_of(w)) {
            window_info ci;
            if (describe(c, ci) && ci.visible) visible.subtract(moved(ci.window, top_origin));
        }
    return visible;
}

// Every window context is made here, as a view of the top-level window's store with a clip. The
// optional limit is in client coordinates; null means no further clipping.
HDC window_context(HWND w, bool whole_window, const region* limit_client) {
    window_info info, top_info;
    HWND top = top_level_of(w);
    if (!describe(w, info) || !describe(top, top_info)) return nullptr;
    POINT origin{top_info.window.left, top_info.window.top};
    HBITMAP surface = backing_of(top, top_info);
    region visible = visible_part(w, info, whole_window, origin);
    RECT base = moved(whole_window ? info.window : info.client, origin);
    if (limit_client) {
        // The limit is copied because offset changes it in place. With the client area at screen x
        // 130 and the top-level window at 100, it moves 30 to the right into store coordinates.
        region limit = *limit_client;
        limit.offset(info.client.left - origin.x, info.client.top - origin.y);
        visible.intersect(limit);
    }
    // The base point makes (0, 0) of the context the top left corner of the window or of its
    // client area.
    return create_surface_dc(surface, POINT{base.left, base.top}, &visible, nullptr, OBJ_DC);
}

// A bar of the window's frame, as the window's scroll store says it stands.
void draw_frame_scroll_bar(HWND w, HDC dc, RECT r, bool vertical) {
    scroll_bar_look look;
    window_scroll_bar_look(w, vertical, look);
    draw_scroll_bar_look(dc, r, vertical, look);
}

// Draws from the outside in: background, border, raised edge, caption, then the edges and scroll
// bars round the client area. Coordinates are relative to the window's corner, matching the window
// context.
void draw_default_frame(HWND w) {
    window_info info;
    if (!describe(w, info) || !info.frame) return;
    HDC dc = GetWindowDC(w);
    if (!dc) return;
    RECT outer{0, 0, info.window.right - info.window.left, info.window.bottom - info.window.top};
    RECT client = moved(info.client, POINT{info.window.left, info.window.top});
    // The frame's background: everything outside the client area.
    HRGN all = CreateRectRgnIndirect(&outer), inner = CreateRectRgnIndirect(&client);
    // Cutting the client area out of the fill keeps the content already drawn there.
    CombineRgn(all, all, inner, RGN_DIFF);
    SaveDC(dc);
    SelectClipRgn(dc, all);
    FillRect(dc, &outer, GetSysColorBrush(COLOR_BTNFACE));
    // Drops the temporary clip, so that the parts drawn below are no longer held to it.
    RestoreDC(dc, -1);
    DeleteObject(all), DeleteObject(inner);

    RECT r = outer;
    if (info.frame & frame_border) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // BF_ADJUST shrinks r to the inside of the edge, so the caption starts within it.
    if (info.frame & (frame_dialog | frame_sizing)) DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    if (info.frame & frame_caption) {
        // The bar never reaches into the client area. With r.top at 3 and a caption metric of 19
        // it would end at 21, but a client top of 20 stops it there.
        int bottom = std::min<int>(r.top + GetSystemMetrics(SM_CYCAPTION) - 1, client.top);
        RECT bar{r.left, r.top, r.right, bottom};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
        LOGFONT lf;
        // A negative height asks for the character height, without the internal leading, rather
        // than the cell height.
        lf.lfHeight = -12;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "MS Shell Dlg");
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text = bar;
        InflateRect(&text, -4, 0);
        DrawText(dc, info.caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The old font goes back first, because a font must not be deleted while a context has it
        // selected.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // Edges go round the client area and its scroll bars.
    RECT inside = client;
    // The client rectangle excludes the scroll bars, so it is widened here for the edges to
    // enclose them as well.
    if (info.frame & frame_vscroll) inside.right += GetSystemMetrics(SM_CXVSCROLL);
    if (info.frame & frame_hscroll) inside.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (info.frame & frame_client_edge) {
        RECT e = inside;
        // The sunken edge is two lines thick and is drawn inwards from its rectangle, so growing
        // by 2 puts it just outside the client area.
        InflateRect(&e, 2, 2);
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    }
    if (info.frame & frame_static_edge) {
        RECT e = inside;
        InflateRect(&e, 1, 1);
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    // Each bar runs only along the client area. When both are shown, the square where they would
    // meet keeps the frame's background.
    if (info.frame & frame_vscroll)
        draw_frame_scroll_bar(w, dc, RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}, true);
    if (info.frame & frame_hscroll)
        draw_frame_scroll_bar(w, dc, RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)}, false);
    ReleaseDC(w, dc);
}

int depth_of(HWND w) {
    int d = 0;
    for (HWND p = parent_of(w); p; p = parent_of(p)) ++d;
    return d;
}

// Paints at once instead of waiting for the message loop: frame first, then the whole client area
// with erasing, then the visible children recursively.
void paint_afresh(HWND w, bool children_too) {
    window_info info;
    if (!describe(w, info)) return;
    send(w, msg_nc_paint, 1, 0);
    // Looked up after the frame message, whose handler may itself change the map; a reference
    // taken earlier could be left dangling.
    auto& u = state().updates[w];
    u.area = region(client_area(info));
    u.erase = true;
    UpdateWindow(w);
    if (!children_too) return;
    std::vector<HWND> children = children_of(w);
    // The lowest child first, so that those above it are painted over it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        window_info ci;
        if (describe(*it, ci) && ci.visible) paint_afresh(*it, true);
    }
}

}  // namespace

// After the swap the parameter holds the previous hooks, so a caller can put them back later.
window_system_hooks set_window_system_hooks(window_system_hooks hooks) {
    std::swap(state().hooks, hooks);
    return hooks;
}

bool default_paint_message(HWND w, unsigned message, std::uintptr_t wparam, std::intptr_t, std::intptr_t* result) {
    std::intptr_t r = 0;
    if (message == msg_paint) {
        PAINTSTRUCT ps;
        // Nothing is drawn between the two calls, but BeginPaint takes the update region away and
        // sends the erase message, so the window still gets its background.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
    } else if (message == msg_erase_background) {
        window_info info;
        // Without a background brush the result stays 0, which leaves fErase set for the painter.
        if (describe(w, info) && info.background) {
            RECT area = client_area(info);
            r = FillRect(reinterpret_cast<HDC>(wparam), &area, info.background) ? 1 : 0;
        }
    } else if (message == msg_nc_paint) {
        draw_default_frame(w);
    } else if (message >= msg_ctlcolor_first && message <= msg_ctlcolor_last) {
        // Edit and list box messages get the window colour, the others in the range the button
        // face. The brush is the message's result, while the text and background colours are set
        // on the context passed in wparam.
        bool is_input = message == msg_ctlcolor_edit || message == msg_ctlcolor_listbox;
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(is_input ? COLOR_WINDOW : COLOR_BTNFACE));
        r = reinterpret_cast<std::intptr_t>(GetSysColorBrush(is_input ? COLOR_WINDOW : COLOR_BTNFACE));
    } else {
        return false;
    }
    if (result) *result = r;
    return true;
}

void paint_pending_windows() {
    // Painting may invalidate again; a bounded number of rounds keeps a window that always does from
    // holding the loop.
    for (int round = 0; round < 8; ++round) {
        // The handles are collected first, because UpdateWindow erases entries and would upset a
        // loop running over the map.
        std::vector<HWND> pending;
        for (const auto& [w, u] : state().updates)
            if (!u.area.empty()) pending.push_back(w);
        if (pending.empty()) return;
        // A parent that does not clip its children would paint over them, so lower depths go
        // first. The sort is stable, keeping map order among windows of equal depth.
        std::stable_sort(pending.begin(), pending.end(), [](HWND a, HWND b) { return depth_of(a) < depth_of(b); });
        for (HWND w : pending) UpdateWindow(w);
    }
}

HBITMAP render_window_to_bitmap(HWND w) {
    window_info info, top_info;
    HWND top = top_level_of(w);
    if (!describe(w, info) || !describe(top, top_info)) return nullptr;
    paint_afresh(w, true);
    // Asked for after painting, which draws into this store and may have been what created it.
    HBITMAP surface = backing_of(top, top_info);
    bitmap_object* b = find_bitmap(surface);
    RECT part = moved(info.window, POINT{top_info.window.left, top_info.window.top});
    int width = part.right - part.left, height = part.bottom - part.top;
    HBITMAP out = create_bitmap_object(std::max(1, width), std::max(1, height), 32);
    bitmap_object* o = find_bitmap(out);
    if (!b || !o) return out;
    cairo_surface_flush(b->surface);
    for (int y = 0; y < o->height; ++y)
        for (int x = 0; x < o->width; ++x) {
            int sx = part.left + x, sy = part.top + y;
            // Pixels outside the store become 0. For a child that sticks out 5 pixels to the left
            // of its top-level window, part.left is -5 and the first five columns are 0.
            o->row(y)[x] = sx >= 0 && sy >= 0 && sx < b->width && sy < b->height ? b->row(sy)[sx] : 0;
        }
    cairo_surface_mark_dirty(o->surface);
    return out;
}

bool render_window_to_png(HWND w, const std::string& path) {
    HBITMAP picture = render_window_to_bitmap(w);
    if (!picture) return false;
    bool ok = save_bitmap_png(picture, path);
    DeleteObject(picture);
    return ok;
}

// Reads the stores without painting anything, so the answer is as old as the last drawing.
COLORREF screen_pixel(POINT p) {
    if (p.x < 0 || p.y < 0 || p.x >= GetSystemMetrics(SM_CXSCREEN) || p.y >= GetSystemMetrics(SM_CYSCREEN))
        return CLR_INVALID;
    std::vector<HWND> windows = state().hooks.top_level_windows ? state().hooks.top_level_windows() : std::vector<HWND>{};
    for (HWND w : windows) {
        window_info info;
        if (!describe(w, info) || !info.visible || !PtInRect(info.window, p)) continue;
        bitmap_object* b = find_bitmap(backing_of(w, info));
        if (!b) return CLR_INVALID;
        cairo_surface_flush(b->surface);
        // The hit test above keeps both indexes inside the store, which has the window's size. A
        // point at x 130 in a window whose left edge is at 100 reads column 30.
        return from_pixel(b->row(p.y - info.window.top)[p.x - info.window.left]);
    }
    return GetSysColor(COLOR_DESKTOP);
}

// To be called when a window goes away, or its bitmap stays allocated. For a child only the update
// entry exists.
void forget_window(HWND w) {
    state().updates.erase(w);
    auto it = state().backing.find(w);
    if (it != state().backing.end()) {
        DeleteObject(it->second);
        state().backing.erase(it);
    }
}

}  // namespace zln::gfx

using namespace zln::gfx;

HDC GetDC(HWND w) {
    if (!w) {
        // The screen: measures and capabilities only; drawing on it goes nowhere.
        if (!find_bitmap(state().screen)) state().screen = create_bitmap_object(1, 1, 32);
        // An empty visible region clips away whatever is drawn through this context.
        region nothing;
        HDC screen = create_surface_dc(state().screen, POINT{}, &nothing, nullptr, OBJ_DC);
        // Pixel reads are answered by screen_pixel instead of the one-pixel bitmap behind the
        // context.
        if (dc_object* d = find_dc(screen)) d->read_pixel = screen_pixel;
        return screen;
    }
    return window_context(w, false, nullptr);
}

HDC GetWindowDC(HWND w) { return window_context(w, true, nullptr); }

int ReleaseDC(HWND, HDC dc) {
    dc_object* d = find_dc(dc);
    // Memory contexts and unknown handles are refused with 0, so only contexts of the window kind
    // are deleted here.
    if (!d || d->type != OBJ_DC) return 0;
    return DeleteDC(dc) ? 1 : 0;
}

HDC BeginPaint(HWND w, PAINTSTRUCT* ps) {
    window_info info;
    if (!ps || !describe(w, info)) return nullptr;
    // Copied before the entry is erased, because the context's clip and rcPaint below still need
    // the region. Without an entry the copy is empty, and the clip lets nothing through.
    update_state u = state().updates[w];
    state().updates.erase(w);
    HDC dc = window_context(w, false, &u.area);
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = u.area.bounds();
    // The erase message goes out only if an invalidation asked for erasing. A zero answer means
    // the handler did not erase, and fErase passes that duty to the caller.
    ps->fErase = u.erase && send(w, msg_erase_background, reinterpret_cast<std::uintptr_t>(dc), 0) == 0;
    return dc;
}

// Only releases the context; the update region was already taken away by BeginPaint.
bool EndPaint(HWND w, const PAINTSTRUCT* ps) {
    if (!ps) return false;
    return ReleaseDC(w, ps->hdc) == 1;
}

bool InvalidateRgn(HWND w, HRGN rgn, bool erase) {
    window_info info;
    if (!describe(w, info)) return false;
    // Starting from the client area and intersecting keeps the update region from ever reaching
    // outside it.
    region area(client_area(info));
    if (rgn) {
        auto* r = find_region(rgn);
        if (!r) return false;
        area.intersect(r->rgn);
    }
    // A region that misses the client area counts as success and adds no entry.
    if (area.empty()) return true;
    auto& u = state().updates[w];
    u.area.unite(area);
    // A request to erase sticks: a later invalidation without it does not cancel it.
    u.erase = u.erase || erase;
    if (info.clips_children) return true;
    for (HWND c : children_of(w)) {
        window_info ci;
        if (!describe(c, ci) || !ci.visible) continue;
        region overlap = area;
        // Turns this window's client coordinates into the child's. With client areas at screen x
        // 100 and 130 the offset is -30, so x 40 here is x 10 in the child.
        overlap.offset(info.client.left - ci.client.left, info.client.top - ci.client.top);
        HRGN part = CreateRectRgn(0, 0, 0, 0);
        find_region(part)->rgn = overlap;
        // The recursive call trims the part to the child's client area and passes it on to its own
        // children in turn.
        InvalidateRgn(c, part, erase);
        DeleteObject(part);
    }
    return true;
}

bool InvalidateRect(HWND w, const RECT* rect, bool erase) {
    if (!rect) return InvalidateRgn(w, nullptr, erase);
    HRGN r = CreateRectRgnIndirect(rect);
    bool ok = InvalidateRgn(w, r, erase);
    DeleteObject(r);
    return ok;
}

bool ValidateRect(HWND w, const RECT* rect) {
    window_info info;
    if (!describe(w, info)) return false;
    auto it = state().updates.find(w);
    if (it == state().updates.end()) return true;
    if (rect) it->second.area.subtract(*rect);
    else it->second.area = region();
    // Dropping the entry also drops its erase request, so the next invalidation starts anew.
    if (it->second.area.empty()) state().updates.erase(it);
    return true;
}

// Gives the bounding box, which may cover more than the region itself, and leaves the region
// pending.
bool GetUpdateRect(HWND w, RECT* rect, bool) {
    auto it = state().updates.find(w);
    RECT box = it == state().updates.end() ? RECT{} : it->second.area.bounds();
    if (rect) *rect = box;
    return !IsRectEmpty(box);
}

// Having nothing to paint counts as success; false means only that the window is not known.
bool UpdateWindow(HWND w) {
    window_info info;
    if (!describe(w, info)) return false;
    auto it = state().updates.find(w);
    if (it == state().updates.end() || it->second.area.empty()) return true;
    send(w, msg_paint, 0, 0);
    // A window that does not validate in its paint handler is not painted again and again.
    state().updates.erase(w);
    return true;
}
