#pragma once
// The Report Format window: one grid column per reportable attribute definition in report order,
// one row per format property; OK writes the headings, widths, choices and the dragged order back
// into the definitions and stores them in the model. Also the header rules and size grip that the
// Define Attributes window shares with it.
#include <string>
#include <vector>

#include "extension/reports/report_column_table.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"

namespace zln {

inline constexpr UINT report_format_template = 4004;
inline constexpr int attribute_grid_id = 5001;
inline constexpr int attribute_labels_id = 4003;
inline constexpr int report_format_hint_id = 45090;
inline constexpr UINT show_model_attributes_command = 112;
inline constexpr const char* report_format_registry_key = "Software\\Zelnor Systems\\ReportFormatDlg";

class cl_report_format_dlg : public CDialog {
public:
    explicit cl_report_format_dlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const message_map* GetMessageMap() const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSysCommand(UINT id, LPARAM lparam) override;

    void get_globals();
    void resize();
    void save_window_placement();
    void fill_list_controls();
    int fit_label_column(const std::vector<std::string>& labels);
    void OnNMClickList1(NMHDR* nm, LRESULT* result);
    void OnBnClickedOk();
    void OnHdnEndDrag(NMHDR* nm, LRESULT* result);
    void OnHdnItemChanging(NMHDR* nm, LRESULT* result);

    CXListCtrl grid;
    CXListCtrl row_labels;
    bool initialised = false;

private:
    // The column-table entries shown as rows, in order.
    std::vector<int> row_entries_;
    // The choice lists the drop-down cells point at, held while the window lives: a rebuild of the
    // field list replaces the table's lists, never these.
    std::vector<report_choice_list> held_choices_;
    CImageList label_images_;
    CImageList grid_images_;
};

// The header rules of the attribute grids, so that column 0 stays first and unchanged: true (refuse)
// for the end of a drag of column 0, a drop at position 0 and a change of column 0.
bool is_attribute_header_change_refused(const NMHDR* nm);
// The default erase, then the size grip.
BOOL erase_with_size_grip(CWnd* window, CDC* dc);
// The window rectangle as DWORD values "X", "Y", "W", "H" under the key of HKEY_CURRENT_USER; nothing
// when it sits at 0,0.
void save_placement_to_registry(CWnd* window, const std::string& key);
// Moves the window to the stored rectangle when W and H are above 0 (kept on the screen).
void restore_placement_from_registry(CWnd* window, const std::string& key, int default_value);
// Lower-cased and trimmed, as choices are compared.
std::string choice_key(const std::string& text);
// The first choice whose text, lower-cased and trimmed, equals the value; 0 when none does.
int find_initial_choice(const std::vector<std::string>& choices, const std::string& value);

}  // namespace zln
