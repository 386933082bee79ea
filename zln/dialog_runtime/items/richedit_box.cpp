// Rich-edit items: the control made over the item's rectangle with the styles every rich-edit item has.
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

BOOL cl_richedit_box::create_richedit_box(cl_dynamic_dialog* parent_dialog) {
    RECT r = item_pixel_rect(*this, parent_dialog);
    rich_edit.owner = this;
    ZLN_TRACE("cl_richedit_box::create_richedit_box", 0, 0);
    trace("layout.windows_style %d, %x", static_cast<int>(window_style), static_cast<unsigned>(window_style));
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_WANTRETURN | ES_MULTILINE;
    BOOL made = rich_edit.Create(style, r, parent_dialog, static_cast<UINT>(control_id));
    m_hWnd = rich_edit.m_hWnd;
    return made;
}

}  // namespace zln
