#pragma once
// Checks one described dialog as the product installs it: it loads by its name with no counted error,
// every include resolves, every command line reaches its own entry of the command table (a Ruby call
// only when the simulated host's scripts define that function), and every bound global carries the
// type letter its control exchanges.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "zln/dialog_language/parsing/dcl_loader.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/globals/global_variable.h"

namespace zln_test {

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when one of the simulated host's scripts defines the Ruby function.
inline bool host_defines_ruby_function(const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZLN_SOURCE_DIR) + "/host_sim")) {
        if (entry.path().extension() != ".rb") continue;
        std::string text = read_text(entry.path());
        for (size_t at = text.find("def " + name); at != std::string::npos; at = text.find("def " + name, at + 1)) {
            size_t end = at + 4 + name.size();
            if (end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                return true;
        }
    }
    return false;
}

// The type letters a control of this type can exchange with its global; empty when it moves no value,
// so a global of any known kind will do.
inline std::string letters_for_control(const zln::cl_dialog_item& item) {
    switch (item.control_type) {
    case 1: case 14: case 12: case 22: case 35: return "ib";  // check, radio, list, tab: an int
    case 4: return "ibs";                                      // combo: the entry's value or its text
    case 2: case 23: return "c";                               // colour box and button
    case 19: case 29: return item.attributes.format == "I" ? "ib" : "r";
    case 6: case 18: return "irs";                             // edit and text show the value as text
    case 9: case 10: case 28: case 38: return "s";             // image boxes: the image's name
    default: return "";
    }
}

class description_checker {
public:
    std::vector<std::string> faults;

    void check_global(const std::string& what, const std::string& name, const std::string& letters) {
        if (name.empty()) return;
        char letter = zln::global_type_letter(name);
        const std::string known = letters.empty() ? "ibrscp" : letters;
        if (known.find(letter) == std::string::npos)
            faults.push_back(what + " global " + name + " needs a name beginning with one of: " + known);
    }

    void check_item(const zln::cl_dialog_item& item, const std::string& where) {
        const std::string who = where + ":" + (item.attributes.sid.empty() ? item.name : item.attributes.sid);
        for (const auto& list : item.command_lists)
            for (const auto& line : list.lines) {
                if (!line->entry) faults.push_back(who + " command refused: " + line->name);
                else if (line->entry->name != line->name)
                    faults.push_back(who + " command " + line->name + " runs " + line->entry->name);
                else if (line->entry->category == -1 && !host_defines_ruby_function(line->name))
                    faults.push_back(who + " Ruby function not defined by the host's scripts: " + line->name);
            }
        const zln::cl_dcl_data& a = item.attributes;
        check_global(who + " bound", a.get_variable_name(), letters_for_control(item));
        for (const std::string* condition :
             {&a.skip_if_global, &a.skip_if_global2, &a.skip_if_global3, &a.skip_if_global4, &a.skip_if_global5,
              &a.skip_if_not_global, &a.skip_if_not_global2, &a.skip_if_not_global3, &a.skip_if_not_global4,
              &a.skip_if_not_global5, &a.include_if_global, &a.include_if_not_global, &a.disable_if_global,
              &a.disable_if_global2, &a.disable_if_global3, &a.disable_if_not_global, &a.disable_if_not_global2,
              &a.disable_if_not_global3, &a.value_table_filter})
            check_global(who + " condition", *condition, "ib");
        check_global(who + " list values", a.list_box_values, "s");
        check_global(who + " pane", a.pane_dialog_global, "b");
        for (const zln::cl_dialog_item* child = item.first_child; child; child = child->next_sibling)
            check_item(*child, where);
    }

    // Loads the dialog (mode "-f <path>" for one that is not the file's own) and checks it.
    void check_dialog(const std::string& name, const std::string& mode = "") {
        zln::cl_dcl_loader loader;
        std::unique_ptr<zln::cl_dynamic_dialog> dialog =
            zln::load_named_description(loader, name, nullptr, mode, 0, 0, true);
        if (!dialog) {
            faults.push_back(name + " does not load: " + loader.error_text);
            return;
        }
        zln::prepare_dialog(loader, *dialog, [](const std::string& text) { return 4 * static_cast<int>(text.size()); });
        if (loader.error_count != 0) faults.push_back(name + " errors: " + loader.error_text);
        check_item(dialog->root_item, name);
        for (const auto& named : dialog->includes) check_item(*named.item, name + "/" + named.name);
    }
};

// The names of the dialogs a description file defines, in file order.
inline std::vector<std::string> dialogs_in_file(const std::string& text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || !(std::isalpha(static_cast<unsigned char>(line[start])) || line[start] == '_'))
            continue;
        size_t stop = start;
        while (stop < line.size() && (std::isalnum(static_cast<unsigned char>(line[stop])) || line[stop] == '_')) ++stop;
        size_t colon = line.find_first_not_of(" \t", stop);
        if (colon == std::string::npos || line[colon] != ':') continue;
        size_t word = line.find_first_not_of(" \t", colon + 1);
        if (word != std::string::npos && line.compare(word, 6, "dialog") == 0 &&
            (word + 6 == line.size() || !(std::isalnum(static_cast<unsigned char>(line[word + 6])) || line[word + 6] == '_')))
            names.push_back(line.substr(start, stop - start));
    }
    return names;
}

}  // namespace zln_test
