#pragma once
// The parser's actions that build a dialog's item tree: items nested by braces, dialog heads, named
// controls defined at the top level of a file, value-table entries, and the open item at each depth.
#include <memory>
#include <string>

namespace zln {

class cl_dcl_load_state;
class cl_dialog_item;

// The item of the class a control type needs, linked under its parent: the maker registered for the
// type, else a plain item.
std::unique_ptr<cl_dialog_item> make_dialog_item(std::string name, int control_type, cl_dialog_item* parent,
                                                 cl_dcl_load_state* load);

// Makes the item of one control type. The window side, which owns the item classes of the types with
// controls of their own, registers its makers when the library is loaded, so the language knows no class.
using dialog_item_maker = std::unique_ptr<cl_dialog_item> (*)(std::string name, int control_type,
                                                              cl_dialog_item* parent, cl_dcl_load_state* load);
void register_dialog_item_maker(int control_type, dialog_item_maker maker);

// A new item of the keyword's control type under the open item; an empty name is the type's short name.
void create_item(cl_dcl_load_state& load, int keyword_index, const std::string& name);
// Builds the dialog's items when the name is the one being loaded, else passes over what follows.
void start_dialog(cl_dcl_load_state& load, const std::string& name);
// A free-standing item entered under the name in the dialog's named controls; only at depth 0.
void define_named_control(cl_dcl_load_state& load, const std::string& name, const std::string& item_name,
                          int keyword_index);
void end_item(cl_dcl_load_state& load);
void dcl_add_value_table_entry(cl_dcl_load_state& load, const std::string& text, int value, int filter_flag,
                               int filter_value);
// The open item at that depth, or null.
cl_dialog_item* item_at_depth(cl_dcl_load_state& load, int depth);

}  // namespace zln
