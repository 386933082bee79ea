// PNG files of bitmaps, written atomically, and read back.
#include "platform/gfx/png_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_internal.h"

namespace zln::gfx {

namespace {

// The closure points to the open descriptor. A single write may accept fewer bytes than asked, so
// the loop moves on by what was taken until the whole block is out.
cairo_status_t write_to_fd(void* closure, const unsigned char* data, unsigned int length) {
    int fd = *static_cast<int*>(closure);
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
        data += n, length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool save_bitmap_png(HBITMAP bitmap, const std::string& path, const RECT* part) {
    bitmap_object* b = find_bitmap(bitmap);
    if (!b || path.empty()) return false;
    RECT r{0, 0, b->width, b->height};
    // A part that misses the bitmap leaves nothing to write, so the call fails before any file is
    // created.
    if (part && !IntersectRect(&r, r, *part)) return false;
    b->load_from_dib();
    cairo_surface_flush(b->surface);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
    cairo_t* cr = cairo_create(out);
    // The negative offset moves the part's corner to the origin: with a part starting at (10, 20),
    // bitmap pixel (10, 20) lands on (0, 0) of the output.
    cairo_set_source_surface(cr, b->surface, -r.left, -r.top);
    cairo_paint(cr);
    cairo_destroy(cr);

    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    name.push_back(0);
    int fd = mkstemp(name.data());
    bool ok = fd >= 0;
    if (ok) {
        // mkstemp creates the file readable by its owner only; this opens it for reading by
        // others.
        ok = ::fchmod(fd, 0644) == 0;
        ok = ok && cairo_surface_write_to_png_stream(out, write_to_fd, &fd) == CAIRO_STATUS_SUCCESS;
        // close stands first so that the descriptor is released even after an earlier failure, and
        // its own error still stops the rename.
        ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(name.data(), path.c_str()) == 0;
        if (!ok) ::unlink(name.data());
    }
    cairo_surface_destroy(out);
    return ok;
}

bool save_dc_png(HDC dc, const std::string& path) { return save_bitmap_png(get_dc_surface(dc), path); }

HBITMAP load_png_bitmap(const std::string& path) {
    cairo_surface_t* in = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the surface's status, not through a null pointer.
    if (cairo_surface_status(in) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(in);
        return nullptr;
    }
    int width = cairo_image_surface_get_width(in), height = cairo_image_surface_get_height(in);
    HBITMAP h = create_bitmap_object(width, height, 32);
    if (bitmap_object* b = find_bitmap(h)) {
        cairo_t* cr = cairo_create(b->surface);
        cairo_set_source_surface(cr, in, 0, 0);
        // SOURCE replaces the destination pixels instead of blending them with what the new bitmap
        // held.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(b->surface);
    }
    cairo_surface_destroy(in);
    return h;
}

}  // namespace zln::gfx
