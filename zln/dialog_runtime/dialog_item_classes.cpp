// The value box's construction: its edit part and spin buttons know their box from the start. And what
// the special items' creations and notifications share.
#include "zln/dialog_runtime/dialog_item_classes.h"

#include "zln/dialog_language/dynamic_dialog.h"

namespace zln {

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
