// The extended list's header: its own painting, colours and image size.
#include "zln/dialog_runtime/xlist/xheader_ctrl.h"

#include <numeric>
#include <vector>

#include "platform/win/afx/afx_paint_dc.h"
#include "zln/dialog_runtime/xlist/mem_dc.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Paints the whole header in place of the control. OnPaint picks a buffered or direct context, and
// paint_items goes through the items in display order. DrawHeaderItem passes one rectangle through
// image, bitmap and text, the first two narrowing it for what follows. The image size comes from
// the last image list set with HDM_SETIMAGELIST, and the system colours are cached until they
// change.
constexpr COLORREF caption_blue = 0xFF0000;
constexpr int max_caption = 80;

}  // namespace

CXHeaderCtrl::CXHeaderCtrl() { read_colours(); }

void CXHeaderCtrl::read_colours() {
    highlight_ = GetSysColor(COLOR_BTNHIGHLIGHT);
    shadow_ = GetSysColor(COLOR_BTNSHADOW);
    face_ = GetSysColor(COLOR_BTNFACE);
    text_ = GetSysColor(COLOR_BTNTEXT);
}

const message_map* CXHeaderCtrl::GetMessageMap() const {
    // Built once and chained to the base map, which handles the messages not listed here.
    static const message_map map{CHeaderCtrl::GetMessageMap(), {
        on_message(HDM_SETIMAGELIST, &CXHeaderCtrl::OnSetImageList),
        on_message(WM_SYSCOLORCHANGE, &CXHeaderCtrl::OnSysColorChange),
    }};
    return &map;
}

LRESULT CXHeaderCtrl::OnSetImageList(WPARAM wparam, LPARAM lparam) {
    IMAGEINFO info{};
    auto list = reinterpret_cast<HIMAGELIST>(lparam);
    // Image 0 gives the size for the whole list. A null or empty list leaves the former size in
    // place.
    if (list && ImageList_GetImageInfo(list, 0, &info)) {
        image_width = info.rcImage.right - info.rcImage.left;
        image_height = info.rcImage.bottom - info.rcImage.top;
    }
    return Default();
}

LRESULT CXHeaderCtrl::OnSysColorChange(WPARAM, LPARAM) {
    cl_trace trace(__FILE__, __LINE__, "CXHeaderCtrl::OnSysColorChange");
    trace("in CXHeaderCtrl::OnSysColorChange\n");
    LRESULT r = Default();
    // The colours are cached, so without this the header would keep painting in the old ones.
    read_colours();
    return r;
}

// Claims the background as erased; paint_items fills the clip box itself, and erasing first would
// flicker.
BOOL CXHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXHeaderCtrl::OnPaint() {
    CPaintDC paint(this);
    if (double_buffered) {
        // The buffer copies itself to the paint context when this block ends, while that context
        // is still open.
        zln_CMemDC buffer(&paint);
        paint_items(&buffer);
    } else {
        paint_items(&paint);
    }
}

void CXHeaderCtrl::paint_items(CDC* dc) {
    RECT clip{};
    dc->GetClipBox(&clip);
    if (IsRectEmpty(&clip)) return;
    dc->FillSolidRect(&clip, face_);
    auto font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    if (!font) font = GetStockObject(DEFAULT_GUI_FONT);  // what a control without a font of its own shows
    HGDIOBJ old_font = ::SelectObject(dc->m_hDC, font);
    dc->SetBkColor(face_);
    dc->SetTextColor(text_);
    CPen shadow_pen(PS_SOLID, 1, shadow_), highlight_pen(PS_SOLID, 1, highlight_);
    CPen* old_pen = dc->SelectObject(&shadow_pen);

    int count = GetItemCount();
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    // Natural order to begin with, which stands if the control does not fill in its own.
    std::iota(order.begin(), order.end(), 0);
    if (count > 0) GetOrderArray(order.data(), count);
    int total_width = 0;
    for (int position = 0; position < count; ++position) {
        // Position counts from the left, index names the item: with the order 2, 0, 1 the item
        // drawn first is 2.
        int index = order[static_cast<size_t>(position)];
        char text[max_caption + 1] = "";
        HDITEMA item;
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE | HDI_LPARAM;
        item.pszText = text;
        item.cchTextMax = max_caption;
        GetItem(index, &item);
        total_width += item.cxy;
        RECT r{};
        GetItemRect(index, &r);
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_HEADER;
            draw.CtlID = static_cast<UINT>(GetDlgCtrlID());
            draw.itemID = static_cast<UINT>(index);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.hwndItem = m_hWnd;
            draw.hDC = dc->m_hDC;
            draw.rcItem = r;
            draw.itemData = 0;
            DrawItem(&draw);
        } else {
            RECT inner = r;
            // Only the left and right sides are inset; the contents keep the full height.
            InflateRect(&inner, -spacing, 0);
            DrawHeaderItem(dc, inner, item);
        }
        // The divider is a shadow line on the item's last column and a highlight line on the next
        // item's first: 99 and 100 for an item ending at 100. The last item shown has none.
        if (position < count - 1) {
            dc->SelectObject(&shadow_pen);
            dc->MoveTo(r.right - 1, r.top + 2);
            dc->LineTo(r.right - 1, r.bottom - 2);
            dc->SelectObject(&highlight_pen);
            dc->MoveTo(r.right, r.top + 2);
            dc->LineTo(r.right, r.bottom - 2);
        }
    }
    if (total_width > 0) {
        RECT c{};
        GetClientRect(&c);
        // The raised frame ends with the last item, not with the header's window.
        c.right = c.left + total_width;
        dc->Draw3dRect(&c, highlight_, shadow_);
    }
    // Font and pen are put back before the local pens are destroyed, as a pen still selected
    // cannot be deleted.
    if (old_font) ::SelectObject(dc->m_hDC, old_font);
    dc->SelectObject(old_pen);
}

// The rectangle is a copy that DrawImage and DrawBitmap shrink by reference, so the text must come
// last to get the room they leave.
void CXHeaderCtrl::DrawHeaderItem(CDC* dc, RECT rect, const HDITEMA& item) {
    DrawImage(dc, rect, item);
    DrawBitmap(dc, rect, item);
    DrawHeaderText(dc, rect, item);
}

// Image 0 means no image: the check-box columns use images 1 (unchecked) and 2 (checked).
void CXHeaderCtrl::DrawImage(CDC* dc, RECT& rect, const HDITEMA& item) {
    HIMAGELIST list = GetImageList();
    if (item.iImage == 0 || !list || rect.right <= rect.left) return;
    // An image wider than the room left is cut off at the right, not scaled.
    int width = std::min<int>(rect.right - rect.left, image_width);
    POINT at{rect.left, (rect.top + rect.bottom) / 2 - image_height / 2};
    // Lets transparent parts show the header's face. The list may serve others, so its colour is
    // put back afterwards.
    COLORREF old = ImageList_SetBkColor(list, dc->GetBkColor());
    int saved = dc->SaveDC();
    dc->IntersectClipRect(at.x, at.y, at.x + width, at.y + image_height);
    ImageList_Draw(list, item.iImage, dc->m_hDC, at.x, at.y, ILD_NORMAL);
    dc->RestoreDC(saved);
    ImageList_SetBkColor(list, old);
    // Moves on by the full image width even if the image was cut; the rectangle can then end up
    // empty, which DrawHeaderText checks.
    rect.left += image_width + spacing;
}

void CXHeaderCtrl::DrawBitmap(CDC* dc, RECT& rect, const HDITEMA& item) {
    if (!(item.fmt & HDF_BITMAP) || !item.hbm) return;
    BITMAP info{};
    if (!GetObject(item.hbm, sizeof info, &info)) return;
    // Unlike an image, a bitmap that does not fit is left out altogether and takes no room.
    if (rect.right - rect.left < info.bmWidth) return;
    CDC source;
    source.CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source.m_hDC, item.hbm);
    dc->BitBlt(rect.right - info.bmWidth, (rect.top + rect.bottom) / 2 - info.bmHeight / 2, info.bmWidth, info.bmHeight,
               &source, 0, 0, SRCCOPY);
    // A bitmap can be in only one device context at a time, so the item's is released for its next
    // use.
    SelectObject(source.m_hDC, old);
    rect.right -= info.bmWidth + spacing;
}

void CXHeaderCtrl::DrawHeaderText(CDC* dc, const RECT& rect, const HDITEMA& item) {
    dc->SetTextColor(caption_blue);
    if (rect.right <= rect.left || !item.pszText || !*item.pszText || !(item.fmt & HDF_STRING)) return;
    // DrawText takes a rectangle it may change, hence the copy.
    RECT r = rect;
    dc->DrawText(item.pszText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace zln
