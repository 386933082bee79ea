#pragma once
// Inside the list view: its items (texts per column, image, param, indent, state with the state-image
// index in bits 12 to 15), the searches and walks over them, and the state changes that selection,
// focus and checking make, worked out before the control announces and applies them.
#include <string>
#include <vector>

#include "platform/win/common_controls/list_tree_api.h"

namespace zln::win::detail {

struct list_view_item {
    std::vector<std::string> texts;  // by sub-item; missing ones are empty
    bool text_callback = false;
    // The width of the item's own text in the list's font, measured once (-1: not yet); a new text or
    // font forgets it. Layouts ask it for every item.
    mutable int label_width = -1;
    int image = 0;
    LPARAM param = 0;
    int indent = 0;
    UINT state = 0;
    std::vector<int> sub_images;  // by sub-item, for sub-item images

    const std::string& text(int sub_item) const;
    void set_text(int sub_item, std::string text);
    int sub_image(int sub_item) const;
};

// One item's state before and after a change.
struct state_change {
    int item = -1;
    UINT old_state = 0;
    UINT new_state = 0;
};

class list_view_items {
public:
    std::vector<list_view_item> items;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(long long index) const { return index >= 0 && index < count(); }
    // At the index, clamped to the end; the index it got.
    int insert(long long index, list_view_item item);
    void remove(int index);
    UINT state(int index) const { return valid(index) ? items[static_cast<size_t>(index)].state : 0; }

    // LVNI_ALL, LVNI_SELECTED, LVNI_FOCUSED (combinable): the first item after start (-1: from the
    // top) with every asked state; -1 when none.
    int next(int start, UINT flags) const;
    int selected_count() const;
    int focused() const { return next(-1, LVNI_FOCUSED); }
    // By param, or by the item text (whole, or its beginning with LVFI_PARTIAL), without case,
    // searching after start and wrapping round with LVFI_WRAP.
    int find(int start, const LVFINDINFOA& info) const;
    // Stable sort of the items by the caller's comparison of their params.
    void sort(PFNLVCOMPARE compare, LPARAM context);

    // What a state change makes: the given state under the mask on one item (or on all, index -1),
    // one entry per item whose state would differ, in item order.
    std::vector<state_change> changes_for(int index, UINT state, UINT mask) const;
    // A click (or a key's move) on the item: with neither key, it alone is selected and focused; with
    // control its selection toggles and it takes the focus; with shift the range from the anchor to
    // it is selected. Single selection takes every click as a plain one. Items that lose state come
    // first, then the clicked item; index -1 clears the selection and keeps the focus.
    std::vector<state_change> changes_for_click(int index, bool control, bool shift, bool single, int anchor) const;
    // Moving the focus alone (control with a key): the old focus loses it, the item gains it.
    std::vector<state_change> changes_for_focus(int index) const;
};

// The check of an item's state image: 0 unchecked (image 1), 1 checked (image 2), -1 none.
int check_of_state(UINT state);

}  // namespace zln::win::detail
