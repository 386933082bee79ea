#pragma once
// Attribute mapping: which attribute of a component dictionary supplies the value of a report attribute.
// The mapping dialog "tplan_map_attribute" shows the dictionaries and their attributes as a tree and the
// report attributes as a list; its command dc_map_attribute carries out its events, and the mapping the
// user built is written into the dictionary ZLN_Mapped_Attributes of the model or of the selected
// component container.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/core/control_constants.h"
#include "zln/foundation/text/checked_array.h"

class CWnd;

namespace zln {

class cl_dynamic_dialog;
class cl_tree_ctrl_box;

// One attribute found in a component dictionary.
class cl_dictionary_attribute {
public:
    cl_dictionary_attribute() = default;
    cl_dictionary_attribute(std::string dictionary, std::string attribute, int leaf_index)
        : dictionary(std::move(dictionary)), attribute(std::move(attribute)), leaf_index(leaf_index) {}

    std::string dictionary;
    std::string attribute;
    std::string report_attribute;  // empty in the list of all attributes
    int leaf_index = -1;           // index of the attribute's leaf in the map tree list
    HTREEITEM leaf = nullptr;
};

// One node of the mapping tree: a dictionary (empty attribute) or one of its attributes.
class cl_map_tree_item {
public:
    cl_map_tree_item() = default;
    cl_map_tree_item(std::string dictionary, std::string attribute, std::string mapped_attribute,
                     std::string display_text, HTREEITEM tree_item)
        : dictionary(std::move(dictionary)), attribute(std::move(attribute)),
          mapped_attribute(std::move(mapped_attribute)), display_text(std::move(display_text)), tree_item(tree_item) {}

    std::string dictionary;
    std::string attribute;
    std::string mapped_attribute;  // always empty for a dictionary node
    std::string display_text;      // attribute, or attribute " --> " report attribute when mapped
    HTREEITEM tree_item = nullptr;
};

// The process-wide state of the mapping dialog; it outlives each dialog, so that the mapping built in
// the tree can be stored after the dialog has ended.
checked_array<cl_dictionary_attribute>& all_dictionary_attributes();
// One entry per tree node in creation order; every node's item data is its index here.
checked_array<cl_map_tree_item>& map_tree_list();
std::vector<std::string>& map_dictionary_names();
// False after "init", true after "post_init": until then clicks in the report-attribute list are ignored.
bool& map_post_init_done();

// Records "dictionary*@attribute", each ended by a line feed; text after the last line feed is ignored.
std::vector<cl_dictionary_attribute> parse_all_map_attributes(const std::string& text);
// Records "report attribute*@dictionary:attribute"; "DC" stands for "dynamic_attributes".
std::vector<cl_dictionary_attribute> parse_mapped_attributes(const std::string& text);

// A report-attribute list entry's name: its text up to the first " - " when that is not at the start.
std::string report_attribute_of_entry(const std::string& text);
// The dialog's tree "tree_select" when it has its window; null otherwise.
cl_tree_ctrl_box* find_map_tree(cl_dynamic_dialog* dialog);

// Rebuilds the tree "tree_select" of the dialog from the list of all attributes and the stored mapping.
void fill_map_tree_control(cl_dynamic_dialog* dialog);

// Runs the mapping dialog under the parent ("model" for an empty mode, or "selection") and, when it ends
// with OK, writes the mapping into the model or the selected container. The dialog's answer: 1 OK,
// 2 Cancel, negative when it did not open.
int load_map_attributes_dialog(CWnd* parent, const std::string& mode);

}  // namespace zln
