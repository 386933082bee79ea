#pragma once
// The graphics layer's own view of its objects and device contexts. Only platform/gfx includes this:
// it is where Cairo appears.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/metafile/raster_ops.h"
#include "platform/gfx/region.h"

namespace zln::gfx {

struct realised_font;

struct gdi_object {
    int type = 0;  // OBJ_PEN, OBJ_BRUSH, ...
    bool is_stock = false;
    int selections = 0;  // device contexts that hold it
    virtual ~gdi_object() = default;
};

struct pen_object : gdi_object {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
    bool is_null() const { return style == PS_NULL; }
};

struct brush_object : gdi_object {
    unsigned style = BS_SOLID;
    COLORREF colour = 0;
    int system_colour = -1;  // a system-colour brush paints the colour's current value
    bool is_null() const { return style == BS_NULL; }
    COLORREF current_colour() const;
};

struct font_object : gdi_object {
    LOGFONT logfont;
    mutable std::shared_ptr<const realised_font> realised;
    const realised_font& font() const;
};

// Pixels are kept as Cairo's 32-bit x-red-green-blue words, rows from the top, whatever the depth the
// bitmap reports; a monochrome bitmap holds only black and white.
struct bitmap_object : gdi_object {
    int width = 0, height = 0, bits_per_pixel = 32;
    cairo_surface_t* surface = nullptr;
    HDC selected_in = nullptr;
    // DIB sections: the caller's view of the pixels, kept equal to the surface around every drawing call.
    bool is_dib_section = false;
    std::vector<std::uint8_t> dib_bits;
    BITMAPINFOHEADER dib_header;

    ~bitmap_object() override;
    std::uint32_t* row(int y) const;
    int stride_words() const;
    void load_from_dib();
    void store_to_dib();
};

struct region_object : gdi_object {
    region rgn;
};

// Handles of one kind and what they stand for. Numbers are never reused, so a stale handle finds
// nothing; each kind starts at its own offset, so that a handle of one kind is never one of another.
template <class T>
class handle_table {
public:
    explicit handle_table(std::uintptr_t first) : next_(first) {}
    template <class Handle>
    Handle add(std::unique_ptr<T> item) {
        std::uintptr_t id = next_;
        next_ += 4;
        items_.emplace(id, std::move(item));
        return reinterpret_cast<Handle>(id);
    }
    T* find(const void* handle) const {
        auto it = items_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == items_.end() ? nullptr : it->second.get();
    }
    bool erase(const void* handle) { return items_.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1; }

private:
    std::unordered_map<std::uintptr_t, std::unique_ptr<T>> items_;
    std::uintptr_t next_;
};

// Handle registry: every object and device context is found through it.
HGDIOBJ register_object(std::unique_ptr<gdi_object> object);
gdi_object* find_object(HGDIOBJ handle);
template <class T>
T* find_object(HGDIOBJ handle, int type) {
    gdi_object* o = find_object(handle);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline pen_object* find_pen(HGDIOBJ h) { return find_object<pen_object>(h, OBJ_PEN); }
brush_object* find_brush(HGDIOBJ h);  // also takes a system colour index + 1, as window classes give it
inline font_object* find_font(HGDIOBJ h) { return find_object<font_object>(h, OBJ_FONT); }
inline bitmap_object* find_bitmap(HGDIOBJ h) { return find_object<bitmap_object>(h, OBJ_BITMAP); }
inline region_object* find_region(HGDIOBJ h) { return find_object<region_object>(h, OBJ_REGION); }

HBITMAP create_bitmap_object(int width, int height, int bits_per_pixel);

struct dc_attributes {
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    unsigned text_align = TA_LEFT | TA_TOP;
    int stretch_mode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    POINT window_org, viewport_org, current;
    std::optional<region> clip;  // device coordinates
};

struct dc_object {
    int type = OBJ_MEMDC;
    HGDIOBJ bitmap = nullptr;  // a memory context's selected bitmap
    HGDIOBJ surface_bitmap = nullptr;  // a window context's backing store (not selected: many may share it)
    POINT surface_origin;  // where device (0, 0) lies on the surface
    std::optional<region> visible;  // surface coordinates; none: the whole surface
    dc_attributes a;
    std::vector<dc_attributes> saved;
    std::function<void()> on_delete;
    // A context that shows pixels it does not hold (the screen's) reads them through this, in device
    // coordinates.
    std::function<COLORREF(POINT)> read_pixel;

    bitmap_object* target() const;
    POINT to_device(int x, int y) const {
        return POINT{x - a.window_org.x + a.viewport_org.x, y - a.window_org.y + a.viewport_org.y};
    }
    POINT to_surface(int x, int y) const {
        POINT d = to_device(x, y);
        return POINT{d.x + surface_origin.x, d.y + surface_origin.y};
    }
    RECT to_surface(const RECT& r) const;
    // The pixels drawing may reach, in surface coordinates.
    region effective_clip() const;
};

dc_object* find_dc(HDC dc);
HDC register_dc(std::unique_ptr<dc_object> dc);

// One drawing call on a context: keeps DIB sections and the surface equal around it and gives direct
// pixel access within the clip.
class draw_scope {
public:
    explicit draw_scope(HDC dc);
    ~draw_scope();
    draw_scope(const draw_scope&) = delete;
    draw_scope& operator=(const draw_scope&) = delete;

    explicit operator bool() const { return dc_ && bitmap_; }
    dc_object& dc() const { return *dc_; }
    bitmap_object& bitmap() const { return *bitmap_; }
    const region& clip() const { return clip_; }

    std::uint32_t get(int sx, int sy) const;  // surface coordinates, no clip
    void put(int sx, int sy, COLORREF colour);  // clipped; applies the context's pen mix mode
    void put_plain(int sx, int sy, COLORREF colour);  // clipped; plain copy
    void fill(const RECT& surface_rect, COLORREF colour);  // clipped
    void invert(const RECT& surface_rect);
    // A Cairo context on the surface in logical coordinates, clip applied, antialiasing off.
    cairo_t* cairo();
    // Ends Cairo drawing so that direct pixel access sees it.
    void flush_cairo();

private:
    dc_object* dc_ = nullptr;
    bitmap_object* bitmap_ = nullptr;
    region clip_;
    cairo_t* cr_ = nullptr;
};

// Pixels, mix modes and raster operations are the metafile player's, so that both draw alike.
using metafile::pixel_of;
COLORREF from_pixel(std::uint32_t p);
// A monochrome target keeps black and white only.
COLORREF to_monochrome(COLORREF c);

}  // namespace zln::gfx
