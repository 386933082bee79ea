#pragma once
// The record of one node of a tree shown in a dialog's tree box, one layout for the saved-view,
// material-style and ready-made component trees: the item's own name, its text, the tree control's node
// held as a 64-bit value, and the positions of the entries that belong under the node.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zln {

struct cl_tree_item_record {
    std::string name;
    std::string text;
    std::uint64_t value = 0;
    std::vector<int> child_indexes;
};

using cl_camera_tree_item = cl_tree_item_record;
using cl_style_tree_item = cl_tree_item_record;
using cl_url_tree_item = cl_tree_item_record;

// A growable array of the records.
class cl_tree_item_record_array : public std::vector<cl_tree_item_record> {
public:
    // Keeps the records below the new size; records added are empty.
    void set_size(std::size_t count) { resize(count); }
    // Grows the array first when the index lies beyond its end.
    void set_at(std::size_t index, const cl_tree_item_record& record) {
        if (index >= size()) resize(index + 1);
        (*this)[index] = record;
    }
};

}  // namespace zln
