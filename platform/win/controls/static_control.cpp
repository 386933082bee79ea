// The static control: text with its alignment, frames and rectangles in the system colours, etched
// lines, a bitmap, and owner drawing.
#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

// Painting is driven by the type bits of the window style: paint draws a rectangle, frame or
// etched line itself, or hands over to paint_bitmap, the parent's owner drawing, or paint_text as
// the default. Messages that change the picture, the text or the enabled state end in a redraw.
// The parent hears of clicks and enabling only when SS_NOTIFY is set.
class static_control : public control_base {
public:
    static_control(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // Borrowed from whoever set it: the control does not delete the handle, and setting another
    // returns this one so that the caller can free it.
    HGDIOBJ image_ = nullptr;

    // The type is one number held in the low style bits, not a set of flags, so it must be masked
    // out and compared whole.
    DWORD type() const { return style() & SS_TYPEMASK; }
    unsigned text_format() const;
    void paint(HDC dc) override;
    void paint_text(HDC dc, RECT r);
    void paint_bitmap(HDC dc, RECT r);
};

// Builds the DrawText flags in three passes whose order matters: the type sets alignment and
// wrapping, then SS_CENTERIMAGE takes wrapping away again, then an ellipsis style adds its own
// flags.
unsigned static_control::text_format() const {
    unsigned format = DT_EXPANDTABS;
    switch (type()) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DrawText centres vertically only for a single line, so wrapping has to go. An SS_CENTER text
    // thus changes from wrapped lines at the top to one line in the middle.
    if (style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style() & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS | DT_SINGLELINE; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS | DT_SINGLELINE; break;
    default: break;
    }
    return format;
}

void static_control::paint_text(HDC dc, RECT r) {
    HBRUSH brush = control_colours(hwnd, dc, WM_CTLCOLORSTATIC);
    // An SS_SIMPLE text is filled behind only if a brush came back; the other types are always
    // filled.
    if (type() != SS_SIMPLE || brush) FillRect(dc, &r, brush);
    // Set after control_colours, so the grey replaces a text colour chosen there.
    if (!is_enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string t = text();
    // The background is already painted, so the letters are drawn without their own boxes; the old
    // mode is put back for the next user of the device context.
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, t.c_str(), static_cast<int>(t.size()), &r, text_format());
    SetBkMode(dc, mode);
}

void static_control::paint_bitmap(HDC dc, RECT r) {
    // The whole area is filled first, because the bitmap may be smaller than the control or may
    // not be set at all.
    FillRect(dc, &r, control_colours(hwnd, dc, WM_CTLCOLORSTATIC));
    auto* bitmap = static_cast<HBITMAP>(image_);
    if (!bitmap) return;
    BITMAP b;
    // Fails when the stored handle is not a bitmap, and the control then shows only its
    // background.
    if (!GetObject(bitmap, sizeof b, &b)) return;
    int x = r.left, y = r.top;
    // Centres on both axes. In a client 100 wide, a bitmap 40 wide starts at 30 and one 140 wide
    // starts at -20, which cuts the same amount from each side.
    if (style() & SS_CENTERIMAGE) {
        x = (r.left + r.right - b.bmWidth) / 2;
        y = (r.top + r.bottom - b.bmHeight) / 2;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap belongs to the caller and can be selected into only one device context at a time,
    // so it is taken out before the memory context is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void static_control::paint(HDC dc) {
    RECT r = client();
    // The font is chosen for all types, so the text and an owner-drawing parent both find it in
    // the device context; it is restored at the end.
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    auto fill = [&](int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); };
    auto frame = [&](int colour) { FrameRect(dc, &r, GetSysColorBrush(colour)); };
    switch (type()) {
    case SS_BLACKRECT: fill(COLOR_3DDKSHADOW); break;
    case SS_GRAYRECT: fill(COLOR_3DSHADOW); break;
    case SS_WHITERECT: fill(COLOR_3DHILIGHT); break;
    case SS_BLACKFRAME: frame(COLOR_3DDKSHADOW); break;
    case SS_GRAYFRAME: frame(COLOR_3DSHADOW); break;
    case SS_WHITEFRAME: frame(COLOR_3DHILIGHT); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
    case SS_BITMAP: paint_bitmap(dc, r); break;
    case SS_ICON:
    case SS_ENHMETAFILE:
    case SS_USERITEM: break;
    case SS_OWNERDRAW:
        zln::win::send_draw_item(hwnd, dc, ODT_STATIC, 0, ODA_DRAWENTIRE, is_enabled() ? 0 : ODS_DISABLED, r, 0);
        break;
    default: paint_text(dc, r); break;
    }
    // Drawn last so that the content does not cover the edge.
    if (style() & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    SelectObject(dc, old_font);
}

LRESULT static_control::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
        HGDIOBJ old = image_;
        // The two messages carry the handle in different places: STM_SETICON in wparam,
        // STM_SETIMAGE in lparam. Both share one slot, so either replaces what the other set.
        image_ = reinterpret_cast<HGDIOBJ>(message == STM_SETICON ? wparam : static_cast<WPARAM>(lparam));
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(image_);
    case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY) notify(STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style() & SS_NOTIFY) notify(STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        redraw();
        if (style() & SS_NOTIFY) notify(wparam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_SETTEXT: {
        // The default procedure has to store the new text first, as the repaint reads it back
        // through text().
        LRESULT r = DefWindowProc(hwnd, message, wparam, lparam);
        redraw();
        return r;
    }
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Registers the class under WC_STATIC as a side effect of initialising the constant.
[[maybe_unused]] const bool registered = (register_control_class<static_control>(WC_STATIC), true);

}  // namespace
}  // namespace zln::win::detail
