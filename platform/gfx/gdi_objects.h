#pragma once
// Graphics objects: pens, brushes, fonts, bitmaps and regions, created, described and deleted through
// their handles. Stock objects are shared and never deleted; deleting an object that a device context
// still holds is refused, so no context ever draws with a freed object.
#include <cstdint>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/win_types.h"

struct LOGPEN {
    unsigned lopnStyle = 0;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    unsigned lbStyle = 0;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

// lfHeight below 0 asks for a character height (the em) of -lfHeight pixels, above 0 for a cell height
// (ascent plus descent) of lfHeight pixels, 0 for the default size.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    std::uint16_t bmPlanes = 1;
    std::uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize = sizeof(BITMAPINFOHEADER);
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // above 0: rows from the bottom; below 0: rows from the top
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                 unsigned underline, unsigned strike_out, unsigned char_set, unsigned out_precision,
                 unsigned clip_precision, unsigned quality, unsigned pitch_and_family, const char* face);

// Bitmaps of 1 (monochrome), 24 and 32 bits per pixel. Initial bits, when given, are rows from the
// top, each row padded to 16 bits.
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bits_per_pixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap whose pixels the caller also reaches directly, in the layout the header gives (24 or 32 bits,
// rows padded to 4 bytes). Drawing becomes visible in the bits as soon as each drawing call returns;
// changes to the bits are seen by the next drawing call.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits, void* section,
                         std::uint32_t offset);
// Copy rows between a bitmap and a caller's buffer in the header's layout (24 or 32 bits). GetDIBits
// with no buffer fills in the header (size, depth) and returns the height.
int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info,
              unsigned usage);
int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info,
              unsigned usage);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
bool SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN target, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
bool PtInRegion(HRGN region, int x, int y);

HGDIOBJ GetStockObject(int which);
bool DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);
int GetObjectType(HGDIOBJ object);
