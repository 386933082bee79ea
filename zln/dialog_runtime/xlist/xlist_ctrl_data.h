#pragma once
// The extended list's record of one cell, and the messages the list, its drop-down and its owner
// exchange. The registered messages are registered by name when the library loads; a name always
// gets the same number, so asking for one where it is used is harmless.
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln {

// The choices of a combo cell. The cell keeps a pointer to its owner's array, never a copy: the owner
// keeps each array alive, unchanged in place, while a cell uses it (a grid takes one copy per cell
// where its source shares one list among several users).
using combo_strings = std::vector<std::string>;

struct XLISTCTRLDATA {
    int enabled = 1;         // 0: greyed, no check box; in column 0 the row ignores clicks
    int bold = 0;
    int combo = 0;           // a combo-box cell
    int combo_pressed = 0;   // its button is held down
    const combo_strings* strings = nullptr;  // referenced, not copied
    int drop_down_lines = 10;  // below 2 the cell shows no button
    int initial_choice = 0;    // shown while the cell text is empty
    COLORREF text_colour = 0;
    COLORREF background_colour = 0;
    int check_state = -1;  // -1 no check box, 0 unchecked, 1 checked
};

// Drop-down to its list (wParam and lParam 0).
inline constexpr const char* WM_XCOMBOLIST_VK_RETURN_NAME = "WM_XCOMBOLIST_VK_RETURN";
inline constexpr const char* WM_XCOMBOLIST_VK_ESCAPE_NAME = "WM_XCOMBOLIST_VK_ESCAPE";
inline constexpr const char* WM_XCOMBOLIST_KEYDOWN_NAME = "WM_XCOMBOLIST_KEYDOWN";
inline constexpr const char* WM_XCOMBOLIST_LBUTTONUP_NAME = "WM_XCOMBOLIST_LBUTTONUP";
// List to its parent (wParam row, lParam column).
inline constexpr const char* WM_XLISTCTRL_COMBO_SELECTION_NAME = "WM_XLISTCTRL_COMBO_SELECTION";
inline constexpr const char* WM_XLISTCTRL_CHECKBOX_CLICKED_NAME = "WM_XLISTCTRL_CHECKBOX_CLICKED";
inline constexpr const char* WM_XLISTCTRL_RADIOBOX_CLICKED_NAME = "WM_XLISTCTRL_RADIOBOX_CLICKED";  // never sent

// Sent to the parent when an in-place edit stored a changed text (wParam row, lParam column).
inline constexpr UINT XLISTCTRL_CELL_EDITED = WM_APP + 10002;
static_assert(XLISTCTRL_CELL_EDITED == 0xA712);

// The number of a registered message of the list controls.
UINT xlist_message(const char* name);

// Registers the seven messages in their fixed order.
void register_xlist_messages();

// The bitmap resource of the header check states: 16-pixel images on magenta, 0 empty, 1 an
// unchecked box, 2 a checked box. Owners make the header's image list from it.
inline constexpr UINT list_check_bitmap_id = 4003;
inline constexpr COLORREF list_check_bitmap_mask = RGB(255, 0, 255);

}  // namespace zln
