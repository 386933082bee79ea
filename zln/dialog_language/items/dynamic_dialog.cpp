// The build side of the dynamic dialog: the template's extent, title, control lookup
// and the item list.
#include "zln/dialog_language/items/dynamic_dialog.h"

#include <algorithm>

#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dialog_holder.h"

namespace zln {

// Keeps a dialog's template extent, title and item list in step while it is built. register_item
// takes ownership and appends, so an index is also a position in items, and get_control searches
// that same list in order. A holder takes the dialog's shared lifetime handle instead of relying
// on the bare pointer, and a null dialog is accepted.
cl_dialog_holder::cl_dialog_holder(const cl_dynamic_dialog* dialog) {
    if (dialog) lifetime_ = dialog->lifetime();
}

void cl_dynamic_dialog::include_rect(const RECT& rect) {
    RECT extent{template_x, template_y, template_x + template_cx, template_y + template_cy};
    extent.left = std::min(extent.left, rect.left);
    extent.top = std::min(extent.top, rect.top);
    // The 5 is added only when the edge moves: with right at 100, a rectangle reaching 120 gives
    // 125, and a later one reaching 123 changes nothing.
    if (rect.right > extent.right) extent.right = rect.right + 5;
    if (rect.bottom > extent.bottom) extent.bottom = rect.bottom + 5;
    template_x = extent.left;
    template_y = extent.top;
    template_cx = extent.right - extent.left;
    template_cy = extent.bottom - extent.top;
}

void cl_dynamic_dialog::set_dialog_title(const std::string& text) {
    title = text;
    // Without a live window the text is only stored.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SetWindowText(m_hWnd, title.c_str());
}

std::string cl_dynamic_dialog::get_window_class_name(const cl_dialog_item*, int class_code) const {
    return window_class_name_of(class_code);
}

cl_dialog_item* cl_dynamic_dialog::get_control(const std::string& sid) const {
    if (sid.empty()) return nullptr;
    for (const auto& item : items)
        if (item && item->attributes.sid == sid) return item.get();
    return nullptr;
}

cl_dialog_item* cl_dynamic_dialog::register_item(std::unique_ptr<cl_dialog_item> item) {
    // The size before the push is the place the item will get: the first has index 0 and id 7000,
    // the fourth 3 and 7030.
    item->index = static_cast<int>(items.size());
    item->control_id = 7000 + 10 * item->index;
    items.push_back(std::move(item));
    return items.back().get();
}

}  // namespace zln
