// The list view's messages: items, sub-items and their states, columns (kept in its header), image
// lists, extended styles and colours; the notifications of changes, and its header's notifications
// passed on to its own parent unchanged.
#include <algorithm>
#include <cstring>

#include "platform/win/controls/list_items.h"
#include "platform/win/common_controls/list_view.h"

namespace zln::win::detail {

// Handles the list view's messages and keeps its items, columns and settings. Each message goes to
// handle_items first; handle deals with window, input and scrolling messages when that one leaves
// it unhandled. Selection and focus changes are worked out by set_state as a list and applied by
// apply_change, which asks the parent before each and tells it after. Columns are kept in two
// places that must stay in step: the header child has their text, width, format and order,
// columns_ their sub-items. WM_CREATE makes the header; without it the column calls fail.
list_view::list_view(HWND hwnd, const CREATESTRUCT&)
    : control_base(hwnd),
      background_(GetSysColor(COLOR_WINDOW)),
      text_colour_(GetSysColor(COLOR_WINDOWTEXT)),
      text_background_(CLR_DEFAULT) {}

list_view::~list_view() {
    // Image lists handed in through set_image_list are not destroyed here, only the check-box
    // images the list made for itself.
    if (own_check_images_) ImageList_Destroy(own_check_images_);
}

int list_view::column_count() const { return header_ ? static_cast<int>(SendMessage(header_, HDM_GETITEMCOUNT, 0, 0)) : 0; }

int list_view::sub_item_of_column(int column) const {
    // A column without an entry in columns_ stands for the sub-item of its own number: column 3
    // with two entries answers 3.
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(column)].sub_item : column;
}

std::string list_view::display_text(int item, int sub_item) const {
    if (!items_.valid(item)) return {};
    const list_view_item& it = items_.items[static_cast<size_t>(item)];
    // Only an item's own text can be a callback; sub-item texts are returned as stored.
    if (sub_item != 0 || !it.text_callback) return it.text(sub_item);
    char buffer[1024] = "";
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    info.item.lParam = it.param;
    send_notify(hwnd, LVN_GETDISPINFOA, info.hdr);
    // The parent may fill the buffer or point pszText at a text of its own; either way at most
    // 1023 characters are taken.
    return text_from_buffer(info.item.pszText, info.item.pszText == buffer ? static_cast<int>(sizeof buffer) : 1024);
}

int list_view::display_image(int item) const {
    if (!items_.valid(item)) return I_IMAGENONE;
    const list_view_item& it = items_.items[static_cast<size_t>(item)];
    if (it.image != I_IMAGECALLBACK) return it.image;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = item;
    // Set before asking, so that a parent which leaves the field alone gives the item no image.
    info.item.iImage = I_IMAGENONE;
    info.item.lParam = it.param;
    send_notify(hwnd, LVN_GETDISPINFOA, info.hdr);
    return info.item.iImage;
}

LRESULT list_view::notify_list(UINT code, int item, int sub_item, UINT new_state, UINT old_state, UINT changed,
                               POINT at) const {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = sub_item;
    nm.uNewState = new_state;
    nm.uOldState = old_state;
    nm.uChanged = changed;
    nm.ptAction = at;
    // Notices about no single item, such as LVN_DELETEALLITEMS with item -1, carry 0 here.
    nm.lParam = items_.valid(item) ? items_.items[static_cast<size_t>(item)].param : 0;
    return send_notify(hwnd, code, nm.hdr);
}

// One item's change, announced (the parent may refuse it) and applied. The parent may change the list
// meanwhile: a change whose item no longer has the state it was worked out from is dropped.
bool list_view::apply_change(const state_change& c) {
    if (!items_.valid(c.item) || items_.state(c.item) != c.old_state) return false;
    if (notify_list(LVN_ITEMCHANGING, c.item, 0, c.new_state, c.old_state, LVIF_STATE)) return false;
    // The parent had control during the notice and may have deleted items, so the index is checked
    // again before the state is written.
    if (!items_.valid(c.item)) return false;
    items_.items[static_cast<size_t>(c.item)].state = c.new_state;
    redraw();
    // Sent after the state is stored, so a parent that queries the item from its handler reads the
    // new state.
    notify_list(LVN_ITEMCHANGED, c.item, 0, c.new_state, c.old_state, LVIF_STATE);
    return true;
}

void list_view::apply_changes(const std::vector<state_change>& changes) {
    // A refused or outdated change is passed over and the rest still go ahead.
    for (const auto& c : changes) apply_change(c);
}

// One item (or all, index -1); the focus is one item's alone, and single selection one item's.
bool list_view::set_state(int index, UINT state, UINT mask) {
    if (index != -1 && !items_.valid(index)) return false;
    std::vector<state_change> changes;
    if (index >= 0) {
        // Only bits being switched on take anything from other items; clearing a bit leaves them
        // as they are.
        UINT taking = state & mask;
        for (int i = 0; i < items_.count(); ++i) {
            if (i == index) continue;
            UINT old = items_.state(i), lost = old;
            if (taking & LVIS_FOCUSED) lost &= ~LVIS_FOCUSED;
            if ((taking & LVIS_SELECTED) && is_single()) lost &= ~LVIS_SELECTED;
            // Moving the focus from item 2 to item 5 records the loss on 2 here, ahead of the gain
            // on 5 added below, so the parent hears of the loss first.
            if (lost != old) changes.push_back({i, old, lost});
        }
    }
    // The whole list is worked out before the first notice goes out, which is why apply_change
    // compares each item's state with old_state.
    auto own = items_.changes_for(index, state, mask);
    changes.insert(changes.end(), own.begin(), own.end());
    apply_changes(changes);
    return true;
}

LRESULT list_view::insert_item(const LVITEMA& given) {
    // An insert makes a whole item; its sub-items are filled in afterwards through set_item.
    if (given.iSubItem != 0) return -1;
    list_view_item item;
    if (given.mask & LVIF_TEXT) {
        if (given.pszText == LPSTR_TEXTCALLBACKA)
            item.text_callback = true;
        else
            item.set_text(0, given.pszText ? given.pszText : "");
    }
    if (given.mask & LVIF_IMAGE) item.image = given.iImage;
    if (given.mask & LVIF_PARAM) item.param = given.lParam;
    if (given.mask & LVIF_INDENT) item.indent = given.iIndent;
    // State bits outside stateMask are dropped, even when they are set in state.
    if (given.mask & LVIF_STATE) item.state = given.state & given.stateMask;
    // State image 1 is the empty box, stored as 1 << 12 = 0x1000. An item that brings a state
    // image of its own keeps it.
    if (has(LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    long long at = given.iItem;
    const bool sorted = style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    // Descending wins when both sort styles are set.
    const int order = !sorted ? 0 : (style() & LVS_SORTDESCENDING) ? -1 : 1;
    // In a sorted list the caller's index is ignored. The search must come before text_order_ is
    // updated, because it relies on the order of the items already there.
    if (sorted) at = sorted_position(item, order < 0);
    // An empty list is in every order; a sorted insert keeps the list's, any other insert loses it.
    text_order_ = items_.count() == 0 || text_order_ == order ? order : 0;
    // Selection and focus are held back and given through set_state after the insert, so that
    // other items lose them where needed and the parent gets its change notices. The state image
    // goes in directly.
    UINT wanted = item.state;
    item.state &= ~(LVIS_SELECTED | LVIS_FOCUSED);
    int index = items_.insert(at, std::move(item));
    // The selection mark stays on its item: with the mark at 3, an insert at 1 moves it to 4. A
    // mark of -1 is below every index and stays.
    if (anchor_ >= index) ++anchor_;
    // The item is already in place, so the parent can query it by this index.
    notify_list(LVN_INSERTITEM, index);
    if (wanted & (LVIS_SELECTED | LVIS_FOCUSED)) set_state(index, wanted, LVIS_SELECTED | LVIS_FOCUSED);
    items_changed();
    redraw();
    return index;
}

// After the last item whose text sorts before or with the new one's (ASCII, without case): the items
// are walked from the top unless their texts are known to be in the list's order, when the place is
// found by halving.
long long list_view::sorted_position(const list_view_item& item, bool descending) const {
    auto goes_after = [&](const list_view_item& other) {
        // Equal texts do not count as after. With "apple", "Pear", "plum" in ascending order, a
        // new "pear" passes "Pear" and stops at "plum", so it goes in at 2.
        int c = compare_without_case(other.text(0), item.text(0));
        return descending ? c < 0 : c > 0;
    };
    const auto& all = items_.items;
    // Halving needs every item that stays before the new one to stand ahead of every item that
    // goes after it, which holds only while the texts are known to be in this same direction.
    if (text_order_ == (descending ? -1 : 1)) {
        auto at = std::partition_point(all.begin(), all.end(), [&](const list_view_item& other) { return !goes_after(other); });
        return at - all.begin();
    }
    // In a list of unknown order this stops at the first item that sorts after the new one, or at
    // the end when there is none.
    auto at = std::find_if(all.begin(), all.end(), goes_after);
    return at - all.begin();
}

void list_view::items_changed() {
    // Forces the widest text to be measured again when it is next needed.
    widest_label_ = -1;
    if (items_.count() == 0) text_order_ = 0;
    if (redraw_off_) {
        // Remembered for set_redraw, so a long run of inserts costs one layout instead of one
        // each.
        layout_pending_ = true;
        return;
    }
    update_scroll_bars();
}

// WM_SETREDRAW: off, the list takes items without laying itself out; on again, it does so once and
// repaints.
void list_view::set_redraw(bool on) {
    redraw_off_ = !on;
    if (!on) return;
    // The scroll bars are settled before the repaint, and only if items changed while the redraw
    // was off.
    if (layout_pending_) {
        layout_pending_ = false;
        update_scroll_bars();
    }
    redraw();
}

bool list_view::delete_item(int index) {
    if (!items_.valid(index)) return false;
    // Sent while the item is still there, so the parent can read it and gets its lParam, for
    // example to free what that points to.
    notify_list(LVN_DELETEITEM, index);
    // The parent may have removed items while handling the notice.
    if (!items_.valid(index)) return false;
    items_.remove(index);
    anchor_ = list_items::after_removal(anchor_, index);
    // Keeps the first row inside the list: with top_ at 7 and 5 items left it becomes 4, and in an
    // emptied list 0.
    top_ = std::max(0, std::min(top_, items_.count() - 1));
    items_changed();
    redraw();
    return true;
}

void list_view::delete_all_items() {
    // A parent that answers TRUE to the first notice asks for no notice per item.
    bool each = !notify_list(LVN_DELETEALLITEMS, -1);
    // All items are still present during these notices, and the count is read afresh on each turn.
    if (each)
        for (int i = 0; i < items_.count(); ++i) notify_list(LVN_DELETEITEM, i);
    items_.items.clear();
    anchor_ = -1;
    top_ = scroll_x_ = scroll_y_ = 0;
    items_changed();
    redraw();
}

int list_view::copy_text(int item, int sub_item, char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    // Going through display_text means that a callback text is asked of the parent here too.
    return static_cast<int>(copy_ansi_text(display_text(item, sub_item), buffer, static_cast<size_t>(size)));
}

bool list_view::get_item(LVITEMA& out) const {
    if (!items_.valid(out.iItem)) return false;
    const list_view_item& item = items_.items[static_cast<size_t>(out.iItem)];
    if (out.mask & LVIF_TEXT) copy_text(out.iItem, out.iSubItem, out.pszText, out.cchTextMax);
    // The image is that of the requested sub-item, while the parameter, state and indent below
    // belong to the item as a whole.
    if (out.mask & LVIF_IMAGE) out.iImage = item.sub_image(out.iSubItem);
    if (out.mask & LVIF_PARAM) out.lParam = item.param;
    // Only the bits named in stateMask are reported; the others read as 0.
    if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
    if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
    return true;
}

bool list_view::set_item(const LVITEMA& given) {
    if (!items_.valid(given.iItem) || given.iSubItem < 0) return false;
    list_view_item& item = items_.items[static_cast<size_t>(given.iItem)];
    // For a sub-item only text and image are stored, without change notices; other mask bits are
    // ignored.
    if (given.iSubItem > 0) {
        if (given.mask & LVIF_TEXT) item.set_text(given.iSubItem, given.pszText ? given.pszText : "");
        if (given.mask & LVIF_IMAGE) {
            if (static_cast<int>(item.sub_images.size()) <= given.iSubItem)
                item.sub_images.resize(static_cast<size_t>(given.iSubItem) + 1, -1);
            item.sub_images[static_cast<size_t>(given.iSubItem)] = given.iImage;
        }
        redraw();
        return true;
    }
    UINT changed = given.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        // One notice covers all the changed fields. A refusal leaves every one of them alone, and
        // the state below as well.
        if (notify_list(LVN_ITEMCHANGING, given.iItem, 0, 0, 0, changed)) return false;
        list_view_item& it = items_.items[static_cast<size_t>(given.iItem)];
        if (given.mask & LVIF_TEXT) {
            it.text_callback = given.pszText == LPSTR_TEXTCALLBACKA;
            if (!it.text_callback) it.set_text(0, given.pszText ? given.pszText : "");
            it.label_width = -1;
            // A new text may break the sorted order, so the next sorted insert walks the items
            // instead of halving.
            text_order_ = 0;
            widest_label_ = -1;
        }
        if (given.mask & LVIF_IMAGE) it.image = given.iImage;
        if (given.mask & LVIF_PARAM) it.param = given.lParam;
        if (given.mask & LVIF_INDENT) it.indent = given.iIndent;
        notify_list(LVN_ITEMCHANGED, given.iItem, 0, 0, 0, changed);
        redraw();
    }
    // State goes through set_state for its own notices and single-item rules; its result does not
    // alter the answer here.
    if (given.mask & LVIF_STATE) set_state(given.iItem, given.state, given.stateMask);
    return true;
}

LRESULT list_view::insert_column(int index, const LVCOLUMNA& given) {
    if (!header_ || index < 0) return -1;
    HDITEMA h;
    h.mask = HDI_FORMAT | HDI_WIDTH;
    // The justify bits have the same values in the column and header flags, so they are copied as
    // they are.
    h.fmt = HDF_STRING | ((given.mask & LVCF_FMT) ? (given.fmt & LVCFMT_JUSTIFYMASK) : HDF_LEFT);
    // A column given no width starts at 0 and is not seen until it is widened.
    h.cxy = (given.mask & LVCF_WIDTH) ? given.cx : 0;
    if ((given.mask & LVCF_TEXT) && given.pszText) {
        h.mask |= HDI_TEXT;
        h.pszText = given.pszText;
    }
    if (given.mask & LVCF_IMAGE) {
        h.mask |= HDI_IMAGE;
        h.iImage = given.iImage;
        if (given.mask & LVCF_FMT && (given.fmt & LVCFMT_IMAGE)) h.fmt |= HDF_IMAGE;
    }
    if ((given.mask & LVCF_FMT) && (given.fmt & LVCFMT_BITMAP_ON_RIGHT)) h.fmt |= HDF_BITMAP_ON_RIGHT;
    if (given.mask & LVCF_ORDER) {
        h.mask |= HDI_ORDER;
        h.iOrder = given.iOrder;
    }
    auto at = static_cast<int>(SendMessage(header_, HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h)));
    // The header is asked first, so a refusal leaves columns_ untouched and the two in step.
    if (at < 0) return -1;
    column_info info;
    // Without LVCF_SUBITEM a column shows the sub-item of its own position: one inserted at 1
    // shows sub-item 1.
    info.sub_item = (given.mask & LVCF_SUBITEM) ? given.iSubItem : at;
    info.image = (given.mask & LVCF_IMAGE) ? given.iImage : -1;
    columns_.insert(columns_.begin() + std::min<long>(at, static_cast<long>(columns_.size())), info);
    sync_header();
    redraw();
    return at;
}

bool list_view::get_column(int index, LVCOLUMNA& out) const {
    // Covers a missing header too, since column_count is then 0.
    if (index < 0 || index >= column_count()) return false;
    HDITEMA h;
    // Text is requested only when the caller wants it; otherwise its pszText and cchTextMax need
    // not be filled in.
    h.mask = HDI_FORMAT | HDI_WIDTH | HDI_ORDER | HDI_IMAGE | ((out.mask & LVCF_TEXT) ? HDI_TEXT : 0);
    h.pszText = out.pszText;
    h.cchTextMax = out.cchTextMax;
    SendMessage(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
    if (out.mask & LVCF_FMT) {
        // The column format is rebuilt from the header's flags, so header-only ones such as
        // HDF_STRING are not passed on.
        out.fmt = h.fmt & HDF_JUSTIFYMASK;
        if (h.fmt & HDF_IMAGE) out.fmt |= LVCFMT_IMAGE;
        if (h.fmt & HDF_BITMAP_ON_RIGHT) out.fmt |= LVCFMT_BITMAP_ON_RIGHT;
    }
    if (out.mask & LVCF_WIDTH) out.cx = h.cxy;
    if (out.mask & LVCF_SUBITEM) out.iSubItem = sub_item_of_column(index);
    if (out.mask & LVCF_IMAGE) out.iImage = h.iImage;
    if (out.mask & LVCF_ORDER) out.iOrder = h.iOrder;
    return true;
}

bool list_view::set_column(int index, const LVCOLUMNA& given) {
    if (index < 0 || index >= column_count()) return false;
    HDITEMA current;
    current.mask = HDI_FORMAT;
    // The present format is read first because a new one replaces only the justify, image and
    // bitmap-side bits; others, such as HDF_STRING, have to survive.
    SendMessage(header_, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&current));
    HDITEMA h;
    if (given.mask & LVCF_FMT) {
        h.mask |= HDI_FORMAT;
        h.fmt = (current.fmt & ~(HDF_JUSTIFYMASK | HDF_IMAGE | HDF_BITMAP_ON_RIGHT)) | (given.fmt & LVCFMT_JUSTIFYMASK) |
                ((given.fmt & LVCFMT_IMAGE) ? HDF_IMAGE : 0) | ((given.fmt & LVCFMT_BITMAP_ON_RIGHT) ? HDF_BITMAP_ON_RIGHT : 0);
    }
    if (given.mask & LVCF_WIDTH) h.mask |= HDI_WIDTH, h.cxy = given.cx;
    if ((given.mask & LVCF_TEXT) && given.pszText) h.mask |= HDI_TEXT, h.pszText = given.pszText;
    if (given.mask & LVCF_IMAGE) h.mask |= HDI_IMAGE, h.iImage = given.iImage;
    if (given.mask & LVCF_ORDER) h.mask |= HDI_ORDER, h.iOrder = given.iOrder;
    // The header knows nothing of sub-items, so this is stored here and adds nothing to the mask
    // sent.
    if (given.mask & LVCF_SUBITEM) columns_[static_cast<size_t>(index)].sub_item = given.iSubItem;
    // With nothing for the header to change, as when only the sub-item was given, the call
    // succeeds without a message.
    bool done = !h.mask || SendMessage(header_, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
    redraw();
    return done;
}

int list_view::column_width(int column) const {
    // In the list view all columns share one width.
    if (view() == LVS_LIST) return list_cell_width();
    LVCOLUMNA c;
    c.mask = LVCF_WIDTH;
    return get_column(column, c) ? c.cx : 0;
}

bool list_view::set_column_width(int column, int width) {
    if (view() == LVS_LIST) {
        // The column number is ignored here. Negative widths, LVSCW_AUTOSIZE among them, become 0,
        // which brings back the width taken from the widest text.
        list_column_width_ = std::max(0, width);
        redraw();
        return true;
    }
    // Outside the report and list views only column 0 can be given a width.
    if (view() != LVS_REPORT && column != 0) return false;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        int sub = sub_item_of_column(column);
        int widest = 0;
        for (int i = 0; i < items_.count(); ++i)
            widest = std::max(widest, sub == 0 ? label_width(i) : string_width(display_text(i, sub)));
        // Sub-item 0 shares its cell with the small icon and the state image, so their widths are
        // added.
        if (sub == 0) widest += image_size(LVSIL_SMALL).cx + image_size(LVSIL_STATE).cx;
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            char text[260] = "";
            LVCOLUMNA c;
            c.mask = LVCF_TEXT;
            c.pszText = text;
            c.cchTextMax = sizeof text;
            get_column(column, c);
            // For a sub-item column whose widest text is 80 pixels and whose heading is 90, this
            // gives 96, and 108 with the margin below. Plain LVSCW_AUTOSIZE gives 92.
            widest = std::max(widest, string_width(text) + 6);
        }
        width = widest + 12;
    }
    LVCOLUMNA c;
    c.mask = LVCF_WIDTH;
    // Any other negative width ends as 0.
    c.cx = std::max(0, width);
    return set_column(column, c);
}

void list_view::set_extended_style(DWORD mask, DWORD value) {
    // A mask of 0 means that all the styles are replaced.
    if (mask == 0) mask = 0xFFFFFFFF;
    DWORD before = ex_style_;
    // Bits outside the mask are kept: 0x04 with mask and value 0x20 becomes 0x24.
    ex_style_ = (ex_style_ & ~mask) | (value & mask);
    bool checks = has(LVS_EX_CHECKBOXES);
    if (checks && !(before & LVS_EX_CHECKBOXES)) {
        if (!own_check_images_) own_check_images_ = make_check_box_images();
        // The list's own boxes fill only an empty slot; state images set by the owner stay in use.
        if (!images_[LVSIL_STATE]) images_[LVSIL_STATE] = own_check_images_;
        for (auto& item : items_.items)
            if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    } else if (!checks && (before & LVS_EX_CHECKBOXES) && images_[LVSIL_STATE] == own_check_images_) {
        // Undone only while the list's own boxes are in use. The images themselves are kept in
        // own_check_images_ for the next time and destroyed with the list.
        images_[LVSIL_STATE] = nullptr;
        for (auto& item : items_.items) item.state &= ~LVIS_STATEIMAGEMASK;
    }
    sync_header();
    redraw();
}

LRESULT list_view::set_image_list(int kind, HIMAGELIST list) {
    if (kind < 0 || kind > 2) return 0;
    HIMAGELIST old = images_[kind];
    images_[kind] = list;
    redraw();
    // The list's own check-box images are not handed out, since the destructor still destroys
    // them.
    return reinterpret_cast<LRESULT>(old == own_check_images_ ? nullptr : old);
}

// The header's notices reach the list's parent as they are, id 0 included; a click on a header item
// is then also the list's own column click.
LRESULT list_view::forward_header_notification(WPARAM wparam, NMHDR* nm) {
    HWND parent = GetParent(hwnd);
    // The parent is asked before the list acts, because its answer decides on the divider double
    // click below.
    LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, wparam, reinterpret_cast<LPARAM>(nm)) : 0;
    const auto* header_notice = reinterpret_cast<const NMHEADERA*>(nm);
    switch (nm->code) {
    // The column travels in iSubItem, with -1 as the item.
    case HDN_ITEMCLICKA: notify_list(LVN_COLUMNCLICK, -1, header_notice->iItem); break;
    case HDN_DIVIDERDBLCLICKA:
        // A nonzero answer from the parent keeps the column's width as it is.
        if (!answer) set_column_width(header_notice->iItem, LVSCW_AUTOSIZE);
        break;
    default: break;
    }
    redraw();
    return answer;
}

LRESULT list_view::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    bool handled = true;
    LRESULT result = handle_items(message, wparam, lparam, &handled);
    if (handled) return result;
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case WM_CREATE:
        header_ = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | HDS_HORZ, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
        if (style() & LVS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT measure{};
            measure.CtlType = ODT_LISTVIEW;
            measure.CtlID = static_cast<UINT>(id());
            // The usual row height is put in first, so a parent that does not answer leaves the
            // rows at that height.
            measure.itemHeight = static_cast<UINT>(row_height());
            if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            owner_row_height_ = static_cast<int>(measure.itemHeight);
        }
        sync_header();
        return 0;
    case WM_SETFONT:
        if (header_) SendMessage(header_, WM_SETFONT, wparam, lparam);
        // The stored widths were measured in the old font.
        forget_label_widths();
        sync_header();
        return 0;
    case WM_SETREDRAW: set_redraw(wparam != 0); return 0;
    case WM_STYLECHANGED:
        // The list keeps its own scroll bars: one its owner switched on or off takes its place at once.
        if (static_cast<int>(wparam) == GWL_STYLE && !adjusting_bars_ && lparam) {
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(lparam);
            // The exclusive or leaves the bits that differ, so this runs only when a scroll-bar
            // style was really switched.
            if ((change->styleOld ^ change->styleNew) & (WS_VSCROLL | WS_HSCROLL)) {
                own_vertical_bar_ = false;
                // Moves and sizes nothing: SWP_FRAMECHANGED makes the window work out its frame
                // again, so that the bar takes up or gives back its space.
                SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
        }
        // A changed style can mean another view, so the list is laid out again just as after a
        // resize.
        [[fallthrough]];
    case WM_SIZE:
        sync_header();
        update_scroll_bars();
        redraw();
        return 0;
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lparam);
        if (nm && header_ && nm->hwndFrom == header_) return forward_header_notification(wparam, nm);
        return 0;
    }
    case WM_DRAWITEM: {
        // The header's owner-drawn items are drawn by the list's parent.
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        HWND parent = GetParent(hwnd);
        if (draw && draw->CtlType == ODT_HEADER && parent) return SendMessage(parent, WM_DRAWITEM, wparam, lparam);
        return FALSE;
    }
    // Inside a dialog this brings the arrow keys and typed characters to the list instead of to
    // the dialog's own navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: mouse_down(p, wparam, false); return 0;
    case WM_RBUTTONDOWN: mouse_down(p, wparam, true); return 0;
    case WM_LBUTTONUP: mouse_up(p, wparam, false); return 0;
    case WM_RBUTTONUP: mouse_up(p, wparam, true); return 0;
    case WM_LBUTTONDBLCLK: double_click(p, wparam); return 0;
    case WM_MOUSEMOVE: mouse_move(p); return 0;
    case WM_MOUSEHOVER: hover(p); return 0;
    case WM_MOUSELEAVE:
        // Mouse tracking ends with this message, so the flag must drop before tracking can be
        // asked for again.
        tracking_mouse_ = false;
        hide_info_tip_window();
        return 0;
    case WM_DESTROY:
        // Only a tool-tip window the list made itself is destroyed, and only if it still exists.
        if (own_tool_tips_ && IsWindow(tool_tips_)) DestroyWindow(tool_tips_);
        tool_tips_ = nullptr;
        own_tool_tips_ = false;
        return control_base::handle(message, wparam, lparam);
    case WM_KEYDOWN: key_down(static_cast<int>(wparam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: focus_changed(hwnd, message); return 0;
    case WM_VSCROLL: {
        // At least one row, so that paging moves even when no whole row fits.
        int page = std::max(1, rows_per_page());
        // The report view scrolls by pixels in whole rows: a page of 10 rows of 17 pixels is 170.
        // Elsewhere the step is 1.
        int step = view() == LVS_REPORT ? row_height() : 1;
        switch (LOWORD(wparam)) {
        case SB_LINEUP: scroll(0, -step); break;
        case SB_LINEDOWN: scroll(0, step); break;
        case SB_PAGEUP: scroll(0, -page * step); break;
        case SB_PAGEDOWN: scroll(0, page * step); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position is a row number in the report view. Elsewhere it is an offset,
            // and scroll takes a difference: thumb 120 with scroll_y_ at 50 scrolls by 70.
            if (view() == LVS_REPORT) set_top(HIWORD(wparam));
            else scroll(0, HIWORD(wparam) - scroll_y_);
            break;
        default: break;
        }
        return 0;
    }
    case WM_HSCROLL:
        switch (LOWORD(wparam)) {
        case SB_LINELEFT: scroll(-8, 0); break;
        case SB_LINERIGHT: scroll(8, 0); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: scroll(HIWORD(wparam) - scroll_x_, 0); break;
        default: break;
        }
        return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// The list view's own messages.
LRESULT list_view::handle_items(UINT message, WPARAM wparam, LPARAM lparam, bool* handled) {
    // Going through the signed INT_PTR keeps -1, which stands for all items or no item in several
    // messages.
    auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
    // These are views of the same lparam; only the one that fits the message may be read.
    auto* item_arg = reinterpret_cast<LVITEMA*>(lparam);
    auto* column_arg = reinterpret_cast<LVCOLUMNA*>(lparam);
    auto* rect_arg = reinterpret_cast<RECT*>(lparam);
    switch (message) {
    case LVM_GETITEMCOUNT: return items_.count();
    case LVM_INSERTITEMA: return item_arg ? insert_item(*item_arg) : -1;
    case LVM_DELETEITEM: return delete_item(index);
    case LVM_DELETEALLITEMS: delete_all_items(); return TRUE;
    case LVM_GETITEMA: return item_arg && get_item(*item_arg);
    case LVM_SETITEMA: return item_arg && set_item(*item_arg);
    case LVM_GETITEMTEXTA:
        return item_arg && items_.valid(index) ? copy_text(index, item_arg->iSubItem, item_arg->pszText, item_arg->cchTextMax) : 0;
    case LVM_SETITEMTEXTA: {
        if (!item_arg) return FALSE;
        // Works on a copy, so the caller's mask and iItem stay as they were.
        LVITEMA t = *item_arg;
        t.mask = LVIF_TEXT;
        t.iItem = index;
        return set_item(t);
    }
    case LVM_GETITEMSTATE: return items_.state(index) & static_cast<UINT>(lparam);
    case LVM_SETITEMSTATE: return item_arg && set_state(index, item_arg->state, item_arg->stateMask);
    case LVM_GETNEXTITEM: return next_in_direction(index, lparam);
    case LVM_GETSELECTEDCOUNT: return items_.selected_count();
    case LVM_FINDITEMA: return lparam ? items_.find(index, *reinterpret_cast<const LVFINDINFOA*>(lparam)) : -1;
    case LVM_SORTITEMS:
        items_.sort(reinterpret_cast<PFNLVCOMPARE>(lparam), static_cast<LPARAM>(wparam));
        // The caller's comparison may order by anything, so nothing is known of the text order
        // afterwards.
        text_order_ = 0;
        redraw();
        return TRUE;
    case LVM_GETSELECTIONMARK: return anchor_;
    case LVM_SETSELECTIONMARK: {
        int old = anchor_;
        anchor_ = static_cast<int>(lparam);
        return old;
    }
    case LVM_INSERTCOLUMNA: return column_arg ? insert_column(index, *column_arg) : -1;
    case LVM_DELETECOLUMN:
        if (!header_ || !SendMessage(header_, HDM_DELETEITEM, wparam, 0)) return FALSE;
        // Reached once the header has dropped its item, which keeps the entries of columns_
        // matched to the header's.
        if (index < static_cast<int>(columns_.size())) columns_.erase(columns_.begin() + index);
        redraw();
        return TRUE;
    case LVM_GETCOLUMNA: return column_arg && get_column(index, *column_arg);
    case LVM_SETCOLUMNA: return column_arg && set_column(index, *column_arg);
    case LVM_GETCOLUMNWIDTH: return column_width(index);
    // The width is the signed low word, so 0xFFFF arrives as -1, LVSCW_AUTOSIZE.
    case LVM_SETCOLUMNWIDTH: return set_column_width(index, static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_SETCOLUMNORDERARRAY: return header_ ? SendMessage(header_, HDM_SETORDERARRAY, wparam, lparam) : FALSE;
    case LVM_GETCOLUMNORDERARRAY: return header_ ? SendMessage(header_, HDM_GETORDERARRAY, wparam, lparam) : FALSE;
    case LVM_GETIMAGELIST: return index >= 0 && index <= 2 ? reinterpret_cast<LRESULT>(images_[index]) : 0;
    case LVM_SETIMAGELIST: return set_image_list(index, reinterpret_cast<HIMAGELIST>(lparam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return ex_style_;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = ex_style_;
        set_extended_style(static_cast<DWORD>(wparam), static_cast<DWORD>(lparam));
        return old;
    }
    case LVM_GETBKCOLOR: return background_;
    case LVM_SETBKCOLOR: background_ = static_cast<COLORREF>(lparam), redraw(); return TRUE;
    case LVM_GETTEXTCOLOR: return text_colour_;
    case LVM_SETTEXTCOLOR: text_colour_ = static_cast<COLORREF>(lparam), redraw(); return TRUE;
    case LVM_GETTEXTBKCOLOR: return text_background_;
    case LVM_SETTEXTBKCOLOR: text_background_ = static_cast<COLORREF>(lparam), redraw(); return TRUE;
    case LVM_SETICONSPACING: {
        SIZE old = icon_spacing();
        auto cx = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        auto cy = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
        // A negative spacing is stored as 0, which means the system's: -1, -1 restores it in both
        // directions.
        spacing_ = SIZE{cx < 0 ? 0 : cx, cy < 0 ? 0 : cy};
        items_changed();
        redraw();
        return MAKELONG(unsigned(old.cx), unsigned(old.cy));
    }
    case LVM_GETITEMSPACING: {
        SIZE s = wparam ? SIZE{list_cell_width(), row_height()} : icon_spacing();
        return MAKELONG(unsigned(s.cx), unsigned(s.cy));
    }
    case LVM_SETHOVERTIME: {
        DWORD old = hover_time_;
        hover_time_ = static_cast<DWORD>(lparam);
        return old;
    }
    case LVM_GETHOVERTIME: return hover_time_;
    case LVM_GETSTRINGWIDTHA: return lparam ? string_width(reinterpret_cast<const char*>(lparam)) : 0;
    case LVM_GETITEMRECT:
        // On entry left holds the kind of rectangle wanted; it is read before the answer
        // overwrites it.
        if (!rect_arg || !items_.valid(index)) return FALSE;
        *rect_arg = item_rect(index, rect_arg->left);
        return TRUE;
    case LVM_GETSUBITEMRECT:
        // Here top brings in the sub-item and left the kind of rectangle.
        if (!rect_arg || !items_.valid(index)) return FALSE;
        *rect_arg = sub_item_rect(index, rect_arg->top, rect_arg->left);
        return TRUE;
    case LVM_GETITEMPOSITION: {
        if (!lparam || !items_.valid(index)) return FALSE;
        RECT r = item_rect(index, LVIR_BOUNDS);
        *reinterpret_cast<POINT*>(lparam) = POINT{r.left, r.top};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (!info) return -1;
        list_hit h = hit_test(info->pt, message == LVM_SUBITEMHITTEST);
        info->iItem = h.item;
        info->flags = h.flags;
        // The plain hit test leaves the caller's iSubItem untouched.
        if (message == LVM_SUBITEMHITTEST) info->iSubItem = h.sub_item;
        return h.item;
    }
    case LVM_GETVIEWRECT:
        if (!rect_arg) return FALSE;
        *rect_arg = view_rect();
        return TRUE;
    case LVM_GETORIGIN:
        if (!lparam) return FALSE;
        *reinterpret_cast<POINT*>(lparam) = POINT{scroll_x_, scroll_y_};
        return TRUE;
    case LVM_ENSUREVISIBLE: ensure_visible(index); return items_.valid(index);
    case LVM_SCROLL: scroll(static_cast<int>(wparam), static_cast<int>(lparam)); return TRUE;
    // Only these two views scroll by a first row; the icon views answer 0.
    case LVM_GETTOPINDEX: return view() == LVS_REPORT || view() == LVS_LIST ? top_ : 0;
    case LVM_GETCOUNTPERPAGE: return count_per_page();
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: redraw(); return TRUE;
    case LVM_SETTOOLTIPS: {
        // The tip is hidden while tool_tips_ still names the window that shows it.
        hide_info_tip_window();
        HWND old = tool_tips_;
        tool_tips_ = reinterpret_cast<HWND>(wparam);
        // The new window belongs to whoever set it, and the old one goes back to the caller;
        // WM_DESTROY then destroys neither.
        own_tool_tips_ = false;
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tool_tips_);
    // The one place that clears handled, which sends the message on to the switch in handle.
    default: *handled = false; return 0;
    }
}

// Registers the window class while the program's static objects are set up, before any list view
// can be created by its class name; the variable itself serves only to run the call.
[[maybe_unused]] const bool registered = (register_control_class<list_view>(WC_LISTVIEW), true);

}  // namespace zln::win::detail
