#pragma once
// Inside the tree view: its items as a tree of nodes named by handles that are never reused (a
// deleted item's handle stays invalid), with inserting in place or sorted, deleting a branch, the
// walks between relatives and over the items shown (every ancestor expanded), and sorting children.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win/common_controls/list_tree_api.h"

namespace zln::win::detail {

struct tree_node {
    std::string text;
    bool text_callback = false;
    int image = 0;
    int selected_image = 0;
    UINT state = 0;
    LPARAM param = 0;
    int children_flag = 0;  // cChildren as given: 1 (or I_CHILDRENCALLBACK) shows a button without children
    HTREEITEM parent = nullptr;  // null: a top-level item
    std::vector<HTREEITEM> children;
    bool children_in_order = true;  // the children's texts are known to be in ascending order
};

class tree_items {
public:
    bool valid(HTREEITEM item) const { return item && nodes_.count(item) != 0; }
    tree_node* node(HTREEITEM item);
    const tree_node* node(HTREEITEM item) const;
    int count() const { return static_cast<int>(nodes_.size()); }
    const std::vector<HTREEITEM>& children_of(HTREEITEM parent) const;  // null or TVI_ROOT: the top level

    // Under the parent (null or TVI_ROOT: the top level), after the sibling named (TVI_FIRST, TVI_LAST,
    // or a child of that parent) or, with TVI_SORT, after the last sibling whose text compares equal
    // or lower (ASCII, without case). Null when the parent or the sibling is not there.
    HTREEITEM insert(HTREEITEM parent, HTREEITEM after, tree_node node);
    // The item and its descendants, deepest first; null or TVI_ROOT: every item. The handles removed.
    std::vector<HTREEITEM> remove(HTREEITEM item);
    // The handles a removal would take, in the order it takes them.
    std::vector<HTREEITEM> branch_of(HTREEITEM item) const;

    HTREEITEM first_root() const { return roots_.empty() ? nullptr : roots_.front(); }
    HTREEITEM next_sibling(HTREEITEM item) const { return sibling(item, 1); }
    HTREEITEM previous_sibling(HTREEITEM item) const { return sibling(item, -1); }
    HTREEITEM parent_of(HTREEITEM item) const;
    HTREEITEM first_child(HTREEITEM item) const;
    bool is_expanded(HTREEITEM item) const;
    bool has_children(HTREEITEM item) const;
    int level(HTREEITEM item) const;
    bool is_ancestor(HTREEITEM ancestor, HTREEITEM item) const;

    // The items shown, top to bottom: top-level items and the children of expanded items.
    std::vector<HTREEITEM> visible() const;
    HTREEITEM next_visible(HTREEITEM item) const { return visible_step(item, 1); }
    HTREEITEM previous_visible(HTREEITEM item) const { return visible_step(item, -1); }
    // Where the item stands among the items shown; -1 when an ancestor is collapsed.
    int visible_index(HTREEITEM item) const;

    // The children's order by their texts (ASCII, without case) or the caller's comparison of params.
    void sort_children(HTREEITEM parent, bool recurse);
    void sort_children(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM context);
    // The item's text was changed: its siblings are no longer known to be in order.
    void text_changed(HTREEITEM item);

private:
    std::map<HTREEITEM, tree_node> nodes_;
    std::vector<HTREEITEM> roots_;
    bool roots_in_order_ = true;
    std::uintptr_t last_id_ = 0;

    std::vector<HTREEITEM>& siblings_of(HTREEITEM parent);
    bool& in_order_flag(HTREEITEM parent);
    size_t sorted_position(const std::vector<HTREEITEM>& siblings, bool in_order, const std::string& text) const;
    HTREEITEM sibling(HTREEITEM item, int step) const;
    HTREEITEM visible_step(HTREEITEM item, int step) const;
    void add_visible(HTREEITEM parent, std::vector<HTREEITEM>& out) const;
    void add_branch(HTREEITEM item, std::vector<HTREEITEM>& out) const;
};

// A parent as callers name it: null and TVI_ROOT both mean the top level.
inline HTREEITEM top_level_or(HTREEITEM parent) { return parent == TVI_ROOT ? nullptr : parent; }

}  // namespace zln::win::detail
