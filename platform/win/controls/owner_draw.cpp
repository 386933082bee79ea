/*
 * Sends a control's paint-time questions to its parent and waits for the answer, so the parent can
 * draw into or set up the control's dc before painting goes on. Without a parent, item drawing
 * answers 0 and colours fall back to the default.
 */
#include "platform/win/controls/owner_draw.h"

#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/window_painting.h"

namespace zln::win {

LRESULT send_draw_item(HWND control, HDC dc, UINT control_type, UINT item_id, UINT action, UINT state,
                       const RECT& item, ULONG_PTR item_data) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    DRAWITEMSTRUCT draw{};
    draw.CtlType = control_type;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    draw.itemID = item_id;
    draw.itemAction = action;
    draw.itemState = state;
    draw.hwndItem = control;
    draw.hDC = dc;
    draw.rcItem = item;
    draw.itemData = item_data;
    return SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
}

HBRUSH control_colours(HWND control, HDC dc, UINT message) {
    if (HWND parent = GetParent(control)) {
        // The parent sets text and background colours in dc itself; only the brush comes back as
        // the answer.
        LRESULT answer = SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
        auto brush = reinterpret_cast<HBRUSH>(answer);
        // A system colour index + 1 is a brush too, as window classes take it.
        if (answer > 0 && (answer <= COLOR_MENUBAR + 1 || GetObjectType(brush) == OBJ_BRUSH)) return brush;
    }
    // Reached without a parent or when its answer is no brush.
    std::intptr_t result = 0;
    zln::gfx::default_paint_message(control, message, reinterpret_cast<std::uintptr_t>(dc), 0, &result);
    return reinterpret_cast<HBRUSH>(result);
}

}  // namespace zln::win
