#pragma once
// One item of a dialog's item tree: its name, control type, place in the tree and in the dialog's item
// list, its attribute record, its 16 command lists, its value table, and the layout and window-creation
// data that the dialog's preparation fills. The dialog runtime adds the window behaviour.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/cwnd.h"
#include "zln/dialog_language/dcl_data.h"
#include "zln/dialog_language/dcl_value.h"
#include "zln/dialog_language/dialog_command.h"

namespace zln {

class cl_dcl_load_state;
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
};

}  // namespace zln
