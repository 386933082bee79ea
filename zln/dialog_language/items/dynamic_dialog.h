#pragma once
// The live dialog of one description, as the dialog language builds it: its names, its root item and
// item list, the item stack of the load, the named controls, local variables, the radio-group state of
// the preparation and the extent of its template. The dialog runtime makes and drives the window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/afx/afx_dialog.h"
#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

class CTipWnd;
class cl_image_box;
class cl_thumbnail_box;
class cl_tree_ctrl_box;

// The modes of cl_dynamic_dialog::do_getvals.
inline constexpr int DO_DIALOG_AND_SUBS = 0;
inline constexpr int DO_DIALOG_AND_CONNECTED = 1;
inline constexpr int DO_DIALOG_ONLY = 2;

// A named control defined at the top level of a description file.
struct cl_dialog_include {
    std::string name;
    std::unique_ptr<cl_dialog_item> item;
};

class cl_dynamic_dialog : public CDialog {
public:
    cl_dynamic_dialog(CWnd* parent, std::string application_name, std::string dialog_name);
    ~cl_dynamic_dialog() override;

    // Grows the template's extent to hold the rectangle: left and top the smaller, right and bottom the
    // rectangle's plus 5 where it reaches further.
    void include_rect(const RECT& rect);
    void set_dialog_title(const std::string& title);
    std::string get_window_class_name(const cl_dialog_item* item, int class_code) const;
    // The first item whose sid is not empty and equals the text exactly.
    cl_dialog_item* get_control(const std::string& sid) const;
    // Appends the item to the item list; its index is its place there and its control id 7000 + 10 x index.
    cl_dialog_item* register_item(std::unique_ptr<cl_dialog_item> item);
    cl_dialog_item* first_item() const { return items.empty() ? nullptr : items.front().get(); }
    // Makes the window and its controls from the prepared items. Modal: runs the dialog and gives the
    // value it ended with (-1 when it could not run); the caller deletes the dialog. Modeless: 1 when
    // the window was made, and the dialog then deletes itself when its window is destroyed; 0 when not
    // made, and the caller deletes it.
    int create_dialog_window();
    // Fills the item "html_box" from its bound string global (the dialog message 12097); answers 0.
    LRESULT init_html(WPARAM wparam, LPARAM lparam);

    // The window side.
    // The template of the window: header, no menu, the dialog class, the title and the font.
    std::vector<std::uint8_t> build_template();
    cl_dynamic_dialog* get_parent_dialog() const;
    bool is_modeless() const { return modeless != 0 || root_item.attributes.modeless != 0; }
    void save_dialog_position();
    void do_close_dialog();
    void do_getvals(int mode);
    void resize_controls(const RECT& client);
    // Answers a tool-tip text request for an item's control; false when no item has a text for it.
    BOOL on_tool_tip_text(NMHDR* request, LRESULT* result);
    void on_help();
    int enable_control(const std::string& sid, bool enable);
    int hide_control(const std::string& sid, bool hide);
    cl_image_box* get_image_box(const std::string& sid) const;
    // Shows in the image box of that sid the named image of the application, or, without a name, the
    // image the box's bound text global names; -1 when there is no such box or neither name.
    int load_image_from_control(const std::string& sid, const std::string& application_name,
                                const std::string& image_name);
    cl_thumbnail_box* get_thumbnail_box(const std::string& sid) const;
    cl_tree_ctrl_box* get_tree_control(const std::string& sid) const;
    // Cancels every open dialog of the class (every dialog for an empty class) that is not being cancelled.
    static void close_dialogs_of_class(const std::string& dialog_class);
    // Shared with holders that must know when the dialog is gone: points at the dialog until its destructor.
    std::shared_ptr<cl_dynamic_dialog*> lifetime() const { return lifetime_; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    BOOL OnNcCreate(CREATESTRUCT* cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnNcDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
    void OnHScroll(UINT code, UINT position, CWnd* scroll_bar) override;

    HWND parent_hwnd = nullptr;  // the parent window given or supplied; checked before every use
    RECT initial_client_rect{};
    RECT current_client_rect{};
    std::unique_ptr<CFont> dialog_font;
    WORD template_point_size = 0;
    std::unique_ptr<CTipWnd> tip_window;
    std::unique_ptr<CTipWnd> second_tip_window;

    std::string dialog_name;
    std::string application_name;
    bool cancelled = false;
    bool shown_in_tab = false;
    int found = 0;       // the requested dialog's head was parsed
    int sub_dialog = 0;  // 1: opened as a sub-dialog
    int modeless = 0;
    bool result_ok = false;  // a modal dialog ended with OK
    bool accepts_dropped_files = false;
    int x_offset = 0;
    int y_offset = 0;
    // A paned dialog's heights in pixels: set when its tabs start, and only growing afterwards.
    int pane_collapsed_height = 0;
    int pane_expanded_height = 0;
    cl_dialog_item* focus_item = nullptr;
    std::vector<std::unique_ptr<cl_dialog_item>> items;
    std::vector<cl_dialog_include> includes;
    std::vector<cl_dialog_item*> item_stack;
    cl_local_variable_array local_variables;

    int start_new_group = 1;
    int group_started = 0;
    cl_dialog_item* group_first_radio = nullptr;
    cl_dialog_item* group_last_radio = nullptr;

    cl_dialog_item root_item;
    std::string title;

    DWORD template_style = 0;
    DWORD template_ex_style = 0;
    int template_x = 0;
    int template_y = 0;
    int template_cx = 0;
    int template_cy = 0;

private:
    void place_dialog(cl_dynamic_dialog* parent_dialog);
    void restore_saved_position();
    void create_item_controls();
    void close_own_tab_pages();
    bool run_item_command(cl_dialog_item* item, int notification);
    void on_dropped_files(HDROP drop);
    void on_list_header_click(NMHDR* header);

    std::shared_ptr<cl_dynamic_dialog*> lifetime_;
    bool deletes_itself_ = false;  // a modeless window frees its object once destroyed
};

}  // namespace zln
