#pragma once
// The live dialog of one description, as the dialog language builds it: its names, its root item and
// item list, the item stack of the load, the named controls, local variables, the radio-group state of
// the preparation and the extent of its template. The dialog runtime makes and drives the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/win/afx_dialog.h"
#include "zln/dialog_language/dialog_item.h"
#include "zln/foundation/global_variable_table.h"

namespace zln {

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
    // Makes the window and its controls from the prepared items; a status (-1 when not made).
    int create_dialog_window();
    // Fills the item "html_box" from its bound string global (the dialog message 12097); answers 0.
    LRESULT init_html(WPARAM wparam, LPARAM lparam);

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
};

}  // namespace zln
