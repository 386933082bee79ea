/*
 * Thin typed wrappers that turn handle-based drawing calls into methods: a wrapper holds one
 * handle and passes it to a global function. Drawing objects get their handle from a Create method
 * by way of Attach and are then selected into a device context, which gives back a wrapper for the
 * object they displaced. That earlier object should be selected again before the new one is
 * destroyed, because the context goes on using the handle. Colours, origins, clip and stretch mode
 * live behind the context handle and not in these classes, so two wrappers of one handle share
 * them. Image lists have their own handle type and meet a context only when they draw.
 */
#pragma once
// The class-library form of the graphics layer: objects that own their handles (deleted with the
// object), device contexts, and image lists. FromHandle gives a wrapper for any live handle; wrappers
// made that way never delete the handle.
#include <string>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/image_list.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/text.h"

// Declared ahead because CFont and CBitmap take CDC pointers before the class is defined. While
// CDC is incomplete, an inline body up there could not reach its members.
class CDC;

// Base of the pen, brush, font, bitmap and region wrappers. It keeps the single untyped handle;
// the derived classes add no data, only typed creation, conversion and lookup.
class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    // Not copyable: two objects owning the same handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // Virtual, so that deleting a derived wrapper through a CGdiObject pointer is well defined.
    virtual ~CGdiObject();

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // The inline Create methods of the derived classes pass their fresh handle straight here and
    // return this result as their own. When creation fails, as with a refused bitmap size, the
    // handle arriving here is null.
    bool Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    bool DeleteObject();
    bool CreateStockObject(int which);
    // The leading :: is needed: inside the class the plain name finds this member, whose
    // parameters do not fit the call. The same holds for the other methods that share a name with
    // a global function.
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
    int GetObjectType() const { return ::GetObjectType(m_hObject); }
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the result of CreatePen, so a caller who needs to know whether
    // the pen exists has to look at the handle afterwards.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    bool CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
    bool CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    // Typed conversion beside the base's untyped one, so that a CPen can be passed directly where
    // an HPEN is expected. The other wrappers do the same for their handle types.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    // The lookup is untyped and the cast is unchecked, so the caller must pass a handle of the
    // right kind. This applies to FromHandle in each class derived from CGdiObject.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, so that a bare colour value is not silently turned into a temporary brush where a
    // CBrush is expected.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    bool CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    bool CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    bool CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class CFont : public CGdiObject {
public:
    bool CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                    unsigned underline, unsigned strike_out, unsigned char_set, unsigned out_precision,
                    unsigned clip_precision, unsigned quality, unsigned pitch_and_family, const char* face) {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                   char_set, out_precision, clip_precision, quality, pitch_and_family, face));
    }
    // Sizes in tenths of a point, turned into a character height with the context's (or the screen's)
    // pixels per inch.
    bool CreatePointFont(int tenths_of_points, const char* face, CDC* dc = nullptr);
    // Both point-size methods accept a missing context, hence the default null argument.
    bool CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
public:
    // The global function accepts one plane and 1, 24 or 32 bits per pixel, and gives a null
    // handle for anything else. Null bits are allowed and leave the bitmap black; otherwise the
    // rows are read top-down, each padded to a whole number of 16-bit units.
    bool CreateBitmap(int width, int height, unsigned planes, unsigned bits_per_pixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bits_per_pixel, bits));
    }
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
public:
    bool CreateRectRgn(int left, int top, int right, int bottom) {
        return Attach(::CreateRectRgn(left, top, right, bottom));
    }
    bool CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    // Reshapes the region already held and attaches nothing, so one of the Create methods must
    // have run first.
    bool SetRectRgn(int left, int top, int right, int bottom) {
        return ::SetRectRgn(*this, left, top, right, bottom);
    }
    // The result is written into the region this object already holds, which must therefore exist
    // beforehand, even if only as an empty rectangle. Either operand may be a null pointer and is
    // then passed on as a null handle, which suits modes that read one operand only.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
    }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
    bool PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
};

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    // Not copyable, for the same reason as CGdiObject: one owner per handle.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    bool Attach(HDC dc);
    HDC Detach();
    static CDC* FromHandle(HDC dc);
    bool CreateCompatibleDC(CDC* dc);
    bool DeleteDC();
    // Constant, so code that branches on it always takes its non-printing path.
    bool IsPrinting() const { return false; }

    // Returns the object that was selected before, wrapped, so that the caller can put it back
    // later. The cast fits because selecting a pen displaces a pen; the brush, font and bitmap
    // overloads rest on the same rule.
    CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(select(pen))); }
    CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(select(brush))); }
    CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(select(font))); }
    CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(select(bitmap))); }
    // The overload is chosen by the pointer's static type. A region passed as a plain CGdiObject
    // pointer lands here and goes through the general selection, not through the clip region call
    // below.
    CGdiObject* SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(select(object)); }
    // Regions differ from the other objects: selecting one sets the clip, and the result is an int
    // describing the clip, not a wrapper for an earlier object. There is nothing to select back,
    // so use SaveDC and RestoreDC to return to the former clip.
    int SelectObject(CRgn* region) { return SelectClipRgn(region); }
    // Handy for pushing an owned object out of the context before it is destroyed, when the
    // earlier object was not kept.
    CGdiObject* SelectStockObject(int which) { return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(which))); }
    CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(m_hDC, OBJ_PEN))); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(GetCurrentObject(m_hDC, OBJ_BRUSH))); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT))); }
    CBitmap* GetCurrentBitmap() const {
        return CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
    }
    // Keep the returned number and hand it to RestoreDC, which brings the saved state back as a
    // whole.
    int SaveDC() { return ::SaveDC(m_hDC); }
    bool RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    // Matters for blits as well as text: when a monochrome source is copied to a colour context,
    // its black pixels take the destination's text colour.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    // Also steers blits between depths. From monochrome to colour, white source pixels take the
    // destination's background colour. From colour to monochrome, pixels equal to the source
    // context's background colour become white and the rest black, so set it on the source before
    // making a mask.
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    unsigned SetTextAlign(unsigned align) { return ::SetTextAlign(m_hDC, align); }
    // HALFTONE makes StretchBlt average source pixels when the sizes differ; other modes take the
    // nearest one. It also sets how much is read: shrinking 400 columns to 50 samples at most 200
    // of them with HALFTONE, four per destination pixel, and 50 otherwise.
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }

    // Returns the origin that was in force, which can be passed to the POINT overload to restore
    // it. The viewport methods below follow the same pattern.
    CPoint SetWindowOrg(int x, int y) { POINT old; ::SetWindowOrgEx(m_hDC, x, y, &old); return old; }
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { POINT p; ::GetWindowOrgEx(m_hDC, &p); return p; }
    CPoint OffsetWindowOrg(int dx, int dy) { POINT old; ::OffsetWindowOrgEx(m_hDC, dx, dy, &old); return old; }
    CPoint SetViewportOrg(int x, int y) { POINT old; ::SetViewportOrgEx(m_hDC, x, y, &old); return old; }
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const { POINT p; ::GetViewportOrgEx(m_hDC, &p); return p; }
    // Converts in place. With the default count a single point is changed; a rectangle needs a
    // count of 2 for its two corners.
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    int GetClipBox(RECT* box) const { return ::GetClipBox(m_hDC, box); }
    // A null pointer becomes a null region handle, which removes the clip instead of setting an
    // empty one.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
    // Can only narrow the current clip. To widen it again, select another region or restore a
    // saved state.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(const RECT* r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    bool PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    bool RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }

    CPoint MoveTo(int x, int y) { POINT old; ::MoveToEx(m_hDC, x, y, &old); return old; }
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    bool LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { POINT p; ::GetCurrentPositionEx(m_hDC, &p); return p; }
    bool Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    bool Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    bool Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    bool Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    bool RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    bool RoundRect(const RECT* r, POINT corner) { return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y); }
    bool Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    bool Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    bool Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    // The points give the directions in which the arc starts and ends, seen from the centre; they
    // need not lie on the curve.
    bool Arc(const RECT* r, POINT start, POINT end) {
        return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    bool Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    bool Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
        return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }

    void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? HBRUSH(*brush) : nullptr); }
    // Fills with a colour; as the class library does it, the colour stays the background colour.
    void FillSolidRect(const RECT* r, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? HBRUSH(*brush) : nullptr); }
    void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
    // Top and left sides in the first colour, bottom and right (with their corners) in the second.
    void Draw3dRect(const RECT* r, COLORREF top_left, COLORREF bottom_right);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
    // The rectangle is not const because the BF_ADJUST flag lets the call shrink it to the area
    // inside the edge.
    bool DrawEdge(RECT* r, unsigned edge, unsigned flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
    bool PatBlt(int x, int y, int w, int h, std::uint32_t rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // A null source is acceptable for raster operations that read no source, since those are
    // carried out before the source context is looked up. The work is done by StretchBlt with
    // equal sizes on both sides.
    bool BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, std::uint32_t rop) {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    // A negative size mirrors the picture along that axis, but only if the other side's size is
    // not negative too. With x 19 and width -10 the columns 10 to 19 are written. A destination
    // size of zero succeeds without drawing, while a zero source size fails if the raster
    // operation needs the source.
    bool StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, std::uint32_t rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    bool SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    int DrawText(const char* text, int length, RECT* r, unsigned format) {
        return ::DrawText(m_hDC, text, length, r, format);
    }
    // Passes the string's own size, so the length does not depend on finding a terminator.
    int DrawText(const std::string& text, RECT* r, unsigned format) {
        return DrawText(text.c_str(), int(text.size()), r, format);
    }
    bool TextOut(int x, int y, const char* text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    bool TextOut(int x, int y, const std::string& text) { return TextOut(x, y, text.c_str(), int(text.size())); }
    bool ExtTextOut(int x, int y, unsigned options, const RECT* r, const char* text, unsigned length, const int* dx) {
        return ::ExtTextOut(m_hDC, x, y, options, r, text, length, dx);
    }
    // Measures with the font selected at the time of the call, so select the font that will draw
    // the text first.
    CSize GetTextExtent(const char* text, int length) const {
        SIZE s;
        ::GetTextExtentPoint32(m_hDC, text, length, &s);
        return s;
    }
    CSize GetTextExtent(const std::string& text) const { return GetTextExtent(text.c_str(), int(text.size())); }
    bool GetTextMetrics(TEXTMETRIC* tm) const { return ::GetTextMetrics(m_hDC, tm); }

private:
    // Shared step of the typed SelectObject overloads: unwraps the object, with a null pointer
    // becoming a null handle, and returns the raw handle of the one displaced.
    HGDIOBJ select(CGdiObject* o) { return ::SelectObject(m_hDC, o ? o->m_hObject : nullptr); }
};

// Stands apart from CGdiObject because an image list is not a GDI object and has its own creation
// and deletion calls.
class CImageList {
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    // Runs for a wrapper that never received a list as well, so DeleteImageList is also called
    // with a null handle member.
    virtual ~CImageList() { DeleteImageList(); }

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    bool Create(int cx, int cy, unsigned flags, int initial, int grow);
    bool Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    bool DeleteImageList();
    // The mask may be null for images without one. A nullptr second argument selects this
    // overload, as it cannot convert to a colour.
    int Add(CBitmap* image, CBitmap* mask) {
        return ImageList_Add(m_hImageList, image ? HBITMAP(*image) : nullptr, mask ? HBITMAP(*mask) : nullptr);
    }
    // Here the transparent parts are given by a colour in the image instead of a separate mask
    // bitmap.
    int Add(CBitmap* image, COLORREF mask) {
        return ImageList_AddMasked(m_hImageList, image ? HBITMAP(*image) : nullptr, mask);
    }
    bool Replace(int index, CBitmap* image, CBitmap* mask) {
        return ImageList_Replace(m_hImageList, index, image ? HBITMAP(*image) : nullptr, mask ? HBITMAP(*mask) : nullptr);
    }
    bool Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    bool SetImageCount(unsigned count) { return ImageList_SetImageCount(m_hImageList, count); }
    bool GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    // The point is the image's top left corner in the context; a null context is passed on as a
    // null handle.
    bool Draw(CDC* dc, int index, POINT at, unsigned style) {
        return ImageList_Draw(m_hImageList, index, dc ? dc->m_hDC : nullptr, at.x, at.y, style);
    }
};
