// Finding the Create Report dialog from one of its pages.
#include "zln/report_docs/report_dialog_link.h"

#include "zln/dialog_language/dynamic_dialog.h"

namespace zln {

cl_report_dialog_link* find_report_dialog_link(cl_dynamic_dialog* dialog) {
    if (!dialog || !dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) return nullptr;
    HWND parent = ::GetParent(dialog->m_hWnd);
    if (!parent) return nullptr;
    // Only an object made for the window counts: a temporary wrapper is never the report dialog.
    return dynamic_cast<cl_report_dialog_link*>(CWnd::FromHandlePermanent(parent));
}

}  // namespace zln
