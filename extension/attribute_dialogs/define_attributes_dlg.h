#pragma once
// The Define Attributes window: every attribute definition as one row of a grid whose columns are the
// column table's, changed in place and read back into the definitions; the show switches, Save, Load,
// Create Report, Map Attributes, the add-or-edit loop, delete and the grid's context menu. In the
// partner edition two described panes take the place of its buttons.
#include <string>
#include <vector>

#include "extension/attribute_dialogs/attribute_windows.h"
#include "extension/reports/report_column_table.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"

namespace zln {

class cl_report_field;

inline constexpr UINT define_attributes_template = 31030;
inline constexpr int show_inactive_id = 11025;
inline constexpr int show_dc_attributes_id = 11028;
inline constexpr int show_all_settings_id = 1548;
inline constexpr int add_attribute_id = 11000;
inline constexpr int edit_attribute_id = 1536;
inline constexpr int delete_attribute_id = 4008;
inline constexpr int load_attributes_id = 31069;
inline constexpr int save_attributes_id = 5;
inline constexpr int map_attributes_id = 11023;
inline constexpr int create_report_id = 3;
inline constexpr UINT show_model_attributes_id = 4009;
inline constexpr UINT standard_window_icon = 263;
inline constexpr UINT partner_window_icon = 4024;
inline constexpr const char* define_attributes_registry_key = "Software\\Zelnor Systems\\AttributeDefineDlg";
inline constexpr const char* ok_buttons_pane_name = "tplan_attr_ok_buttons";
inline constexpr const char* definition_buttons_pane_name = "tplan_attr_def_buttons";

// The grid's context menu and its commands.
inline constexpr UINT attribute_menu_id = 4025;
inline constexpr UINT toggle_report_command = 32777;
inline constexpr UINT all_on_command = 32774;
inline constexpr UINT all_off_command = 32776;
inline constexpr UINT edit_command = 32772;
inline constexpr UINT delete_command = 32773;
inline constexpr UINT add_new_command = 32775;

class cl_define_attributes_dlg : public CDialog {
public:
    explicit cl_define_attributes_dlg(CWnd* parent);
    ~cl_define_attributes_dlg() override;

    // The window open now (the innermost when several are), or null.
    static cl_define_attributes_dlg* open_window();
    static int add_or_edit_attribute(bool edit, const std::string& name, CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const message_map* GetMessageMap() const override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSysCommand(UINT id, LPARAM lparam) override;

    void update_fields_from_list(bool store);
    void reload_and_redisplay_attributes();
    void redraw_list_controls();
    void layout_controls();
    void save_window_position();
    void run_action(attribute_window_action action);

    void OnBnClickedShowInactive();
    void OnBnClickedShowDcAttributes();
    void OnBnClickedShowAll();
    void OnBnClickedSave();
    void OnBnClickedLoad();
    void OnBnClickedCreateReport();
    void OnBnClickedMapAttributes();
    void OnBnClickedAdd();
    void OnBnClickedEdit();
    void OnBnClickedDelete();
    void OnShowModelAttributes();
    void OnNMClickList(NMHDR* nm, LRESULT* result);
    void OnNMRclickList(NMHDR* nm, LRESULT* result);
    void OnHdnHeaderChange(NMHDR* nm, LRESULT* result);

    CImageList image_list;
    CXListCtrl grid;
    int show_inactive = 0;
    int show_dc_attributes = 0;
    int show_all_settings = 0;
    bool position_saving_on = false;
    int definitions_shown = 0;
    cl_dialog_holder definition_buttons_pane;
    cl_dialog_holder ok_buttons_pane;
    HICON window_icon = nullptr;

private:
    void on_show_toggle(const char* handler, const char* global, const int& field);
    void fill_row(int row, int index, const cl_report_field& field);
    void load_partner_panes();
    std::string attributes_file_kind() const;
    std::string selected_name(int& row) const;

    bool panes_loaded_ = false;
    // The choice lists the drop-down cells point at: a rebuild of the field list (Save, Create
    // Report) replaces the table's lists, never these.
    std::vector<report_choice_list> held_choices_;
    CImageList header_images_;
    cl_define_attributes_dlg* outer_window_ = nullptr;
};

}  // namespace zln
