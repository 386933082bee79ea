#pragma once
// Drawing on a device context: lines with the current pen (the end point is not drawn), shapes outlined
// with the pen and filled with the brush (right and bottom edges excluded), fills, frames, edges, focus
// rectangles and copies between contexts. Lines and shapes are not antialiased, so their pixels are exact.
#include <cstdint>

#include "platform/gfx/gdi_objects.h"

bool MoveToEx(HDC dc, int x, int y, POINT* old);
bool LineTo(HDC dc, int x, int y);
bool GetCurrentPositionEx(HDC dc, POINT* position);
bool Polyline(HDC dc, const POINT* points, int count);
bool Polygon(HDC dc, const POINT* points, int count);

bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int corner_width, int corner_height);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
// Arcs run counter-clockwise from the radial through the start point to the radial through the end point.
bool Arc(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
bool Pie(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
bool Chord(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);

// A brush may also be a system colour index + 1.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
bool InvertRect(HDC dc, const RECT* rect);
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);
// Edges take their colours from the system colours; BF_ADJUST shrinks the rectangle by what was drawn.
bool DrawEdge(HDC dc, RECT* rect, unsigned edge, unsigned flags);
// Inverts a dotted frame, so that drawing it twice puts the pixels back.
bool DrawFocusRect(HDC dc, const RECT* rect);

bool BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int x_source, int y_source, std::uint32_t rop);
// Nearest pixels, or an area average in HALFTONE mode; a negative width or height mirrors.
bool StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int x_source, int y_source,
                int width_source, int height_source, std::uint32_t rop);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int x_source, int y_source, int width_source,
                  int height_source, const void* bits, const BITMAPINFO* info, unsigned usage, std::uint32_t rop);
