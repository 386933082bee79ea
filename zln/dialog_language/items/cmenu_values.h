#pragma once
// Pop-up menus of dialog items: a menu file (".mnu" beside the dialog descriptions) names entries with a
// label, a colour and a command, and globals that receive the choice; showing the menu reads the file
// anew, tracks the menu and acts on the choice. Also the colour dialog run as the library runs its
// modal dialogs.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/cwnd.h"

namespace zln {

class cl_dialog_item;
class cl_dynamic_dialog;

// One entry of a menu.
class cl_cmenu_item {
public:
    // Deletes the swatch and empties the texts and values.
    void reset();

    std::string label;
    std::string value_text;  // stored into the menu's value global when the entry is chosen
    std::string command;     // empty: none
    COLORREF color = 0;
    bool has_color = false;
    std::unique_ptr<CBitmap> swatch;  // made when a "color_list" menu is shown
};

// The menu of one dialog item, as its file last set it.
class cl_cmenu_values {
public:
    // The number of entries, or -1 when the file cannot be opened or is in error (what was read before
    // an error stays).
    int load_from_file(const std::string& menu_name);
    // The lines of a menu file read as load_from_file reads them (counted from 1 in its errors).
    int read_menu_lines(const std::string& menu_name, const std::vector<std::string>& lines);
    // Reads the item's menu anew, shows it at the screen point and acts on the choice: the select global
    // gets the entry's index (-1 when dismissed); an entry other than "Custom" sets the colour and value
    // globals; then the entry's command and the menu command run.
    void show_cmenu(cl_dialog_item* item, POINT screen_point);
    // "rb_..." runs whole as a Ruby command; "dc_name(arguments)" runs the dialog command with the
    // arguments as parameters; anything else is traced as invalid.
    static void run_command(const std::string& command, cl_dynamic_dialog* dialog, cl_dialog_item* item);
    // Deletes every entry and empties every text.
    void clear();

    std::vector<std::unique_ptr<cl_cmenu_item>> entries;
    std::string menu_name;
    std::string type;  // "color_list" shows swatches
    std::string select_global;
    std::string value_global;
    std::string color_global;
    std::string menu_command;  // runs after every choice, after the entry's own command
};

// The quoted value at the start of the text, without its quotes; the text becomes what follows the
// closing quote (a quote after a backslash does not close). A text that does not begin with a quote is
// returned whole and stays; one whose closing quote is missing gives the rest and becomes empty.
std::string take_quoted_value(std::string& text);

// The colour dialog titled "Color", starting at the colour; true and the colour changed when the user
// chose one, false and the colour unchanged otherwise.
bool choose_color(COLORREF& color, CWnd* parent);

}  // namespace zln
