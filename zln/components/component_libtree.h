#pragma once
// The component category tree data: categories read from the component name file with their
// components, kept for the whole process (closing the browser keeps them), and the part-number search.
#include <string>
#include <vector>

namespace zln {

struct cl_component_libtree_part {
    std::string label;  // part number, " - ", description
    std::string second_text;
    std::string part_number;
    std::string description;
    std::string folder;  // relative to SketchUp's components folder, or absolute
    std::string file_name;
};

struct cl_component_libtree_item {
    std::string name;
    bool is_component = false;  // an item standing for one component; the name file readers never set it
    int level = 0;              // 0 for a top category
    std::vector<cl_component_libtree_part> parts;
    std::string part_number, description, folder, file_name;  // only with is_component
};

// One match of the part search: the component's part number and description, and its folder, a
// backslash and its file name as in the tree data.
struct cl_skp_xref_data {
    std::string part_number;
    std::string description;
    std::string texts[5];  // kept empty
    std::string file_path;
    int value = 0;
};

struct cl_component_libtree_data {
    std::vector<cl_component_libtree_item> libtree_items;  // a category's index is its position here
    // The category of the current component (-1: none) and its position inside that category; the tree
    // selects by the first, the list by the second.
    int selected_category_index = -1;
    int selected_part_index = -1;
    std::vector<cl_component_libtree_part> current_list;  // the components the browser's list shows
    std::vector<cl_skp_xref_data> part_search_matches;      // left by the last part search
};

// Appends the categories and components of a component name file to the data. p0 and f0 are the current
// component's part number and file base name, whose category and position become the selected ones.
// A missing file adds nothing.
void read_component_name_file(const std::string& path, const std::string& p0, const std::string& f0,
                              cl_component_libtree_data& data);

// The file name without its folder and extension.
std::string component_file_base_name(const std::string& path);

struct part_number_search {
    int category = -1;      // -1 when nothing matched
    std::string shortened;  // the text cut before its last '-' when it holds two or more
};
// Exact on the whole text, then exact on the shortened text, then the shortened text as a prefix.
part_number_search search_part_number(const std::vector<cl_component_libtree_item>& items, const std::string& text);

// Where a thumbnail of width by height goes in a square cell of the given side: proportions kept, centred
// across the shorter way. Empty for an image without width.
struct thumbnail_place {
    int x = 0, y = 0, width = 0, height = 0;
};
thumbnail_place fit_thumbnail(int width, int height, int side);

// The full path of a component (separators as '/'): an absolute folder stands for itself, any other lies
// under SketchUp's components folder.
std::string component_full_path(const std::string& components_folder, const std::string& folder,
                                const std::string& file_name);

// The 3D Warehouse search page for the text: trimmed, percent-encoded, "https://" put in front of an
// address without a scheme. Empty for an empty text.
std::string warehouse_search_address(const std::string& address, const std::string& text);

}  // namespace zln
