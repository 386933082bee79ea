// The control kinds table and the window class names of its class codes.
#include "zln/dialog_language/items/dialog_control_kinds.h"

#include <iterator>

namespace zln {
namespace {

// Maps a control type to the data its window is made from, and a class code to a window class
// name. The two tables meet in the class code: type 6 has code 129, which is 1 past the first code
// and so names "EDIT". Type 5 has code 0, for which there is no name.
constexpr dialog_control_kind kinds[] = {
    {13, 128, 0x50010000, 0},     {9, 128, 0x5000000B, 0},      {28, 128, 0x5000000B, 0},
    {10, 128, 0x5000000B, 0},     {2, 128, 0x5001000B, 0},      {23, 128, 0x5001000B, 0},
    {33, 128, 0x5001000B, 0},     {1, 128, 0x50030003, 0},      {38, 128, 0x5000000B, 0},
    {4, 133, 0x50230143, 0},      {18, 130, 0x50000000, 0},     {5, 0, 0, 0},
    {6, 129, 0x50010080, 0x200},  {36, 142, 0x50010080, 0x200}, {39, 148, 0x50010080, 0x200},
    {19, 128, 0x5001000B, 0},     {20, 128, 0x5000000B, 0},     {21, 130, 0x5000000B, 0},
    {8, 128, 0x50000007, 0},      {7, 128, 0x50000007, 0},      {12, 131, 0x50A10003, 0x200},
    {30, 131, 0x5001000D, 0x200}, {24, 139, 0x5001000E, 0x200}, {26, 139, 0x5001000E, 0x200},
    {25, 131, 0x50B10000, 0x200}, {14, 128, 0x50000009, 0},     {22, 140, 0x50000200, 0x200},
    {35, 147, 0x50000000, 0x200}, {29, 128, 0x5001000B, 0},     {34, 135, 0x50010000, 0x200},
};

// The position is the mapping, so a name inserted in the middle would shift the codes after it.
// "BUTTON" and "EDIT" stand again at the end for codes 147 and 148, used by types 35 and 39.
constexpr const char* class_names[] = {
    "BUTTON",          "EDIT",          "STATIC",          "LISTBOX",        "SCROLLBAR",        "COMBOBOX",
    "msctls_updown32", "msctls_progress32", "msctls_trackbar32", "msctls_hotkey32", "SysListView32",
    "SysTreeView32",   "SysTabControl32", "SysAnimate32",  "RichEdit20A",    "SysDateTimePick32", "SysMonthCal32",
    "SysIPAddress32",  "ComboBoxEx32",  "BUTTON",          "EDIT",
};
constexpr int first_class_code = 128;

}  // namespace

std::span<const dialog_control_kind> dialog_control_kinds() { return kinds; }

const dialog_control_kind& find_control_kind(int control_type) {
    for (const auto& kind : kinds)
        if (kind.control_type == control_type) return kind;
    // The first row doubles as the fallback, so it must stay in front if rows are reordered.
    return kinds[0];
}

std::string window_class_name_of(int class_code) {
    // Codes below 128 give a negative position, which the range test turns into an empty name.
    int at = class_code - first_class_code;
    if (at < 0 || at >= static_cast<int>(std::size(class_names))) return {};
    return class_names[at];
}

}  // namespace zln
