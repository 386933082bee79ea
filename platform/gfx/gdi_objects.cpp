// The object registry, pens, brushes, fonts, regions and stock objects.
#include <cstring>
#include <map>

#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/system_values.h"

namespace zln::gfx {

namespace {

// Numbers below this are never handles: window classes pass a system colour index + 1 as a brush.
constexpr std::uintptr_t first_handle = 0x10000;

// Owns the graphics objects and implements the calls that create, describe, combine and delete
// them by handle. Each creating function fills a typed object, sets its type tag and hands it to
// register_object; later calls look the handle up, and the tag decides which cast is valid. Stock
// objects and system-colour brushes are made on first request, marked is_stock and remembered by
// number, so repeated requests return the same handle. DeleteObject frees an object only if it is
// neither stock nor held by a device context.
struct object_registry {
    handle_table<gdi_object> objects{first_handle};
    std::map<int, HGDIOBJ> stock;
    std::map<int, HGDIOBJ> system_brushes;
};

object_registry& registry() {
    // Built on first call, so objects can be created even while other statics are still being
    // initialised.
    static object_registry r;
    return r;
}

HGDIOBJ make_stock(int which);

}  // namespace

// Takes ownership; from here on the object is reached by its handle and destroyed when the
// registry erases it.
HGDIOBJ register_object(std::unique_ptr<gdi_object> object) {
    return registry().objects.add<HGDIOBJ>(std::move(object));
}

gdi_object* find_object(HGDIOBJ handle) { return registry().objects.find(handle); }

brush_object* find_brush(HGDIOBJ h) {
    auto value = reinterpret_cast<std::uintptr_t>(h);
    // A value of 16 means system colour 15. Real handles start at first_handle, so the two ranges
    // cannot overlap.
    if (value >= 1 && value <= 31) h = GetSysColorBrush(int(value) - 1);
    return find_object<brush_object>(h, OBJ_BRUSH);
}

COLORREF brush_object::current_colour() const {
    // Looked up on every call, so a system-colour brush follows a colour change without being
    // recreated.
    return system_colour >= 0 ? GetSysColor(system_colour) : colour;
}

namespace {

HPEN make_pen(int style, int width, COLORREF colour) {
    // Only the masked style bits are checked and stored; a style past PS_INSIDEFRAME yields a null
    // handle.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
    auto pen = std::make_unique<pen_object>();
    pen->type = OBJ_PEN;
    pen->style = style & PS_STYLE_MASK;
    pen->width = width < 0 ? 0 : width;
    // Keeps the three colour channels and drops the top byte: 0x02FF8040 is stored as 0xFF8040.
    pen->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(register_object(std::move(pen)));
}

HBRUSH make_brush(unsigned style, COLORREF colour, int system_colour = -1) {
    // Hatched and patterned styles are refused with a null handle.
    if (style != BS_SOLID && style != BS_NULL) return nullptr;
    auto brush = std::make_unique<brush_object>();
    brush->type = OBJ_BRUSH;
    brush->style = style;
    brush->colour = colour & 0xFFFFFF;
    brush->system_colour = system_colour;
    return static_cast<HBRUSH>(register_object(std::move(brush)));
}

LOGFONT logfont_of(int height, int weight, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    // LOGFONT starts zeroed and the copy stops one byte short of the field, so the name always
    // ends in a zero.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

HGDIOBJ make_stock(int which) {
    HGDIOBJ h = nullptr;
    switch (which) {
    case WHITE_BRUSH: h = make_brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: h = make_brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: h = make_brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = make_brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: h = make_brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: h = make_brush(BS_NULL, 0); break;
    case WHITE_PEN: h = make_pen(PS_SOLID, 0, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = make_pen(PS_SOLID, 0, RGB(0, 0, 0)); break;
    case NULL_PEN: h = make_pen(PS_NULL, 0, 0); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: {
        // The positive 16 is a cell height. "System" is not in the font engine's face map, so it
        // is drawn with the fallback face.
        LOGFONT lf = logfont_of(16, FW_BOLD, "System");
        h = CreateFontIndirect(&lf);
        break;
    }
    case DEFAULT_GUI_FONT: {
        // The negative height asks for an em of 11 pixels, whatever the line height of the mapped
        // face.
        LOGFONT lf = logfont_of(-11, FW_NORMAL, "MS Shell Dlg");
        h = CreateFontIndirect(&lf);
        break;
    }
    case ANSI_VAR_FONT: {
        LOGFONT lf = logfont_of(-11, FW_NORMAL, "MS Sans Serif");
        h = CreateFontIndirect(&lf);
        break;
    }
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT: {
        // The fixed pitch comes from this name, which maps to the monospaced face; the pitch flags
        // below are only stored and reported back.
        LOGFONT lf = logfont_of(-13, FW_NORMAL, "Courier New");
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        h = CreateFontIndirect(&lf);
        break;
    }
    default: return nullptr;
    }
    // Marked only after registration, since the creating functions make ordinary objects; the mark
    // is what keeps DeleteObject from freeing them.
    if (auto* o = find_object(h)) o->is_stock = true;
    return h;
}

}  // namespace

}  // namespace zln::gfx

using namespace zln::gfx;

HPEN CreatePen(int style, int width, COLORREF colour) { return make_pen(style, width, colour); }

HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? make_pen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return make_brush(BS_SOLID, colour); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    return brush ? make_brush(brush->lbStyle, brush->lbColor) : nullptr;
}

HBRUSH GetSysColorBrush(int index) {
    // Indices 0 to 30 match the values 1 to 31 that find_brush accepts.
    if (index < 0 || index > 30) return nullptr;
    auto& brushes = registry().system_brushes;
    auto it = brushes.find(index);
    if (it != brushes.end()) return static_cast<HBRUSH>(it->second);
    // The colour 0 is a placeholder: with an index set, current_colour never reads it.
    HBRUSH h = make_brush(BS_SOLID, 0, index);
    find_object(h)->is_stock = true;
    brushes[index] = h;
    return h;
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto object = std::make_unique<font_object>();
    object->type = OBJ_FONT;
    // Copies the description, so the caller's structure may go away. No Pango font is made until
    // font() is first called.
    object->logfont = *font;
    // Cuts off a name that fills the whole field, so later readers find a terminator.
    object->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(register_object(std::move(object)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                 unsigned underline, unsigned strike_out, unsigned char_set, unsigned out_precision,
                 unsigned clip_precision, unsigned quality, unsigned pitch_and_family, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = std::uint8_t(italic);
    lf.lfUnderline = std::uint8_t(underline);
    lf.lfStrikeOut = std::uint8_t(strike_out);
    lf.lfCharSet = std::uint8_t(char_set);
    lf.lfOutPrecision = std::uint8_t(out_precision);
    lf.lfClipPrecision = std::uint8_t(clip_precision);
    lf.lfQuality = std::uint8_t(quality);
    lf.lfPitchAndFamily = std::uint8_t(pitch_and_family);
    // A null face leaves the name zeroed, which matches no mapped face and so selects the
    // fallback.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto object = std::make_unique<region_object>();
    object->type = OBJ_REGION;
    RECT r{left, top, right, bottom};
    // Corners may come in either order: left 10 and right 2 become 2 and 10.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    object->rgn = region(r);
    return static_cast<HRGN>(register_object(std::move(object)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

bool SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    auto* r = find_region(handle);
    if (!r) return false;
    // Replaces the contents in place, so the handle stays valid for everyone who keeps it.
    r->rgn = region(RECT{left, top, right, bottom});
    return true;
}

int CombineRgn(HRGN target, HRGN a, HRGN b, int mode) {
    auto* t = find_region(target);
    auto* ra = find_region(a);
    // RGN_COPY ignores b, which may then be null; the other modes need all three regions to exist,
    // the target included.
    auto* rb = mode == RGN_COPY ? ra : find_region(b);
    if (!t || !ra || !rb) return ERROR;
    // Works on a copy, so the target may be the same region as a or b.
    region result = ra->rgn;
    switch (mode) {
    case RGN_AND: result.intersect(rb->rgn); break;
    case RGN_OR: result.unite(rb->rgn); break;
    case RGN_DIFF: result.subtract(rb->rgn); break;
    case RGN_XOR: {
        // Exclusive-or is the union less the overlap: spans 0 to 10 and 5 to 15 leave 0 to 5 and
        // 10 to 15. The overlap has to be taken from the untouched source.
        region both = ra->rgn;
        both.intersect(rb->rgn);
        result.unite(rb->rgn);
        result.subtract(both);
        break;
    }
    case RGN_COPY: break;
    default: return ERROR;
    }
    // Reached only on success, so an unknown mode leaves the target as it was.
    t->rgn = std::move(result);
    return t->rgn.kind();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    auto* r = find_region(handle);
    if (!r) return ERROR;
    r->rgn.offset(dx, dy);
    return r->rgn.kind();
}

int GetRgnBox(HRGN handle, RECT* box) {
    auto* r = find_region(handle);
    if (!r || !box) return ERROR;
    *box = r->rgn.bounds();
    return r->rgn.kind();
}

bool PtInRegion(HRGN handle, int x, int y) {
    auto* r = find_region(handle);
    return r && r->rgn.contains(x, y);
}

HGDIOBJ GetStockObject(int which) {
    auto& stock = registry().stock;
    auto it = stock.find(which);
    if (it != stock.end()) return it->second;
    HGDIOBJ h = make_stock(which);
    // A failed request is not remembered, so an unknown number is tried afresh each time.
    if (h) stock[which] = h;
    return h;
}

bool DeleteObject(HGDIOBJ handle) {
    gdi_object* o = find_object(handle);
    if (!o) return false;
    // Reports success though nothing is freed, so callers may delete stock handles like any
    // others.
    if (o->is_stock) return true;
    // The caller has to select the object out of every context first and then call again.
    if (o->selections > 0) return false;
    registry().objects.erase(handle);
    return true;
}

int GetObjectType(HGDIOBJ handle) {
    gdi_object* o = find_object(handle);
    return o ? o->type : 0;
}

int GetObject(HGDIOBJ handle, int size, void* out) {
    gdi_object* o = find_object(handle);
    if (!o) return 0;
    // Gives each kind the same contract: without a buffer it returns the size needed, with too
    // small a buffer it returns 0 and writes nothing, otherwise it copies the structure and
    // returns its size.
    auto give = [&](const auto& value) {
        int needed = int(sizeof(value));
        if (!out) return needed;
        if (size < needed) return 0;
        std::memcpy(out, &value, sizeof(value));
        return needed;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<pen_object*>(o);
        LOGPEN lp;
        lp.lopnStyle = unsigned(p->style);
        lp.lopnWidth = POINT{p->width, 0};
        lp.lopnColor = p->colour;
        return give(lp);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<brush_object*>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->current_colour();
        return give(lb);
    }
    case OBJ_FONT: return give(static_cast<font_object*>(o)->logfont);
    case OBJ_BITMAP: {
        auto* b = static_cast<bitmap_object*>(o);
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmBitsPixel = std::uint16_t(b->bits_per_pixel);
        // Rows are padded to 16 bits: 17 pixels at 1 bit give (17 + 15) / 16 = 2 words, so 4
        // bytes.
        bm.bmWidthBytes = ((b->width * b->bits_per_pixel + 15) / 16) * 2;
        // Points into the bitmap's own storage, so it must not be used after the bitmap is
        // deleted.
        bm.bmBits = b->is_dib_section ? b->dib_bits.data() : nullptr;
        return give(bm);
    }
    // Regions have no structure to describe and end up here.
    default: return 0;
    }
}
