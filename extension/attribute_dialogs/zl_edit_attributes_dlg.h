#pragma once
// The Edit Attributes window: the generated edit dialog shown in a scrolled pane, with OK, Cancel, Map
// Attributes and Clear. Its place is kept in the registry between uses.
#include <utility>
#include <vector>

#include "extension/attribute_dialogs/report_format_dlg.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_runtime/window/dialog_table.h"

namespace zln {

inline constexpr UINT edit_attributes_template = 31031;
inline constexpr int edit_attributes_add_id = 11000;
inline constexpr int edit_attributes_hscroll_id = 11001;
inline constexpr int edit_attributes_vscroll_id = 11005;
inline constexpr int edit_attributes_frame_id = 11008;
inline constexpr int edit_attributes_map_id = 11023;
inline constexpr int edit_attributes_clear_id = 11024;
inline constexpr const char* edit_attributes_registry_key = "Software\\Zelnor Systems\\AttributeEditDlg";

// One scroll bar's state, in per cent of the content.
struct edit_pane_scroll {
    int position = 0;
    int maximum = 0;
    int page = 0;
    // Sets up from the pane and content extents: page = pane x 100 / content, at most 100; nothing for
    // an empty content.
    void set_up(int pane_extent, int content_extent);
    // The position a scroll request asks for, clamped to 0 ... maximum - page; false for a code that is
    // no request.
    bool requested_position(UINT code, int thumb, int& requested) const;
    // How far the pane's content is moved for this position.
    int offset(int content_extent) const { return position * content_extent / 100; }
};

class cl_zl_edit_attributes_dlg : public CDialog {
public:
    explicit cl_zl_edit_attributes_dlg(CWnd* parent);
    ~cl_zl_edit_attributes_dlg() override;

    const message_map* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSysCommand(UINT id, LPARAM lparam) override;
    void OnHScroll(UINT code, UINT position, CWnd* scroll_bar) override;
    void OnVScroll(UINT code, UINT position, CWnd* scroll_bar) override;

    void OnBnClickedMapAttributes();
    void OnBnClickedClear();
    void OnBnClickedAddAttribute();

    void layout_controls();
    // Ends every box of the pane's rows inside this width (a box keeps its own width when that fits) and
    // takes the content's width from them.
    void fit_rows_to_width(int width);
    void set_up_scrolling();
    void position_pane();

    bool position_saving = false;
    cl_dialog_holder embedded_dialog;
    RECT pane{};
    int content_width = 0;
    int content_height = 0;
    int pane_width = 0;
    int pane_height = 0;
    RECT frame_placement{};  // x, y, width, height as the layout put the frame
    edit_pane_scroll horizontal;
    edit_pane_scroll vertical;
    std::vector<std::pair<HWND, RECT>> natural_rows;  // the pane's controls as the description placed them

private:
    void restore_position();
    void store_position();
    void scroll(edit_pane_scroll& bar, int bar_id, UINT code, UINT thumb);
};

// Registers the window's template when the library loads.
void register_edit_attributes_resources();

}  // namespace zln
