// The list view's items and the state changes that selection, focus and checking make.
#include "platform/win/common_controls/list_view_items.h"

#include <algorithm>

#include "platform/win/controls/list_items.h"

namespace zln::win::detail {

// Returns a reference, so a missing text needs a string that outlives the call: the shared empty
// one. A reference to a real text holds only until the texts change.
const std::string& list_view_item::text(int sub_item) const {
    static const std::string none;
    return sub_item >= 0 && sub_item < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(sub_item)] : none;
}

// Grows the list of texts as needed, leaving empty ones between: setting sub-item 3 on an item
// with one text makes four. Only the first column's text has a cached width to forget.
void list_view_item::set_text(int sub_item, std::string text) {
    if (sub_item < 0) return;
    if (static_cast<int>(texts.size()) <= sub_item) texts.resize(static_cast<size_t>(sub_item) + 1);
    texts[static_cast<size_t>(sub_item)] = std::move(text);
    if (sub_item == 0) label_width = -1;
}

// Sub-item 0 uses the item's own image; -1 stands for no image elsewhere.
int list_view_item::sub_image(int sub_item) const {
    if (sub_item == 0) return image;
    return sub_item > 0 && sub_item < static_cast<int>(sub_images.size()) ? sub_images[static_cast<size_t>(sub_item)] : -1;
}

int list_view_items::insert(long long index, list_view_item item) {
    // Clamped while still 64 bits wide, so a huge index cannot wrap when narrowed: with 3 items,
    // 99 gives 3 and -5 gives 0.
    int at = static_cast<int>(std::clamp<long long>(index, 0, count()));
    items.insert(items.begin() + at, std::move(item));
    return at;
}

// Later items move down by one; indexes held outside, such as a selection anchor, are not adjusted
// here.
void list_view_items::remove(int index) {
    if (valid(index)) items.erase(items.begin() + index);
}

int list_view_items::next(int start, UINT flags) const {
    UINT wanted = static_cast<UINT>(flags) & (LVNI_SELECTED | LVNI_FOCUSED);
    // The search flags are translated to state bits. With neither flag the mask is 0, which every
    // item meets, so the call simply steps to the next item.
    UINT as_state = ((wanted & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((wanted & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
    for (int i = std::max(start + 1, 0); i < count(); ++i)
        if ((items[static_cast<size_t>(i)].state & as_state) == as_state) return i;
    return -1;
}

int list_view_items::selected_count() const {
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const list_view_item& i) { return i.state & LVIS_SELECTED; }));
}

int list_view_items::find(int start, const LVFINDINFOA& info) const {
    int n = count();
    if (n == 0) return -1;
    std::string wanted = info.psz ? info.psz : "";
    auto matches = [&](const list_view_item& item) {
        // A param search ignores the text flags. With no kind of search asked for, nothing
        // matches.
        if (info.flags & LVFI_PARAM) return item.param == info.lParam;
        if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING))) return false;
        const std::string& t = item.text(0);
        if (info.flags & (LVFI_PARTIAL | LVFI_SUBSTRING))
            return t.size() >= wanted.size() && compare_without_case(t.substr(0, wanted.size()), wanted) == 0;
        return compare_without_case(t, wanted) == 0;
    };
    int first = std::max(start + 1, 0);
    for (int i = first; i < n; ++i)
        if (matches(items[static_cast<size_t>(i)])) return i;
    // The wrapped part ends with the start item itself: from 3 in a list of 5 the order is 4, 0,
    // 1, 2, 3. The limit of n covers a start beyond the end.
    if (info.flags & LVFI_WRAP)
        for (int i = 0; i < std::min(first, n); ++i)
            if (matches(items[static_cast<size_t>(i)])) return i;
    return -1;
}

// The items move whole, so selection, focus and checks travel with them, and items that compare
// equal keep their order. The comparison sees params, not indexes.
void list_view_items::sort(PFNLVCOMPARE compare, LPARAM context) {
    if (!compare) return;
    std::stable_sort(items.begin(), items.end(), [&](const list_view_item& a, const list_view_item& b) {
        return compare(a.param, b.param, context) < 0;
    });
}

std::vector<state_change> list_view_items::changes_for(int index, UINT state, UINT mask) const {
    std::vector<state_change> out;
    for (int i = 0; i < count(); ++i) {
        if (index >= 0 && i != index) continue;
        UINT old_state = items[static_cast<size_t>(i)].state;
        // Bits outside the mask are kept: clearing selection (state 0, mask 0x2) on 0x1002 gives
        // 0x1000, with the check image intact. An index past the end yields no changes.
        UINT new_state = (old_state & ~mask) | (state & mask);
        if (new_state != old_state) out.push_back({i, old_state, new_state});
    }
    return out;
}

// Builds every item's wanted state first, then lists the differences. With 5 selected and the
// anchor at 1, a shift click on 3 selects 1 to 3 and clears 5, giving changes for 1, 2, 5 and then
// 3.
std::vector<state_change> list_view_items::changes_for_click(int index, bool control, bool shift, bool single,
                                                              int anchor) const {
    if (single) control = shift = false;
    std::vector<UINT> wanted(items.size());
    for (int i = 0; i < count(); ++i) {
        UINT s = items[static_cast<size_t>(i)].state;
        if (valid(index)) s &= ~LVIS_FOCUSED;
        // Control keeps the existing selection, so control with shift adds the range to it instead
        // of replacing it.
        if (!control) s &= ~LVIS_SELECTED;
        wanted[static_cast<size_t>(i)] = s;
    }
    if (valid(index)) {
        auto& w = wanted[static_cast<size_t>(index)];
        if (shift && valid(anchor)) {
            for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i) wanted[static_cast<size_t>(i)] |= LVIS_SELECTED;
        } else if (control) {
            // The toggle goes by the item's present state. Shift without a valid anchor also comes
            // here if control is down, or else acts as a plain click.
            w = (w & ~LVIS_SELECTED) | (~items[static_cast<size_t>(index)].state & LVIS_SELECTED);
        } else {
            w |= LVIS_SELECTED;
        }
        w |= LVIS_FOCUSED;
    }
    std::vector<state_change> out;
    for (int i = 0; i < count(); ++i) {
        UINT old_state = items[static_cast<size_t>(i)].state;
        if (i != index && wanted[static_cast<size_t>(i)] != old_state) out.push_back({i, old_state, wanted[static_cast<size_t>(i)]});
    }
    if (valid(index) && wanted[static_cast<size_t>(index)] != state(index))
        out.push_back({index, state(index), wanted[static_cast<size_t>(index)]});
    return out;
}

std::vector<state_change> list_view_items::changes_for_focus(int index) const {
    std::vector<state_change> out;
    int old = focused();
    if (old == index || !valid(index)) return out;
    // The old focus is dropped before the new one is given, so applying the entries in order never
    // leaves both focused.
    if (old >= 0) out.push_back({old, state(old), state(old) & ~LVIS_FOCUSED});
    out.push_back({index, state(index), state(index) | LVIS_FOCUSED});
    return out;
}

// Reads the image index from bits 12 to 15: 0x2000 is image 2, so checked. Images above 2 count as
// no check, which keeps toggle_check from replacing them.
int check_of_state(UINT state) {
    switch ((state & LVIS_STATEIMAGEMASK) >> 12) {
    case 1: return 0;
    case 2: return 1;
    default: return -1;
    }
}

}  // namespace zln::win::detail
