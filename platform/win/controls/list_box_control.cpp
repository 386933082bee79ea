// The list box: sorted or unsorted entries with item data, single or multiple selection, searching,
// scrolling by its top entry, and the notifications of the user's choices.
#include <algorithm>
#include <cstring>

#include "platform/win/controls/control_api.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/controls/list_items.h"

namespace zln::win::detail {
namespace {

// Messages arrive in handle, which changes the entries, the selection or top_ and then redraws.
// Mouse and keyboard input goes through click, key or the typed character search, which notify the
// parent; the LB_ messages that select do not. In a single-selection list current_ and the
// selected flag of its entry must agree, which select_single sees to; in a multiple-selection list
// the flags alone hold the selection.
class list_box : public control_base {
public:
    list_box(HWND hwnd, const CREATESTRUCT& cs) : control_base(hwnd), wants_bar_((cs.style & WS_VSCROLL) != 0) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    list_items list_;
    typed_characters typing_;  // a typed character jumps to the next entry that begins with it
    wheel_steps wheel_;        // three entries a notch
    int current_ = -1;  // the selection of a single-selection list
    int caret_ = 0;     // the entry with the focus rectangle
    // The fixed end of a range selected with Shift.
    int anchor_ = 0;
    // Index of the first entry shown, kept between 0 and max_top().
    int top_ = 0;
    // 0 until LB_SETITEMHEIGHT sets a height; until then the font's height counts.
    int item_height_ = 0;
    bool wants_bar_;  // the style asked for a vertical bar, which shows while the entries scroll

    bool is_multiple() const { return style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    bool notifies() const { return style() & LBS_NOTIFY; }
    int height() const;
    int visible_count() const;
    // The highest top entry that still fills the box: with 10 entries and 6 visible it is 4, and 0
    // when all fit.
    int max_top() const { return std::max(0, list_.count() - visible_count()); }
    void set_top(int top);
    void ensure_visible(int index);
    void update_scroll_bar();
    void changed() { update_scroll_bar(), redraw(); }
    bool select_single(int index);
    void user_selected();
    int item_at(POINT p, bool* outside) const;
    void click(int index, bool control, bool shift);
    void key(int vk);
    void paint(HDC dc) override;
    LRESULT text_of(int index, char* buffer) const;
};

int list_box::height() const { return item_height_ > 0 ? item_height_ : font_height(); }

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The minimum of 1 keeps
// paging and max_top() meaningful in a box lower than one row.
int list_box::visible_count() const {
    RECT r = client();
    return std::max(1, static_cast<int>(r.bottom - r.top) / height());
}

void list_box::set_top(int top) {
    // Callers may pass a value out of range, such as top_ - 1 at the top; it is clamped here, and
    // an unchanged result causes no repaint.
    top = std::max(0, std::min(top, max_top()));
    if (top == top_) return;
    top_ = top;
    changed();
}

// Scrolls no further than needed: with 6 rows visible from 0, index 8 makes the top 3, so 8
// becomes the last row. An invalid index does nothing.
void list_box::ensure_visible(int index) {
    if (!list_.valid(index)) return;
    if (index < top_) set_top(index);
    else if (index >= top_ + visible_count()) set_top(index - visible_count() + 1);
}

// The bar shows while the entries do not fit; with LBS_DISABLENOSCROLL it always shows, disabled
// while nothing scrolls.
void list_box::update_scroll_bar() {
    // Hiding the bar clears WS_VSCROLL from the style, so the wish for a bar has to be remembered
    // apart from it, or the bar would not come back when the entries outgrow the box.
    wants_bar_ = wants_bar_ || (style() & WS_VSCROLL);
    if (!wants_bar_) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    // The range is inclusive, and the page shortens it: 10 entries with a page of 6 let the thumb
    // reach 9 - 6 + 1 = 4, the same as max_top().
    si.nMax = std::max(0, list_.count() - 1);
    si.nPage = static_cast<UINT>(visible_count());
    si.nPos = top_;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    bool show = (style() & LBS_DISABLENOSCROLL) || list_.count() > visible_count();
    // Showing or hiding the bar alters the client area, and WM_SIZE leads back to this method;
    // acting only on a difference keeps that from going on without end.
    if (show != ((style() & WS_VSCROLL) != 0)) ShowScrollBar(hwnd, SB_VERT, show);
}

// Moves the single selection and returns whether it changed, so that callers acting for the user
// notify only on a real change. An invalid index such as -1 clears the selection and leaves the
// caret where it was.
bool list_box::select_single(int index) {
    if (index == current_) return false;
    if (list_.valid(current_)) list_.items[static_cast<size_t>(current_)].selected = false;
    current_ = list_.valid(index) ? index : -1;
    if (current_ >= 0) {
        list_.items[static_cast<size_t>(current_)].selected = true;
        caret_ = anchor_ = current_;
        ensure_visible(current_);
    }
    redraw();
    return true;
}

void list_box::user_selected() {
    if (notifies()) notify(LBN_SELCHANGE);
}

// Always yields the nearest entry, with outside telling whether the point really hit one. With
// top_ 3 and rows of 16, y = 40 gives 3 + 2 = 5; a point below the last entry gives the last, and
// an empty list gives -1.
int list_box::item_at(POINT p, bool* outside) const {
    RECT r = client();
    int index = top_ + std::max(0, static_cast<int>(p.y)) / height();
    *outside = !PtInRect(&r, p) || index >= list_.count();
    return std::min(index, list_.count() - 1);
}

void list_box::click(int index, bool control, bool shift) {
    if (!list_.valid(index) || (style() & LBS_NOSEL)) return;
    if (!is_multiple()) {
        if (select_single(index)) user_selected();
        return;
    }
    // In an extended list a click without Ctrl replaces the whole selection: with the anchor at 4,
    // Shift and a click on 2 select 2 to 4 and nothing else.
    if ((style() & LBS_EXTENDEDSEL) && !control) {
        int from = shift ? anchor_ : index;
        for (int i = 0; i < list_.count(); ++i)
            list_.items[static_cast<size_t>(i)].selected = i >= std::min(from, index) && i <= std::max(from, index);
        // A Shift click leaves the anchor alone, so the next one stretches the range from the same
        // entry.
        if (!shift) anchor_ = index;
    } else {
        // Ctrl in an extended list, or any click in a plain multiple-selection list, toggles this
        // entry and leaves the others as they are.
        auto& item = list_.items[static_cast<size_t>(index)];
        item.selected = !item.selected;
        anchor_ = index;
    }
    caret_ = index;
    ensure_visible(index);
    redraw();
    user_selected();
}

void list_box::key(int vk) {
    int n = list_.count();
    if (n == 0) return;
    // Movement starts at the caret in a multiple-selection list and at the selection otherwise,
    // with 0 standing in when nothing is selected.
    int from = is_multiple() ? caret_ : std::max(current_, 0);
    int to = from;
    switch (vk) {
    // With nothing selected, the first arrow key selects entry 0 instead of stepping away from it.
    case VK_UP: to = current_ < 0 && !is_multiple() ? 0 : from - 1; break;
    case VK_DOWN: to = current_ < 0 && !is_multiple() ? 0 : from + 1; break;
    // A page is one row less than the box shows, so one entry stays in view as context: with 6
    // visible, Page Up goes from 8 to 3.
    case VK_PRIOR: to = from - visible_count() + 1; break;
    case VK_NEXT: to = from + visible_count() - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
        // Passing control as true makes Space toggle the caret's entry in an extended list too,
        // rather than replace the selection.
        if (is_multiple()) click(caret_, true, false);
        return;
    default: return;
    }
    to = std::max(0, std::min(n - 1, to));
    // Here the keys move only the focus rectangle; the selection stays as it is and the parent is
    // not notified.
    if (is_multiple()) {
        caret_ = to;
        ensure_visible(to);
        redraw();
        return;
    }
    if (select_single(to)) user_selected();
}

LRESULT list_box::text_of(int index, char* buffer) const {
    if (!list_.valid(index)) return LB_ERR;
    const std::string& t = list_.items[static_cast<size_t>(index)].text;
    // The buffer must have room for the text and its terminating zero, one byte more than the
    // length returned.
    if (buffer) std::memcpy(buffer, t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
}

void list_box::paint(HDC dc) {
    RECT r = client();
    // This must come before the text colour is read below, since the parent may set the colours of
    // dc while it answers.
    FillRect(dc, &r, control_colours(hwnd, dc, WM_CTLCOLORLISTBOX));
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF text_colour = is_enabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    int h = height();
    for (int i = top_; i < list_.count(); ++i) {
        RECT row{r.left, r.top + (i - top_) * h, r.right, r.top + (i - top_ + 1) * h};
        // Tests the row's top, so a last row that fits only in part is still drawn.
        if (row.top >= r.bottom) break;
        const list_item& item = list_.items[static_cast<size_t>(i)];
        // A disabled list keeps its selection but does not show it highlighted.
        bool highlighted = item.selected && is_enabled();
        if (highlighted) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_colour);
        RECT text_rect = row;
        text_rect.left += 2;
        DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text_rect,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style() & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
        if (has_focus() && i == (is_multiple() ? caret_ : current_)) DrawFocusRect(dc, &row);
    }
    // The background mode and font go back as they were, as the dc belongs to the caller.
    SetBkMode(dc, mode);
    SelectObject(dc, old_font);
}

LRESULT list_box::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Narrowing to int first turns a 32-bit -1 (0xFFFFFFFF) in wparam back into -1 before it is
    // widened.
    auto index = static_cast<long long>(static_cast<int>(wparam));
    const char* text_arg = reinterpret_cast<const char*>(lparam);
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        std::string t = text_arg ? text_arg : "";
        int at = message == LB_ADDSTRING ? list_.add(t, style() & LBS_SORT) : list_.insert(index, t);
        if (at < 0) return LB_ERR;
        // Entries from the insertion point on move down by one, and the selection moves with its
        // entry: 3 becomes 4 after an insertion at 1. The caret does the same, except that it
        // stays at 0 for the very first entry.
        if (current_ >= at) ++current_;
        if (list_.count() > 1 && caret_ >= at) ++caret_;
        changed();
        return at;
    }
    case LB_DELETESTRING: {
        if (!list_.valid(index)) return LB_ERR;
        int i = static_cast<int>(index);
        list_.remove(i);
        // Removing the selected entry leaves nothing selected; an entry further down moves up by
        // one.
        current_ = list_items::after_removal(current_, i);
        caret_ = std::max(0, std::min(caret_, list_.count() - 1));
        // Fewer entries can lower max_top(), so the top is pulled back before the bar is updated.
        top_ = std::min(top_, max_top());
        changed();
        return list_.count();
    }
    case LB_RESETCONTENT:
        list_.items.clear();
        current_ = -1;
        caret_ = anchor_ = top_ = 0;
        changed();
        return 0;
    case LB_GETCOUNT: return list_.count();
    case LB_GETTEXT: return text_of(static_cast<int>(index), reinterpret_cast<char*>(lparam));
    case LB_GETTEXTLEN: return text_of(static_cast<int>(index), nullptr);
    case LB_GETITEMDATA:
        return list_.valid(index) ? static_cast<LRESULT>(list_.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        // Index -1 gives the same item data to every entry.
        if (index == -1) {
            for (auto& item : list_.items) item.data = static_cast<ULONG_PTR>(lparam);
            return TRUE;
        }
        if (!list_.valid(index)) return LB_ERR;
        list_.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lparam);
        return TRUE;
    case LB_SETCURSEL:
        if (is_multiple()) return LB_ERR;
        if (index != -1 && !list_.valid(index)) return LB_ERR;
        select_single(static_cast<int>(index));
        // Clearing the selection with -1 answers LB_ERR even though it worked.
        return index == -1 ? LB_ERR : index;
    case LB_GETCURSEL:
        if (is_multiple()) return caret_;
        return current_ < 0 ? LB_ERR : current_;
    case LB_SETSEL: {
        if (!is_multiple()) return LB_ERR;
        // This message carries the index in lparam and the new state in wparam; index -1 applies
        // the state to all entries and leaves the caret.
        auto at = static_cast<long long>(static_cast<int>(lparam));
        if (at == -1) {
            for (auto& item : list_.items) item.selected = wparam != 0;
        } else {
            if (!list_.valid(at)) return LB_ERR;
            list_.items[static_cast<size_t>(at)].selected = wparam != 0;
            caret_ = static_cast<int>(at);
        }
        redraw();
        return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!is_multiple()) return LB_ERR;
        int first = message == LB_SELITEMRANGE ? LOWORD(static_cast<std::uintptr_t>(lparam)) : static_cast<int>(wparam);
        int last = message == LB_SELITEMRANGE ? HIWORD(static_cast<std::uintptr_t>(lparam)) : static_cast<int>(lparam);
        // The EX form has no flag of its own: the order of the ends decides, so 2 to 5 selects and
        // 5 to 2 deselects the same entries.
        bool select = message == LB_SELITEMRANGE ? wparam != 0 : first <= last;
        for (int i = std::min(first, last); i <= std::max(first, last); ++i)
            if (list_.valid(i)) list_.items[static_cast<size_t>(i)].selected = select;
        redraw();
        return 0;
    }
    case LB_GETSEL:
        return list_.valid(index) ? (list_.items[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!is_multiple()) return LB_ERR;
        return std::count_if(list_.items.begin(), list_.items.end(), [](const list_item& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (!is_multiple()) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lparam);
        int n = 0;
        // Writes at most wparam indices, in ascending order, so the caller's array must hold that
        // many.
        for (int i = 0; i < list_.count() && n < static_cast<int>(wparam); ++i)
            if (list_.items[static_cast<size_t>(i)].selected) out[n++] = i;
        return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        int found = list_.find(index, text_arg ? text_arg : "", message == LB_FINDSTRINGEXACT);
        return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
        int found = list_.find(index, text_arg ? text_arg : "", false);
        if (found < 0) return LB_ERR;
        if (is_multiple()) {
            list_.items[static_cast<size_t>(found)].selected = true;
            caret_ = found;
            ensure_visible(found);
            redraw();
        } else {
            select_single(found);
        }
        return found;
    }
    case LB_GETTOPINDEX: return top_;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list as well.
        if (!list_.valid(index) && !(index == 0 && list_.count() == 0)) return LB_ERR;
        set_top(static_cast<int>(index));
        return 0;
    case LB_GETITEMRECT: {
        // Index 0 passes even without entries and gives the place of a first row. Rows count from
        // the top entry: with top_ 3 and rows of 16, index 5 spans 32 to 48, and entries scrolled
        // off above get negative coordinates.
        if (!list_.valid(index) && index != 0) return LB_ERR;
        RECT r = client();
        int h = height();
        *reinterpret_cast<RECT*>(lparam) = RECT{r.left, static_cast<int>((index - top_) * h), r.right,
                                                static_cast<int>((index - top_ + 1) * h)};
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        int at = item_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
        // The low word holds the nearest entry, 0 for an empty list, and the high word is 1 when
        // the point hit none.
        return MAKELRESULT(unsigned(std::max(at, 0)), outside ? 1u : 0u);
    }
    case LB_GETITEMHEIGHT: return height();
    case LB_SETITEMHEIGHT:
        if (LOWORD(static_cast<std::uintptr_t>(lparam)) == 0) return LB_ERR;
        item_height_ = LOWORD(static_cast<std::uintptr_t>(lparam));
        changed();
        return 0;
    case LB_GETCARETINDEX: return caret_;
    case LB_SETCARETINDEX:
        if (!list_.valid(index)) return LB_ERR;
        caret_ = static_cast<int>(index);
        ensure_visible(caret_);
        redraw();
        return 0;
    case LB_GETANCHORINDEX: return anchor_;
    case LB_SETANCHORINDEX:
        if (!list_.valid(index)) return LB_ERR;
        anchor_ = static_cast<int>(index);
        return 0;
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
    case LB_SETHORIZONTALEXTENT: return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        bool outside = false;
        int at = item_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &outside);
        if (outside) return 0;
        // The first press of a double click has already selected the entry, so the second only
        // notifies.
        if (message == WM_LBUTTONDOWN)
            click(at, wparam & MK_CONTROL, wparam & MK_SHIFT);
        else if (notifies())
            notify(LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: key(static_cast<int>(wparam)); return 0;
    case WM_CHAR: {
        typing_.add(wparam, [this](char32_t c) {
            // Control characters find nothing. The search begins after the present entry, so
            // typing the same letter again walks through all entries that begin with it.
            int found = c < 0x20 ? -1 : list_.find(is_multiple() ? caret_ : current_, list_items::character_text(c), false);
            if (found < 0) return;
            if (is_multiple()) {
                caret_ = found;
                ensure_visible(found);
                redraw();
            } else if (select_single(found)) {
                user_selected();
            }
        });
        return 0;
    }
    case WM_VSCROLL: {
        switch (LOWORD(wparam)) {
        case SB_LINEUP: set_top(top_ - 1); break;
        case SB_LINEDOWN: set_top(top_ + 1); break;
        case SB_PAGEUP: set_top(top_ - visible_count()); break;
        case SB_PAGEDOWN: set_top(top_ + visible_count()); break;
        case SB_TOP: set_top(0); break;
        case SB_BOTTOM: set_top(max_top()); break;
        case SB_THUMBPOSITION:
        // The high word holds the thumb's position, which is directly the index of the top entry.
        case SB_THUMBTRACK: set_top(HIWORD(wparam)); break;
        default: break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: set_top(top_ - wheel_.units_for(static_cast<SHORT>(HIWORD(wparam)), 3)); return 0;
    case WM_SETFOCUS:
        redraw();
        notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        redraw();
        notify(LBN_KILLFOCUS);
        return 0;
    case WM_CREATE: update_scroll_bar(); return 0;
    case WM_SIZE:
        // A taller box lowers max_top(): with 10 entries and top_ 4, growing from 6 to 8 visible
        // rows brings the top back to 2.
        top_ = std::min(top_, max_top());
        changed();
        return 0;
    case WM_ENABLE: redraw(); return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Initialising this constant registers the class as a side effect; its value is not used.
[[maybe_unused]] const bool registered = (register_control_class<list_box>(WC_LISTBOX), true);

}  // namespace
}  // namespace zln::win::detail
