// The value box's construction: its edit part and spin buttons know their box from the start. And what
// the special items' creations and notifications share.
#include "zln/dialog_runtime/items/dialog_item_classes.h"

#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/items/dialog_item_tree.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dlg_label.h"

namespace zln {
namespace {

template <class item_class>
std::unique_ptr<cl_dialog_item> make_item(std::string name, int control_type, cl_dialog_item* parent,
                                          cl_dcl_load_state* load) {
    return std::make_unique<item_class>(std::move(name), control_type, parent, load);
}

// The control types whose items carry a control of their own; the others are plain items.
const bool item_makers_registered = [] {
    for (int type : {9, 10, 28, 38}) register_dialog_item_maker(type, make_item<cl_image_box>);
    for (int type : {19, 29}) register_dialog_item_maker(type, make_item<cl_value_box>);
    for (int type : {24, 26}) register_dialog_item_maker(type, make_item<cl_tree_ctrl_box>);
    register_dialog_item_maker(30, make_item<dlg_selection_list_box>);
    for (int type : {31, 32}) register_dialog_item_maker(type, make_item<cl_date_ctrl_box>);
    register_dialog_item_maker(36, make_item<cl_richedit_box>);
    register_dialog_item_maker(39, make_item<cl_html_box>);
    register_dialog_item_maker(25, make_item<cl_thumbnail_box>);
    for (int type : {22, 35}) register_dialog_item_maker(type, make_item<cl_tab_ctrl_box>);
    register_dialog_item_maker(34, make_item<cl_dlg_progress_bar>);
    return true;
}();

}  // namespace

// An item's construction and end are the window side's: the item owns its label window.
cl_dialog_item::cl_dialog_item(std::string name, int control_type, cl_dialog_item* parent, cl_dcl_load_state* load)
    : control_type(control_type), name(std::move(name)), parent(parent) {
    if (load) {
        attributes.moveable_x = load->moveable_x;
        attributes.moveable_y = load->moveable_y;
    }
    if (parent) parent->append_child(this);
    set_type_defaults(load);
}

cl_dialog_item::~cl_dialog_item() {
    value_table.clear();
    label_window.reset();
}

cl_value_box::cl_value_box(std::string name, int control_type, cl_dialog_item* parent, cl_dcl_load_state* load)
    : cl_dialog_item(std::move(name), control_type, parent, load) {
    edit.owner = this;
    for (auto& spin : spins) spin.owner = this;
}

RECT item_pixel_rect(const cl_dialog_item& item, cl_dynamic_dialog* dialog) {
    RECT r = item.rect;
    if (dialog) dialog->MapDialogRect(&r);
    return r;
}

int run_item_list(cl_dialog_item* item, dcl_list list) {
    if (!item || item->command_list(list).size() == 0) return 0;
    return item->command_list(list).run_commands(item->get_dialog(), item);
}

}  // namespace zln
