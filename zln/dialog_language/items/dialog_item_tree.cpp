// Building the item tree while a description is parsed.
#include "zln/dialog_language/items/dialog_item_tree.h"

#include <map>

#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/text/format.h"

namespace zln {
namespace {

// Builds the item tree of load.dialog from the parser's actions. load.depth is the number of open
// levels, item_stack holds the item opened at each, and a new item takes as parent the one in the
// slot just below. start_dialog and define_named_control open depth 0, create_item opens the
// deeper levels and end_item steps back out. While load.ignore is set, create_item, end_item and
// value-table entries do nothing, so an unwanted section passes without touching the tree.
void open_at_depth(cl_dcl_load_state& load, cl_dialog_item* item) {
    auto& stack = load.dialog->item_stack;
    if (static_cast<int>(stack.size()) <= load.depth) stack.resize(load.depth + 1, nullptr);
    stack[load.depth] = item;
    load.current_item = item;
    load.current_control = item;
    ++load.depth;
}

// A local static is built on first call, so makers can register during library load whatever the
// order of static initialisation.
std::map<int, dialog_item_maker>& dialog_item_makers() {
    static std::map<int, dialog_item_maker> makers;
    return makers;
}

}  // namespace

void register_dialog_item_maker(int control_type, dialog_item_maker maker) {
    dialog_item_makers()[control_type] = maker;
}

std::unique_ptr<cl_dialog_item> make_dialog_item(std::string name, int control_type, cl_dialog_item* parent,
                                                 cl_dcl_load_state* load) {
    auto& makers = dialog_item_makers();
    auto found = makers.find(control_type);
    if (found != makers.end()) return found->second(std::move(name), control_type, parent, load);
    return std::make_unique<cl_dialog_item>(std::move(name), control_type, parent, load);
}

cl_dialog_item* item_at_depth(cl_dcl_load_state& load, int depth) {
    if (!load.dialog || depth < 0 || depth >= static_cast<int>(load.dialog->item_stack.size())) return nullptr;
    return load.dialog->item_stack[depth];
}

void create_item(cl_dcl_load_state& load, int keyword_index, const std::string& name) {
    // Depth 0 means that no dialog or named control is open, so there would be no parent to link
    // to.
    if (load.ignore || load.depth <= 0 || !load.dialog) return;
    int type = use_control_keyword(keyword_index);
    std::string item_name = name.empty() ? dialog_keyword_table()[keyword_index].short_name : name;
    cl_dialog_item* parent = item_at_depth(load, load.depth - 1);
    load.check_item_count(load.dialog->items.size());
    cl_dialog_item* item = load.dialog->register_item(make_dialog_item(item_name, type, parent, &load));
    // The sid can only be made after register_item has set the index: name "box" at index 3 gives
    // "box-3".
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
    // Resetting the depth puts the root item in slot 0 and leaves the depth at 1, which
    // create_item needs.
    load.depth = 0;
    open_at_depth(load, &load.dialog->root_item);
}

void define_named_control(cl_dcl_load_state& load, const std::string& name, const std::string& item_name,
                          int keyword_index) {
    if (!load.dialog) return;
    // A depth above 0 here means an earlier brace is still open, and opening the control now would
    // nest it in that dialog.
    if (load.depth > 0) {
        load.dlg_error("Main dialog definition was not closed properly - missing '}'");
        load.ignore = true;
        return;
    }
    int type = use_control_keyword(keyword_index);
    auto& includes = load.dialog->includes;
    includes.push_back({name, make_dialog_item(item_name, type, nullptr, &load)});
    // The pointer stays valid when includes grows, because the vector moves the owning pointers
    // and not the items.
    cl_dialog_item* item = includes.back().item.get();
    // This index counts within includes, apart from the numbering of register_item, so a named
    // control and a dialog item can have the same index.
    item->index = static_cast<int>(includes.size()) - 1;
    load.ignore = false;
    open_at_depth(load, item);
}

void end_item(cl_dcl_load_state& load) {
    // Ignored items never raised the depth, so their closing braces must not lower it.
    if (!load.ignore && load.depth > 0) --load.depth;
}

void dcl_add_value_table_entry(cl_dcl_load_state& load, const std::string& text, int value, int filter_flag,
                               int filter_value) {
    if (load.ignore || !load.current_item) return;
    load.current_item->add_value_table_entry(cl_dcl_value(text, value, filter_flag, filter_value));
}

}  // namespace zln
