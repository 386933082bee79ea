// Finding the Create Report dialog from one of its pages.
#include "zln/report_docs/report_dialog_link.h"

#include "zln/dialog_language/items/dynamic_dialog.h"

namespace zln {
namespace {

// Only an object made for the window counts: a temporary wrapper is never the report dialog.
cl_report_dialog_link* link_of(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    return dynamic_cast<cl_report_dialog_link*>(CWnd::FromHandlePermanent(window));
}

}  // namespace

cl_report_dialog_link* find_report_dialog_link(cl_dynamic_dialog* dialog) {
    if (!dialog || !dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) return nullptr;
    // A page made as a child has its parent window; one made as an owned pop-up keeps the parent it was given.
    if (cl_report_dialog_link* link = link_of(::GetParent(dialog->m_hWnd))) return link;
    return link_of(dialog->parent_hwnd);
}

}  // namespace zln
