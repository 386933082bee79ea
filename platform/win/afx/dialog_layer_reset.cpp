// What the window system's reset puts back of the dialog layer.
#include "platform/win/core/clipboard.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/afx/menus.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {

void reset_dialog_layer() {
    clear_message_box_records();
    clear_common_dialog_records();
    reset_menus();
    reset_clipboard();
    clear_shown_info_tips();
}

}  // namespace zln::win::detail
