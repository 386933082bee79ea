// What the extended list brings at load: its registered messages (registered in order by the library's
// load set) and the bitmap of the header's check states (the pictures of the list view's own check boxes).
#include "platform/win/common_controls/list_tree_support.h"
#include "platform/win/core/resources.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl_data.h"

namespace zln {
namespace {

bool register_list_resources() {
    win::register_bitmap_resource(list_check_bitmap_id, win::detail::make_check_box_strip);
    return true;
}

[[maybe_unused]] const bool registered = register_list_resources();

}  // namespace

void register_xlist_messages() {
    for (const char* name : {WM_XCOMBOLIST_VK_RETURN_NAME, WM_XCOMBOLIST_VK_ESCAPE_NAME, WM_XCOMBOLIST_KEYDOWN_NAME,
                             WM_XCOMBOLIST_LBUTTONUP_NAME, WM_XLISTCTRL_COMBO_SELECTION_NAME,
                             WM_XLISTCTRL_CHECKBOX_CLICKED_NAME, WM_XLISTCTRL_RADIOBOX_CLICKED_NAME})
        RegisterWindowMessage(name);
}

UINT xlist_message(const char* name) { return RegisterWindowMessage(name); }

}  // namespace zln
