// Where the list view puts things: the header above report rows, rows and their parts (indent, state
// image, icon, label, cells), the icon grid with its spacing, list columns; hit tests, scrolling.
#include <algorithm>

#include "platform/win/common_controls/list_view.h"

namespace zln::win::detail {
namespace {

constexpr int icon_top_gap = 2;   // above an icon in its cell
constexpr int label_gap = 2;      // between an icon and its label
constexpr int label_margin = 2;   // on each side of a label's text

// The right and bottom edges are outside, so a point on the border of two adjoining parts belongs
// to one of them, and an empty rectangle holds no point. hit_test relies on this for parts of zero
// width.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The header is laid out even while hidden; the view and styles decide whether it shows. Its
// position follows scroll_x_, so this has to run after that offset or the client width changes.
void list_view::sync_header() {
    if (!header_) return;
    bool shown = view() == LVS_REPORT && !(style() & LVS_NOCOLUMNHEADER);
    auto header_style = static_cast<DWORD>(GetWindowLongPtr(header_, GWL_STYLE));
    DWORD wanted = (header_style & ~(HDS_BUTTONS | HDS_DRAGDROP | WS_VISIBLE)) |
                   ((style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) | (has(LVS_EX_HEADERDRAGDROP) ? HDS_DRAGDROP : 0) |
                   (shown ? WS_VISIBLE : 0);
    if (wanted != header_style) SetWindowLongPtr(header_, GWL_STYLE, static_cast<LONG_PTR>(wanted));
    RECT c = client();
    WINDOWPOS place{};
    HDLAYOUT layout{&c, &place};
    SendMessage(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // GetWindowRect answers in screen coordinates; they are mapped to the list view's client area
    // so that they compare with the wanted place, and an unchanged header is not moved again.
    RECT now;
    GetWindowRect(header_, &now);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&now), 2);
    // The header slides left by the scroll offset and grows by the same amount, which keeps its
    // right edge in place: 300 wide and scrolled by 40, it runs from -40 with a width of 340 and
    // still ends at 300.
    int x = place.x - scroll_x_;
    int width = std::max(place.cx + scroll_x_, 0);
    if (now.left != x || now.top != place.y || now.right - now.left != width || now.bottom - now.top != place.cy)
        SetWindowPos(header_, nullptr, x, place.y, width, place.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

int list_view::header_height() const {
    if (!header_ || view() != LVS_REPORT || (style() & LVS_NOCOLUMNHEADER)) return 0;
    RECT c = client();
    WINDOWPOS place{};
    HDLAYOUT layout{&c, &place};
    SendMessage(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    return place.cy;
}

// Without an image list the size is 0 by 0, so the callers' sums leave no room for that image and
// need no test of their own.
SIZE list_view::image_size(int kind) const {
    int cx = 0, cy = 0;
    if (images_[kind]) ImageList_GetIconSize(images_[kind], &cx, &cy);
    return SIZE{cx, cy};
}

// A positive owner_row_height_ overrides the measured height. Otherwise the tallest of text and
// images wins: a font of 13, small icons of 16 and no state images give max(16, 17, 1) = 17. The
// result is at least 1, which the divisions by it depend on.
int list_view::row_height() const {
    if (owner_row_height_ > 0) return owner_row_height_;
    return std::max({font_height() + 3, static_cast<int>(image_size(LVSIL_SMALL).cy) + 1,
                     static_cast<int>(image_size(LVSIL_STATE).cy) + 1});
}

SIZE list_view::icon_spacing() const {
    SIZE s{spacing_.cx > 0 ? spacing_.cx : GetSystemMetrics(SM_CXICONSPACING),
           spacing_.cy > 0 ? spacing_.cy : GetSystemMetrics(SM_CYICONSPACING)};
    return s;
}

int list_view::string_width(const std::string& text) const { return text_width(text); }

// The index must be valid. Text from a callback is measured on each call, as it can change without
// the item knowing; stored text is measured once and kept in the item, where -1 means not measured
// yet.
int list_view::label_width(int index) const {
    const list_view_item& item = items_.items[static_cast<size_t>(index)];
    if (item.text_callback) return string_width(display_text(index, 0));
    if (item.label_width < 0) item.label_width = string_width(item.text(0));
    return item.label_width;
}

int list_view::widest_label() const {
    if (widest_label_ < 0) {
        int widest = 0;
        for (int i = 0; i < items_.count(); ++i) widest = std::max(widest, label_width(i));
        widest_label_ = widest;
    }
    return widest_label_;
}

// Both caches go together: with the items' widths left in place, widest_label would rebuild its
// maximum from old measurements.
void list_view::forget_label_widths() {
    for (const auto& item : items_.items) item.label_width = -1;
    widest_label_ = -1;
}

// A positive list_column_width_ wins. Otherwise the cell fits the widest label: 80 for the text,
// 16 for a small icon, no state images and 12 of margins make 108.
int list_view::list_cell_width() const {
    if (list_column_width_ > 0) return list_column_width_;
    return widest_label() + image_size(LVSIL_SMALL).cx + image_size(LVSIL_STATE).cx + 4 * label_margin + 4;
}

// Counts whole cells, so 500 pixels hold 4 cells of 108. The result is at least 1 even in a client
// area narrower than a cell, because the placing code divides by it.
int list_view::icon_columns() const {
    RECT c = client();
    int cell = view() == LVS_ICON ? icon_spacing().cx : list_cell_width();
    return std::max(1, static_cast<int>(c.right) / std::max(1, cell));
}

// A row cut off at the bottom does not count: 200 pixels less a header of 24 leave 176, or 10 rows
// of 17. At least 1 is returned, since list_rows serves as a divisor.
int list_view::rows_per_page() const {
    RECT c = client();
    return std::max(1, static_cast<int>(c.bottom - header_height()) / row_height());
}

int list_view::list_rows() const { return rows_per_page(); }

int list_view::count_per_page() const {
    switch (view()) {
    case LVS_REPORT: return rows_per_page();
    case LVS_LIST: return rows_per_page() * std::max(1, static_cast<int>(client().right) / std::max(1, list_cell_width()));
    default: return items_.count();
    }
}

// Spans follow the order on screen, not the column numbers, and are already shifted by the scroll
// offset. With widths 100 and 50, order 1, 0 and an offset of 20, column 1 covers -20 to 30 and
// column 0 covers 30 to 130. They adjoin, so the first left and last right edges bound the row.
std::vector<list_view::column_span> list_view::columns_in_order() const {
    std::vector<column_span> out;
    int n = column_count();
    std::vector<int> order(static_cast<size_t>(n));
    if (n > 0) SendMessage(header_, HDM_GETORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data()));
    int x = -scroll_x_;
    for (int column : order) {
        int w = column_width(column);
        out.push_back({column, x, x + w});
        x += w;
    }
    return out;
}

// Report rows: the parts of column 0 (indent, state image, small icon, label) and the row's bounds.
RECT list_view::report_parts(int index, int kind) const {
    // Vertical scrolling is by whole rows: the item at top_ sits right under the header, and
    // earlier items get smaller tops, down to negative ones.
    int top = header_height() + (index - top_) * row_height();
    int bottom = top + row_height();
    auto spans = columns_in_order();
    int row_left = spans.empty() ? -scroll_x_ : spans.front().left;
    int row_right = spans.empty() ? row_left : spans.back().right;
    if (kind == LVIR_BOUNDS) return RECT{row_left, top, row_right, bottom};
    // The column of sub-item 0 can stand anywhere in the order, so it is looked up. If no column
    // shows it, the parts spread over the whole row.
    int left = row_left, right = row_right;
    for (const auto& s : spans)
        if (sub_item_of_column(s.column) == 0) left = s.left, right = s.right;
    const list_view_item& item = items_.items[static_cast<size_t>(index)];
    // The parts follow one another from here. With the column at 0, an indent of 1 and images 16
    // wide, the state image starts at 16, the icon at 32 and the label at 48. Each edge is cut at
    // the column's right, so in a narrow column the later parts shrink to nothing.
    int x = left + item.indent * image_size(LVSIL_SMALL).cx;
    int state_width = image_size(LVSIL_STATE).cx;
    if (kind == state_image_part) return RECT{std::min(x, right), top, std::min(x + state_width, right), bottom};
    x += state_width;
    int icon_width = image_size(LVSIL_SMALL).cx;
    if (kind == LVIR_ICON) return RECT{std::min(x, right), top, std::min(x + icon_width, right), bottom};
    x += icon_width;
    RECT label{std::min(x, right), top, right, bottom};
    if (kind == LVIR_SELECTBOUNDS) {
        if (has(LVS_EX_FULLROWSELECT)) return RECT{row_left, top, row_right, bottom};
        // The selection without full-row select covers icon and label but leaves out the indent
        // and the state image.
        return RECT{std::min(left + item.indent * image_size(LVSIL_SMALL).cx + state_width, right), top, right, bottom};
    }
    return label;
}

// Icon views: an icon centred at the top of its cell, the label below; small-icon and list views: a
// row of state image, icon and label in a cell of the list's column width.
RECT list_view::icon_parts(int index, int kind) const {
    SIZE spacing = icon_spacing();
    // Items fill the grid row by row. With 4 columns and a spacing of 75, item 5 is in column 1 of
    // row 1, at 75, 75 before scrolling; an icon of 32 then starts at 75 + 21 = 96 across and 77
    // down.
    int columns = icon_columns();
    int x = (index % columns) * spacing.cx - scroll_x_;
    int y = (index / columns) * spacing.cy - scroll_y_;
    SIZE icon = image_size(LVSIL_NORMAL);
    if (icon.cx == 0) icon = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    RECT icon_rect{x + (spacing.cx - icon.cx) / 2, y + icon_top_gap, x + (spacing.cx - icon.cx) / 2 + icon.cx,
                   y + icon_top_gap + icon.cy};
    // A long label is held to the width of the cell, so labels of neighbours in a row do not
    // overlap.
    int text = std::min(label_width(index) + 2 * label_margin, static_cast<int>(spacing.cx));
    RECT label{x + (spacing.cx - text) / 2, icon_rect.bottom + label_gap, x + (spacing.cx - text) / 2 + text,
               icon_rect.bottom + label_gap + font_height() + 2};
    // This view has no separate place for a state image and answers with the icon's; hit_test
    // therefore skips the state image here, or it would hide the icon.
    if (kind == LVIR_ICON || kind == state_image_part) return icon_rect;
    if (kind == LVIR_LABEL) return label;
    RECT bounds;
    UnionRect(&bounds, &icon_rect, &label);
    return bounds;
}

RECT list_view::row_parts(int index, int kind) const {
    int width = list_cell_width(), h = row_height();
    int x, y;
    if (view() == LVS_LIST) {
        // The list view fills downwards, then across, counting from top_: with 10 rows and top_ at
        // 0, item 23 is in column 2, row 3. The small-icon view below fills across first and
        // scrolls by pixels instead.
        int rows = list_rows();
        x = ((index - top_) / rows) * width - scroll_x_;
        y = ((index - top_) % rows) * h;
    } else {
        int columns = icon_columns();
        x = (index % columns) * width - scroll_x_;
        y = (index / columns) * h - scroll_y_;
    }
    RECT state{x, y, x + image_size(LVSIL_STATE).cx, y + h};
    RECT icon{state.right, y, state.right + image_size(LVSIL_SMALL).cx, y + h};
    int text = label_width(index) + 2 * label_margin;
    RECT label{icon.right, y, std::min(icon.right + text, x + width), y + h};
    switch (kind) {
    case state_image_part: return state;
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    default: return RECT{x, y, label.right, y + h};
    }
}

RECT list_view::item_rect(int index, int kind) const {
    // Callers may pass an index out of range and get an empty rectangle, in which no point can be
    // hit.
    if (!items_.valid(index)) return RECT{0, 0, 0, 0};
    switch (view()) {
    case LVS_REPORT: return report_parts(index, kind);
    case LVS_ICON: return icon_parts(index, kind);
    default: return row_parts(index, kind);
    }
}

// Sub-item 0 is the whole row for its bounds, as the item is; other sub-items are their column's cell.
RECT list_view::sub_item_rect(int index, int sub_item, int kind) const {
    if (view() != LVS_REPORT || sub_item == 0) return item_rect(index, kind);
    RECT row = report_parts(index, LVIR_BOUNDS);
    for (const auto& s : columns_in_order()) {
        if (sub_item_of_column(s.column) != sub_item) continue;
        RECT cell{s.left, row.top, s.right, row.bottom};
        // Room for an image is kept only if the style allows sub-item images and this cell has
        // one; otherwise the icon part has zero width and the label takes the whole cell.
        bool has_image = has(LVS_EX_SUBITEMIMAGES) && items_.items[static_cast<size_t>(index)].sub_image(sub_item) >= 0;
        int icon = has_image ? image_size(LVSIL_SMALL).cx : 0;
        if (kind == LVIR_ICON) return RECT{cell.left, cell.top, std::min(cell.left + icon, cell.right), cell.bottom};
        if (kind == LVIR_LABEL) return RECT{std::min(cell.left + icon, cell.right), cell.top, cell.right, cell.bottom};
        return cell;
    }
    return RECT{0, 0, 0, 0};
}

// The result is in client coordinates, shifted by the current scrolling, so its top or left can be
// negative.
RECT list_view::view_rect() const {
    RECT all{0, 0, 0, 0};
    if (items_.count() == 0) return all;
    if (view() == LVS_REPORT) {
        // Rows are alike: the first one's width, from its top to the last one's bottom.
        all = item_rect(0, LVIR_BOUNDS);
        all.bottom = item_rect(items_.count() - 1, LVIR_BOUNDS).bottom;
        return all;
    }
    for (int i = 0; i < items_.count(); ++i) {
        RECT r = item_rect(i, LVIR_BOUNDS);
        if (i == 0) all = r;
        else UnionRect(&all, &all, &r);
    }
    return all;
}

// view_rect's bottom without a walk over every item: outside the list view the rows follow the items'
// order and every item of a row ends at the same height (a label is one line), so the last item ends
// lowest. The list view's columns start from the top item, so it walks them.
int list_view::content_bottom() const {
    if (items_.count() == 0) return 0;
    if (view() == LVS_LIST) return view_rect().bottom;
    // This bottom moves up as the view scrolls; callers add scroll_y_ back to get the full height
    // of the content.
    return item_rect(items_.count() - 1, LVIR_BOUNDS).bottom;
}

// A binary search over the items' far edges, which works because items are placed in index order
// along the scrolling direction. If every item lies before the view, or there are none, the item
// count is returned, which is not a valid index.
int list_view::first_item_in_view() const {
    const bool by_columns = view() == LVS_LIST;
    int low = 0, high = items_.count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        RECT r = item_rect(middle, LVIR_BOUNDS);
        if (by_columns ? r.right <= 0 : r.bottom <= 0) low = middle + 1;
        else high = middle;
    }
    return low;
}

bool list_view::is_past_view(const RECT& bounds) const {
    RECT c = client();
    return view() == LVS_LIST ? bounds.left >= c.right : bounds.top >= c.bottom;
}

// Gives the centre of the part a click would aim at. An invalid item has an empty rectangle and
// yields 0, 0.
POINT list_view::click_point(int item, int sub_item, bool state_image) const {
    RECT r = state_image                ? item_rect(item, state_image_part)
             : view() == LVS_ICON       ? item_rect(item, LVIR_ICON)
             : sub_item > 0             ? sub_item_rect(item, sub_item, LVIR_LABEL)
                                        : item_rect(item, LVIR_LABEL);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

list_hit list_view::hit_test(POINT p, bool sub_items) const {
    list_hit h;
    RECT c = client();
    // Outside the client area one direction is reported, the vertical one first: a point both
    // above and to the left counts as above.
    if (p.y < 0) return {-1, 0, LVHT_ABOVE};
    if (p.y >= c.bottom) return {-1, 0, LVHT_BELOW};
    if (p.x < 0) return {-1, 0, LVHT_TOLEFT};
    if (p.x >= c.right) return {-1, 0, LVHT_TORIGHT};
    bool has_state = images_[LVSIL_STATE] != nullptr;
    if (view() == LVS_REPORT) {
        if (p.y < header_height()) return h;
        // The reverse of the row placement in report_parts, so no walk over the rows is needed.
        // Both must use the same header height, row height and top item.
        int index = top_ + (p.y - header_height()) / row_height();
        if (!items_.valid(index)) return h;
        for (const auto& s : columns_in_order()) {
            if (p.x < s.left || p.x >= s.right) continue;
            int sub = sub_item_of_column(s.column);
            if (sub == 0) {
                if (has_state && inside(report_parts(index, state_image_part), p)) return {index, 0, LVHT_ONITEMSTATEICON};
                if (inside(report_parts(index, LVIR_ICON), p)) return {index, 0, LVHT_ONITEMICON};
                // Whatever is left of the column counts as label, the indent and the space after
                // the text included.
                return {index, 0, LVHT_ONITEMLABEL};
            }
            if (sub_items) {
                if (inside(sub_item_rect(index, sub, LVIR_ICON), p)) return {index, sub, LVHT_ONITEMICON};
                return {index, sub, LVHT_ONITEMLABEL};
            }
            // If the caller did not ask for sub-items, another column counts as a hit on the item
            // itself under full-row select, and as no hit otherwise.
            if (has(LVS_EX_FULLROWSELECT)) return {index, 0, LVHT_ONITEMLABEL};
            return h;
        }
        return h;
    }
    // Icons first: a label may reach below its cell, over the next row's icons.
    for (int i = 0; i < items_.count(); ++i) {
        if (has_state && view() != LVS_ICON && inside(item_rect(i, state_image_part), p)) return {i, 0, LVHT_ONITEMSTATEICON};
        if (inside(item_rect(i, LVIR_ICON), p)) return {i, 0, LVHT_ONITEMICON};
    }
    for (int i = 0; i < items_.count(); ++i)
        if (inside(item_rect(i, LVIR_LABEL), p)) return {i, 0, LVHT_ONITEMLABEL};
    return h;
}

void list_view::set_top(int top) {
    // The report stops where the last page is full: 50 items at 10 a page allow a top of at most
    // 40. Other views may bring the last item to the top. With fewer items than a page the limit
    // is 0, which keeps the clamp's range valid.
    int most = std::max(0, items_.count() - (view() == LVS_REPORT ? rows_per_page() : 1));
    top = std::clamp(top, 0, most);
    if (top == top_) return;
    top_ = top;
    update_scroll_bars();
    redraw();
}

// Distances come in pixels, but the report moves by whole rows and the list view by whole columns,
// with the remainder dropped: 40 pixels over rows of 17 move 2 rows, and 10 move none.
void list_view::scroll(int dx, int dy) {
    hide_info_tip_window();
    if (view() == LVS_REPORT) {
        set_top(top_ + dy / row_height());
    } else if (view() == LVS_LIST) {
        set_top(top_ + (dx / std::max(1, list_cell_width())) * list_rows());
        // The distance has been spent on top_; left in place, it would shift the columns a second
        // time through scroll_x_.
        dx = 0;
    } else {
        int most = std::max(0, static_cast<int>(content_bottom() + scroll_y_ - client().bottom));
        scroll_y_ = std::clamp(scroll_y_ + dy, 0, most);
    }
    int widest = 0;
    // The spans are shifted by the old offset, so adding it back gives the full width, from which
    // the furthest allowed offset follows. With no columns the offset returns to 0.
    for (const auto& s : columns_in_order()) widest = std::max(widest, s.right + scroll_x_);
    scroll_x_ = std::clamp(scroll_x_ + dx, 0, std::max(0, widest - static_cast<int>(client().right)));
    sync_header();
    update_scroll_bars();
    redraw();
}

void list_view::ensure_visible(int index) {
    if (!items_.valid(index)) return;
    if (view() == LVS_REPORT || view() == LVS_LIST) {
        int page = view() == LVS_REPORT ? rows_per_page() : list_rows();
        // Moves as little as possible: an item before the page becomes its first, one after it its
        // last. With 10 a page, item 25 makes 16 the top.
        if (index < top_) set_top(index);
        else if (index >= top_ + page) set_top(index - page + 1);
        return;
    }
    RECT r = item_rect(index, LVIR_BOUNDS);
    RECT c = client();
    if (r.top < 0) scroll(0, r.top);
    else if (r.bottom > c.bottom) scroll(0, std::min(r.bottom - c.bottom, r.top));
}

// As the real control does, a report or icon list whose style did not ask for a vertical bar shows one
// by itself while its rows or pictures do not fit, and takes it away when they do again (never with
// LVS_NOSCROLL); a bar asked for stays. The list view of columns scrolls sideways only.
void list_view::show_vertical_bar_as_needed() {
    if (adjusting_bars_ || (style() & LVS_NOSCROLL) || view() == LVS_LIST) return;
    // own_vertical_bar_ tells a bar added here from one the style asked for; the latter is left
    // alone.
    if ((style() & WS_VSCROLL) && !own_vertical_bar_) return;
    bool needed = view() == LVS_REPORT ? items_.count() > rows_per_page()
                                       : items_.count() > 0 && content_bottom() + scroll_y_ > client().bottom;
    if (needed == own_vertical_bar_) return;
    // Changing the frame can send size messages back into this window before the call returns; the
    // flag stops such a nested call from switching the bar again.
    adjusting_bars_ = true;
    own_vertical_bar_ = needed;
    if (!needed) scroll_y_ = 0;
    LONG_PTR new_style = needed ? (style() | WS_VSCROLL) : (style() & ~static_cast<DWORD>(WS_VSCROLL));
    SetWindowLongPtr(hwnd, GWL_STYLE, new_style);
    // A changed frame style takes effect only with SWP_FRAMECHANGED. The bar alters the client
    // width, hence the new header layout at the end.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    adjusting_bars_ = false;
    sync_header();
}

void list_view::update_scroll_bars() {
    // Comes before the style test, because it may add or remove the very bar that the test looks
    // for.
    show_vertical_bar_as_needed();
    if (!(style() & WS_VSCROLL)) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (view() == LVS_REPORT) {
        si.nMax = std::max(0, items_.count() - 1);
        si.nPage = static_cast<UINT>(rows_per_page());
        si.nPos = top_;
    } else {
        si.nMax = std::max(0, content_bottom() + scroll_y_);
        si.nPage = static_cast<UINT>(client().bottom);
        si.nPos = scroll_y_;
    }
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The next item in a direction (LVNI_ABOVE, BELOW, TOLEFT, TORIGHT) or with a state.
int list_view::next_in_direction(int start, LPARAM flags) const {
    // The step is the index distance to the neighbour. In a list view of 10 rows, right of item 3
    // is item 13; in a grid of 4 columns, below item 3 is item 7. If several directions are set,
    // below wins, then above, right and left.
    int step = 0;
    int columns = view() == LVS_ICON || view() == LVS_SMALLICON ? icon_columns() : 1;
    int rows = view() == LVS_LIST ? list_rows() : 1;
    bool across = view() == LVS_LIST;
    if (flags & LVNI_BELOW) step = across ? 1 : columns;
    else if (flags & LVNI_ABOVE) step = across ? -1 : -columns;
    else if (flags & LVNI_TORIGHT) step = view() == LVS_REPORT ? 0 : (across ? rows : 1);
    else if (flags & LVNI_TOLEFT) step = view() == LVS_REPORT ? 0 : (across ? -rows : -1);
    if (!(flags & (LVNI_BELOW | LVNI_ABOVE | LVNI_TORIGHT | LVNI_TOLEFT))) return items_.next(start, static_cast<UINT>(flags));
    // A report has no neighbours to the sides; stopping here also keeps the loop from standing
    // still on a step of 0.
    if (step == 0) return -1;
    for (int i = start + step; items_.valid(i); i += step) {
        // The search goes on in the same direction past items lacking a wanted state. With neither
        // state asked for, the first valid neighbour matches.
        UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
        if ((items_.state(i) & wanted) == wanted) return i;
    }
    return -1;
}

}  // namespace zln::win::detail
