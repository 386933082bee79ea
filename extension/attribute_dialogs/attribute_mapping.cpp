// The mapping's process-wide lists, the record formats exchanged with the Ruby side, the tree of
// dictionaries and attributes, and storing the mapping when the dialog ends with OK.
#include "extension/attribute_dialogs/attribute_mapping.h"

#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Turns the mapping between dictionary attributes and report attributes from text records into a
// tree and, after OK, into stored attributes of a container. fill_map_tree_control fetches the
// stored pairs through a Ruby command, combines them with the list of all dictionary attributes,
// and records each tree node it creates in map_tree_list. load_map_attributes_dialog runs the
// dialog and afterwards writes from map_tree_list, not from the tree control, whose window is gone
// by then. The lists are function-local statics shared by the whole process, so a refill replaces
// what earlier callers saw.
constexpr const char* record_marker = "*@";
constexpr const char* dynamic_dictionary = "dynamic_attributes";

// The records of a text, each ended by a line feed; what follows the last line feed is no record.
std::vector<std::string> complete_records(const std::string& text) {
    // Text "a\nb\nc" gives "a" and "b": the unended "c" is dropped. Two line feeds in a row give
    // an empty record, which both parsers skip because it has no marker.
    std::vector<std::string> records;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        records.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

// The inverse of what parse_mapped_attributes does with a value: dictionary "dynamic_attributes"
// with attribute "lenx" becomes "DC:lenx". The short form and the colon must stay the same in both
// functions, or a stored mapping is not recognised when it is read back.
std::string mapping_value_of(const cl_map_tree_item& item) {
    std::string dictionary = item.dictionary == dynamic_dictionary ? "DC" : item.dictionary;
    return trim_blanks(dictionary + ":" + item.attribute);
}

}  // namespace

checked_array<cl_dictionary_attribute>& all_dictionary_attributes() {
    static checked_array<cl_dictionary_attribute> list;
    return list;
}

// The tree_item handles in the entries belong to the tree control of one dialog and are
// meaningless after it closes; the strings stay usable. Code that runs after the dialog must
// therefore read the strings alone, as load_map_attributes_dialog does.
checked_array<cl_map_tree_item>& map_tree_list() {
    static checked_array<cl_map_tree_item> list;
    return list;
}

std::vector<std::string>& map_dictionary_names() {
    static std::vector<std::string> names;
    return names;
}

bool& map_post_init_done() {
    static bool done = false;
    return done;
}

std::string report_attribute_of_entry(const std::string& text) {
    // "area - Floor area" gives "area". A text without the separator, or one that starts with it,
    // comes back whole.
    std::size_t cut = text.find(" - ");
    return cut != std::string::npos && cut > 0 ? text.substr(0, cut) : text;
}

std::vector<cl_dictionary_attribute> parse_all_map_attributes(const std::string& text) {
    std::vector<cl_dictionary_attribute> out;
    for (const auto& record : complete_records(text)) {
        std::size_t marker = record.find(record_marker);
        // A record without the marker is skipped and the rest are still read. "Door*@width" gives
        // dictionary "Door" and attribute "width"; the 2 added to the position is the length of
        // the marker.
        if (marker == std::string::npos) continue;
        out.emplace_back(record.substr(0, marker), record.substr(marker + 2), -1);
    }
    return out;
}

std::vector<cl_dictionary_attribute> parse_mapped_attributes(const std::string& text) {
    std::vector<cl_dictionary_attribute> out;
    for (const auto& record : complete_records(text)) {
        std::size_t marker = record.find(record_marker);
        if (marker == std::string::npos) continue;
        std::string value = record.substr(marker + 2);
        // A report attribute with nothing after the marker is unmapped and gets no entry.
        if (value.empty()) continue;
        cl_dictionary_attribute entry;
        entry.report_attribute = record.substr(0, marker);
        std::size_t colon = value.find(':');
        // Splits at the first colon, so an attribute name may itself contain colons. A value with
        // no colon, or with one at the start, still gives an entry, but its dictionary and
        // attribute stay empty.
        if (colon != std::string::npos && colon > 0) {
            entry.dictionary = value.substr(0, colon);
            entry.attribute = value.substr(colon + 1);
            if (entry.dictionary == "DC") entry.dictionary = dynamic_dictionary;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

cl_tree_ctrl_box* find_map_tree(cl_dynamic_dialog* dialog) {
    if (!dialog) return nullptr;
    // The cast gives null for a missing control as well as for one of another class, so callers
    // have a single null test for every case.
    auto* box = dynamic_cast<cl_tree_ctrl_box*>(dialog->get_control("tree_select"));
    return box && box->tree.m_hWnd ? box : nullptr;
}

void fill_map_tree_control(cl_dynamic_dialog* dialog) {
    std::string current_dictionary = get_global_String_value("slu_cur_dictionary", 0, 0);
    std::string current_attribute = get_global_String_value("slu_last_attribute_name", 0, 0);
    map_dictionary_names().clear();
    auto& tree_list = map_tree_list();
    // Emptied before the control is looked up, so that after the early return below no entry still
    // holds a handle from an earlier tree.
    tree_list.remove_all();

    // Must run before the global is read: the stored pairs are taken from
    // tplan_model_zln_attributes right afterwards.
    run_rb_command("tplan_get_mapped_attrs");
    std::vector<cl_dictionary_attribute> mapped =
        parse_mapped_attributes(get_global_String_value("tplan_model_zln_attributes", 0, 0));
    {
        ZLN_TRACE("fill_map_tree_control", 0, 0);
        for (const auto& entry : mapped) trace("%s  %s  --> %s", entry.dictionary, entry.attribute, entry.report_attribute);
    }

    cl_tree_ctrl_box* box = find_map_tree(dialog);
    if (!box) return;
    box->tree.DeleteAllItems();
    box->clear_value_table();
    // Label editing is switched off because the text of a leaf is built from its two names. The
    // selection stays visible while another control, such as the list of report attributes, has
    // the focus.
    box->tree.ModifyStyle(TVS_EDITLABELS, TVS_SHOWSELALWAYS);

    bool remembered = false;
    for (auto& entry : all_dictionary_attributes()) {
        // When either remembered name is missing, both are replaced by the first entry that has a
        // dictionary and an attribute, so the two globals name a pair that exists together.
        if (!remembered && !entry.dictionary.empty() && !entry.attribute.empty() &&
            (current_dictionary.empty() || current_attribute.empty())) {
            current_dictionary = entry.dictionary;
            current_attribute = entry.attribute;
            set_global_String_value("slu_cur_dictionary", current_dictionary, 0);
            set_global_String_value("slu_last_attribute_name", current_attribute, 0);
            remembered = true;
        }
        // Tested before the dictionary node is made, so a dictionary whose entries have no
        // attribute name does not appear in the tree.
        if (entry.attribute.empty()) continue;

        HTREEITEM node = nullptr;
        for (const auto& item : tree_list)
            if (item.dictionary == entry.dictionary && item.attribute.empty()) {
                node = item.tree_item;
                break;
            }
        if (!node) {
            node = box->tree_ctrl_add_item(entry.dictionary, nullptr, entry.dictionary);
            tree_list.add(cl_map_tree_item(entry.dictionary, "", "", entry.dictionary, node));
            // The index is taken after the add, hence the minus 1. For dictionary D with
            // attributes a and b, D gets 0, a gets 1 and b gets 2; the next dictionary node gets
            // 3. Removing or reordering entries of the list would break these indexes.
            box->tree_ctrl_set_item_data(node, tree_list.get_size() - 1);
            map_dictionary_names().push_back(entry.dictionary);
        }
        bool shown = false;
        for (const auto& item : tree_list)
            if (item.dictionary == entry.dictionary && item.attribute == entry.attribute) shown = true;
        // A repeated pair gets no second leaf, and its entry keeps the leaf_index and leaf it had.
        if (shown) continue;

        std::string report_attribute;
        for (const auto& pair : mapped)
            if (pair.dictionary == entry.dictionary && pair.attribute == entry.attribute) {
                report_attribute = pair.report_attribute;
                // The first stored pair wins when one dictionary attribute is mapped to several
                // report attributes.
                break;
            }
        std::string display = report_attribute.empty() ? entry.attribute : entry.attribute + " --> " + report_attribute;
        HTREEITEM leaf = box->tree_ctrl_add_item(display, node, display);
        tree_list.add(cl_map_tree_item(entry.dictionary, entry.attribute, report_attribute, display, leaf));
        entry.leaf_index = tree_list.get_size() - 1;
        entry.leaf = leaf;
        box->tree_ctrl_set_item_data(leaf, entry.leaf_index);
    }
}

int load_map_attributes_dialog(CWnd* parent, const std::string& mode) {
    const std::string used_mode = mode.empty() ? "model" : mode;
    // Set before the dialog loads, so that the mode is already known while the dialog initialises
    // and runs.
    set_global_String_value("tplan_attr_mapping_mode", used_mode, 0);
    int answer = dlg_load_dialog("tplan_map_attribute", parent).answer();
    if (answer != 1) return answer;

    // Where to store is known before anything is cleared, so a missing container loses no mapping.
    const bool selection = used_mode == "selection";
    // Any mode other than "selection" stores in the active model.
    VALUE container = selection ? run_rb_command("get_selected_container") : get_active_model();
    if (NIL_P(container)) {
        ZLN_TRACE("load_map_attributes_dialog", 2, 0);
        trace("Not able to get container for Mapped Attributes, mode: %s", used_mode);
        return answer;
    }
    run_rb_command("tplan_clear_mapped_attributes");
    for (const auto& item : map_tree_list()) {
        // Dictionary nodes and unmapped leaves have an empty mapped_attribute and drop out here. A
        // leaf dynamic_attributes/lenx mapped to "width - Width" is stored under key "width" with
        // value "DC:lenx".
        std::string key = trim_blanks(report_attribute_of_entry(item.mapped_attribute));
        if (key.empty()) continue;
        cl_ruby::set_skp_attribute_String(container, "ZLN_Mapped_Attributes", key, mapping_value_of(item));
    }
    return answer;
}

}  // namespace zln
