#pragma once
// What a control asks its parent while it paints: to draw an owner-drawn item (WM_DRAWITEM), and the
// colours to paint with (the control colour messages).
#include "platform/win/core/win_api.h"

namespace zln::win {

// Sends WM_DRAWITEM with the control's id to its parent; the parent's answer.
LRESULT send_draw_item(HWND control, HDC dc, UINT control_type, UINT item_id, UINT action, UINT state,
                       const RECT& item, ULONG_PTR item_data);

// The brush a control paints its background with, its text and background colours set in dc: the
// parent's answer to the control colour message (WM_CTLCOLORSTATIC, ...), or the system's default
// when the parent gives no brush.
HBRUSH control_colours(HWND control, HDC dc, UINT message);

}  // namespace zln::win
