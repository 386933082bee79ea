#pragma once
// Dialog templates: the DLGTEMPLATE layout in memory that dialogs are created from (a header, the menu,
// class and title, the font when DS_SETFONT is set, then the items, each on a 4-byte boundary), and the
// same content as a structure that is easy to build and read. Texts are single-byte; the template holds
// them as 16-bit characters. Sizes and positions are dialog units.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};

struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)

using LPCDLGTEMPLATE = const DLGTEMPLATE*;

namespace zln::win {

struct dialog_item_template {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    // A predefined class named by its atom in the template ("Button", "Edit", "Static", "ListBox",
    // "ScrollBar", "ComboBox") reads as its name, and is written as its atom.
    std::string class_name;
    std::string text;
    // Handed to the control as its creation parameter; its first two bytes hold its size.
    std::vector<std::uint8_t> creation_data;
};

// A visible child control of a template, as the library's own built-in dialogs lay theirs out.
dialog_item_template child_item(const char* class_name, const char* text, WORD id, DWORD style, short x, short y,
                                short cx, short cy);

struct dialog_template {
    DWORD style = 0;
    DWORD ex_style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string class_name;  // empty: the dialog class
    std::string title;
    WORD point_size = 0;     // with DS_SETFONT
    std::string face_name;
    std::vector<dialog_item_template> items;
};

std::vector<std::uint8_t> build_dialog_template(const dialog_template& t);
// Reads a template from memory, reading no further than size bytes; false when it is cut short or
// names a menu (dialogs here have none).
bool read_dialog_template(const void* bytes, std::size_t size, dialog_template& out);

}  // namespace zln::win
