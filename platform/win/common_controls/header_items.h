#pragma once
// Inside the header control: its items and their display order (order[position] = item index),
// kept a permutation through inserting, removing and moving items.
#include <string>
#include <vector>

#include "platform/win/common_controls/list_tree_api.h"

namespace zln::win::detail {

struct header_item {
    std::string text;
    int width = 0;
    int format = 0;
    LPARAM param = 0;
    HBITMAP bitmap = nullptr;
    int image = 0;
};

class header_items {
public:
    std::vector<header_item> items;
    std::vector<int> order;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(long long index) const { return index >= 0 && index < count(); }
    // At the index (clamped to the end), shown at the position (-1: where its index says).
    int insert(int index, header_item item, int position);
    void remove(int index);
    int position_of(int index) const;
    // The item shown at the position (clamped), the others keeping their order.
    void move_to(int index, int position);
    // Only a permutation of the items is taken.
    bool set_order(const std::vector<int>& given);
};

// The items of a header window; null for any other window.
const header_items* header_items_of(HWND header);

}  // namespace zln::win::detail
