#pragma once
// CHoverButton: the owner-drawn button of the browser and report dialogs. It knows when the mouse
// rests on it (its owner's face painters read that) and carries a tool tip of its own.
#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/afx/afx_controls.h"

namespace zln {

class CHoverButton : public CBitmapButton {
public:
    CHoverButton();
    ~CHoverButton() override;

    int hover = 0;    // 1 while the mouse rests on the button
    int enabled = 1;  // 0: the face painters draw the disabled face
    int frame_width = 0;
    int frame_height = 0;
    CBitmap strip_bitmap;  // frames normal, pressed, hover side by side; nothing here loads one
    int tracking = 0;      // mouse-leave and hover notices are asked for
    CToolTipCtrl tool_tip;

    // A null text changes nothing. The first text makes the button's one tool over its client area.
    void set_tooltip_text(const char* text, bool activate = true);
    // Makes the tool tip (inactive) when it has no window yet.
    void EnsureToolTip();

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(DRAWITEMSTRUCT* draw) override;
    // The tool-tip text request of tool 0: traced and reported as handled.
    BOOL OnToolTip(UINT id, NMHDR* header, LRESULT* result);
};

// Creates an owner-drawn "Button" window (no text, no control id, accepting dropped files) over a
// rectangle given in the parent's dialog units; whether it was made.
bool create_owner_draw_button(CButton* button, CWnd* parent, const RECT& dialog_units_rect);

}  // namespace zln
