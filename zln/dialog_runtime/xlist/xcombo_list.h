#pragma once
// The drop-down of a combo cell: a pop-up holding a list box and its own scroll bar, which tells its
// owning list about keys, clicks and focus losses through the registered messages.
#include "platform/win/afx/afx_controls.h"

namespace zln {

class CXListCtrl;

// The pop-up's window class: saved bits, a class context, the arrow cursor, no background brush.
inline constexpr const char* xcombo_list_class = "ZlnXComboList";

class CXComboList : public CWnd {
public:
    explicit CXComboList(CXListCtrl* owner);
    ~CXComboList() override;

    CListBox list_box;
    CScrollBar scroll_bar;
    CXListCtrl* owner;
    int focus_losses = 0;
    int first_activation = 1;

    // Gives the list box the keyboard focus; the first call fits the window to whole items, lays the
    // children out and starts the hover timer. 0 when the list box has no window.
    int Activate(int scroll_bar_width);
    virtual CScrollBar* GetScrollBar() { return &scroll_bar; }

    BOOL PreTranslateMessage(MSG* msg) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* new_focus) override;
    void OnVScroll(UINT code, UINT position, CWnd* scroll_bar) override;
    void OnTimer(UINT_PTR id) override;

private:
    void send_to_owner(const char* message_name);
    // The scroll bar's position set and redrawn, clamped to its range.
    void set_scroll_position(int position);
};

// Registers the pop-up's window class once.
void register_xcombo_list_class();

}  // namespace zln
