// Thumbnail boxes (a list of pictures whose row changes and clicks run the item's command lists) and
// date and time boxes (a picker in the format of its kind).
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Child, visible, border, tab stop; icon view, auto-arrange, selection always shown, single selection.
// No scroll bars of its own: the list shows one while its pictures do not fit, as a desktop's does.
constexpr DWORD thumbnail_style = 0x5081010C;
constexpr int narrow_roof_width = 60;
constexpr int roof_width = 200;
constexpr DWORD date_long_format = 4;  // DTS_LONGDATEFORMAT
constexpr DWORD time_format = 9;       // DTS_TIMEFORMAT with up-down buttons

}  // namespace

BOOL cl_thumbnail_box::create_thumbnail_box(cl_dynamic_dialog* parent_dialog) {
    RECT r = item_pixel_rect(*this, parent_dialog);
    list.owner = this;
    BOOL made = list.Create(thumbnail_style, r, parent_dialog, static_cast<UINT>(control_id));
    m_hWnd = list.m_hWnd;
    cl_dcl_data& a = attributes;
    // The roof materials' pictures are wide; a description's small width is taken as not meant.
    if (a.sid == "roof_matl_thumbnail" && a.thumbnail_width <= narrow_roof_width) a.thumbnail_width = roof_width;
    thumbnails.Create(a.thumbnail_width, a.thumbnail_height, ILC_COLOR24, 0, 1);
    double_images.Create(a.thumbnail_width * 2, a.thumbnail_height * 2, ILC_COLOR24, 0, 1);
    small_images.Create(16, 16, ILC_COLOR24, 0, 1);
    list.SetImageList(&thumbnails, LVSIL_NORMAL);
    list.SetImageList(&small_images, LVSIL_SMALL);
    return made;
}

BOOL dlg_thumbnail_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_NOTIFY) return owned_control::OnChildNotify(message, wparam, lparam, result);
    auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
    switch (nmhdr->code) {
    case LVN_ITEMCHANGED: OnItemchanged(nmhdr, result); return TRUE;
    case NM_RCLICK: OnNM_RClick(nmhdr, result); return TRUE;
    case NM_DBLCLK: OnNMDoubleClick(nmhdr, result); return TRUE;
    default: return owned_control::OnChildNotify(message, wparam, lparam, result);
    }
}

BOOL dlg_thumbnail_ctrl::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    BOOL handled = owned_control::OnNotify(wparam, lparam, result);
    set_focus_to_parent_window();
    return handled;
}

// Every change of a row's state arrives here (selection, deselection, focus), and each runs the list.
void dlg_thumbnail_ctrl::OnItemchanged(NMHDR* nmhdr, LRESULT*) {
    last_changed_row = reinterpret_cast<NMLISTVIEW*>(nmhdr)->iItem;
    run_item_list(owner, dcl_list::command);
}

void dlg_thumbnail_ctrl::OnNM_RClick(NMHDR* nmhdr, LRESULT* result) {
    ZLN_TRACE("dlg_thumbnail_ctrl::OnNM_RClick", 0, 0);
    trace("dlg_thumbnail_ctrl::OnNM_RClick code: %d ", static_cast<int>(nmhdr->code));
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    UINT flags = 0;
    int row = HitTest(p, &flags);
    trace("dlg_thumbnail_ctrl::OnNM_RClick hItem: %d uFlags %d", row, static_cast<int>(flags));
    run_item_list(owner, dcl_list::right_click_command);
    if (result) *result = 0;
}

void dlg_thumbnail_ctrl::OnNMDoubleClick(NMHDR*, LRESULT* result) {
    run_item_list(owner, dcl_list::double_click_command);
    if (result) *result = 0;
}

BOOL cl_date_ctrl_box::create_date_ctrl_box(cl_dynamic_dialog* parent_dialog) {
    RECT r = item_pixel_rect(*this, parent_dialog);
    date.owner = this;
    DWORD format_style = date.picker_kind == "date" ? date_long_format : time_format;
    BOOL made = date.Create(window_style | format_style, r, parent_dialog, static_cast<UINT>(control_id));
    m_hWnd = date.m_hWnd;
    return made;
}

}  // namespace zln
