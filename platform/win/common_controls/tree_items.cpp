// The tree view's items: inserting, deleting, walking and sorting.
#include "platform/win/common_controls/tree_items.h"

#include <algorithm>

#include "platform/win/controls/list_items.h"

namespace zln::win::detail {

// Keeps a tree in two forms: a map from handle to node, and for each parent a vector of child
// handles in display order, with roots_ as the top level's vector. Changing calls turn TVI_ROOT
// into null, check the handle, then let siblings_of and in_order_flag pick the list and the flag
// that belong to that parent. The flag says whether a sorted insertion may search by halving, so
// inserting, sorting and changing a text all maintain it. Rows shown are not stored: they are
// gathered afresh from the expanded states on each request.
tree_node* tree_items::node(HTREEITEM item) {
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : &it->second;
}

const tree_node* tree_items::node(HTREEITEM item) const {
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : &it->second;
}

// An unknown handle gives a shared empty list, static so that the reference outlives the call.
// Otherwise the reference is to the live list, which a later insertion or removal alters.
const std::vector<HTREEITEM>& tree_items::children_of(HTREEITEM parent) const {
    static const std::vector<HTREEITEM> none;
    parent = top_level_or(parent);
    if (!parent) return roots_;
    const tree_node* n = node(parent);
    return n ? n->children : none;
}

// The parent must already be null or a valid handle: TVI_ROOT is no key of the map, and at()
// throws for an unknown one.
std::vector<HTREEITEM>& tree_items::siblings_of(HTREEITEM parent) {
    return parent ? nodes_.at(parent).children : roots_;
}

bool& tree_items::in_order_flag(HTREEITEM parent) { return parent ? nodes_.at(parent).children_in_order : roots_in_order_; }

// After the last sibling whose text sorts before or with the new one (ASCII, without case): the
// siblings are walked from the first unless they are known to be in order, when the place is found by
// halving.
size_t tree_items::sorted_position(const std::vector<HTREEITEM>& siblings, bool in_order, const std::string& text) const {
    // Counting equal texts as before puts a new item behind its equals: "b" into "a", "B", "b"
    // goes to position 3.
    auto before_or_with = [&](HTREEITEM sibling) { return compare_without_case(nodes_.at(sibling).text, text) <= 0; };
    // Halving needs all the matches to come first, which holds just in an ordered list.
    if (in_order) return static_cast<size_t>(std::partition_point(siblings.begin(), siblings.end(), before_or_with) - siblings.begin());
    // In an unordered list the first larger text ends the walk: "c" into "b", "d", "a" gets
    // position 1, although "a" comes later.
    return static_cast<size_t>(std::find_if_not(siblings.begin(), siblings.end(), before_or_with) - siblings.begin());
}

HTREEITEM tree_items::insert(HTREEITEM parent, HTREEITEM after, tree_node n) {
    parent = top_level_or(parent);
    if (parent && !valid(parent)) return nullptr;
    // Both references point into the parent's node, or to the top-level members. They survive the
    // emplace below because a std::map does not move its elements.
    auto& siblings = siblings_of(parent);
    bool& in_order = in_order_flag(parent);
    size_t at = siblings.size();
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        at = sorted_position(siblings, in_order, n.text);
    } else if (after && after != TVI_LAST) {
        // The sibling must be a child of this very parent; a handle from another branch is refused
        // before anything has changed.
        auto it = std::find(siblings.begin(), siblings.end(), after);
        if (it == siblings.end()) return nullptr;
        at = static_cast<size_t>(it - siblings.begin()) + 1;
    }
    // An item put in place by its caller keeps the order only when it sorts between its neighbours.
    if (in_order && after != TVI_SORT) {
        // Into "a", "c", putting "b" after "a" keeps the flag, while putting it first clears it
        // since "b" is above "a". A missing neighbour counts as in order, so the first child
        // passes.
        bool after_previous = at == 0 || compare_without_case(nodes_.at(siblings[at - 1]).text, n.text) <= 0;
        bool before_next = at == siblings.size() || compare_without_case(n.text, nodes_.at(siblings[at]).text) <= 0;
        in_order = after_previous && before_next;
    }
    // Counting up from 1 leaves null free to mean no item.
    auto handle = reinterpret_cast<HTREEITEM>(++last_id_);
    // Links that came with the caller's node are overwritten, so a new item starts without
    // children whatever was passed.
    n.parent = parent;
    n.children.clear();
    n.children_in_order = true;
    nodes_.emplace(handle, std::move(n));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), handle);
    return handle;
}

// The flag falls even if the new text still fits. That costs a walk instead of a halving at the
// next sorted insertion, and in a list still ordered both find the same place.
void tree_items::text_changed(HTREEITEM item) {
    if (const tree_node* n = node(item)) in_order_flag(n->parent) = false;
}

// Children go out before their parent: A holding B and C, with D under B, gives D, B, C, A. Null
// stands for the whole tree and is not listed itself.
void tree_items::add_branch(HTREEITEM item, std::vector<HTREEITEM>& out) const {
    for (HTREEITEM child : children_of(item)) add_branch(child, out);
    if (item) out.push_back(item);
}

std::vector<HTREEITEM> tree_items::branch_of(HTREEITEM item) const {
    std::vector<HTREEITEM> out;
    item = top_level_or(item);
    if (item && !valid(item)) return out;
    add_branch(item, out);
    return out;
}

// The branch is gathered first, since the child lists it is read from vanish with their nodes.
std::vector<HTREEITEM> tree_items::remove(HTREEITEM item) {
    std::vector<HTREEITEM> gone = branch_of(item);
    item = top_level_or(item);
    if (item && valid(item)) {
        // The branch's top item alone needs unlinking; the lists naming its descendants are erased
        // with it. Taking an item out cannot disturb an order, so the flag stays.
        auto& siblings = siblings_of(nodes_.at(item).parent);
        siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    } else if (!item) {
        roots_.clear();
        roots_in_order_ = true;
    }
    for (HTREEITEM h : gone) nodes_.erase(h);
    return gone;
}

// Steps by position in the parent's list; before the first (position -1) or past the last gives
// null.
HTREEITEM tree_items::sibling(HTREEITEM item, int step) const {
    const tree_node* n = node(item);
    if (!n) return nullptr;
    const auto& siblings = children_of(n->parent);
    auto it = std::find(siblings.begin(), siblings.end(), item);
    long at = static_cast<long>(it - siblings.begin()) + step;
    return at >= 0 && at < static_cast<long>(siblings.size()) ? siblings[static_cast<size_t>(at)] : nullptr;
}

HTREEITEM tree_items::parent_of(HTREEITEM item) const {
    const tree_node* n = node(item);
    return n ? n->parent : nullptr;
}

// Null and TVI_ROOT give the first top-level item, while an unknown handle gives null.
HTREEITEM tree_items::first_child(HTREEITEM item) const {
    if (item && item != TVI_ROOT && !valid(item)) return nullptr;
    const auto& children = children_of(item);
    return children.empty() ? nullptr : children.front();
}

bool tree_items::is_expanded(HTREEITEM item) const {
    const tree_node* n = node(item);
    return n && (n->state & TVIS_EXPANDED);
}

bool tree_items::has_children(HTREEITEM item) const {
    const tree_node* n = node(item);
    return n && (!n->children.empty() || n->children_flag != 0);
}

int tree_items::level(HTREEITEM item) const {
    int depth = 0;
    for (HTREEITEM p = parent_of(item); p; p = parent_of(p)) ++depth;
    return depth;
}

bool tree_items::is_ancestor(HTREEITEM ancestor, HTREEITEM item) const {
    for (HTREEITEM p = parent_of(item); p; p = parent_of(p))
        if (p == ancestor) return true;
    return false;
}

// Each item precedes its children, and a collapsed item ends the descent, so an expanded item
// below it is not reached.
void tree_items::add_visible(HTREEITEM parent, std::vector<HTREEITEM>& out) const {
    for (HTREEITEM child : children_of(parent)) {
        out.push_back(child);
        if (is_expanded(child)) add_visible(child, out);
    }
}

std::vector<HTREEITEM> tree_items::visible() const {
    std::vector<HTREEITEM> out;
    add_visible(nullptr, out);
    return out;
}

int tree_items::visible_index(HTREEITEM item) const {
    auto shown = visible();
    auto it = std::find(shown.begin(), shown.end(), item);
    return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

HTREEITEM tree_items::visible_step(HTREEITEM item, int step) const {
    auto shown = visible();
    auto it = std::find(shown.begin(), shown.end(), item);
    if (it == shown.end()) return nullptr;
    long at = static_cast<long>(it - shown.begin()) + step;
    return at >= 0 && at < static_cast<long>(shown.size()) ? shown[static_cast<size_t>(at)] : nullptr;
}

void tree_items::sort_children(HTREEITEM parent, bool recurse) {
    parent = top_level_or(parent);
    if (parent && !valid(parent)) return;
    auto& siblings = siblings_of(parent);
    std::stable_sort(siblings.begin(), siblings.end(), [&](HTREEITEM a, HTREEITEM b) {
        return compare_without_case(nodes_.at(a).text, nodes_.at(b).text) < 0;
    });
    in_order_flag(parent) = true;
    // The reference to this list stays good during the recursion, which reorders deeper lists and
    // adds or erases no nodes.
    if (recurse)
        for (HTREEITEM child : siblings) sort_children(child, true);
}

void tree_items::sort_children(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM context) {
    parent = top_level_or(parent);
    if (!compare || (parent && !valid(parent))) return;
    auto& siblings = siblings_of(parent);
    std::stable_sort(siblings.begin(), siblings.end(), [&](HTREEITEM a, HTREEITEM b) {
        return compare(nodes_.at(a).param, nodes_.at(b).param, context) < 0;
    });
    // An order by params says nothing about the texts, so the next sorted insertion must walk.
    in_order_flag(parent) = false;
}

}  // namespace zln::win::detail
