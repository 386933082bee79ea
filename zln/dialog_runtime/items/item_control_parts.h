#pragma once
// The control windows that the item classes of a dialog own: each is the class library's control of its
// kind, with a pointer back to the item that owns it. How they draw and answer is the runtime's.
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_list_controls.h"
#include "zln/dialog_runtime/items/html_ctrl.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"

namespace zln {

class cl_dialog_item;
class cl_value_box;
class cl_html_box;
class cl_tree_ctrl_box;
class cl_thumbnail_box;
class cl_date_ctrl_box;
class cl_richedit_box;
class dlg_selection_list_box;
class cl_dlg_progress_bar;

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

// Selection changes and right clicks of the tree run the owning item's command lists.
class dlg_tree_ctrl : public owned_control<CTreeCtrl, cl_tree_ctrl_box> {
public:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnSelchanged(NMHDR* nmhdr, LRESULT* result);
    void OnNM_RClick(NMHDR* nmhdr, LRESULT* result);
};

// A list view whose row changes or clicks (in click mode) run the owning item's command lists.
class dlg_selection_ctrl : public owned_control<CMyListCtrl, dlg_selection_list_box> {
public:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnItemchanged(NMHDR* nmhdr, LRESULT* result);
    void OnNMClickList1(NMHDR* nmhdr, LRESULT* result);
    void OnNMDoubleClickList1(NMHDR* nmhdr, LRESULT* result);
    void OnNM_RClick(NMHDR* nmhdr, LRESULT* result);

    int last_selected_row = -1;  // -2: set from outside, so that the next change always counts
    bool click_mode = false;     // true: commands run on clicks; false: on changes of the selected row
    CImageList image_list;
};

class dlg_date_ctrl : public owned_control<CDateTimeCtrl, cl_date_ctrl_box> {
public:
    std::string picker_kind;  // "date" or "time", set by the item's creation before the window is made
};

class dlg_richedit_ctrl : public owned_control<CRichEditCtrl, cl_richedit_box> {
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

// A list of pictures whose row changes, double and right clicks run the owning item's command lists.
class dlg_thumbnail_ctrl : public owned_control<CListCtrl, cl_thumbnail_box> {
public:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    // The pictures' own windows report here; the keyboard goes back to the host afterwards.
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnItemchanged(NMHDR* nmhdr, LRESULT* result);
    void OnNM_RClick(NMHDR* nmhdr, LRESULT* result);
    void OnNMDoubleClick(NMHDR* nmhdr, LRESULT* result);

    int last_changed_row = 0;
};

// Reflects its selection change to itself: the index goes to the item's variable and the item's command
// list runs; the page is not switched here.
class cl_dlg_tab_ctrl : public owned_control<CTabCtrl> {
public:
    const message_map* GetMessageMap() const override;
    void on_selection_change(NMHDR* header, LRESULT* result);
};

class cl_progress_ctrl : public owned_control<CProgressCtrl, cl_dlg_progress_bar> {};

}  // namespace zln
