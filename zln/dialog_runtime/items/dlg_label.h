#pragma once
// The separate label window of a dialog item whose label stands left of or above its control.
#include <string>

#include "platform/win/afx/afx_controls.h"

namespace zln {

class cl_dlg_label : public CStatic {
public:
    cl_dlg_label(std::string text, const RECT& dialog_units) : text(std::move(text)), rect(dialog_units) {}

    std::string text;
    RECT rect;             // dialog units, as laid out
    RECT pixel_rect{};     // the same in pixels of the dialog, once the window is made
    int hover = 0;
    int tracking = 0;

    // A right click asks for help at the click; the mouse only hides the dialog's tip on leaving.
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
};

}  // namespace zln
