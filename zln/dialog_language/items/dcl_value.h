#pragma once
// One entry of a dialog item's value table: the text shown in a list or combo box with five further
// texts, the entry's value, a byte, and the filter flag and filter value that value-table filters test.
#include <string>
#include <utility>

namespace zln {

class cl_dcl_value {
public:
    cl_dcl_value() = default;
    explicit cl_dcl_value(std::string display_text, int value = 0, int filter_flag = 0, int filter_value = 0)
        : text(std::move(display_text)), value(value), filter_flag(filter_flag), filter_value(filter_value) {}

    std::string text;
    std::string text2;
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
    int value = 0;
    unsigned char byte = 0;
    int filter_flag = 0;
    int filter_value = 0;
};

}  // namespace zln
