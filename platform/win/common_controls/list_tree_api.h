#pragma once
// The structures of the list view, its header and the tree view (ANSI forms), the scripted user's
// actions on them and their inspection: items with their sub-item texts, columns, header items and
// tree items named by their path of texts.
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/image_list.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"

struct LVITEMA {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct LVCOLUMNA {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iImage = 0;
    int iOrder = 0;
};

struct LVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

struct LVFINDINFOA {
    UINT flags = 0;
    const char* psz = nullptr;
    LPARAM lParam = 0;
    POINT pt{};
    UINT vkDirection = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

inline constexpr UINT LVKF_ALT = 0x0001;
inline constexpr UINT LVKF_CONTROL = 0x0002;
inline constexpr UINT LVKF_SHIFT = 0x0004;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

struct NMLVGETINFOTIPA {
    NMHDR hdr;
    DWORD dwFlags;
    char* pszText;
    int cchTextMax;
    int iItem;
    int iSubItem;
    LPARAM lParam;
};

struct NMLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
};

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};

struct HDITEMA {
    UINT mask = 0;
    int cxy = 0;
    char* pszText = nullptr;
    HBITMAP hbm = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};

struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};

struct HDHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
};

struct NMHEADERA {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEMA* pitem;
};

struct TVITEMA {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCTA {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMA item;
};

struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};

struct NMTVDISPINFOA {
    NMHDR hdr;
    TVITEMA item;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

struct TVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

// The state-image index kept in bits 12 to 15 of an item's state.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

namespace zln::win {

// Copies an info tip's text into the notification's buffer, cut so that the terminator fits.
void copy_info_tip_text(NMLVGETINFOTIPA& tip, const std::string& text);

// Every info tip a control shows is kept for inspection. Without a shower of its own, the list view
// shows it in its tool-tip window below the item, until the mouse leaves the item; a shower set here
// takes the showing instead (an empty one gives it back). show_info_tip answers whether a shower took it.
using info_tip_shower = std::function<void(HWND control, const std::string& text, POINT screen_point)>;
void set_info_tip_shower(info_tip_shower shower);
bool show_info_tip(HWND control, const std::string& text, POINT screen_point);
struct shown_info_tip {
    HWND control = nullptr;
    std::string text;
    POINT at{};
};
std::vector<shown_info_tip> shown_info_tips();
void clear_shown_info_tips();

// The scripted user on lists: a click, double click or right click on an item (by index, or by the
// text of its sub-item when text is given) in the given sub-item's cell, or on its state image.
enum class list_click { click, double_click, right_click, state_image };
void queue_list_click(const window_query& list, int item, int sub_item, list_click kind, unsigned modifiers = 0,
                      const std::string& text = {});
// On a header, or a list view's header: a click on an item, a drag of the divider right of an item
// by dx pixels, a drag of an item (by its index) to a display position.
void queue_header_click(const window_query& header_or_list, int item);
void queue_header_divider_drag(const window_query& header_or_list, int item, int dx);
void queue_header_item_drag(const window_query& header_or_list, int item, int to_position);
// On a tree: the item named by its path of texts from a top-level item, or its expand button.
enum class tree_click { click, double_click, right_click, button, state_image };
void queue_tree_click(const window_query& tree, const std::vector<std::string>& path, tree_click kind);

// Inspection: nothing is sent to the control, except that callback texts are asked of its parent
// as painting would ask them.
struct list_item_info {
    std::vector<std::string> texts;  // the item's text, then one per further column
    UINT state = 0;
    int check = -1;  // state image 1: 0, 2: 1, none: -1
    int image = 0;
    LPARAM param = 0;
    int indent = 0;
};
std::vector<list_item_info> list_view_items(HWND list);
struct header_item_info {
    std::string text;
    int width = 0;
    int format = 0;
    int order = 0;
    int image = 0;
    LPARAM param = 0;
};
// Columns of a list view come from its header.
std::vector<header_item_info> header_items(HWND header_or_list);
struct tree_item_info {
    std::vector<std::string> path;
    UINT state = 0;
    int image = 0;
    int selected_image = 0;
    LPARAM param = 0;
    bool has_children = false;
};
// Depth first, in sibling order, collapsed branches included.
std::vector<tree_item_info> tree_view_items(HWND tree);

}  // namespace zln::win
