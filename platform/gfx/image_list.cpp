// Image lists: images and masks kept as pixel arrays; the side-by-side bitmaps of the image info are
// made when asked for.
#include "platform/gfx/image_list.h"

#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/system_values.h"

using namespace zln::gfx;

namespace {

// A slot's picture, three bytes a pixel (the lists keep no alpha). A slot that was only counted
// (ImageList_SetImageCount) holds nothing until it is filled and reads as black; only a list with a mask
// keeps the transparent plane. A list sized for thousands of thumbnails so costs memory only for those
// drawn, and those at three bytes a pixel.
struct list_image {
    // When filled it has cx * cy * 3 bytes, and set_pixel needs it filled first, since it writes
    // by index.
    std::vector<std::uint8_t> rgb;          // red, green, blue, rows from the top; empty: all black
    // One byte a pixel, indexed like the picture without the factor of three.
    std::vector<std::uint8_t> transparent;  // 1 where the mask lets the background show; empty: none

    // Packs the colour with red in the high byte, the reverse of a COLORREF, so colours from
    // callers go through pixel_of before they meet these values.
    std::uint32_t pixel(std::size_t p) const {
        if (rgb.empty()) return 0;
        const std::uint8_t* at = &rgb[p * 3];
        return std::uint32_t(at[0]) << 16 | std::uint32_t(at[1]) << 8 | at[2];
    }
    void set_pixel(std::size_t p, std::uint32_t v) {
        std::uint8_t* at = &rgb[p * 3];
        at[0] = std::uint8_t(v >> 16), at[1] = std::uint8_t(v >> 8), at[2] = std::uint8_t(v);
    }
    // Counts pixels, not bytes; 0 for a slot that was never filled.
    std::size_t size() const { return rgb.size() / 3; }
    bool clear(std::size_t p) const { return !transparent.empty() && transparent[p]; }
};

// The images are the truth and the strips a cache built from them. Whatever changes the images
// must call drop_strips, or ImageList_GetImageInfo would go on handing out old pictures.
struct image_list {
    int cx = 0, cy = 0;
    unsigned flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<list_image> images;
    // Null until ImageList_GetImageInfo builds them; mask_strip stays null in a list without
    // ILC_MASK.
    HBITMAP image_strip = nullptr, mask_strip = nullptr;

    bool has_mask() const { return flags & ILC_MASK; }
    // Bitmap handles handed out earlier through IMAGEINFO die here, so they hold good only until
    // the list next changes.
    void drop_strips() {
        DeleteObject(image_strip), DeleteObject(mask_strip);
        image_strip = mask_strip = nullptr;
    }
    ~image_list() { drop_strips(); }
};

handle_table<image_list>& lists() {
    // Built on the first call, so that code running during static initialisation can already use
    // it.
    static handle_table<image_list> table(0x10001);
    return table;
}

image_list* find_list(HIMAGELIST h) { return lists().find(h); }

// The image at column `column` of the bitmap, cut to the list's size (missing pixels are black).
list_image cut_image(const image_list& l, bitmap_object& b, int column) {
    b.load_from_dib();
    // Direct reading of the pixels is valid only once Cairo has finished its pending drawing on
    // the surface.
    cairo_surface_flush(b.surface);
    list_image img;
    img.rgb.assign(std::size_t(l.cx) * l.cy * 3, 0);
    // Starts fully opaque. The plane must exist before a mask bitmap or mask colour is applied, as
    // both write into it by index.
    if (l.has_mask()) img.transparent.assign(img.size(), 0);
    // Stops at the edge of either the image or the bitmap: a 20-pixel bitmap given to a 32-pixel
    // list fills columns 0 to 19 and leaves the rest black.
    for (int y = 0; y < l.cy && y < b.height; ++y)
        for (int x = 0; x < l.cx && column * l.cx + x < b.width; ++x)
            img.set_pixel(std::size_t(y) * l.cx + x, b.row(y)[column * l.cx + x] & 0xFFFFFF);
    return img;
}

// Marks as transparent what the mask bitmap has white (a colour mask counts only pure white). The image
// comes from cut_image of a masked list, so its mask is already the image's size.
void apply_mask_bitmap(const image_list& l, list_image& img, bitmap_object& mask, int column) {
    mask.load_from_dib();
    cairo_surface_flush(mask.surface);
    // Where the mask bitmap is smaller than the image, the remaining pixels stay opaque.
    for (int y = 0; y < l.cy && y < mask.height; ++y)
        for (int x = 0; x < l.cx && column * l.cx + x < mask.width; ++x)
            img.transparent[std::size_t(y) * l.cx + x] = (mask.row(y)[column * l.cx + x] & 0xFFFFFF) == 0xFFFFFF;
}

// Shared by both ways of adding; at most one of mask and mask_colour is given. In a list without
// ILC_MASK neither has an effect, but a mask handle that is given must still name a bitmap.
int add_images(HIMAGELIST h, HBITMAP image, HBITMAP mask, const COLORREF* mask_colour) {
    image_list* l = find_list(h);
    bitmap_object* b = find_bitmap(image);
    bitmap_object* m = mask ? find_bitmap(mask) : nullptr;
    if (!l || !b || (mask && !m)) return -1;
    // Only whole images count: a bitmap 70 pixels wide gives four 16-pixel images and its last 6
    // columns are dropped.
    int count = b->width / l->cx;
    if (count <= 0) return -1;
    int first = int(l->images.size());
    for (int i = 0; i < count; ++i) {
        list_image img = cut_image(*l, *b, i);
        if (l->has_mask() && m) apply_mask_bitmap(*l, img, *m, i);
        if (l->has_mask() && mask_colour) {
            std::uint32_t key = pixel_of(*mask_colour);
            // Matching pixels keep their colour in the picture, so drawing with ILD_IMAGE still
            // shows the key colour.
            for (std::size_t p = 0; p < img.size(); ++p) img.transparent[p] = img.pixel(p) == key;
        }
        l->images.push_back(std::move(img));
    }
    // Comes after the last read, since the bitmap given may be this list's own strip.
    l->drop_strips();
    return first;
}

// Mixes in quarters, channel by channel, rounding down: 0 with 255 gives 63 for one part of b and
// 127 for two.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int parts_of_b) {
    auto mix = [&](int shift) {
        return ((a >> shift & 0xFF) * std::uint32_t(4 - parts_of_b) + (b >> shift & 0xFF) * std::uint32_t(parts_of_b)) / 4;
    };
    return mix(16) << 16 | mix(8) << 8 | mix(0);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, unsigned flags, int, int) {
    // A zero width must not get in, because add_images divides by it. The last two parameters, the
    // initial size and the growth, are ignored as the vector grows by itself.
    if (cx <= 0 || cy <= 0 || cx > (1 << 15) || cy > (1 << 15)) return nullptr;
    auto l = std::make_unique<image_list>();
    l->cx = cx, l->cy = cy, l->flags = flags;
    return lists().add<HIMAGELIST>(std::move(l));
}

bool ImageList_Destroy(HIMAGELIST h) { return lists().erase(h); }

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) { return add_images(h, image, mask, nullptr); }

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF mask) {
    COLORREF key = mask & 0xFFFFFF;
    return add_images(h, image, nullptr, &key);
}

// Takes only the first image of the bitmap. Unlike adding, it accepts a bitmap narrower than one
// image and leaves the missing part black.
bool ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
    image_list* l = find_list(h);
    bitmap_object* b = find_bitmap(image);
    bitmap_object* m = mask ? find_bitmap(mask) : nullptr;
    if (!l || !b || (mask && !m) || index < 0 || index >= int(l->images.size())) return false;
    list_image img = cut_image(*l, *b, 0);
    if (l->has_mask() && m) apply_mask_bitmap(*l, img, *m, 0);
    l->images[std::size_t(index)] = std::move(img);
    l->drop_strips();
    return true;
}

bool ImageList_Remove(HIMAGELIST h, int index) {
    image_list* l = find_list(h);
    if (!l || index < -1 || index >= int(l->images.size())) return false;
    // Removing one image moves the later ones down by one index.
    if (index == -1) l->images.clear();
    else l->images.erase(l->images.begin() + index);
    l->drop_strips();
    return true;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    image_list* l = find_list(h);
    return l ? int(l->images.size()) : 0;
}

bool ImageList_SetImageCount(HIMAGELIST h, unsigned count) {
    image_list* l = find_list(h);
    if (!l) return false;
    // New slots are empty and have no transparent plane, so even in a masked list they draw as
    // opaque black until replaced. Shrinking drops the images at the end.
    l->images.resize(count);
    l->drop_strips();
    return true;
}

bool ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    image_list* l = find_list(h);
    if (!l || !cx || !cy) return false;
    *cx = l->cx, *cy = l->cy;
    return true;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF colour) {
    image_list* l = find_list(h);
    if (!l) return CLR_NONE;
    COLORREF old = l->bk;
    // CLR_NONE has its top byte set, so masking it like a colour would turn it into white. The
    // strips hold no background colour and need not be dropped.
    l->bk = colour == CLR_NONE ? CLR_NONE : colour & 0xFFFFFF;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
    image_list* l = find_list(h);
    return l ? l->bk : CLR_NONE;
}

bool ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info) {
    image_list* l = find_list(h);
    if (!l || !info || index < 0 || index >= int(l->images.size())) return false;
    // Built once for the whole list, so later queries for other indexes reuse it until a change
    // drops it.
    if (!l->image_strip) {
        int width = l->cx * int(l->images.size());
        l->image_strip = CreateBitmap(width, l->cy, 1, 32, nullptr);
        if (l->has_mask()) l->mask_strip = CreateBitmap(width, l->cy, 1, 1, nullptr);
        auto* strip = find_bitmap(l->image_strip);
        auto* mask = find_bitmap(l->mask_strip);
        for (std::size_t i = 0; i < l->images.size(); ++i)
            for (int y = 0; y < l->cy; ++y)
                for (int x = 0; x < l->cx; ++x) {
                    std::size_t p = std::size_t(y) * l->cx + x;
                    strip->row(y)[int(i) * l->cx + x] = l->images[i].pixel(p);
                    if (mask) mask->row(y)[int(i) * l->cx + x] = l->images[i].clear(p) ? 0xFFFFFF : 0;
                }
        // The pixels were written without Cairo's knowledge; it must be told before it next uses
        // the surfaces.
        cairo_surface_mark_dirty(strip->surface);
        if (mask) cairo_surface_mark_dirty(mask->surface);
    }
    info->hbmImage = l->image_strip;
    info->hbmMask = l->mask_strip;
    // Image 2 of a 16 by 16 list lies at 32, 0, 48, 16.
    info->rcImage = RECT{index * l->cx, 0, (index + 1) * l->cx, l->cy};
    return true;
}

bool ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, unsigned style) {
    image_list* l = find_list(h);
    if (!l || index < 0 || index >= int(l->images.size())) return false;
    draw_scope s(dc);
    if (!s) return false;
    const list_image& img = l->images[std::size_t(index)];
    // With ILD_IMAGE the mask is ignored and every pixel is drawn in its stored colour.
    bool masked = l->has_mask() && !(style & ILD_IMAGE);
    bool see_through = l->bk == CLR_NONE || (style & ILD_TRANSPARENT);
    // The stronger blend wins when both bits are set.
    int parts = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0;
    std::uint32_t highlight = pixel_of(GetSysColor(COLOR_HIGHLIGHT));
    for (int j = 0; j < l->cy; ++j)
        for (int i = 0; i < l->cx; ++i) {
            std::size_t p = std::size_t(j) * l->cx + i;
            bool clear = masked && img.clear(p);
            POINT at = s.dc().to_surface(x + i, y + j);
            // Draws the mask itself, white where transparent, and skips blending and background.
            if (style & ILD_MASK) {
                s.put_plain(at.x, at.y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
                continue;
            }
            std::uint32_t v = img.pixel(p);
            if (clear) {
                if (see_through) continue;
                v = pixel_of(l->bk == CLR_NONE ? RGB(0, 0, 0) : l->bk);
            }
            // A transparent pixel filled with the background colour is blended with the highlight
            // too.
            if (parts) v = blend(v, highlight, parts);
            s.put_plain(at.x, at.y, from_pixel(v));
        }
    return true;
}
