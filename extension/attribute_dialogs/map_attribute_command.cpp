// The mapping dialog's command dc_map_attribute: filling the tree and the report-attribute list,
// remembering the selected node, mapping a leaf to the clicked report attribute, clearing, expanding
// and collapsing, and defining a new report attribute.
#include <algorithm>
#include <cstdint>

#include "extension/attribute_dialogs/attribute_mapping.h"
#include "extension/attribute_dialogs/edit_attribute_dialog.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Runs the subcommands of a dialog that pairs component attributes in a tree with report
// attributes in a list. A node's item data is an index into map_tree_list(), and that shared list
// holds each entry's mapping, while the node's text shows it. The init subcommand fills both
// controls and clears a flag that post_init sets, and clicks in the list do nothing in between.
// The selected node is remembered in two globals, so a later post_init can find it again.
constexpr const char* command_name = "cl_dialog_command::dc_map_attribute";

// The map tree entry of a node, or null for no node or item data outside the list.
cl_map_tree_item* entry_of(cl_tree_ctrl_box* box, HTREEITEM node) {
    if (!box || !node) return nullptr;
    // Kept signed, so item data of -1 fails the lower bound. The range is checked before the cast
    // to int, so a large 64-bit value cannot be cut down to a valid index.
    auto index = static_cast<std::intptr_t>(box->tree.GetItemData(node));
    if (index < 0 || index >= map_tree_list().get_size()) return nullptr;
    return &map_tree_list().element_at(static_cast<int>(index));
}

// Resets the stored mapping and the shown text together; click_list_box sets the same pair, so a
// change to one belongs in the other.
void unmap(cl_tree_ctrl_box* box, cl_map_tree_item& entry) {
    entry.mapped_attribute.clear();
    entry.display_text = entry.attribute;
    box->tree.SetItemText(entry.tree_item, entry.attribute.c_str());
}

// Visits the direct children of the top nodes; the top nodes themselves are not passed on, and
// children without a valid entry are skipped. The box is used unchecked, so it must not be null.
template <class F>
void for_each_leaf(cl_tree_ctrl_box* box, F f) {
    for (HTREEITEM top = box->tree.GetRootItem(); top; top = box->tree.GetNextSiblingItem(top))
        for (HTREEITEM leaf = box->tree.GetChildItem(top); leaf; leaf = box->tree.GetNextSiblingItem(leaf))
            if (cl_map_tree_item* entry = entry_of(box, leaf)) f(*entry);
}

// Expanding each visible node in turn opens every level; collapsing closes every node.
void apply_to_visible_nodes(cl_tree_ctrl_box* box, UINT action) {
    // The next node is asked for after the current one has changed. Expanding A with leaves a1 and
    // a2 therefore walks A, a1, a2 and then the next top node, while collapsing A takes its leaves
    // out of the walk.
    for (HTREEITEM node = box->tree.GetRootItem(); node; node = box->tree.GetNextVisibleItem(node))
        box->tree.SendMessage(TVM_EXPAND, action, reinterpret_cast<LPARAM>(node));
}

void ensure_visible(cl_tree_ctrl_box* box, HTREEITEM node) {
    if (node) box->tree.SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
}

// The report attributes that can be mapped to; -1 when the dialog has no list for them.
int refill_report_attribute_list(cl_dynamic_dialog* dialog) {
    cl_dialog_item* list = dialog->get_control("attributes");
    if (!list) return -1;
    // Emptied first, because add_attribute refills a list that already has entries.
    list->clear_value_table();
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    for (int i = 0; i < fields.get_size(); ++i) {
        const auto& field = fields.element_at(i);
        // Left out are "$count", definitions not allowed in reports and those that extend another
        // one.
        if (field.sname == "$count" || !field.allow_report || !field.extend_from.empty()) continue;
        // The index is the one in the full definition list, so it has gaps where definitions were
        // left out. click_list_box works from the text instead, so a change of its format must
        // suit report_attribute_of_entry.
        list->add_value_table_entry(cl_dcl_value(field.sname + " - " + field.stitle, i));
    }
    list->update_list_box();
    return 0;
}

int refresh(cl_dynamic_dialog* dialog) {
    if (get_global_String_value("tplan_attr_mapping_mode", 0, 0) == "selection") {
        dialog->set_dialog_title("Map Component Attribute to Report Attribute");
        if (cl_dialog_item* label = dialog->get_control("tree_label"))
            label->set_item_text("Attributes in Component Definition");
    }
    // Run for its effect on the global that the next line reads, so the two must stay in this
    // order.
    run_rb_command("tplan_get_all_attributes");
    auto records = parse_all_map_attributes(get_global_String_value("tplan_all_map_attributes", 0, 0));
    map_tree_list().remove_all();
    auto& all = all_dictionary_attributes();
    all.remove_all();
    {
        ZLN_TRACE(command_name, 0, 0);
        for (auto& record : records) {
            // Traced before the move below, after which the record's strings can no longer be
            // relied on.
            trace("%s, ATT: %s", record.dictionary, record.attribute);
            all.add(std::move(record));
        }
    }
    fill_map_tree_control(dialog);
    return refill_report_attribute_list(dialog);
}

int post_init(cl_dynamic_dialog* dialog) {
    map_post_init_done() = true;
    std::string dictionary = get_global_String_value("slu_cur_dictionary", 0, 0);
    std::string attribute = get_global_String_value("slu_last_attribute_name", 0, 0);
    // No outside maker's dictionary is preferred: the last dynamic-component dictionary is the default.
    if (dictionary.empty())
        for (const auto& name : map_dictionary_names())
            if (name == "dynamic_attributes") dictionary = name;
    HTREEITEM target = nullptr;
    // Both names are needed: with a default dictionary but no remembered attribute there is no
    // target, and the whole tree is expanded.
    if (!dictionary.empty() && !attribute.empty())
        for (const auto& entry : map_tree_list())
            if (entry.dictionary == dictionary && entry.attribute == attribute) {
                target = entry.tree_item;
                break;
            }
    cl_tree_ctrl_box* box = find_map_tree(dialog);
    if (!box) return 0;
    // Collapsing comes before the target is made visible, which then reopens just the parents it
    // needs; the other way round, the target would be hidden again.
    apply_to_visible_nodes(box, target ? TVE_COLLAPSE : TVE_EXPAND);
    if (target) {
        auto shown = box->tree.SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(target));
        auto selected = box->tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
        box->tree.SetItemState(target, TVIS_SELECTED, TVIS_SELECTED);
        ZLN_TRACE(command_name, 0, 0);
        trace("bok %d", static_cast<int>(shown));
        trace("bok2 %d", static_cast<int>(selected));
    }
    box->tree.Invalidate();
    // Paints at once instead of waiting for the next paint message.
    box->tree.UpdateWindow();
    return 0;
}

int tree_select(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = find_map_tree(dialog);
    if (!box) return 0;
    HTREEITEM node = box->tree.GetSelectedItem();
    cl_map_tree_item* entry = entry_of(box, node);
    if (!entry) return 0;
    // post_init looks the node up by these two values. A node without a valid entry has returned
    // above, leaving the last remembered pair in place.
    set_global_String_value("slu_cur_dictionary", entry->dictionary, 0);
    set_global_String_value("slu_last_attribute_name", entry->attribute, 0);
    ensure_visible(box, node);
    return 0;
}

int click_list_box(cl_dynamic_dialog* dialog) {
    if (!map_post_init_done()) return 0;
    cl_tree_ctrl_box* box = find_map_tree(dialog);
    HTREEITEM node = box ? box->tree.GetSelectedItem() : nullptr;
    cl_map_tree_item* selected = entry_of(box, node);
    std::string attribute = selected ? selected->attribute : "";
    cl_dialog_item* list = dialog->get_control("attributes");
    if (!list) return -1;
    std::string report_attribute = report_attribute_of_entry(list->get_text_from_list_box());
    {
        ZLN_TRACE(command_name, 0, 0);
        trace("sattribute: %s", attribute);
        trace("sreport_attribute: %s", report_attribute);
    }
    // A non-null entry also proves that the box is not null, which the loop below relies on.
    if (attribute.empty() || report_attribute.empty() || !selected) return 0;
    // A report attribute is supplied by one component attribute at most.
    for_each_leaf(box, [&](cl_map_tree_item& entry) {
        if (entry.mapped_attribute == report_attribute) unmap(box, entry);
    });
    // Set after the loop, which also clears the selected leaf if it already had this report
    // attribute. For example, with "lenx" mapped to "width", choosing "width" for "leny" first
    // resets the other node to "lenx" and then shows "leny --> width".
    selected->mapped_attribute = report_attribute;
    selected->display_text = selected->attribute + " --> " + report_attribute;
    box->tree.SetItemText(node, selected->display_text.c_str());
    return 0;
}

int clear_selected(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = find_map_tree(dialog);
    if (!box) return 0;
    cl_map_tree_item* entry = entry_of(box, box->tree.GetSelectedItem());
    // The node's text becomes the attribute's name, so an entry with an empty name is left alone
    // to keep its label.
    if (entry && !entry->attribute.empty()) unmap(box, *entry);
    return 0;
}

int clear_all(cl_dynamic_dialog* dialog) {
    if (cl_tree_ctrl_box* box = find_map_tree(dialog))
        for_each_leaf(box, [&](cl_map_tree_item& entry) { unmap(box, entry); });
    return 0;
}

int expand_tree(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = find_map_tree(dialog);
    if (!box) return 0;
    // Noted before the expansion, which can push the selected node out of view, and scrolled back
    // to afterwards.
    HTREEITEM selected = box->tree.GetSelectedItem();
    apply_to_visible_nodes(box, TVE_EXPAND);
    ensure_visible(box, selected);
    return 0;
}

int shrink_tree(cl_dynamic_dialog* dialog) {
    // The cast gives null both for a missing control and for one of another class, so dialogs
    // without a thumbnail box pass through. The list needs a window before its items can be
    // deleted.
    if (auto* thumbnails = dynamic_cast<cl_thumbnail_box*>(dialog->get_control("thumbnail")))
        if (thumbnails->list.m_hWnd) thumbnails->list.DeleteAllItems();
    if (cl_tree_ctrl_box* box = find_map_tree(dialog)) apply_to_visible_nodes(box, TVE_COLLAPSE);
    if (auto* sample = dynamic_cast<cl_image_box*>(dialog->get_control("sample"))) {
        sample->set_image_from_application("", "blank.bmp");
        sample->Invalidate();
        sample->set_item_text("");
    }
    if (cl_dialog_item* name = dialog->get_control("image_name")) name->set_item_text("");
    return 0;
}

int add_attribute(cl_dynamic_dialog* dialog) {
    std::string name = get_global_String_value("szl_add_attr_sname", 0, 0);
    // Called just for its message: a blank name is refused whatever the check answers.
    if (name.empty()) {
        check_new_attribute_name(name, dialog);
        return -1;
    }
    // Lowered before the check because names are compared exactly; "Width" would otherwise pass
    // beside an existing "width".
    name = to_lower_ascii(name);
    if (!check_new_attribute_name(name, dialog)) return -1;
    cl_report_field field(name);
    if (run_edit_attribute_dialog(field, dialog, true) != 1) return -1;
    // The user can change the name in the dialog: it must still be a new one.
    if (!check_new_attribute_name(field.sname, dialog)) return -1;
    auto& data = Tarnplan_Common().report_data;
    // The new definition goes one place after the last insert position, capped at the list's size
    // to keep insert_at in range. With 5 definitions, position 2 gives 3, while 4 and 5 both give
    // 5, which appends. The position is stored, so the next new attribute follows this one.
    data.insert_position = std::min(data.insert_position + 1, data.report_fields.get_size());
    data.report_fields.insert_at(data.insert_position, field);
    data.save_report_fields_in_sketchup();
    return refill_report_attribute_list(dialog);
}

}  // namespace

int dc_map_attribute(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    const std::string sub = command.get_string_parameter(1, "");
    if (sub == "init") {
        // This is the one difference from refresh_tree, which leaves the flag alone so that list
        // clicks keep working in an open dialog.
        map_post_init_done() = false;
        return refresh(dialog);
    }
    if (sub == "refresh_tree") return refresh(dialog);
    if (sub == "post_init") return post_init(dialog);
    if (sub == "tree_select") return tree_select(dialog);
    if (sub == "click_list_box") return click_list_box(dialog);
    if (sub == "clear") return clear_selected(dialog);
    if (sub == "clear_all") return clear_all(dialog);
    if (sub == "expand_tree") return expand_tree(dialog);
    if (sub == "shrink_tree") return shrink_tree(dialog);
    if (sub == "add_attribute") return add_attribute(dialog);
    // An unknown or missing subcommand is traced and still answers 0, so the caller cannot tell it
    // from success.
    ZLN_TRACE(command_name, 4, 0);
    trace("Command not known: %s", sub);
    return 0;
}

}  // namespace zln
