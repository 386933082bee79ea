#pragma once
// The extended list control: a report-view list that keeps one record per cell and paints every cell
// itself (colours, bold, greyed rows, check boxes with an all-checked header state, combo cells with
// a drop-down button), with drop-down lists on four short timers and an in-place edit box that the
// owner dialog starts and ends.
//
// Owners insert all columns before the first row: a record is found at row x column count + column,
// so a column added later shifts every record. Combo cells reference their owner's string arrays
// (see combo_strings): each array must stay alive and unchanged while a cell uses it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_list_controls.h"
#include "zln/dialog_runtime/xlist/xcombo_list.h"
#include "zln/dialog_runtime/xlist/xheader_ctrl.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl_data.h"

namespace zln {

// The list's timers: 1 follows a held combo button or an open drop-down, 2 closes the drop-down after
// a cancel, 3 commits its choice, 4 shows the selected choice in the cell.
inline constexpr UINT_PTR xlist_combo_timer = 1;
inline constexpr UINT_PTR xlist_escape_timer = 2;
inline constexpr UINT_PTR xlist_commit_timer = 3;
inline constexpr UINT_PTR xlist_preview_timer = 4;
inline constexpr UINT xlist_combo_interval = 100;
inline constexpr UINT xlist_short_interval = 50;
inline constexpr const char* xlist_empty_text = "There are no items to show in this view.";

class CXListCtrl : public CListCtrl {
public:
    CXListCtrl();
    ~CXListCtrl() override;

    // Rows. -1 as a colour means the list's window-text or window colour.
    int InsertItem(int row, const char* text);
    int InsertItemWithColors(int row, const char* text, COLORREF text_colour, COLORREF background_colour);
    int SetCellText(int row, int column, const char* text, COLORREF text_colour = static_cast<COLORREF>(-1),
                    COLORREF background_colour = static_cast<COLORREF>(-1));
    int UpdateCellText(int row, int column, const char* text);
    std::string GetCellText(int row, int column) const;
    int SetCellCheck(int row, int column, int state);
    int GetCellCheck(int row, int column) const;
    int SetCellBold(int row, int column, int bold);
    int SetCellComboBox(int row, int column, int is_combo, const combo_strings* strings, int drop_down_lines,
                        int initial_choice);
    DWORD_PTR GetItemData(int row) const;
    BOOL SetItemData(int row, DWORD_PTR data);
    BOOL DeleteAllItems();

    CHeaderCtrl* GetHeaderWnd() { return CListCtrl::GetHeaderCtrl(); }
    int GetColumnCount() const;
    XLISTCTRLDATA* GetCellData(int row, int column);
    const XLISTCTRLDATA* GetCellData(int row, int column) const;
    // The header item's image: 0 none, 1 unchecked, 2 checked.
    int GetHeaderCheckedState(int column) const;
    BOOL SetHeaderCheckedState(int column, int state);
    int CountCheckedItems(int column) const;
    void InvalidateCell(int row, int column);
    // The sub-item rectangle; column 0 of a list of two or more columns ends where column 1 begins.
    BOOL GetCellRect(int row, int column, int kind, RECT& rect) const;

    // In-place editing; both do nothing while editing_enabled is 0.
    int BeginCellEdit(int row, int column);
    int EndCellEdit(bool commit);
    int editing_enabled = 0;
    // When false, a click looks for its cell from column 1, and a click in column 0 only selects.
    bool hit_test_column_0 = true;

    // Inspection for tests and owners.
    CXHeaderCtrl& header() { return header_; }
    CXComboList* drop_down() const { return drop_down_.get(); }
    CEdit* edit_box() const { return edit_.get(); }
    int edit_row() const { return edit_row_; }
    int edit_column() const { return edit_column_; }
    bool is_combo_held() const { return combo_held_ != 0; }
    const RECT& combo_button_rect() const { return button_rect_; }

    void PreSubclassWindow() override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    const message_map* GetMessageMap() const override;

private:
    enum colour_index {
        face, highlight_face, held_frame, button_face, light_face, frame_shadow, button_text, grey_text,
        highlight, highlight_text, window, window_text, colour_count
    };
    std::vector<XLISTCTRLDATA> records_;
    CXHeaderCtrl header_;
    int header_subclassed_ = 0;
    std::array<COLORREF, colour_count> colours_{};
    int combo_held_ = 0;
    int combo_row_ = 0;
    int combo_column_ = 0;
    RECT button_rect_{};  // client coordinates
    RECT drop_rect_{};    // screen coordinates
    std::unique_ptr<CXComboList> drop_down_;
    CFont drop_down_font_;
    int drop_down_font_made_ = 0;
    std::string text_before_drop_down_;
    std::unique_ptr<CEdit> edit_;
    int edit_row_ = -1;
    int edit_column_ = -1;
    int edit_alignment_ = 0;

    bool is_valid(int row, int column) const;
    bool is_row_selected(int row) const;
    bool is_row_enabled(int row) const;
    void read_colours();
    void subclass_header();
    UINT column_alignment(int column) const;
    void send_to_parent(const char* message_name, int row, int column, bool post);
    void update_header_check(int column);
    void close_drop_down();

    // Painting (xlist_ctrl_paint.cpp).
    void OnCustomDraw(NMHDR* nm, LRESULT* result);
    void apply_selection_colours(int row, int column, COLORREF& text, COLORREF& background);
    void DrawText(int row, int column, CDC* dc, COLORREF text, COLORREF background, RECT cell, bool whole_cell);
    void DrawCheckbox(int row, int column, CDC* dc, COLORREF text, COLORREF background, RECT cell);
    void DrawComboBox(int row, int column, CDC* dc);
    void open_drop_down(int row, int column, CDC* dc, const RECT& cell);
    void draw_empty_text();
    LRESULT OnSysColorChange(WPARAM wparam, LPARAM lparam);

    // Input (xlist_ctrl_input.cpp).
    BOOL OnClick(NMHDR* nm, LRESULT* result);
    BOOL OnDoubleClickNotify(NMHDR* nm, LRESULT* result);
    BOOL OnColumnClick(NMHDR* nm, LRESULT* result);
    void ReleaseComboButton();
    LRESULT OnComboReturn(WPARAM wparam, LPARAM lparam);
    LRESULT OnComboEscape(WPARAM wparam, LPARAM lparam);
    LRESULT OnComboKeyDown(WPARAM wparam, LPARAM lparam);
    void on_combo_timer();
    void commit_choice();
    void preview_choice();
    int row_at(CPoint point) const;
};

// Makes the header image list of the check states from bitmap resource 4003.
bool make_list_check_images(CImageList& images);

}  // namespace zln
