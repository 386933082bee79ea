#pragma once
// One item of a dialog's item tree: its name, control type, place in the tree and in the dialog's item
// list, its attribute record, its 16 command lists, its value table, and the layout and window-creation
// data that the dialog's preparation fills. The dialog runtime adds the window behaviour.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/afx/cwnd.h"
#include "zln/dialog_language/items/dcl_data.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/commands/dialog_command.h"

namespace zln {

class cl_cmenu_values;
class cl_dcl_load_state;
class cl_dlg_label;
class cl_dynamic_dialog;
struct dialog_control_kind;

class cl_dialog_item : public CWnd {
public:
    // Links the item as the parent's last child and applies its type's defaults; the carried-over
    // moveable_x and moveable_y and any error come from and go to the running load, when there is one.
    cl_dialog_item(std::string name, int control_type, cl_dialog_item* parent, cl_dcl_load_state* load = nullptr);
    ~cl_dialog_item() override;

    void append_child(cl_dialog_item* child);
    // Alignment and getvals from the parent, the margins, and the defaults of the control type.
    void set_type_defaults(cl_dcl_load_state* load = nullptr);
    // "%s sid: %s: bskip: %d global: %s :" with " LB: " label and " IM: " image name when set.
    std::string get_debug_text() const;
    int get_value_table_size() const { return static_cast<int>(value_table.size()); }
    int add_value_table_entry(const cl_dcl_value& entry);
    cl_dialog_command_list& command_list(dcl_list list) { return command_lists[static_cast<int>(list)]; }

    int has_control = 0;  // items without it (rows, columns, spacers) make no window
    DWORD window_style = 0;
    std::string caption;  // the control's text on creation
    const dialog_control_kind* kind_row = nullptr;
    RECT rect{};          // dialog units of the parent dialog
    int row_flag = 0;     // children side by side
    cl_dcl_data attributes;
    int label_position = 0;  // 0 none, 1 left of the control, 2 above it
    std::array<cl_dialog_command_list, dcl_command_list_count> command_lists;
    int control_type;
    std::string window_class_name;
    std::vector<cl_dcl_value> value_table;
    int index = -1;  // in the dialog's item list; the control id is 7000 + 10 times it
    int control_id = 0;
    std::string name;

    // The window side: the control and its separate label, made once when the dialog initialises.
    // Makes the label window and the control under the dialog; true when the control exists afterwards.
    BOOL create_control(cl_dynamic_dialog* dialog);
    // The special item classes make their own windows; the plain item makes none this way.
    virtual BOOL create_item_control(cl_dynamic_dialog* dialog) { return FALSE; }
    // True when the control was disabled before; false without a window.
    BOOL enable_item(BOOL enable);
    void set_font(CFont* font, BOOL redraw);
    // Paints an owner-drawn control (colour boxes and buttons, text buttons, owner-drawn push buttons);
    // the offset is the control id less 7000. Item classes that paint otherwise override it.
    virtual void draw_item(cl_dynamic_dialog* dialog, DRAWITEMSTRUCT* draw, int offset);
    std::unique_ptr<cl_dlg_label> label_window;
    bool is_created = false;
    RECT initial_rect{};  // the control in the dialog's client coordinates when the dialog initialised
    RECT current_rect{};
    std::unique_ptr<CFont> item_font;  // an own font_size

    cl_dialog_item* parent;
    cl_dialog_item* first_child = nullptr;
    cl_dialog_item* next_sibling = nullptr;
    cl_dialog_item* last_child = nullptr;
    cl_dialog_item* first_radio = nullptr;  // of the item's radio group
    cl_dialog_item* next_radio = nullptr;

    int bskip = 0;
    int extra_top = 0;  // room around a group frame, inside the item's margins
    int extra_bottom = 0;
    // Margins in dialog units, taken by the size pass: inner between the item's edge and its children,
    // outer around the item inside its parent.
    struct margins {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    margins inner;
    margins outer;
    int cw = 0;  // content size
    int ch = 0;
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;

    // Events of the item's own control window: clicks, arrow keys, edit changes, hover and right-click
    // tips. A class overriding the mouse handlers calls these to keep the tip behaviour.
    const message_map* GetMessageMap() const override;
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnBnClicked();
    void OnComboEditChange();
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    // Shows the item's help text in its dialog's tip window at the cursor; true when a tip was shown.
    bool show_hover_tip();
    // Asks for hover (250 ms) and leave notices the first time only: the flag is never cleared.
    void start_mouse_tracking();
    int hover = 0;     // 1 between a hover notice and the next leave notice
    int tracking = 0;  // the answer of the one request for notices

    // Values and the bound variable. The value operations act by control type; list and combo boxes go
    // through their own operations below.
    COLORREF item_color = 0;  // colour boxes and colour buttons; the fourth byte stays 0
    virtual std::string get_item_text();
    virtual void set_item_text(const std::string& text);
    virtual void get_item_value(int& value);
    virtual void get_item_value(double& value);
    virtual void set_item_value(int value);
    virtual void set_item_value(double value);
    // Moves the value between the control and its variable, in the direction of the exchange.
    void DoDataExchange(CDataExchange* dx) override;
    // The kind of the bound variable (made when missing), 0 when unbound.
    int get_variable_type();
    bool get_dialog_control_from_item_variable(int& value);
    bool get_item_variable_double(double& value);
    bool get_item_variable_COLORREF(COLORREF& value);
    bool get_item_variable_text(std::string& text);
    // Values are kept within min_value and max_value (and off zero with no_zero) on their way in.
    void set_item_variable_int(int value);
    void set_item_variable_double(double value);
    void set_item_variable_COLORREF(COLORREF value);
    void set_item_variable_text(const std::string& text);
    // The item itself for check boxes, push buttons and radio buttons; null and a trace otherwise.
    cl_dialog_item* get_cbutton_pointer();
    // The control's parent window as a dynamic dialog, or null.
    cl_dynamic_dialog* get_dialog() const;
    // The item's pop-up menu, made empty when first asked for.
    cl_cmenu_values& get_cmenu_values();
    std::unique_ptr<cl_cmenu_values> cmenu_values;

    // Value table, list boxes and combo boxes. Each control entry carries the table index it shows.
    void clear_value_table();
    std::string get_value_table_text(int table_index) const;
    void fill_value_table_from_variable();
    void update_list_box();
    void clear_list_box();
    int add_list_box_item(const std::string& text, int number);
    int find_list_box_string(const std::string& text);
    void select_list_box_by_value(int value);
    void select_list_box_by_text(const std::string& text);
    void select_list_box_from_variable();
    int get_value_from_list_box();
    std::string get_text_from_list_box();
    void set_variable_from_list_box();
    void update_combo_box();
    void select_combo_box_by_value(int value);
    void select_combo_box_by_text(const std::string& text);
    void select_combo_box_from_variable();
    int get_value_from_combo_box();
    std::string get_text_from_combo_box();
    void set_variable_from_combo_box();

    // Rows of a selection list box: text, check box and check picture. On any other item each traces
    // the mismatch as an error and answers -1, false, an empty text or 0.
    // Appends a row; its index.
    int set_selection_list_box_value(const std::string& text, bool checked);
    bool get_selection_list_box_check(int row);
    // The check only; the picture stays.
    void set_selection_list_box_check(int row, bool checked);
    std::string get_selection_list_box_text(int row);
    int get_selection_list_box_count();

private:
    HWND value_control() const;
    bool is_list_control(bool combo, const char* method) const;
    void refill_list_control(bool combo);
    void select_by_value(bool combo, int value);
    void select_by_text(bool combo, const std::string& text);
    int selected_value(bool combo);
    std::string selected_text(bool combo);
    void exchange_button(CDataExchange* dx);
    void exchange_radio_run(CDataExchange* dx);
    void exchange_number_value(CDataExchange* dx, bool as_int);
};

}  // namespace zln
