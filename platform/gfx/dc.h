#pragma once
// Device contexts: where drawing goes, what it draws with, and how coordinates and clipping apply.
// A memory context draws into the bitmap selected into it; window contexts (made by the window system)
// draw into a window's backing store. Coordinates are pixels; the window and viewport origins shift them.
#include <functional>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/region.h"

HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);

// Returns the object it replaced, or nothing when the handle is not an object this context can hold.
// A region is taken as the new clip region and the result is the region's kind, as the platform does.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, int object_type);
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int saved);  // saved below 0: that many states back

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
unsigned SetTextAlign(HDC dc, unsigned align);
unsigned GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

bool SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
bool GetWindowOrgEx(HDC dc, POINT* origin);
bool OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
bool GetViewportOrgEx(HDC dc, POINT* origin);
bool LPtoDP(HDC dc, POINT* points, int count);
bool DPtoLP(HDC dc, POINT* points, int count);

int GetDeviceCaps(HDC dc, int index);

// Clip regions are kept in device coordinates; rectangles given here are logical.
int SelectClipRgn(HDC dc, HRGN region);  // no region: clipping off
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);  // logical coordinates
int GetClipRgn(HDC dc, HRGN region);  // 1 with a clip region, 0 without, -1 on error
bool PtVisible(HDC dc, int x, int y);
bool RectVisible(HDC dc, const RECT* rect);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
bool SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface or the clip

// Finishes pending drawing so that DIB section bits are current (they already are after each call).
bool GdiFlush();

namespace zln::gfx {

// A context on a bitmap that it does not select (a window's backing store): device (0, 0) lies at
// origin on the bitmap, drawing stays inside visible (bitmap coordinates; null: the whole bitmap), and
// on_delete runs when the context is deleted.
HDC create_surface_dc(HBITMAP surface, POINT origin, const region* visible, std::function<void()> on_delete,
                      int object_type = 3);
// The bitmap a context draws into.
HBITMAP get_dc_surface(HDC dc);

}  // namespace zln::gfx
