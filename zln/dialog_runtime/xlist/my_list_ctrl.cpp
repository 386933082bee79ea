// The browsers' list view (info tips, icon tool tips, dropped files) and the list swatches.
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"

#include <algorithm>

#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"
#include "zln/imaging/image_swatches.h"

namespace zln {
namespace {

// Answers the list's requests for tip texts and builds two-part swatch pictures for image lists.
// An info tip takes its text straight from the cell. An icon tip goes a longer way: OnNotify asks
// the parent dialog for its tip control, and UpdateIconToolTip moves the cursor onto the icon
// grid, finds the item there and uses its item data as an index into tool_tip_texts. Both
// add_swatch_to_image_list forms start from swatch_picture; the long one paints its marks over the
// left part before the bitmap goes into the image list.
constexpr int tool_id_items = 1000;  // a tool's id: item x 1000 + sub-item
constexpr int swatch_square = 15;

// The cast cuts off the fraction: at a factor of 1.25, 66 becomes 82 and 2 stays 2.
int scaled(double pixels) { return static_cast<int>(pixels * get_dpi_factor()); }

// Pure white would become transparent where the window colour is white, so it is put one step off.
rgb_quad off_white(rgb_quad c) {
    if (c.red == 255 && c.green == 255 && c.blue == 255) c.red = 254;
    c.reserved = 0;
    return c;
}

// The top-left square of the picture scaled to 15 x 15 (nearest pixels), on a copy.
cl_ximage swatch_square_of(const cl_ximage& picture) {
    cl_ximage square(picture);
    // The shorter side decides: a 40 x 20 picture keeps its left 20 x 20 and loses the rest, so
    // nothing is squeezed out of proportion.
    int m = std::min(square.width(), square.height());
    square.pixels() = square.pixels().cropped(0, 0, m, m);
    square.resample(swatch_square, swatch_square, ::platform::image::resample_mode::nearest);
    return square;
}

// The top byte is dropped before the comparison, so 0xFFFFFFFF counts as white too and gives
// RGB(254, 255, 255).
COLORREF off_white_colour(COLORREF colour) {
    return (colour & 0xFFFFFF) == 0xFFFFFF ? RGB(254, 255, 255) : colour & 0xFFFFFF;
}

// Fills columns x0 to x0 + 14 and rows 0 to 14; in a taller swatch the other rows keep what they
// held.
void copy_square(cl_ximage& swatch, const cl_ximage& picture, int x0) {
    cl_ximage square = swatch_square_of(picture);
    for (int i = 0; i < swatch_square; ++i)
        for (int j = 0; j < swatch_square; ++j)
            swatch.set_pixel_color(x0 + i, j, off_white(square.pixel_color(i, j, false)), false);
}

// Both left and right belong to the frame, which is therefore right - left + 1 pixels wide.
void black_frame(cl_ximage& swatch, int left, int right, int height) {
    rgb_quad black{0, 0, 0, 0};
    for (int x = left; x <= right; ++x) {
        swatch.set_pixel_color(x, 0, black, false);
        swatch.set_pixel_color(x, height - 1, black, false);
    }
    for (int y = 0; y < height; ++y) {
        swatch.set_pixel_color(left, y, black, false);
        swatch.set_pixel_color(right, y, black, false);
    }
}

}  // namespace

CMyListCtrl::CMyListCtrl() : icon_cell_width(scaled(66)), icon_cell_height(scaled(66)), icon_spacing(scaled(2)) {}

CMyListCtrl::~CMyListCtrl() = default;

BOOL CMyListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    BOOL made = CListCtrl::Create(style, rect, parent, id);
    // Dropped files are turned on only for a list made through this function; PreSubclassWindow
    // does not do it for a control that is attached.
    if (made) DragAcceptFiles(m_hWnd, TRUE);
    return made;
}

void CMyListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // The call replaces the whole set of extended styles, so the present ones are read and kept.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_INFOTIP);
    EnableToolTips(TRUE);
}

// Hides the base version. A miss is written into the caller's structure as well as returned, so
// either can be tested; iSubItem stays as the base call left it.
int CMyListCtrl::SubItemHitTest(LVHITTESTINFO* info) {
    int item = CListCtrl::SubItemHitTest(info);
    if (!(info->flags & LVHT_ONITEMLABEL)) info->iItem = -1;
    return info->iItem < 0 ? -1 : item;
}

INT_PTR CMyListCtrl::OnToolHitTest(CPoint, TOOLINFOA* info) const {
    // The cursor where the message being handled was sent, as the message itself would carry it.
    DWORD position = ::GetMessagePos();
    // The signed macros keep negative coordinates right on a screen to the left of or above the
    // primary one.
    POINT p{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ScreenToClient(&p);
    LVHITTESTINFO hit{};
    hit.pt = p;
    const_cast<CMyListCtrl*>(this)->SubItemHitTest(&hit);
    if (hit.iItem == -1 || hit.iSubItem == -1) return -1;
    // Item 3, sub-item 2 gives 3002. Ids stay distinct as long as sub-items are below 1000, and
    // the change of id is what marks the move to another cell.
    INT_PTR id = static_cast<INT_PTR>(hit.iItem) * tool_id_items + hit.iSubItem;
    if (info) {
        // The rectangle is the whole client area, not the cell's, so it does not tell cells apart.
        GetClientRect(&info->rect);
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        // Makes the tip control ask for the text later, with the notification that OnNotify
        // handles.
        info->lpszText = LPSTR_TEXTCALLBACK;
    }
    return id;
}

// Draws just a black frame one pixel inside the item's rectangle; the inside is left as it was.
void CMyListCtrl::DrawItem(DRAWITEMSTRUCT* draw) {
    if (!draw) return;
    RECT r = draw->rcItem;
    InflateRect(&r, -1, -1);
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    ::FrameRect(draw->hDC, &r, black);
}

BOOL CMyListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
        if (result) *result = TRUE;
        return TRUE;
    }
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message == WM_NOTIFY && header && header->code == LVN_GETINFOTIPA) {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lparam);
        // An empty text, from a missing cell or an empty one, leaves the tip's buffer untouched.
        std::string text = tip->iItem == -1 || tip->iSubItem == -1 ? "" : GetItemText(tip->iItem, tip->iSubItem);
        if (!text.empty()) win::copy_info_tip_text(*tip, text);
        // The parent hears of the request too.
        return FALSE;
    }
    return CListCtrl::OnChildNotify(message, wparam, lparam, result);
}

BOOL CMyListCtrl::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    // Requests with ids up to 0xFFFF are taken here, the others go to the base class.
    if (header && header->idFrom <= 0xFFFF && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW)) {
        // A parent of another kind, or none, makes the cast null; the request still counts as
        // handled.
        if (auto* owner = dynamic_cast<cl_icon_tool_tip_owner*>(GetParent())) UpdateIconToolTip(owner->get_icon_tool_tip());
        if (result) *result = 0;
        return TRUE;
    }
    return CListCtrl::OnNotify(wparam, lparam, result);
}

void insert_full_width_column(CListCtrl& list, const char* heading) {
    // Column 0 is deleted until that fails, since the remaining columns move down by one each
    // time.
    while (list.DeleteColumn(0)) {
    }
    RECT client{}, view{};
    list.GetClientRect(&client);
    list.GetViewRect(&view);
    int width = client.right - client.left - 1;
    // A client area 300 wide gives a column of 299, or 283 when the items are taller than it.
    if (view.bottom - view.top > client.bottom - client.top) width -= 16;
    list.InsertColumn(0, heading, LVCFMT_LEFT, width);
}

// Without a window there is no font to measure, so nothing is set. With text 13 high, a 60 x 60
// picture gets cells of 74 x 85.
void set_labelled_icon_spacing(CListCtrl& list, int picture_width, int picture_height) {
    if (!list.m_hWnd) return;
    // The list puts 2 pixels above the picture and 2 between it and its label, which is a line high
    // and 2 more; 6 more keep one row's label clear of the next row's picture.
    list.SetIconSpacing(picture_width + 14, picture_height + 2 + 2 + get_window_text_height(list.m_hWnd) + 2 + 6);
}

// Aims at the horizontal middle of the cursor's cell, two spacings above the row's lower end. With
// spacing 2, cells of 66 x 66 and view.top 0, both steps are 68: the cursor (100, 70) is in the
// second column and second row, which gives x = 68 + 34 = 102 and y = 136 - 4 = 132. Counting rows
// from view.top keeps the grid right when the view is scrolled down. Spacing plus cell size must
// be above zero, as it is a divisor.
POINT icon_tool_tip_point(const RECT& view, POINT cursor, int spacing, int cell_width, int cell_height) {
    int c = spacing + cell_height;
    int y = view.top + c * ((c + cursor.y - view.top - 1) / c) - 2 * spacing;
    int b = spacing + cell_width;
    int x = b * (cursor.x / b) + b / 2;
    return {x, y};
}

void CMyListCtrl::UpdateIconToolTip(CToolTipCtrl* tip) {
    if (!tip || !tip->m_hWnd) return;
    RECT view{};
    GetViewRect(&view);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    int item = HitTest(icon_tool_tip_point(view, cursor, icon_spacing, icon_cell_width, icon_cell_height));
    // Between items the tip keeps its last text.
    if (item < 0) return;
    // Signed, so that item data of -1 fails the range check below; an index outside the table
    // gives an empty text.
    auto t = static_cast<long long>(GetItemData(item));
    std::string text = t >= 0 && t < static_cast<long long>(tool_tip_texts.size()) ? tool_tip_texts[static_cast<size_t>(t)] : "";
    tip->UpdateTipText(text.c_str(), this, 0);
}

namespace {

// The two-part picture: the colour or the first picture on the left, the second picture on the right,
// each framed in black, on a background one step off the window colour where the list shows it.
cl_ximage swatch_picture(CListCtrl* list, COLORREF colour, int width, int height, const cl_ximage* first,
                         const cl_ximage* second) {
    COLORREF background = list && list->m_hWnd ? list->GetBkColor() : CLR_NONE;
    COLORREF window = GetSysColor(COLOR_WINDOW);
    cl_ximage swatch(width, height, 24);
    if (background == window) {
        int red = GetRValue(window);
        // Red moves by one, up from 0 and otherwise down, so the background differs from the
        // window colour that serves as the mask and stays opaque.
        swatch.fill_rect_colorref(0, 0, width, height, RGB(red == 0 ? 1 : red - 1, GetGValue(window), GetBValue(window)));
    }
    // A width of 32 fits the 15-pixel squares exactly: half is 16, the left part covers columns 0
    // to 14 and the right one 17 to 31, with two columns between.
    int half = width / 2;
    if (!first || first->width() == 0) {
        swatch.fill_rect_colorref(0, 0, half - 1, height, off_white_colour(colour));
    } else {
        copy_square(swatch, *first, 0);
    }
    bool has_second = second && second->width() != 0;
    if (has_second) copy_square(swatch, *second, half + 1);
    // The frames come after the contents, which would otherwise cover them. Without a second
    // picture the right part gets no frame.
    black_frame(swatch, 0, half - 2, height);
    if (has_second) black_frame(swatch, half + 1, width - 1, height);
    return swatch;
}

}  // namespace

bool add_swatch_to_image_list(CListCtrl* list, CImageList* images, int index, bool replace, COLORREF colour, int width,
                              int height, const cl_ximage* first, const cl_ximage* second) {
    CBitmap bitmap;
    // The CBitmap owns the section from here and deletes it on return; the image list keeps a copy
    // of its own.
    bitmap.Attach(make_dib_section(swatch_picture(list, colour, width, height, first, second)));
    if (images) {
        if (replace) images->Replace(index, &bitmap, &bitmap);
        else images->Add(&bitmap, GetSysColor(COLOR_WINDOW));
    }
    return true;
}

bool add_swatch_to_image_list(CWnd*, CListCtrl* list, CImageList* images, int index, bool replace, COLORREF colour,
                              double transparency, double highlight, int width, int height, double glow, bool daylight,
                              bool saved, bool framed, bool marked, const cl_ximage* left, const cl_ximage* right) {
    if (!images) return true;
    CBitmap bitmap;
    bitmap.Attach(make_dib_section(swatch_picture(list, colour, width, height, left, right)));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    // The left part, half - 1 wide: a colour gets the whole material swatch, a picture only its marks.
    const int part = width / 2 - 1;
    bool has_left = left && left->width() != 0;
    paint_material_swatch(memory, off_white_colour(colour), transparency, highlight, part, height, glow, daylight, saved,
                          framed, marked, !has_left);
    // The separator lines stay on top of whatever the marks covered.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    // Retraces the left frame: part - 1 is the column half - 2 that black_frame used. LineTo
    // leaves out its end point, but each corner is drawn by the line that starts there.
    CPen* old_pen = memory.SelectObject(&black);
    memory.MoveTo(0, 0);
    memory.LineTo(part - 1, 0);
    memory.LineTo(part - 1, height - 1);
    memory.LineTo(0, height - 1);
    memory.LineTo(0, 0);
    memory.SelectObject(old_pen);
    // The bitmap must be out of the device context before the image list reads it.
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    if (replace && index >= 0 && index < images->GetImageCount()) images->Replace(index, &bitmap, &bitmap);
    else images->Add(&bitmap, GetSysColor(COLOR_WINDOW));
    return true;
}

}  // namespace zln
