// Reading the component name file into category records, and the part-number search.
#include "zln/components/component_libtree.h"

#include <exception>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr const char* fill_where_cclt = "cl_skp_lib_select_dlg::fill_libtree_data_array";

// The answer is the category's index, not the part's: the first category in file order that holds
// a match wins.
int find_part_cclt(const std::vector<cl_component_libtree_item>& items, const std::string& text, bool prefix) {
    for (size_t c = 0; c < items.size(); ++c)
        for (const auto& part : items[c].parts)
            if (prefix ? part.part_number.starts_with(text) : part.part_number == text) return static_cast<int>(c);
    return -1;
}

}  // namespace

void read_component_name_file(const std::string& path, const std::string& p0, const std::string& f0,
                              cl_component_libtree_data& data) {
    auto& items = data.libtree_items;
    try {
        cl_input_file file;
        if (!file.open(path, true, __FILE__, __LINE__)) return;
        std::string line;
        int levels = 0;
        // The header line gives the number of level columns: "Lev_1,Lev_2,Part" makes levels 2.
        // The test for an empty line ends the count when the header holds nothing but level
        // columns.
        if (file.read_string(line)) {
            while (!line.empty() && file.read_field_csv(line, ',').starts_with("Lev_")) ++levels;
        }
        int category = -1;
        int line_number = 0;
        std::string last_folder;
        bool accepted = true;  // the empty folder seen first is relative
        while (file.read_string(line)) {
            ++line_number;
            std::string name;
            int position = 0;
            // Every level column is read even after a name was found, so that the next field is
            // the part number. With two levels, ",Doors" gives the name Doors at position 2,
            // stored as level 1.
            for (int column = 1; column <= levels; ++column) {
                std::string cell = trim_blanks(file.read_field_csv(line, ','));
                if (!cell.empty()) name = cell, position = column;
            }
            std::string part_number, description, folder, file_name;
            if (position > 0) {
                items.push_back({name, false, position - 1, {}, {}, {}, {}, {}});
                // Kept as an index because a reference to the category would dangle once items
                // grows.
                category = static_cast<int>(items.size()) - 1;
            } else {
                part_number = file.read_field_csv(line, ',');
                description = file.read_field_csv(line, ',');
                folder = file.read_field_csv(line, ',');
                file_name = file.read_field_csv(line, ',');
            }
            std::string previous = last_folder;
            // The disk is asked only when the folder differs from the line before; otherwise the
            // last answer stands. A category line has an empty folder, so the first component
            // after it is judged afresh.
            if (folder != last_folder) {
                last_folder = folder;
                // Relative folders lie below SketchUp's components folder and are never looked at.
                accepted = !is_absolute_path(folder) || does_folder_exist(normalized_path(folder));
            }
            // Two lines for every line of the file, the log's alone: with the log off the trace returns
            // before it formats anything.
            {
                ZLN_TRACE(fill_where_cclt, 9, 0);
                trace("%d. %s,  last: %s <> %s found: %d", line_number, part_number, previous, folder, accepted ? 1 : 0);
            }
            if (position > 0 || !accepted) continue;
            {
                ZLN_TRACE(fill_where_cclt, 9, 0);
                trace("  -->  continue %s in  %s", part_number, folder);
            }
            // A component needs a category line above it in this same file; categories already in
            // data from an earlier read don't count.
            if (category < 0) {
                ZLN_TRACE(fill_where_cclt, 4, 0);
                trace("Cannot save partnos for current item. - Parent Index error:  %d, ", category);
                continue;
            }
            auto& parts = items[category].parts;
            parts.push_back({part_number + " - " + description, {}, part_number, description, folder, file_name});
            // Part number and file base name must both match, and with several matches the last
            // one stays selected. An empty p0 selects nothing.
            if (!p0.empty() && part_number == p0 && component_file_base_name(file_name) == f0) {
                data.selected_category_index = category;
                data.selected_part_index = static_cast<int>(parts.size()) - 1;
            }
        }
        file.close();
    } catch (const std::exception&) {
        // Categories and components stored before the exception stay in data.
        ZLN_TRACE(fill_where_cclt, 2, 0);
        trace("Error in fill routine");
    }
}

// Cuts at the last slash of either kind, then at the last dot: "parts\door.v2.skp" gives
// "door.v2".
std::string component_file_base_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

part_number_search search_part_number(const std::vector<cl_component_libtree_item>& items, const std::string& text) {
    part_number_search result;
    result.shortened = text;
    size_t last_dash = text.find_last_of('-');
    // Shortens only when the first and last dash differ: "AB-12-L" becomes "AB-12", while "AB-12"
    // stays whole.
    if (last_dash != std::string::npos && text.find('-') != last_dash) result.shortened = text.substr(0, last_dash);
    result.category = find_part_cclt(items, text, false);
    if (result.category < 0 && result.shortened != text) result.category = find_part_cclt(items, result.shortened, false);
    // The prefix search also runs for a text that was not shortened. An empty text is a prefix of
    // everything, so it ends at the first category that has components.
    if (result.category < 0) result.category = find_part_cclt(items, result.shortened, true);
    return result;
}

}  // namespace zln
