// The tab control: a row (or, multi-line, rows) of tabs over a page frame. Each tab has a text, an
// image and a parameter; the selected one is drawn raised in front of the page. A click on another tab
// asks the parent (TCN_SELCHANGING, non-zero keeps the old tab), selects it and tells the parent
// (TCN_SELCHANGE); selecting by message tells nobody.
#include <algorithm>

#include "platform/gfx/image_list.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

// Used by layout(), display_area() and paint(), so the tab strip and the page agree on where the
// page starts.
constexpr int edge = 2;           // the tabs start this far from the left and top
constexpr int text_padding = 6;   // left and right of a tab's text
constexpr int vertical_padding = 3;
constexpr int page_inset = 4;     // the display area inside the page frame

// The defaults describe a tab inserted with no mask bits: no text, no image (-1), parameter 0. The
// state bits are only stored and handed back; painting ignores them.
struct tab_item {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

class tab_control : public control_base {
public:
    tab_control(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& t : items_) out.push_back(t.text);
        return out;
    }
    int selection() const { return selected_; }

private:
    std::vector<tab_item> items_;
    // Either -1 or a valid index into items_. Whatever inserts or removes tabs must correct it,
    // because paint() and layout() compare it with positions in items_.
    int selected_ = -1;
    // Held but never destroyed here: TCM_SETIMAGELIST hands the previous list back to the sender.
    HIMAGELIST images_ = nullptr;
    // Zero means measured from the text, the font and the image list.
    int fixed_width_ = 0, fixed_height_ = 0;  // TCM_SETITEMSIZE

    // Takes the full-width message parameter, so an index too large for int is refused before it
    // is narrowed.
    bool valid(long long i) const { return i >= 0 && i < static_cast<long long>(items_.size()); }
    int row_height() const;
    int tab_width(const tab_item& t) const;
    // Each tab's rectangle and the number of rows; the selected tab's row lies next to the page.
    std::vector<RECT> layout(int* rows = nullptr) const;
    RECT display_area() const;
    int hit(POINT p, UINT* flags = nullptr) const;
    void user_selects(int index);
    LRESULT insert(long long index, const TCITEMA* item);
    LRESULT get_item(long long index, TCITEMA* item) const;
    LRESULT set_item(long long index, const TCITEMA* item);
    LRESULT remove(long long index);
    LRESULT notify_parent(UINT code) const;
};

// The taller of font and icon plus padding: a 13-pixel font with 16-pixel icons gives 16 + 6 = 22.
// A fixed height overrides both.
int tab_control::row_height() const {
    if (fixed_height_ > 0) return fixed_height_;
    int h = font_height();
    int cx = 0, cy = 0;
    if (images_ && ImageList_GetIconSize(images_, &cx, &cy)) h = std::max(h, cy);
    return h + 2 * vertical_padding;
}

// A text 40 pixels wide gives 40 + 12 = 52, and a 16-pixel icon brings it to 52 + 16 + 3 = 71. A
// fixed width ignores text and icon.
int tab_control::tab_width(const tab_item& t) const {
    if (fixed_width_ > 0) return fixed_width_;
    int w = text_width(t.text) + 2 * text_padding;
    int cx = 0, cy = 0;
    if (t.image >= 0 && images_ && ImageList_GetIconSize(images_, &cx, &cy)) w += cx + 3;
    return w;
}

// Works in two passes: the first places tabs from left to right and notes their rows, the second
// sets top and bottom, which depend on the number of rows and on the selected tab's row. Nothing
// is cached, so the result fits the current size, font and items.
std::vector<RECT> tab_control::layout(int* rows_out) const {
    std::vector<RECT> out;
    std::vector<int> row_of;
    RECT c = client();
    int h = row_height();
    int x = edge, row = 0;
    bool multiline = style() & TCS_MULTILINE;
    for (const auto& t : items_) {
        int w = tab_width(t);
        // Testing x > edge keeps a tab wider than the control on its own row instead of leaving an
        // empty row before it. In a client 200 wide, tabs of 80 start at 2 and 82; the third would
        // end at 242, past 198, so it starts row 1 at 2.
        if (multiline && x > edge && x + w > c.right - edge) {
            ++row;
            x = edge;
        }
        out.push_back(RECT{x, 0, x + w, 0});
        row_of.push_back(row);
        x += w;
    }
    // With no tabs rows is 0, but the loop that divides by it then has nothing to run over.
    int rows = items_.empty() ? 0 : row + 1;
    // Rows are counted from the page up; the selected tab's row is moved next to the page.
    int selected_row = valid(selected_) ? row_of[static_cast<size_t>(selected_)] : rows - 1;
    for (size_t i = 0; i < out.size(); ++i) {
        int r = row_of[i];
        // Adding rows keeps the dividend from going negative. The rows rotate rather than swap:
        // with three rows and the selection in row 0, rows 0, 1 and 2 get 0, 2 and 1, so from top
        // to bottom they appear as 1, 2, 0.
        int from_page = (selected_row - r + rows) % rows;  // 0 for the selected row
        int top = edge + (rows - 1 - from_page) * h;
        out[i].top = top;
        out[i].bottom = top + h;
    }
    if (rows_out) *rows_out = rows;
    return out;
}

// Space for one row is kept even without tabs. A 200 by 150 client with one row of 19 gives left
// 4, top 2 + 19 + 4 = 25, right 196 and bottom 146.
RECT tab_control::display_area() const {
    int rows = 0;
    layout(&rows);
    RECT r = client();
    r.top = edge + std::max(rows, 1) * row_height();
    InflateRect(&r, -page_inset, 0);
    r.top += page_inset;
    r.bottom -= page_inset;
    return r;
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two neighbours
// belongs to the right one. The plain layout rectangles count, not the enlarged face of the
// selected tab.
int tab_control::hit(POINT p, UINT* flags) const {
    std::vector<RECT> rects = layout();
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], p)) {
            if (flags) *flags = TCHT_ONITEMLABEL;
            return static_cast<int>(i);
        }
    if (flags) *flags = TCHT_NOWHERE;
    return -1;
}

// The call is synchronous, and the parent's answer is returned. Without a parent the answer is 0,
// which user_selects() takes as consent.
LRESULT tab_control::notify_parent(UINT code) const {
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    NMHDR header{hwnd, static_cast<UINT_PTR>(id()), code};
    return SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&header));
}

// Shared by mouse and keyboard. An index out of range, such as the -1 from hit(), or the tab
// already selected ends it before the parent hears anything.
void tab_control::user_selects(int index) {
    if (!valid(index) || index == selected_) return;
    if (notify_parent(TCN_SELCHANGING)) return;
    if (!IsWindow(hwnd)) return;
    // Set between the two notifications: a parent that sends TCM_GETCURSEL sees the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    selected_ = index;
    redraw();
    notify_parent(TCN_SELCHANGE);
}

LRESULT tab_control::insert(long long index, const TCITEMA* item) {
    if (!item || index < 0) return -1;
    // An index past the end appends: 99 with three tabs becomes 3, and 3 is what the caller gets
    // back.
    index = std::min<long long>(index, static_cast<long long>(items_.size()));
    tab_item t;
    if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    items_.insert(items_.begin() + index, t);
    if (items_.size() == 1) {
        selected_ = 0;  // the first tab of an empty control is selected
    } else if (selected_ >= index) {
        // Keeps the same tab selected: with tab 2 selected, an insertion at 1 moves it to 3. A
        // selection of -1 never gets here, as index is at least 0.
        ++selected_;
    }
    redraw();
    return static_cast<LRESULT>(index);
}

// Only the fields named in the mask are written. Text without a buffer or with no room is skipped,
// and the call still returns TRUE.
LRESULT tab_control::get_item(long long index, TCITEMA* item) const {
    if (!item || !valid(index)) return FALSE;
    const tab_item& t = items_[static_cast<size_t>(index)];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
        copy_ansi_text(t.text, item->pszText, static_cast<size_t>(item->cchTextMax));
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_PARAM) item->lParam = t.param;
    if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
    return TRUE;
}

LRESULT tab_control::set_item(long long index, const TCITEMA* item) {
    if (!item || !valid(index)) return FALSE;
    tab_item& t = items_[static_cast<size_t>(index)];
    // A null text clears the tab's text.
    if (item->mask & TCIF_TEXT) t.text = item->pszText ? item->pszText : "";
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    // Bits outside the mask survive: state 3 with mask 1 and new state 0 becomes 2.
    if (item->mask & TCIF_STATE) t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
    redraw();
    return TRUE;
}

// Removing the selected tab leaves nothing selected; no neighbour takes over. Removing an earlier
// tab moves the selection down by one, so the same tab stays selected.
LRESULT tab_control::remove(long long index) {
    if (!valid(index)) return FALSE;
    items_.erase(items_.begin() + index);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    redraw();
    return TRUE;
}

void tab_control::paint(HDC dc) {
    RECT c = client();
    FillRect(dc, &c, control_colours(hwnd, dc, WM_CTLCOLORSTATIC));
    int rows = 0;
    std::vector<RECT> rects = layout(&rows);
    RECT page = c;
    page.top = edge + std::max(rows, 1) * row_height();
    // The page is drawn before the tabs, so that the selected tab's face can cover the part of the
    // frame beneath it.
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
    HGDIOBJ old = SelectObject(dc, painting_font());
    SetBkMode(dc, TRANSPARENT);
    int icon_w = 0, icon_h = 0;
    if (images_) ImageList_GetIconSize(images_, &icon_w, &icon_h);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        bool is_selected = static_cast<int>(i) == selected_;
        // The selected tab grows by two pixels to the left, top and right but only one at the
        // bottom. The face then reaches two further down and hides the page's top edge, which
        // makes tab and page look joined.
        if (is_selected) InflateRect(&r, 2, 2), r.bottom -= 1;
        RECT face = r;
        face.bottom += is_selected ? 2 : 0;
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        // Text and icon use the layout rectangle, not the enlarged one, so they stay in place when
        // the tab is selected.
        RECT text = rects[i];
        const tab_item& t = items_[i];
        if (t.image >= 0 && images_) {
            ImageList_Draw(images_, t.image, dc, text.left + text_padding, (text.top + text.bottom - icon_h) / 2, 0);
            text.left += icon_w + 3;
        }
        draw_control_text(dc, t.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, is_enabled());
        if (is_selected && has_focus()) {
            RECT focus = rects[i];
            InflateRect(&focus, -2, -2);
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, old);
}

LRESULT tab_control::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Sign-extended, so that an index of -1 stays negative and is refused instead of becoming a
    // huge position.
    long long index = static_cast<long long>(static_cast<std::intptr_t>(wparam));
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(items_.size());
    case TCM_INSERTITEMA: return insert(index, reinterpret_cast<const TCITEMA*>(lparam));
    case TCM_GETITEMA: return get_item(index, reinterpret_cast<TCITEMA*>(lparam));
    case TCM_SETITEMA: return set_item(index, reinterpret_cast<const TCITEMA*>(lparam));
    case TCM_DELETEITEM: return remove(index);
    case TCM_DELETEALLITEMS:
        items_.clear();
        selected_ = -1;
        redraw();
        return TRUE;
    case TCM_GETCURSEL: return selected_;
    // Focus and selection are one and the same here.
    case TCM_GETCURFOCUS: return selected_;
    // Returns the previous selection, or -1 if there was none. An invalid index also returns -1
    // but changes nothing.
    case TCM_SETCURSEL: {
        if (!valid(index)) return -1;
        int previous = selected_;
        selected_ = static_cast<int>(index);
        redraw();
        return previous;
    }
    case TCM_GETITEMRECT: {
        if (!valid(index) || !lparam) return FALSE;
        *reinterpret_cast<RECT*>(lparam) = layout()[static_cast<size_t>(index)];
        return TRUE;
    }
    case TCM_GETROWCOUNT: {
        int rows = 0;
        layout(&rows);
        return rows;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
        return info ? hit(info->pt, &info->flags) : -1;
    }
    // Moves each side by the gap between client and display area. With gaps of 4, 25, 4 and 4, the
    // display rectangle (0, 0, 100, 100) becomes the window rectangle (-4, -25, 104, 104), and the
    // other direction undoes it.
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r) return 0;
        RECT c = client(), d = display_area();
        if (wparam) {  // display area to window
            r->left -= d.left - c.left, r->top -= d.top - c.top;
            r->right += c.right - d.right, r->bottom += c.bottom - d.bottom;
        } else {
            r->left += d.left - c.left, r->top += d.top - c.top;
            r->right -= c.right - d.right, r->bottom -= c.bottom - d.bottom;
        }
        return 0;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lparam);
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    // Width travels in the low word and height in the high word, both for the new size and for the
    // returned old one. A zero brings back measuring for that dimension.
    case TCM_SETITEMSIZE: {
        LRESULT old = MAKELRESULT(unsigned(fixed_width_), unsigned(fixed_height_));
        fixed_width_ = LOWORD(static_cast<std::uintptr_t>(lparam));
        fixed_height_ = HIWORD(static_cast<std::uintptr_t>(lparam));
        redraw();
        return old;
    }
    case WM_LBUTTONDOWN: {
        if (!(style() & TCS_FOCUSNEVER)) SetFocus(hwnd);
        user_selects(hit(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}));
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_LEFT || wparam == VK_RIGHT) {
            NMHDR header{hwnd, static_cast<UINT_PTR>(id()), TCN_KEYDOWN};
            if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&header));
            // No wrapping at the ends: -1 or the tab count is refused by user_selects(). With
            // nothing selected, the right arrow selects tab 0 and the left arrow does nothing.
            if (IsWindow(hwnd)) user_selects(selected_ + (wparam == VK_LEFT ? -1 : 1));
        }
        return 0;
    // The focus rectangle, the disabled text and the layout depend on these, so the control
    // repaints before the base class handles the message.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE: redraw(); return control_base::handle(message, wparam, lparam);
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Initialising this constant registers the window class during static initialisation; its value is
// not used.
[[maybe_unused]] const bool registered = (register_control_class<tab_control>(WC_TABCONTROL), true);

tab_control* tab_of(HWND hwnd) { return control_of_class<tab_control>(hwnd, WC_TABCONTROL); }

}  // namespace
}  // namespace zln::win::detail

namespace zln::win {

// If tab_of() yields no control the list is empty, the same answer as for a control without tabs.
std::vector<std::string> tab_labels(HWND hwnd) {
    auto* t = detail::tab_of(hwnd);
    return t ? t->labels() : std::vector<std::string>{};
}

int tab_selection(HWND hwnd) {
    auto* t = detail::tab_of(hwnd);
    return t ? t->selection() : -1;
}

}  // namespace zln::win
