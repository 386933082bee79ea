// The html box: its control made over the item's rectangle, and the dialog filling it from the bound
// global when asked.
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

bool cl_html_box::create_html_box(cl_dynamic_dialog* parent_dialog) {
    ZLN_TRACE("cl_html_box::create_html_box", 0, 0);
    if (!parent_dialog || !parent_dialog->m_hWnd) return false;
    RECT r = rect;
    parent_dialog->MapDialogRect(&r);
    html.owner = this;
    trace("layout.windows_style %d, %x", static_cast<int>(window_style), static_cast<unsigned>(window_style));
    BOOL made = html.Create(nullptr, WS_CHILD | WS_VISIBLE, r, parent_dialog, control_id);
    // The item borrows the control's window, so the dialog's enable, hide and move reach the control.
    m_hWnd = html.m_hWnd;
    return made != FALSE;
}

BOOL cl_html_box::create_item_control(cl_dynamic_dialog* dialog) { return create_html_box(dialog) ? TRUE : FALSE; }

LRESULT cl_dynamic_dialog::init_html(WPARAM, LPARAM) {
    ZLN_TRACE("cl_dynamic_dialog::init_html", 0, 0);
    trace("init_html()");
    auto* box = dynamic_cast<cl_html_box*>(get_control("html_box"));
    if (!box) return 0;
    const std::string& name = box->attributes.global;
    if (name.empty() || global_type_letter(name) != 's') return 0;
    box->html.set_html(get_global_String_value(name, 0, 0));
    return 0;
}

}  // namespace zln
