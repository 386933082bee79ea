// The class questions of the value exchange. The loader makes the value-box class for every value box and
// slider and a tab-box class for every tab control, so the control type answers for the class.
#include "zln/dialog_runtime/item_classes_access.h"

#include "platform/win/afx_common_controls.h"

namespace zln {

bool is_value_box_item(const cl_dialog_item* item) {
    return item && (item->control_type == 19 || item->control_type == 29);
}

bool is_tabs_box_item(const cl_dialog_item* item) {
    return item && (item->control_type == 22 || item->control_type == 35);
}

CRichEditCtrl* richedit_control_of(const cl_dialog_item* item) {
    if (!item || !item->m_hWnd || !::IsWindow(item->m_hWnd)) return nullptr;
    return window_object_cast<CRichEditCtrl>(item->m_hWnd);
}

}  // namespace zln
