// The header control: items with width, text, format, bitmap, image, param and display order; its
// layout and hit test; clicks on button release, tracked dividers, items dragged to a new place,
// and owner-drawn items.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win/common_controls/header_items.h"
#include "platform/win/common_controls/list_tree_support.h"

namespace zln::win::detail {
namespace {

// The gap between an item's edge and its contents, and how near a divider a point counts as on it.
constexpr int content_inset = 6;
constexpr int divider_reach = 3;

// A mouse gesture runs as a small state machine: mouse_down picks a mode from what hit finds and
// takes the capture, mouse_move carries it on, and mouse_up turns it into a new width, a click or
// a new order. The parent is told along the way and can refuse or alter some of it. Rectangles are
// not stored but added up from widths and display order when needed. An item index and a display
// position are different numbers; items_.order leads from position to index.
class header_control : public control_base {
public:
    header_control(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    const header_items& items() const { return items_; }

private:
    // In refused the parent has turned the drag down while the button is still held, and the rest
    // of that press does nothing, not even a click.
    enum class mouse_mode { idle, pressed, tracking, dragging, refused };
    header_items items_;
    // Not owned: HDM_SETIMAGELIST hands the old list back, and nothing here destroys one.
    HIMAGELIST images_ = nullptr;
    mouse_mode mode_ = mouse_mode::idle;
    // Keeps its value after the gesture ends, so it has to be read together with mode_.
    int active_ = -1;
    POINT down_{};
    int track_start_width_ = 0;
    // The width as the parent last left it in tracking; the item keeps its old width until the
    // button is released.
    int track_width_ = 0;

    int height() const;
    RECT item_rect(int index) const;
    UINT hit(POINT p, int* item) const;
    LRESULT notify_header(UINT code, int item, HDITEMA* pitem = nullptr, int button = 0);
    LRESULT insert(int index, const HDITEMA& given);
    bool get(int index, HDITEMA& out) const;
    bool set(int index, const HDITEMA& given);
    void layout(HDLAYOUT& layout) const;
    void mouse_down(POINT p);
    void mouse_move(POINT p);
    void mouse_up(POINT p);
    void double_click(POINT p);
    void end_mouse();
    int position_at(int x) const;
    void paint(HDC dc) override;
    void paint_item(HDC dc, int index, RECT r);
};

// A font height of 13 and images 24 high give max(20, 28) = 28. A hidden header has no height, so
// layout then leaves the whole rectangle to the parent.
int header_control::height() const {
    if (style() & HDS_HIDDEN) return 0;
    int image_height = 0, image_width = 0;
    if (images_) ImageList_GetIconSize(images_, &image_width, &image_height);
    return std::max(font_height() + 7, image_height + 4);
}

// With widths 50, 80, 30 and order {2, 0, 1}, item 0 comes after item 2 and spans 30 to 80. An
// index that is not in the order gives an empty rectangle.
RECT header_control::item_rect(int index) const {
    RECT c = client();
    int x = 0;
    for (int position = 0; position < items_.count(); ++position) {
        int i = items_.order[static_cast<size_t>(position)];
        int w = items_.items[static_cast<size_t>(i)].width;
        if (i == index) return RECT{x, 0, x + w, c.bottom};
        x += w;
    }
    return RECT{0, 0, 0, 0};
}

UINT header_control::hit(POINT p, int* item) const {
    RECT c = client();
    *item = -1;
    if (p.y < 0) return HHT_ABOVE;
    if (p.y >= c.bottom) return HHT_BELOW;
    if (p.x < 0) return HHT_TOLEFT;
    // Dividers first, from the right, so that a zero-width item's divider is the one found open.
    for (int position = items_.count() - 1; position >= 0; --position) {
        int i = items_.order[static_cast<size_t>(position)];
        RECT r = item_rect(i);
        // An edge at 100 answers from 97 to 103, so a divider also covers the first pixels of the
        // item to its right.
        if (std::abs(p.x - r.right) <= divider_reach) {
            *item = i;
            return r.right == r.left ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
        }
    }
    for (int i = 0; i < items_.count(); ++i) {
        RECT r = item_rect(i);
        // The left edge is inside and the right edge outside, so a point on a shared edge belongs
        // to one item.
        if (p.x >= r.left && p.x < r.right) {
            *item = i;
            return HHT_ONHEADER;
        }
    }
    return HHT_NOWHERE;
}

// pitem points at the caller's own structure, so what the parent writes there can be read back
// after the call. Where the caller asks for leave, a nonzero answer is a refusal.
LRESULT header_control::notify_header(UINT code, int item, HDITEMA* pitem, int button) {
    NMHEADERA nm{};
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = pitem;
    return send_notify(hwnd, code, nm.hdr);
}

// The fields the mask names, taken into the item.
void take_fields(header_item& item, const HDITEMA& given) {
    if (given.mask & HDI_WIDTH) item.width = std::max(0, given.cxy);
    // LPSTR_TEXTCALLBACKA is a marker value and not the address of a string, so it must not be
    // copied from.
    if ((given.mask & HDI_TEXT) && given.pszText && given.pszText != LPSTR_TEXTCALLBACKA) item.text = given.pszText;
    if (given.mask & HDI_FORMAT) item.format = given.fmt;
    if (given.mask & HDI_LPARAM) item.param = given.lParam;
    if (given.mask & HDI_BITMAP) item.bitmap = given.hbm;
    if (given.mask & HDI_IMAGE) item.image = given.iImage;
}

LRESULT header_control::insert(int index, const HDITEMA& given) {
    header_item item;
    take_fields(item, given);
    // take_fields leaves the order out, so it is passed here. The index returned is the clamped
    // one and can differ from the one asked for.
    int at = items_.insert(index, item, (given.mask & HDI_ORDER) ? given.iOrder : -1);
    redraw();
    return at;
}

bool header_control::get(int index, HDITEMA& out) const {
    if (!items_.valid(index)) return false;
    const header_item& item = items_.items[static_cast<size_t>(index)];
    if (out.mask & HDI_WIDTH) out.cxy = item.width;
    // Without a buffer the text is passed over, and the call still succeeds with the other fields.
    if ((out.mask & HDI_TEXT) && out.pszText && out.cchTextMax > 0)
        copy_ansi_text(item.text, out.pszText, static_cast<size_t>(out.cchTextMax));
    if (out.mask & HDI_FORMAT) out.fmt = item.format;
    if (out.mask & HDI_LPARAM) out.lParam = item.param;
    if (out.mask & HDI_BITMAP) out.hbm = item.bitmap;
    if (out.mask & HDI_IMAGE) out.iImage = item.image;
    if (out.mask & HDI_ORDER) out.iOrder = items_.position_of(index);
    return true;
}

// A change the parent may refuse: item changing first, item changed after.
bool header_control::set(int index, const HDITEMA& given) {
    if (!items_.valid(index)) return false;
    // The parent gets a copy, so the values applied below are the caller's, whatever is written
    // into it.
    HDITEMA asked = given;
    if (notify_header(HDN_ITEMCHANGINGA, index, &asked)) return false;
    take_fields(items_.items[static_cast<size_t>(index)], given);
    if (given.mask & HDI_ORDER) items_.move_to(index, given.iOrder);
    HDITEMA done = given;
    notify_header(HDN_ITEMCHANGEDA, index, &done);
    redraw();
    return true;
}

// For a rectangle from 0, 0 to 300, 200 and a height of 20, the header goes to 0, 0 with size 300
// by 20, and the rectangle then starts at 20. The position is filled in first because it needs the
// old top.
void header_control::layout(HDLAYOUT& l) const {
    if (!l.prc) return;
    int h = height();
    if (l.pwpos) {
        *l.pwpos = WINDOWPOS{};
        l.pwpos->hwnd = hwnd;
        l.pwpos->x = l.prc->left;
        l.pwpos->y = l.prc->top;
        l.pwpos->cx = l.prc->right - l.prc->left;
        l.pwpos->cy = h;
    }
    l.prc->top += h;
}

// A point left of the header gives position 0 and one past the last item gives the last position;
// an empty header gives 0.
int header_control::position_at(int x) const {
    for (int position = 0; position < items_.count(); ++position) {
        RECT r = item_rect(items_.order[static_cast<size_t>(position)]);
        if (x < r.right) return position;
    }
    return std::max(0, items_.count() - 1);
}

void header_control::mouse_down(POINT p) {
    int item = -1;
    UINT where = hit(p, &item);
    down_ = p;
    active_ = item;
    if (where & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        HDITEMA current;
        current.mask = HDI_WIDTH;
        current.cxy = items_.items[static_cast<size_t>(item)].width;
        // A refusal returns before the mode is set and the capture taken, so no tracking begins.
        if (notify_header(HDN_BEGINTRACKA, item, &current)) return;
        mode_ = mouse_mode::tracking;
        // The parent may have changed the width it was shown, and tracking starts from what it
        // left there.
        track_start_width_ = track_width_ = current.cxy;
        SetCapture(hwnd);
    } else if ((where & HHT_ONHEADER) && (style() & (HDS_BUTTONS | HDS_DRAGDROP))) {
        mode_ = mouse_mode::pressed;
        SetCapture(hwnd);
        redraw();
    }
}

void header_control::mouse_move(POINT p) {
    if (mode_ == mouse_mode::tracking) {
        HDITEMA tracked;
        tracked.mask = HDI_WIDTH;
        // Measured from the press and not from the last move: with width 80 pressed at x = 200,
        // moving to 90 gives 0 instead of -30, and coming back to 150 gives 30.
        tracked.cxy = std::max(0, track_start_width_ + static_cast<int>(p.x - down_.x));
        // A nonzero answer stops tracking with the item at its old width, because only the release
        // stores a new one.
        if (notify_header(HDN_TRACKA, active_, &tracked)) {
            end_mouse();
            return;
        }
        track_width_ = tracked.cxy;
    } else if (mode_ == mouse_mode::pressed && (style() & HDS_DRAGDROP) &&
               std::abs(p.x - down_.x) > GetSystemMetrics(SM_CXDRAG)) {
        // Either answer leaves the pressed mode, so the parent is asked once per press and the
        // release is no longer a click.
        mode_ = notify_header(HDN_BEGINDRAG, active_) ? mouse_mode::refused : mouse_mode::dragging;
        redraw();
    }
}

void header_control::mouse_up(POINT p) {
    // Read before end_mouse, which sets the mode back to idle.
    mouse_mode was = mode_;
    int item = active_;
    end_mouse();
    if (was == mouse_mode::tracking) {
        HDITEMA tracked;
        tracked.mask = HDI_WIDTH;
        tracked.cxy = track_width_;
        // The answer is not looked at, but a width the parent writes into tracked is the one
        // passed to set, whose own notification can still refuse it.
        notify_header(HDN_ENDTRACKA, item, &tracked);
        set(item, tracked);
    } else if (was == mouse_mode::pressed) {
        int under = -1;
        // The button has to come up over the same item and off the dividers for the press to count
        // as a click.
        if ((hit(p, &under) & HHT_ONHEADER) && under == item && (style() & HDS_BUTTONS)) notify_header(HDN_ITEMCLICKA, item);
    } else if (was == mouse_mode::dragging) {
        HDITEMA dropped;
        dropped.mask = HDI_ORDER;
        // The position is found with the dragged item still in its place. With three items 50
        // wide, item 0 dropped at x = 120 gives 2, and move_to then puts it last.
        dropped.iOrder = position_at(p.x);
        if (!notify_header(HDN_ENDDRAG, item, &dropped)) {
            items_.move_to(item, dropped.iOrder);
            redraw();
        }
    }
}

void header_control::double_click(POINT p) {
    int item = -1;
    UINT where = hit(p, &item);
    if (where & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
        notify_header(HDN_DIVIDERDBLCLICKA, item);
    else if (where & HHT_ONHEADER)
        notify_header(HDN_ITEMDBLCLICKA, item);
}

void header_control::end_mouse() {
    // The capture is given up only if this window still holds it, so that of another window is
    // left alone.
    if (mode_ != mouse_mode::idle && GetCapture() == hwnd) ReleaseCapture();
    mode_ = mouse_mode::idle;
    redraw();
}

void header_control::paint_item(HDC dc, int index, RECT r) {
    const header_item& item = items_.items[static_cast<size_t>(index)];
    bool pushed = index == active_ && (mode_ == mouse_mode::pressed || mode_ == mouse_mode::dragging);
    if (item.format & HDF_OWNERDRAW) {
        send_draw_item(hwnd, dc, ODT_HEADER, static_cast<UINT>(index), ODA_DRAWENTIRE, pushed ? ODS_SELECTED : 0, r,
                       static_cast<ULONG_PTR>(item.param));
        return;
    }
    if (pushed)
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    else
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    RECT inner{r.left + content_inset, r.top + 1, r.right - content_inset, r.bottom - 1};
    if (pushed) OffsetRect(&inner, 1, 1);
    if ((item.format & HDF_IMAGE) && images_ && item.image >= 0) {
        int w = 0, h = 0;
        ImageList_GetIconSize(images_, &w, &h);
        if (inner.right - inner.left >= w) {
            ImageList_Draw(images_, item.image, dc, inner.left, (inner.top + inner.bottom - h) / 2, ILD_TRANSPARENT);
            // In an item from 0 to 100 the contents start at 6, and an image 16 wide moves the
            // start of what follows to 28. An image that does not fit is left out and takes no
            // room.
            inner.left += w + content_inset;
        }
    }
    if ((item.format & HDF_BITMAP) && item.bitmap) {
        BITMAP bm{};
        GetObject(item.bitmap, sizeof bm, &bm);
        if (inner.right - inner.left >= bm.bmWidth) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, item.bitmap);
            bool on_right = item.format & HDF_BITMAP_ON_RIGHT;
            int x = on_right ? inner.right - bm.bmWidth : inner.left;
            BitBlt(dc, x, (inner.top + inner.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
            // The old object goes back before the DC is deleted, so the item's bitmap is free to
            // be selected again at the next paint.
            SelectObject(source, old);
            DeleteDC(source);
            if (on_right) inner.right -= bm.bmWidth + content_inset;
            else inner.left += bm.bmWidth + content_inset;
        }
    }
    // An item whose format has none of the content flags still shows its text.
    if ((item.format & HDF_STRING) || !(item.format & (HDF_BITMAP | HDF_IMAGE | HDF_OWNERDRAW))) {
        UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_CENTER  ? DT_CENTER
                     : (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                                    : DT_LEFT;
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        draw_item_text(dc, item.text, inner, align);
    }
}

void header_control::paint(HDC dc) {
    RECT c = client();
    FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    int right = 0;
    for (int position = 0; position < items_.count(); ++position) {
        int i = items_.order[static_cast<size_t>(position)];
        RECT r = item_rect(i);
        right = r.right;
        if (r.right > r.left) paint_item(dc, i, r);
    }
    // The last right edge is the sum of the widths, so what remains of the strip is drawn as one
    // blank raised part; with no items that is the whole strip.
    if (right < c.right) {
        RECT rest{right, 0, c.right, c.bottom};
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
    }
    SelectObject(dc, old_font);
}

LRESULT header_control::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    auto index = static_cast<int>(wparam);
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case HDM_GETITEMCOUNT: return items_.count();
    case HDM_INSERTITEMA: return lparam ? insert(index, *reinterpret_cast<const HDITEMA*>(lparam)) : -1;
    case HDM_DELETEITEM:
        if (!items_.valid(index)) return FALSE;
        items_.remove(index);
        redraw();
        return TRUE;
    case HDM_GETITEMA: return lparam && get(index, *reinterpret_cast<HDITEMA*>(lparam));
    case HDM_SETITEMA: return lparam && set(index, *reinterpret_cast<const HDITEMA*>(lparam));
    case HDM_LAYOUT:
        if (lparam) layout(*reinterpret_cast<HDLAYOUT*>(lparam));
        return TRUE;
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lparam);
        if (!info) return -1;
        info->flags = hit(info->pt, &info->iItem);
        return info->iItem;
    }
    case HDM_GETITEMRECT:
        if (!items_.valid(index) || !lparam) return FALSE;
        *reinterpret_cast<RECT*>(lparam) = item_rect(index);
        return TRUE;
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lparam);
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case HDM_ORDERTOINDEX:
        // A position out of range comes back unchanged, so a caller cannot tell it from a real
        // index by the result.
        return index >= 0 && index < items_.count() ? items_.order[static_cast<size_t>(index)] : index;
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lparam);
        // wparam is the room in the caller's array; one that is too small gets nothing instead of
        // a part of the order.
        if (!out || index < items_.count()) return FALSE;
        std::copy(items_.order.begin(), items_.order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const auto* given = reinterpret_cast<const int*>(lparam);
        // The count is compared before the array is read, so no more than the stated number of
        // entries is touched.
        if (!given || index != items_.count() || !items_.set_order(std::vector<int>(given, given + index))) return FALSE;
        redraw();
        return TRUE;
    }
    case WM_LBUTTONDOWN: mouse_down(p); return 0;
    case WM_MOUSEMOVE: mouse_move(p); return 0;
    case WM_LBUTTONUP: mouse_up(p); return 0;
    case WM_LBUTTONDBLCLK: double_click(p); return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window drops the gesture without a word to the parent, and
        // a width being tracked is not stored. The test against hwnd keeps the control's own
        // SetCapture from cancelling the gesture.
        if (mode_ != mouse_mode::idle && reinterpret_cast<HWND>(lparam) != hwnd) {
            mode_ = mouse_mode::idle;
            redraw();
        }
        return 0;
    case WM_RBUTTONUP: {
        NMHDR nm{};
        send_notify(hwnd, NM_RCLICK, nm);
        return 0;
    }
    default: return control_base::handle(message, wparam, lparam);
    }
}

// The comma expression makes the class registration run as part of static initialization; the
// value itself is not needed.
[[maybe_unused]] const bool registered = (register_control_class<header_control>(WC_HEADER), true);

}  // namespace

const header_items* header_items_of(HWND header) {
    // The class is checked first because control_of is told to treat the window's control as a
    // header_control.
    if (!is_window_of_class(header, WC_HEADER)) return nullptr;
    auto* h = control_of<header_control>(header);
    return h ? &h->items() : nullptr;
}

}  // namespace zln::win::detail
