// Building the item tree while a description is parsed.
#include "zln/dialog_language/dialog_item_tree.h"

#include "zln/dialog_language/dcl_load_state.h"
#include "zln/dialog_language/dialog_item.h"
#include "zln/dialog_language/dialog_keywords.h"
#include "zln/dialog_language/dynamic_dialog.h"
#include "zln/dialog_runtime/dialog_item_classes.h"
#include "zln/foundation/format.h"

namespace zln {
namespace {

// Keeps a stack of open items while a description is parsed: load.depth counts the open levels,
// and the slot at depth - 1 holds the innermost open item, which the next item created takes as
// its parent. A top-level head opens either the dialog's root item or a separate named control,
// nested items follow, and each end closes one level. While load.ignore is set, creating and
// ending items and adding value table entries do nothing, so the body of a head that was not
// accepted is passed over. Closing a level leaves its slot filled.
void open_at_depth(cl_dcl_load_state& load, cl_dialog_item* item) {
    auto& stack = load.dialog->item_stack;
    if (static_cast<int>(stack.size()) <= load.depth) stack.resize(load.depth + 1, nullptr);
    stack[load.depth] = item;
    load.current_item = item;
    load.current_control = item;
    ++load.depth;
}

}  // namespace

std::unique_ptr<cl_dialog_item> make_dialog_item(std::string name, int control_type, cl_dialog_item* parent,
                                                 cl_dcl_load_state* load) {
    // The item class is the template argument, so a case only has to name one. The name is moved
    // out here, which works because a single case runs per call.
    auto make = [&]<class item_class>() -> std::unique_ptr<cl_dialog_item> {
        return std::make_unique<item_class>(std::move(name), control_type, parent, load);
    };
    switch (control_type) {
        case 9: case 10: case 28: case 38: return make.operator()<cl_image_box>();
        case 19: case 29: return make.operator()<cl_value_box>();
        case 24: case 26: return make.operator()<cl_tree_ctrl_box>();
        case 30: return make.operator()<dlg_selection_list_box>();
        case 31: case 32: return make.operator()<cl_date_ctrl_box>();
        case 36: return make.operator()<cl_richedit_box>();
        case 39: return make.operator()<cl_html_box>();
        case 25: return make.operator()<cl_thumbnail_box>();
        case 22: case 35: return make.operator()<cl_tab_ctrl_box>();
        case 34: return make.operator()<cl_dlg_progress_bar>();
        default: return make.operator()<cl_dialog_item>();
    }
}

// A slot at or above load.depth can still hold an item that was already closed, so a caller
// looking for an open item must ask below the depth.
cl_dialog_item* item_at_depth(cl_dcl_load_state& load, int depth) {
    if (!load.dialog || depth < 0 || depth >= static_cast<int>(load.dialog->item_stack.size())) return nullptr;
    return load.dialog->item_stack[depth];
}

void create_item(cl_dcl_load_state& load, int keyword_index, const std::string& name) {
    // At depth 0 no item is open and the parent slot would be -1, so an item needs an opened head
    // before it.
    if (load.ignore || load.depth <= 0 || !load.dialog) return;
    int type = use_control_keyword(keyword_index);
    std::string item_name = name.empty() ? dialog_keyword_table()[keyword_index].short_name : name;
    cl_dialog_item* parent = item_at_depth(load, load.depth - 1);
    cl_dialog_item* item = load.dialog->register_item(make_dialog_item(item_name, type, parent, &load));
    // The index exists only once register_item has placed the item, so the sid is built after it:
    // name "ok" at index 3 gives "ok-3".
    item->attributes.sid = format("%s-%d", item_name, item->index);
    open_at_depth(load, item);
}

void start_dialog(cl_dcl_load_state& load, const std::string& name) {
    if (!load.dialog || name != load.dialog->dialog_name) {
        load.ignore = true;
        return;
    }
    load.ignore = false;
    load.dialog->found = 1;
    // Whatever depth was left over, the root goes into slot 0; the depth is then 1, and the first
    // nested items find the root as their parent.
    load.depth = 0;
    open_at_depth(load, &load.dialog->root_item);
}

void define_named_control(cl_dcl_load_state& load, const std::string& name, const std::string& item_name,
                          int keyword_index) {
    if (!load.dialog) return;
    if (load.depth > 0) {
        load.dlg_error("Main dialog definition was not closed properly - missing '}'");
        load.ignore = true;
        return;
    }
    int type = use_control_keyword(keyword_index);
    auto& includes = load.dialog->includes;
    includes.push_back({name, make_dialog_item(item_name, type, nullptr, &load)});
    cl_dialog_item* item = includes.back().item.get();
    // The item belongs to the includes and is not registered, so this index counts named controls.
    // Items nested in it still pass through create_item into the dialog's item list.
    item->index = static_cast<int>(includes.size()) - 1;
    load.ignore = false;
    open_at_depth(load, item);
}

void end_item(cl_dcl_load_state& load) {
    if (!load.ignore && load.depth > 0) --load.depth;
}

void dcl_add_value_table_entry(cl_dcl_load_state& load, const std::string& text, int value, int filter_flag,
                               int filter_value) {
    if (load.ignore || !load.current_item) return;
    load.current_item->add_value_table_entry(cl_dcl_value(text, value, filter_flag, filter_value));
}

}  // namespace zln
