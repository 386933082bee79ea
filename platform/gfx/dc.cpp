// Device contexts: the registry, selection, attributes, origins, clipping, capabilities and pixels.
#include "platform/gfx/dc.h"

#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/system_values.h"

namespace zln::gfx {

namespace {

// Contexts live in one process-wide table, and an HDC is a key into it that each call looks up
// again. Coordinates pass from logical through device to surface pixels, and clipping combines the
// bitmap's bounds, an optional visible region and an optional user clip region. Pixel work goes
// through a draw_scope, which opens the target bitmap, fixes the clip and writes the result back
// when it ends. Pens, brushes, fonts and bitmaps carry a selection count, so selecting, saving,
// restoring and deleting must keep their holds and releases in step.
handle_table<dc_object>& dcs() {
    static handle_table<dc_object> table(0x10002);
    return table;
}

// The one-pixel monochrome bitmap every new memory context starts with.
HGDIOBJ default_bitmap() {
    // Built once, on first use, and shared. Marking it stock exempts it from the one-context rule
    // in SelectObject, so many memory contexts can have it at the same time.
    static HGDIOBJ h = [] {
        HGDIOBJ b = create_bitmap_object(1, 1, 1);
        find_object(b)->is_stock = true;
        return b;
    }();
    return h;
}

void hold(HGDIOBJ h) {
    if (auto* o = find_object(h)) ++o->selections;
}
// The count stops at zero, and a handle whose object is already gone is ignored, so releasing a
// stale slot does no harm to the count.
void let_go(HGDIOBJ h) {
    if (auto* o = find_object(h); o && o->selections > 0) --o->selections;
}

// Takes one hold for each default object; DeleteDC and SelectObject later release what is in these
// slots.
void init_attributes(dc_object& d) {
    d.a.pen = GetStockObject(BLACK_PEN);
    d.a.brush = GetStockObject(WHITE_BRUSH);
    d.a.font = GetStockObject(SYSTEM_FONT);
    hold(d.a.pen), hold(d.a.brush), hold(d.a.font);
}

}  // namespace

dc_object* find_dc(HDC dc) { return dcs().find(dc); }

HDC register_dc(std::unique_ptr<dc_object> dc) { return dcs().add<HDC>(std::move(dc)); }

// The surface bitmap wins when there is one; otherwise the context draws into its selected bitmap.
// The lookup runs on each call, so the result follows the current selection.
bitmap_object* dc_object::target() const { return find_bitmap(surface_bitmap ? surface_bitmap : bitmap); }

RECT dc_object::to_surface(const RECT& r) const {
    POINT a = to_surface(r.left, r.top), b = to_surface(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

// Returns the drawable area in surface pixels, empty when there is no target. The visible region
// is already in surface coordinates, but the user clip is in device coordinates and must be
// shifted first: with surface_origin (8, 30), a clip starting at device (0, 0) starts at surface
// (8, 30). The shift is done on a local region so that the stored clip stays in device
// coordinates.
region dc_object::effective_clip() const {
    bitmap_object* b = target();
    if (!b) return region();
    region clip(RECT{0, 0, b->width, b->height});
    if (visible) clip.intersect(*visible);
    if (a.clip) {
        region user = *a.clip;
        user.offset(surface_origin.x, surface_origin.y);
        clip.intersect(user);
    }
    return clip;
}

// Loads DIB bits and flushes cairo before any direct pixel access, so that both kinds of drawing
// start from current pixels. The clip is computed once here; a clip changed on the context later
// does not affect a scope already open. An unknown context or a missing bitmap leaves bitmap_
// null, and callers must test the scope before using it.
draw_scope::draw_scope(HDC dc) : dc_(find_dc(dc)) {
    if (!dc_) return;
    bitmap_ = dc_->target();
    if (!bitmap_) return;
    bitmap_->load_from_dib();
    cairo_surface_flush(bitmap_->surface);
    clip_ = dc_->effective_clip();
}

// The order matters: cairo's drawing has to reach the pixels first, then cairo is told that memory
// may have changed behind its back, and only then are the finished pixels stored to the DIB.
draw_scope::~draw_scope() {
    if (!bitmap_) return;
    flush_cairo();
    cairo_surface_mark_dirty(bitmap_->surface);
    bitmap_->store_to_dib();
}

// Does no clip or bounds check, so the caller must have tested the point against clip(). The top
// byte is masked off because only the low 24 bits hold colour.
std::uint32_t draw_scope::get(int sx, int sy) const { return bitmap_->row(sy)[sx] & 0xFFFFFF; }

// Mixes the colour with the existing pixel under the context's ROP2 mode. On a monochrome bitmap
// the colour is reduced before the mix and the result again after it, so that the stored pixel
// stays one of the two colours.
void draw_scope::put(int sx, int sy, COLORREF colour) {
    if (!clip_.contains(sx, sy)) return;
    if (bitmap_->bits_per_pixel == 1) colour = to_monochrome(colour);
    std::uint32_t& p = bitmap_->row(sy)[sx];
    p = metafile::mix_rop2(dc_->a.rop2, pixel_of(colour), p & 0xFFFFFF) & 0xFFFFFF;
    if (bitmap_->bits_per_pixel == 1) p = pixel_of(to_monochrome(from_pixel(p)));
}

// Overwrites the pixel without consulting the ROP2 mode, unlike put().
void draw_scope::put_plain(int sx, int sy, COLORREF colour) {
    if (!clip_.contains(sx, sy)) return;
    if (bitmap_->bits_per_pixel == 1) colour = to_monochrome(colour);
    bitmap_->row(sy)[sx] = pixel_of(colour);
}

void draw_scope::fill(const RECT& surface_rect, COLORREF colour) {
    if (bitmap_->bits_per_pixel == 1) colour = to_monochrome(colour);
    std::uint32_t p = pixel_of(colour);
    // Each clip rectangle is cut against the request. Since the clip starts from the bitmap's
    // bounds, the rows and columns written need no further range check. The ROP2 mode is not
    // applied.
    for (const auto& c : clip_.rects()) {
        RECT r;
        if (!IntersectRect(&r, c, surface_rect)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = bitmap_->row(y);
            for (int x = r.left; x < r.right; ++x) row[x] = p;
        }
    }
}

// Flips the 24 colour bits, so 0x00FF00 becomes 0xFF00FF and a second call restores it. This
// relies on the clip rectangles not overlapping: a pixel covered twice would end up unchanged.
void draw_scope::invert(const RECT& surface_rect) {
    for (const auto& c : clip_.rects()) {
        RECT r;
        if (!IntersectRect(&r, c, surface_rect)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = bitmap_->row(y);
            for (int x = r.left; x < r.right; ++x) row[x] = ~row[x] & 0xFFFFFF;
        }
    }
}

// Creates the cairo context on first use and then reuses it until flush_cairo(). Callers draw in
// logical coordinates, clipped to the scope's clip.
cairo_t* draw_scope::cairo() {
    if (cr_) return cr_;
    cr_ = cairo_create(bitmap_->surface);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    // The clip rectangles are in surface coordinates, so they must be set before the translation
    // below. With no rectangles the path is empty, and clipping to it blocks all drawing.
    for (const auto& r : clip_.rects()) cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr_);
    POINT o = dc_->to_surface(0, 0);
    cairo_translate(cr_, o.x, o.y);
    return cr_;
}

// Ends the cairo context so its drawing is in memory before pixels are touched directly. A later
// cairo() call builds a new one with the origins in force at that time.
void draw_scope::flush_cairo() {
    if (!cr_) return;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_flush(bitmap_->surface);
}

// Fails without running on_delete when the surface is not a bitmap. The surface is neither held
// nor marked as selected, so several contexts can draw on the same one.
HDC create_surface_dc(HBITMAP surface, POINT origin, const region* visible, std::function<void()> on_delete,
                      int object_type) {
    if (!find_bitmap(surface)) return nullptr;
    auto d = std::make_unique<dc_object>();
    d->type = object_type;
    d->surface_bitmap = surface;
    d->surface_origin = origin;
    if (visible) d->visible = *visible;
    d->on_delete = std::move(on_delete);
    init_attributes(*d);
    return register_dc(std::move(d));
}

HBITMAP get_dc_surface(HDC dc) {
    dc_object* d = find_dc(dc);
    if (!d) return nullptr;
    return static_cast<HBITMAP>(d->surface_bitmap ? d->surface_bitmap : d->bitmap);
}

}  // namespace zln::gfx

using namespace zln::gfx;

HDC CreateCompatibleDC(HDC dc) {
    // A null handle is accepted, but a non-null one must name a live context. Nothing else is
    // taken from it.
    if (dc && !find_dc(dc)) return nullptr;
    auto d = std::make_unique<dc_object>();
    d->type = OBJ_MEMDC;
    d->bitmap = default_bitmap();
    init_attributes(*d);
    return register_dc(std::move(d));
}

bool DeleteDC(HDC dc) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    let_go(d->a.pen), let_go(d->a.brush), let_go(d->a.font);
    // Each saved state took its own holds in SaveDC, so each must be released too.
    for (const auto& s : d->saved) let_go(s.pen), let_go(s.brush), let_go(s.font);
    if (auto* b = find_bitmap(d->bitmap); b && b->selected_in == dc) b->selected_in = nullptr;
    let_go(d->bitmap);
    // The callback is moved out because erasing the entry destroys the context that owns it. It
    // runs last, when the handle no longer resolves.
    auto on_delete = std::move(d->on_delete);
    dcs().erase(dc);
    if (on_delete) on_delete();
    return true;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    dc_object* d = find_dc(dc);
    gdi_object* o = find_object(object);
    if (!d || !o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN: slot = &d->a.pen; break;
    case OBJ_BRUSH: slot = &d->a.brush; break;
    case OBJ_FONT: slot = &d->a.font; break;
    // The region is copied into the context rather than selected, so no hold is taken.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(std::uintptr_t(SelectClipRgn(dc, static_cast<HRGN>(object))));
    case OBJ_BITMAP: {
        auto* b = static_cast<bitmap_object*>(o);
        if (d->type != OBJ_MEMDC) return nullptr;
        // A bitmap draws through one memory context at a time.
        if (!b->is_stock && b->selected_in && b->selected_in != dc) return nullptr;
        HGDIOBJ old = d->bitmap;
        // The old bitmap is released before the new one is marked. Selecting the same bitmap again
        // therefore clears and then resets selected_in, and leaves the count as it was.
        if (auto* ob = find_bitmap(old); ob && ob->selected_in == dc) ob->selected_in = nullptr;
        let_go(old);
        d->bitmap = object;
        if (!b->is_stock) b->selected_in = dc;
        hold(object);
        return old;
    }
    default: return nullptr;
    }
    HGDIOBJ old = *slot;
    let_go(old);
    *slot = object;
    hold(object);
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, int object_type) {
    dc_object* d = find_dc(dc);
    if (!d) return nullptr;
    switch (object_type) {
    case OBJ_PEN: return d->a.pen;
    case OBJ_BRUSH: return d->a.brush;
    case OBJ_FONT: return d->a.font;
    case OBJ_BITMAP: return get_dc_surface(dc);
    default: return nullptr;
    }
}

// The current state stays in force and the saved copy takes holds of its own. The result is the
// stack depth, so the first save returns 1, and 0 means failure.
int SaveDC(HDC dc) {
    dc_object* d = find_dc(dc);
    if (!d) return 0;
    d->saved.push_back(d->a);
    hold(d->a.pen), hold(d->a.brush), hold(d->a.font);
    return int(d->saved.size());
}

bool RestoreDC(HDC dc, int saved) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    int count = int(d->saved.size());
    // A negative value counts back from the top: with three states saved, -1 gives 3 + 1 - 1 = 3,
    // the latest, and -3 gives 1, the first. Zero falls out of range and fails.
    int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count) return false;
    // Only the current objects are released here. The restored state brings along the holds SaveDC
    // took for it, so they pass to the current state without a new hold.
    let_go(d->a.pen), let_go(d->a.brush), let_go(d->a.font);
    d->a = d->saved[level - 1];
    // The states above the restored one are dropped with their holds.
    for (int i = level; i < count; ++i) {
        let_go(d->saved[i].pen), let_go(d->saved[i].brush), let_go(d->saved[i].font);
    }
    // The restored state leaves the stack as well: restoring level 1 of 3 empties it.
    d->saved.resize(level - 1);
    // An object deleted meanwhile is not held; its slot falls back to the stock default.
    if (!find_object(d->a.pen)) d->a.pen = GetStockObject(BLACK_PEN), hold(d->a.pen);
    if (!find_object(d->a.brush)) d->a.brush = GetStockObject(WHITE_BRUSH), hold(d->a.brush);
    if (!find_object(d->a.font)) d->a.font = GetStockObject(SYSTEM_FONT), hold(d->a.font);
    return true;
}

namespace {

// T is deduced from both value and failure, so the two must have the same type; this is why some
// callers cast CLR_INVALID to unsigned.
template <class T, class Field>
T exchange_attribute(HDC dc, Field field, T value, T failure) {
    dc_object* d = find_dc(dc);
    if (!d) return failure;
    T old = d->a.*field;
    d->a.*field = value;
    return old;
}

template <class T, class Field>
T read_attribute(HDC dc, Field field, T failure) {
    dc_object* d = find_dc(dc);
    return d ? d->a.*field : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
    return exchange_attribute(dc, &dc_attributes::text_colour, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return read_attribute(dc, &dc_attributes::text_colour, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) {
    return exchange_attribute(dc, &dc_attributes::bk_colour, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return read_attribute(dc, &dc_attributes::bk_colour, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
    // An unknown mode is refused before anything changes; 0 is free to signal failure because
    // neither valid mode is 0.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return exchange_attribute(dc, &dc_attributes::bk_mode, mode, 0);
}
int GetBkMode(HDC dc) { return read_attribute(dc, &dc_attributes::bk_mode, 0); }
unsigned SetTextAlign(HDC dc, unsigned align) {
    return exchange_attribute(dc, &dc_attributes::text_align, align, unsigned(CLR_INVALID));
}
unsigned GetTextAlign(HDC dc) { return read_attribute(dc, &dc_attributes::text_align, unsigned(CLR_INVALID)); }
int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return exchange_attribute(dc, &dc_attributes::stretch_mode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return read_attribute(dc, &dc_attributes::stretch_mode, 0); }
int SetROP2(HDC dc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return exchange_attribute(dc, &dc_attributes::rop2, mode, 0);
}
int GetROP2(HDC dc) { return read_attribute(dc, &dc_attributes::rop2, 0); }

namespace {

// The old origin is read before the new one is stored, and old may be null.
bool set_origin(HDC dc, POINT dc_attributes::*field, int x, int y, POINT* old) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    if (old) *old = d->a.*field;
    d->a.*field = POINT{x, y};
    return true;
}

bool get_origin(HDC dc, POINT dc_attributes::*field, POINT* out) {
    dc_object* d = find_dc(dc);
    if (!d || !out) return false;
    *out = d->a.*field;
    return true;
}

}  // namespace

bool SetWindowOrgEx(HDC dc, int x, int y, POINT* old) { return set_origin(dc, &dc_attributes::window_org, x, y, old); }
bool GetWindowOrgEx(HDC dc, POINT* o) { return get_origin(dc, &dc_attributes::window_org, o); }
bool OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
    dc_object* d = find_dc(dc);
    return d && SetWindowOrgEx(dc, d->a.window_org.x + dx, d->a.window_org.y + dy, old);
}
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    return set_origin(dc, &dc_attributes::viewport_org, x, y, old);
}
bool GetViewportOrgEx(HDC dc, POINT* o) { return get_origin(dc, &dc_attributes::viewport_org, o); }

bool LPtoDP(HDC dc, POINT* points, int count) {
    dc_object* d = find_dc(dc);
    // A null array is accepted when count is zero or less, as no point is then read.
    if (!d || (count > 0 && !points)) return false;
    for (int i = 0; i < count; ++i) points[i] = d->to_device(points[i].x, points[i].y);
    return true;
}

bool DPtoLP(HDC dc, POINT* points, int count) {
    dc_object* d = find_dc(dc);
    if (!d || (count > 0 && !points)) return false;
    for (int i = 0; i < count; ++i) {
        // Undoes both origin shifts: with window origin 10 and viewport origin 50, device x 60
        // becomes logical 60 + 10 - 50 = 20.
        points[i].x += d->a.window_org.x - d->a.viewport_org.x;
        points[i].y += d->a.window_org.y - d->a.viewport_org.y;
    }
    return true;
}

int GetDeviceCaps(HDC dc, int index) {
    dc_object* d = find_dc(dc);
    if (!d) return 0;
    bitmap_object* b = d->target();
    int dpi = screen_dpi();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // Millimetres from pixels in integer arithmetic, 25.4 mm to the inch scaled by ten: 1920
    // pixels at 96 dpi give 487680 / 960 = 508.
    case HORZSIZE: return GetSystemMetrics(SM_CXSCREEN) * 254 / (dpi * 10);
    case VERTSIZE: return GetSystemMetrics(SM_CYSCREEN) * 254 / (dpi * 10);
    case BITSPIXEL: return b && b->bits_per_pixel == 1 ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    default: return 0;
    }
}

int SelectClipRgn(HDC dc, HRGN handle) {
    dc_object* d = find_dc(dc);
    if (!d) return ERROR;
    if (!handle) {
        d->a.clip.reset();
    } else {
        auto* r = find_region(handle);
        if (!r) return ERROR;
        d->a.clip = r->rgn;  // region coordinates are device coordinates
    }
    // The kind describes the clip after the bitmap bounds and visible region are applied, so it
    // can differ from that of the region passed in.
    return d->effective_clip().kind();
}

namespace {

// The current clip in device coordinates, the whole surface when no clip region is set.
region device_clip(const dc_object& d) {
    if (d.a.clip) return *d.a.clip;
    bitmap_object* b = d.target();
    RECT all = b ? RECT{0, 0, b->width, b->height} : RECT{};
    // Moves the bitmap's bounds from surface to device coordinates: a 200 by 100 bitmap with
    // surface_origin (8, 30) becomes (-8, -30) to (192, 70). The visible region can be left out
    // because effective_clip() applies it anyway.
    OffsetRect(&all, -d.surface_origin.x, -d.surface_origin.y);
    return region(all);
}

RECT device_rect(const dc_object& d, int left, int top, int right, int bottom) {
    POINT a = d.to_device(left, top), b = d.to_device(right, bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace

// The rectangle is converted with the origins in force now and stored as device coordinates, so
// moving an origin later does not move the clip.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    dc_object* d = find_dc(dc);
    if (!d) return ERROR;
    region clip = device_clip(*d);
    clip.intersect(device_rect(*d, left, top, right, bottom));
    d->a.clip = std::move(clip);
    return d->effective_clip().kind();
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    dc_object* d = find_dc(dc);
    if (!d) return ERROR;
    region clip = device_clip(*d);
    clip.subtract(device_rect(*d, left, top, right, bottom));
    d->a.clip = std::move(clip);
    return d->effective_clip().kind();
}

int GetClipBox(HDC dc, RECT* box) {
    dc_object* d = find_dc(dc);
    if (!d || !box) return ERROR;
    region clip = d->effective_clip();
    RECT b = clip.bounds();
    if (!clip.empty()) {
        // Mapping is a plain shift, so the surface position of logical (0, 0) is all that is
        // needed to turn surface bounds back into logical ones.
        POINT o = d->to_surface(0, 0);
        OffsetRect(&b, -o.x, -o.y);
    }
    *box = b;
    return clip.kind();
}

// Reports only the clip set by the caller, not the visible region or the bitmap's bounds. When it
// returns 0 the given region is left unchanged.
int GetClipRgn(HDC dc, HRGN handle) {
    dc_object* d = find_dc(dc);
    auto* r = find_region(handle);
    if (!d || !r) return -1;
    if (!d->a.clip) return 0;
    r->rgn = *d->a.clip;
    return 1;
}

bool PtVisible(HDC dc, int x, int y) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    POINT s = d->to_surface(x, y);
    return d->effective_clip().contains(s.x, s.y);
}

// True when at least one pixel of the rectangle lies inside the effective clip; a partial overlap
// is enough.
bool RectVisible(HDC dc, const RECT* rect) {
    dc_object* d = find_dc(dc);
    if (!d || !rect) return false;
    region clip = d->effective_clip();
    clip.intersect(d->to_surface(*rect));
    return !clip.empty();
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    draw_scope s(dc);
    if (!s) return CLR_INVALID;
    POINT p = s.dc().to_surface(x, y);
    if (!s.clip().contains(p.x, p.y)) return CLR_INVALID;
    s.put_plain(p.x, p.y, colour & 0xFFFFFF);
    // Reads the pixel back so that the result is the colour actually stored, which on a monochrome
    // bitmap can differ from the one requested.
    return from_pixel(s.get(p.x, p.y));
}

bool SetPixelV(HDC dc, int x, int y, COLORREF colour) { return SetPixel(dc, x, y, colour) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
    // A context with a read_pixel hook answers from it alone, in device coordinates; no scope is
    // opened and the clip is not consulted.
    if (dc_object* d = find_dc(dc); d && d->read_pixel) return d->read_pixel(d->to_device(x, y));
    draw_scope s(dc);
    if (!s) return CLR_INVALID;
    POINT p = s.dc().to_surface(x, y);
    if (!s.clip().contains(p.x, p.y)) return CLR_INVALID;
    return from_pixel(s.get(p.x, p.y));
}

// Has nothing to finish, because each draw_scope writes its pixels back when it ends.
bool GdiFlush() { return true; }
