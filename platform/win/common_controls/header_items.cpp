// The header's items and their display order.
#include "platform/win/common_controls/header_items.h"

#include <algorithm>

namespace zln::win::detail {

// Keeps the items and their display order in step, so that order holds each item index exactly
// once. Inserting and removing renumber the indexes behind the changed place, while moving and
// reordering touch the order alone.
int header_items::insert(int index, header_item item, int position) {
    int at = std::clamp(index, 0, count());
    for (int& i : order)
        if (i >= at) ++i;
    items.insert(items.begin() + at, std::move(item));
    int shown = position < 0 ? at : std::min(position, count() - 1);
    order.insert(order.begin() + shown, at);
    return at;
}

void header_items::remove(int index) {
    if (!valid(index)) return;
    items.erase(items.begin() + index);
    order.erase(std::find(order.begin(), order.end(), index));
    for (int& i : order)
        if (i > index) --i;
}

int header_items::position_of(int index) const {
    auto it = std::find(order.begin(), order.end(), index);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void header_items::move_to(int index, int position) {
    if (!valid(index)) return;
    // The index is taken out before clamping, so with three items the last position is 2, the size
    // of what is left.
    order.erase(std::find(order.begin(), order.end(), index));
    position = std::clamp(position, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + position, index);
}

bool header_items::set_order(const std::vector<int>& given) {
    if (static_cast<int>(given.size()) != count()) return false;
    // Sorted, a permutation reads 0, 1, 2 and so on: {2, 0, 1} passes, {0, 0, 2} fails at 1 and
    // leaves the old order.
    std::vector<int> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count(); ++i)
        if (sorted[static_cast<size_t>(i)] != i) return false;
    order = given;
    return true;
}

}  // namespace zln::win::detail
