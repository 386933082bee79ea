#pragma once
// The layout of a dialog's item tree: which items are skipped by their conditions on globals, how big
// each item is and where it goes, all in dialog units. Two recursive passes: sizes, then positions.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace zln {

class cl_dialog_item;

// The width of a text in dialog units.
using text_width_function = std::function<int(const std::string&)>;

// The text's extent in the default parent window's device context, in dialog units (pixels x 4 / the
// horizontal dialog base unit); 0 without a parent window.
int get_text_width(const std::string& text);
// Width and height of the item's label; each two-character sequence \n starts another line of 8 units.
std::pair<int, int> get_label_size(const cl_dialog_item& item, const text_width_function& text_width = get_text_width);
// Copies the item's skip flag to every item below it.
void set_subtree_skip(cl_dialog_item& item);

// The size pass: skip conditions, the type defaults of unset attributes, content sizes, margins and the
// sizes of every item below.
void compute_item_size(cl_dialog_item& item, const text_width_function& text_width = get_text_width);

// x in the low and y in the high 32 bits.
constexpr std::int64_t make_origin(int x, int y) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(x)) |
           (static_cast<std::int64_t>(static_cast<std::uint32_t>(y)) << 32);
}
// The position pass: places the item at the origin and its children inside it.
void place_item(cl_dialog_item& item, std::int64_t origin);

}  // namespace zln
