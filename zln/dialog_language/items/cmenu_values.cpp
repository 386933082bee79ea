// Pop-up menus of dialog items: reading a menu file, showing the menu and acting on the choice, and
// running an entry's command.
#include "zln/dialog_language/items/cmenu_values.h"

#include <memory>
#include <string_view>

#include "platform/win/afx/menus.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/items/dialog_holder.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/text/color_text.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/image_swatches.h"

namespace zln {
namespace {

// One line of a menu file: its key and its value (quotes taken off; an unquoted value ends before ';').
struct menu_line {
    std::string key;
    std::string value;
};

menu_line split_menu_line(const std::string& line) {
    // The first of either sign splits the line, so the value may hold further ones: "command: rb_x
    // a=b" gives the key "command" and the value "rb_x a=b".
    const size_t separator = line.find_first_of("=:");
    // A bare word becomes a key with an empty value, so "item" alone is enough to start an entry.
    if (separator == std::string::npos) return {line, ""};
    menu_line out{trim_blanks(std::string_view(line).substr(0, separator)), trim_blanks(line.substr(separator + 1))};
    if (!out.value.empty() && out.value.front() == '"') {
        // What follows the closing quote is dropped, while a ';' inside the quotes is kept: "A;B"
        // in quotes followed by ; note gives A;B.
        out.value = take_quoted_value(out.value);
    } else {
        out.value = trim_blanks(out.value.substr(0, out.value.find(';')));
    }
    return out;
}

void trace_menu_error(const std::string& text) {
    ZLN_TRACE("cl_cmenu_values::load_from_file", 2, 0);
    trace("%s", text);
}

std::string_view trim_view(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // For a blank text, substr would be given npos as its start and throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The quoted value at the front of the view, which moves past the closing quote (to the end when there
// is none); a view not starting with a quote is returned whole and stays.
std::string_view take_quoted_view(std::string_view& text) {
    if (text.empty() || text.front() != '"') return text;
    // Starting at 1 skips the opening quote and keeps the look back at close - 1 inside the text.
    // A backslash before a quote stays in the value, as nothing here removes it.
    size_t close = 1;
    while ((close = text.find('"', close)) != std::string_view::npos && text[close - 1] == '\\') ++close;
    if (close == std::string_view::npos) {
        std::string_view value = text.substr(1);
        text = {};
        return value;
    }
    // In "ab",c the closing quote is at 3, so the value is the 2 characters from 1 and the view
    // goes on at the comma.
    std::string_view value = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    return value;
}

// The arguments of "dc_name(a, "b, c")": unquoted ones end at ',' (or ')'), quoted ones at their quote.
// Each step takes at least one character off the front, so the time stays linear in the text.
void add_command_arguments(cl_dialog_command_line& line, std::string_view arguments) {
    while (!arguments.empty()) {
        // Tested only where an argument would start, so "dc_name()" adds no parameter. For a, "b,
        // c") the loop adds a, then b, c, and stops here at the parenthesis.
        if (arguments.front() == ')') break;
        std::string_view argument;
        if (arguments.front() == '"') {
            argument = take_quoted_view(arguments);
            arguments = trim_view(arguments);
            // The comma after a quoted argument is optional; without one, the next round reads
            // whatever follows as a further argument.
            if (!arguments.empty() && arguments.front() == ',') arguments = trim_view(arguments.substr(1));
        } else if (const size_t comma = arguments.find(','); comma != std::string_view::npos) {
            // Two commas in a row add an empty argument, but a comma at the very end adds none,
            // because the loop ends on the empty rest.
            argument = trim_view(arguments.substr(0, comma));
            arguments = trim_view(arguments.substr(comma + 1));
        } else {
            // The last argument, with or without its closing parenthesis.
            argument = trim_view(arguments.substr(0, arguments.find(')')));
            arguments = {};
        }
        // The views point into the command's text, so each argument is copied into a string of its
        // own for the parameter.
        line.add_parameter(std::string(argument), 1);
    }
}

}  // namespace

void cl_cmenu_item::reset() {
    swatch.reset();
    label.clear();
    value_text.clear();
    command.clear();
    color = 0;
    has_color = false;
}

void cl_cmenu_values::clear() {
    for (auto& entry : entries) entry->reset();
    entries.clear();
    menu_name.clear();
    type.clear();
    select_global.clear();
    value_global.clear();
    color_global.clear();
    menu_command.clear();
}

std::string take_quoted_value(std::string& text) {
    std::string_view rest(text);
    // Both views point into the text, so the value must be copied out before the text is
    // overwritten.
    std::string value(take_quoted_view(rest));
    text = std::string(rest);
    return value;
}

int cl_cmenu_values::load_from_file(const std::string& name) {
    // The part before the first underscore selects the application part: "abc_colors" gives the
    // prefix "abc" and the file name "abc_colors.mnu". A name without an underscore gives an empty
    // prefix.
    const size_t underscore = name.find('_');
    const std::string prefix = underscore == std::string::npos ? std::string() : name.substr(0, underscore);
    // Menus live beside the dialog descriptions of their application part.
    const std::string path = get_full_file_name("dcl", prefix, name + ".mnu");
    cl_input_file file;
    // A file that cannot be opened leaves the menu from the previous load in place, since clearing
    // happens only once the lines are read.
    if (!file.open(path, false, __FILE__, __LINE__)) return -1;
    std::vector<std::string> lines;
    for (std::string line; file.read_string(line);) lines.push_back(line);
    file.close();
    return read_menu_lines(name, lines);
}

int cl_cmenu_values::read_menu_lines(const std::string& name, const std::vector<std::string>& lines) {
    clear();
    // Null until the first "item" line; this decides whether a "command" line belongs to the menu
    // or to an entry.
    cl_cmenu_item* entry = nullptr;
    int line_number = 0;
    for (const std::string& raw : lines) {
        ++line_number;
        const std::string line = trim_blanks(raw);
        if (line.empty() || line.front() == '#') continue;
        // A key that matches none of the names below is skipped without an error.
        const menu_line l = split_menu_line(line);
        if (l.key == "cmenu") {
            if (l.value != name) {
                trace_menu_error(format("Cannot read .mnu file - menu name does not match file name: %s : %s", l.value, name));
                return -1;
            }
            menu_name = l.value;
        } else if (l.key == "type") {
            type = l.value;
        } else if (l.key == "select_global") {
            select_global = l.value;
        } else if (l.key == "value_global") {
            value_global = l.value;
        } else if (l.key == "color_global") {
            color_global = l.value;
        } else if (l.key == "item") {
            // From here on, command, label and color lines apply to this entry, so the menu's own
            // command must stand before the first item. The entry pointer stays valid while the
            // vector grows, because the entries are allocated singly.
            entries.push_back(std::make_unique<cl_cmenu_item>());
            entry = entries.back().get();
        } else if (l.key == "command") {
            (entry ? entry->command : menu_command) = l.value;
        } else if (l.key == "label" || l.key == "color") {
            if (!entry) {
                trace_menu_error(format("Cannot read .mnu file - line: %d - %s is not in an item", line_number, l.key));
                return -1;
            }
            if (l.key == "label") {
                entry->label = l.value;
                // The label doubles as the value, so choosing the entry stores its label text in
                // the value global.
                entry->value_text = l.value;
            } else {
                get_colorref_from_text(entry->color, l.value);
                entry->has_color = true;
            }
        }
    }
    return static_cast<int>(entries.size());
}

void cl_cmenu_values::show_cmenu(cl_dialog_item* item, POINT screen_point) {
    if (!item) return;
    cl_dynamic_dialog* dialog = item->get_dialog();
    CMenu menu;
    menu.CreatePopupMenu();
    if (load_from_file(item->attributes.cmenu_name) < 0) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        cl_cmenu_item& entry = *entries[i];
        // Entry ids count from 1: the menu answers 0 when it is dismissed.
        menu.AppendMenu(MF_STRING, i + 1, entry.label.c_str());
        if (type == "color_list" && entry.has_color) {
            // A menu refers to its item bitmaps without owning them, so the swatch is kept in the
            // entry and outlives the tracking below.
            CBitmap* swatch = make_color_swatch_bitmap(entry.swatch, entry.color);
            HBITMAP bitmap = swatch ? static_cast<HBITMAP>(swatch->m_hObject) : nullptr;
            // Positions count from 0, unlike the ids given to AppendMenu. The same bitmap serves
            // the checked and the unchecked state.
            menu.SetMenuItemBitmaps(static_cast<UINT>(i), MF_BYPOSITION, bitmap, bitmap);
        }
    }
    if (dialog) dialog->do_getvals(DO_DIALOG_ONLY);
    // The parent item's window is preferred as owner, then the dialog's; with neither, the owner
    // is null.
    HWND owner = item->parent && item->parent->m_hWnd ? item->parent->m_hWnd : dialog ? dialog->m_hWnd : nullptr;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message, so
    // the choice can be handled right here.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, screen_point.x, screen_point.y, owner, nullptr));
    menu.DestroyMenu();
    // Turns the id back into an entry index: id 3 gives 2, while 0 or an id beyond the entries
    // gives -1.
    const int choice = chosen == 0 || chosen > entries.size() ? -1 : static_cast<int>(chosen) - 1;

    // Stands before the return for a dismissed menu, so that the select global receives -1 then
    // instead of keeping an earlier choice.
    if (!select_global.empty()) {
        ZLN_TRACE("cl_cmenu_values::show_cmenu", 0, 0);
        trace("SET SELECT GLOBAL %s: %d", select_global, choice);
        global_variables().set_global_int(select_global, choice, 0);
    }
    if (choice < 0) return;
    const cl_cmenu_item& entry = *entries[static_cast<size_t>(choice)];
    if (entry.label != "Custom") {
        // An entry without a color line still carries 0, and that is what the colour global then
        // receives.
        if (!color_global.empty()) global_variables().set_global_COLORREF(color_global, entry.color, 0);
        if (!value_global.empty()) global_variables().set_global_String(value_global, entry.value_text, 0);
    }
    // The entry's command may close the dialog, and with it this item and its menu: keep what follows.
    const std::string entry_command = entry.command;
    const std::string after_command = menu_command;
    const cl_dialog_holder dialog_alive(dialog);
    if (!entry_command.empty()) run_command(entry_command, dialog, item);
    // The first command may have destroyed the dialog, and the raw dialog and item pointers are
    // used again only if the holder still finds it. A menu that had no dialog from the start runs
    // its command regardless.
    if (!after_command.empty() && (!dialog || dialog_alive)) run_command(after_command, dialog, item);
}

void cl_cmenu_values::run_command(const std::string& command, cl_dynamic_dialog* dialog, cl_dialog_item* item) {
    {
        ZLN_TRACE("cl_cmenu_values::run_command", 0, 0);
        trace("RUN COMMAND: %s", command);
    }
    if (command.starts_with("rb_")) {
        ZLN_RUN_RB_COMMAND_TRACED(command, "cl_cmenu_values::run_command");
    } else if (command.starts_with("dc_")) {
        // For "dc_name(a, b)" the name is "dc_name" and the argument text "a, b)". Without a
        // parenthesis, substr up to npos takes the whole command as the name and no parameters are
        // added.
        const size_t open = command.find('(');
        auto line = std::make_unique<cl_dialog_command_line>(command.substr(0, open));
        if (open != std::string::npos) add_command_arguments(*line, std::string_view(command).substr(open + 1));
        // The command works on a raw pointer to the line, which the local unique_ptr keeps alive
        // until run_command returns.
        cl_dialog_command(line.get(), dialog, item).run_command();
    } else {
        ZLN_TRACE("cl_cmenu_values::run_command", 2, 0);
        trace("Invalid Command for pop-up menu: %s", command);
    }
}

}  // namespace zln
