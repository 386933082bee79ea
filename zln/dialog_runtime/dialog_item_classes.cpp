// The value box's construction: its edit part and spin buttons know their box from the start.
#include "zln/dialog_runtime/dialog_item_classes.h"

namespace zln {

cl_value_box::cl_value_box(std::string name, int control_type, cl_dialog_item* parent, cl_dcl_load_state* load)
    : cl_dialog_item(std::move(name), control_type, parent, load) {
    edit.owner = this;
    for (auto& spin : spins) spin.owner = this;
}

}  // namespace zln
