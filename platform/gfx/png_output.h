#pragma once
// Pictures of what was drawn: a bitmap (or a part of it) written as a PNG file, and PNG files read back
// as bitmaps, so that tests can compare drawings with reviewed references.
#include <string>

#include "platform/gfx/gdi_objects.h"

namespace zln::gfx {

// Writes to a temporary file in the same folder, then renames it over the path: no half-written file.
// part: the rectangle of the bitmap to write (clipped to it); null: all of it.
bool save_bitmap_png(HBITMAP bitmap, const std::string& path, const RECT* part = nullptr);
// What the context's surface holds (for a window context: the window's backing store).
bool save_dc_png(HDC dc, const std::string& path);
// A 32-bit bitmap of the file's pixels (alpha dropped), or nothing when it cannot be read.
HBITMAP load_png_bitmap(const std::string& path);

}  // namespace zln::gfx
