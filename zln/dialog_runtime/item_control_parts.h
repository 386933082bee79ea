#pragma once
// The control windows that the item classes of a dialog own: each is the class library's control of its
// kind, with a pointer back to the item that owns it. How they draw and answer is the runtime's.
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx_common_controls.h"
#include "platform/win/afx_controls.h"
#include "platform/win/afx_list_controls.h"
#include "zln/dialog_runtime/html_ctrl.h"

namespace zln {

class cl_dialog_item;
class cl_value_box;
class cl_html_box;

// A control of the class library that knows the item owning it (not owned; set when its window is made).
template <class control, class owner_type = cl_dialog_item>
class owned_control : public control {
public:
    owner_type* owner = nullptr;
};

// The edit part of a value box: reads its value back when it loses the focus.
class cl_edit_box : public owned_control<CEdit, cl_value_box> {
public:
    void OnSetFocus(CWnd* old_focus) override;
    void OnKillFocus(CWnd* new_focus) override;
    void OnMouseHover(UINT flags, CPoint point) override;
};

// One of a value box's four spin buttons, each stepping by its own increment; painted as two raised
// halves with black arrows.
class cl_value_box_updown : public owned_control<CSpinButtonCtrl, cl_value_box> {
public:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnPaint() override;
    void OnMouseHover(UINT flags, CPoint point) override;
    double increment = 0.0;
    int last_position = 0;
};

class cl_slider_ctrl : public CSliderCtrl {
public:
    void OnLButtonUp(UINT flags, CPoint point) override;
    int last_position = -99999;  // no position reported yet
};

class dlg_tree_ctrl : public owned_control<CTreeCtrl> {};

class dlg_selection_ctrl : public owned_control<CListCtrl> {
public:
    bool ignore_selection_change = false;
    int last_selected_row = -1;
};

class dlg_date_ctrl : public owned_control<CDateTimeCtrl> {};

class dlg_richedit_ctrl : public owned_control<CRichEditCtrl> {
public:
    void load_rtf_file(const std::string& path);
    void write_and_load_rtf(const std::string& text, const std::string& path);
};

class dlg_html_ctrl : public owned_control<CHtmlEditCtrlEx, cl_html_box> {
public:
    // The document's HTML; the status of the save. The text is set only when the save succeeded.
    HRESULT get_html(std::string& html);
    // Loads the text as the whole document; the status of the load (E_NOINTERFACE before the control
    // has a document).
    HRESULT set_html(const std::string& html);

    std::string text;
};

class dlg_thumbnail_ctrl : public owned_control<CListCtrl> {};

// Reflects its selection change to itself: the index goes to the item's variable and the item's command
// list runs; the page is not switched here.
class cl_dlg_tab_ctrl : public owned_control<CTabCtrl> {
public:
    const message_map* GetMessageMap() const override;
    void on_selection_change(NMHDR* header, LRESULT* result);
};

class cl_progress_ctrl : public owned_control<CProgressCtrl> {};

}  // namespace zln
