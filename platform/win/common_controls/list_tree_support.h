#pragma once
// What the list view, its header and the tree view share: notifications to the parent with their
// header filled in, the check-box state images, and the selection colours of an item.
#include <string>
#include <vector>

#include "platform/win/controls/control_support.h"
#include "platform/win/common_controls/list_tree_api.h"

namespace zln::win::detail {

// WM_NOTIFY to the control's parent, the header's window, id and code filled in; the parent's answer.
LRESULT send_notify(HWND control, UINT code, NMHDR& header);

// The control gained or lost the focus (WM_SETFOCUS, WM_KILLFOCUS): repainted, and the parent told.
void focus_changed(HWND control, UINT message);

// The state images of check boxes: image 1 an empty box, image 2 a ticked one (image 0 is blank); the
// strip they come from holds the three 16-pixel pictures side by side on the mask colour.
inline constexpr COLORREF check_box_mask = RGB(255, 0, 255);
HBITMAP make_check_box_strip();
HIMAGELIST make_check_box_images();

// The colours of an item's text and background: selected items in the highlight colours while the
// control has the focus, in button face when it shows its selection always, else as any item.
struct item_colours {
    COLORREF text;
    COLORREF background;
    bool filled;  // the background is painted (selected), else the control's own shows
};
item_colours colours_for(bool selected, bool focused, bool show_always);

// Text drawn in the control's font and colour inside r, single line, ended with an ellipsis when long.
void draw_item_text(HDC dc, const std::string& text, RECT r, UINT align);

// Whether the window is alive and of the class (compared without case).
bool is_window_of_class(HWND hwnd, const char* name);

// The tree item named by its path of texts from a top-level item; null when there is none. Where the
// user clicks on a part of it (TVHT_ONITEMBUTTON, ...), scrolled into view first.
HTREEITEM tree_item_at_path(HWND tree, const std::vector<std::string>& path);
POINT tree_click_point(HWND tree, HTREEITEM item, UINT part);

// Cuts what a notification's buffer returned at its size less one: a text without its terminator
// never reads past the buffer.
std::string text_from_buffer(const char* buffer, int size);

}  // namespace zln::win::detail
