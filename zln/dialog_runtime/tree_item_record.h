#pragma once
// One node of a tree shown in a dialog's tree box, shared by the trees of saved views, material styles
// and ready-made components: the same record under three names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zln {

struct cl_tree_item_record {
    std::string name;                // the node's own name (the component type in the ready-made tree)
    std::string text;                // the node's second text (a category path, a sub-type)
    std::uint64_t value = 0;         // the tree control's item of the node
    std::vector<int> child_indexes;  // positions of the entries under the node
};

using cl_camera_tree_item = cl_tree_item_record;
using cl_style_tree_item = cl_tree_item_record;
using cl_url_tree_item = cl_tree_item_record;

// The growable array the records are held in.
class cl_tree_item_record_array {
public:
    // Keeps the records there are and makes new ones empty.
    void set_size(std::size_t size) { items_.resize(size); }
    // Stores a copy at the index, growing the array first when it is short.
    void set_at(std::size_t index, const cl_tree_item_record& item) {
        if (index >= items_.size()) items_.resize(index + 1);
        items_[index] = item;
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    cl_tree_item_record& operator[](std::size_t index) { return items_[index]; }
    const cl_tree_item_record& operator[](std::size_t index) const { return items_[index]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<cl_tree_item_record> items_;
};

}  // namespace zln
