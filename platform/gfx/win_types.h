/*
 * Plain structs hold packed colours and coordinates, free functions do the arithmetic on them, and
 * the classes derived from the structs add constructors and members that mostly forward to those
 * functions. The classes hold no data of their own, so an object of one can stand wherever its
 * base struct is expected. Rectangles are half-open: the right and bottom edges lie just outside,
 * which is what the width, hit-test and emptiness rules rest on.
 */
#pragma once
// The small value types the window system and its graphics share: colours, points, sizes and
// rectangles with their Win32 names and layouts, and the class-library forms with their helpers.
// They live in the global namespace, as the code written against them expects.
#include <algorithm>
#include <cstdint>

using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LONG = std::int32_t;

// Each component is cut to its low eight bits, not clamped, so 256 becomes 0. RGB(1, 2, 3) gives
// 0x00030201.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int(c >> 8 & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int(c >> 16 & 0xFF); }

// a * b / c rounded to the nearest whole number (halves away from zero); -1 when c is 0.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is formed in 64 bits, so two large int factors cannot overflow before the
    // division brings the value down.
    long long p = (long long)a * b;
    bool negative = (p < 0) != (c < 0);
    long long n = p < 0 ? -p : p, d = c < 0 ? -(long long)c : c;
    // Rounding works on magnitudes, and the sign is put back afterwards. MulDiv(-5, 1, 2) has n =
    // 5 and d = 2, so q = (5 + 1) / 2 = 3 and the result is -3.
    long long q = (n + d / 2) / d;
    return int(negative ? -q : q);
}

// "No colour", as image lists and transparent fills take it.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
// This value and CLR_NONE have a non-zero top byte, which RGB never sets, so neither can equal a
// colour built by it.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct POINT {
    LONG x = 0, y = 0;
};
struct SIZE {
    LONG cx = 0, cy = 0;
};
struct RECT {
    LONG left = 0, top = 0, right = 0, bottom = 0;
};

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Inverted rectangles count as empty too, not just those without width or height.
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The rectangle (0, 0, 10, 10) holds the point (9, 9) but not (10, 10), so rectangles that share
// an edge never both claim a point.
inline bool PtInRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline void SetRect(RECT* r, int l, int t, int rt, int b) { *r = RECT{l, t, rt, b}; }
inline void SetRectEmpty(RECT* r) { *r = RECT{}; }
inline void OffsetRect(RECT* r, int dx, int dy) {
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}
// Both sides move, so the width changes by twice dx. Negative amounts shrink and can invert a
// small rectangle: (0, 0, 3, 3) by -2 becomes (2, 2, 1, 1), which is empty.
inline void InflateRect(RECT* r, int dx, int dy) {
    r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
}
// Empty results are set to (0, 0, 0, 0) and answer false, as the window system does.
inline bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
    // The result is built in a local first, so out may point at a or b.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(r)) {
        *out = RECT{};
        return false;
    }
    *out = r;
    return true;
}
// An empty input adds nothing, wherever its coordinates lie; the other rectangle is taken as it
// is.
inline bool UnionRect(RECT* out, const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) *out = b;
    else if (IsRectEmpty(b)) *out = a;
    else
        *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    if (IsRectEmpty(*out)) {
        *out = RECT{};
        return false;
    }
    return true;
}

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT p) : POINT(p) {}
    void Offset(int dx, int dy) { x += dx, y += dy; }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE s) : SIZE(s) {}
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    // The type of the second argument decides between this corner form and the size form above.
    CRect(POINT top_left, POINT bottom_right) : RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division truncates towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return ::IsRectEmpty(*this); }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return ::PtInRect(*this, p); }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    bool IntersectRect(const RECT& a, const RECT& b) { return ::IntersectRect(this, a, b); }
    bool UnionRect(const RECT& a, const RECT& b) { return ::UnionRect(this, a, b); }
    bool operator==(const RECT& r) const { return ::operator==(static_cast<const RECT&>(*this), r); }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Hands out the object itself, not a copy, so a function that writes through the pointer
    // changes this rectangle.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};
