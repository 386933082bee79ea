// Dialog items: their type defaults, tree links, trace description and value table.
#include "zln/dialog_language/items/dialog_item.h"

#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Sets up what a dialog item holds before it has a window: its links in the tree, the attributes
// its control type starts from, its value table and a pop-up menu made on first request. Type
// defaults read the parent's attributes, so those must be set before a child takes its own.
cl_cmenu_values& cl_dialog_item::get_cmenu_values() {
    if (!cmenu_values) cmenu_values = std::make_unique<cl_cmenu_values>();
    return *cmenu_values;
}

void cl_dialog_item::append_child(cl_dialog_item* child) {
    if (!first_child) first_child = child;
    // The old last child must be linked to the new one before last_child is replaced; keeping that
    // pointer avoids walking the siblings.
    if (last_child) last_child->next_sibling = child;
    last_child = child;
}

// General values are set first and the switch then overrides them by type, so the order of the two
// parts matters. Inherited values are copied; a later change to the parent does not reach the
// item.
void cl_dialog_item::set_type_defaults(cl_dcl_load_state* load) {
    cl_dcl_data& a = attributes;
    if (parent && !parent->attributes.group_alignment.empty()) {
        a.align = parent->attributes.group_alignment;
        a.group_alignment = parent->attributes.group_alignment;
    } else {
        a.align = "l";
        a.group_alignment.clear();
    }
    if (parent && parent->attributes.getvals != 0) a.getvals = parent->attributes.getvals;
    a.imargx = 3;
    a.imargy = 2;
    a.margx = 3;
    a.margy = 2;
    extra_top = 0;
    extra_bottom = 0;

    auto group_frame = [&] {
        extra_top = 9;
        extra_bottom = 2;
        a.margx = a.margy = 2;
    };
    switch (control_type) {
    case 0: case 5: case 11: case 37:
        break;
    case 7:
        group_frame();
        break;
    case 8:
        row_flag = 1;
        group_frame();
        break;
    case 9:
        a.imargx = 0;
        a.nocolor_swap = 1;
        break;
    case 13: case 15: case 33:
        a.align = "c";
        // An inherited 2 is kept, while any other value becomes 1.
        if (a.getvals != 2) a.getvals = 1;
        break;
    case 16: case 3:
        row_flag = control_type == 16 ? 1 : 0;
        a.margx = 0;
        a.imargx = 0;
        break;
    case 27:
        row_flag = 1;
        a.margx = 0;
        a.imargx = 0;
        a.align = "r";
        a.nosizex = 1;
        a.nosizey = 1;
        break;
    default:
        // A type above 39 is reported, to the load when there is one and to the trace otherwise,
        // and keeps the general margins. The remaining types only lose their inner horizontal
        // margin.
        if (control_type > 39) {
            std::string message = "Dialog control type not known: " + name;
            if (load) {
                load->dlg_error(message);
            } else {
                ZLN_TRACE("cl_dialog_item::set_type_defaults", 2, 0);
                trace("%s", message);
            }
            break;
        }
        a.imargx = 0;
        break;
    }
}

std::string cl_dialog_item::get_debug_text() const {
    // Only option_global is printed, so an item bound through another field shows an empty global
    // here.
    std::string text = format("%s sid: %s: bskip: %d global: %s :", name, attributes.sid, bskip, attributes.option_global);
    if (!attributes.label.empty()) text += " LB: " + attributes.label;
    if (!attributes.image_name.empty()) text += " IM: " + attributes.image_name;
    return text;
}

int cl_dialog_item::add_value_table_entry(const cl_dcl_value& entry) {
    value_table.push_back(entry);
    return static_cast<int>(value_table.size()) - 1;
}

}  // namespace zln
