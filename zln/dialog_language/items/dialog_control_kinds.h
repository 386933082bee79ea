#pragma once
// The control kinds from which every standard control window is made: per control type the window
// class code, window style and extended style; and the class names of the class codes.
#include <cstdint>
#include <span>
#include <string>

namespace zln {

struct dialog_control_kind {
    int control_type;
    int class_code;
    std::uint32_t style;
    std::uint32_t ex_style;
};

std::span<const dialog_control_kind> dialog_control_kinds();
// The row of the control type; a type without a row uses the first row (a push button).
const dialog_control_kind& find_control_kind(int control_type);
// "BUTTON", "EDIT", ... of a class code; empty for an unknown code.
std::string window_class_name_of(int class_code);

}  // namespace zln
