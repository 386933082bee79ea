// Material styles: the style files found below the style folder and the category tree of the style
// dialog.
#include "zln/materials/material_styles.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/trace/trace.h"
#include "zln/materials/material_style_files.h"

namespace zln {
namespace {

constexpr int category_image_mst = 0;
constexpr int category_selected_image_mst = 1;

// An absolute folder that names more than a root ("/", "C:\").
bool is_walkable_style_folder(const std::string& folder) {
    // Nothing is walked for a refused folder, so an empty or relative style folder setting never
    // starts a search of the current folder or a whole drive.
    if (!is_absolute_path(folder)) return false;
    const std::string path = without_trailing_separator(normalized_path(folder));
    return !path.empty() && !(path.size() == 2 && path[1] == ':');
}

// Finds the node of one category level by its full path, such as "Brick\Red". Style records carry
// a name and are passed over. The result points into the record array, so it must be used before
// the next record is added or removed.
const cl_style_tree_item* find_style_category_record(const std::string& category) {
    for (const cl_style_tree_item& record : material_style_tree_items())
        if (record.name.empty() && record.text == category) return &record;
    return nullptr;
}

HTREEITEM tree_item_of(const cl_style_tree_item& record) { return reinterpret_cast<HTREEITEM>(record.value); }

// Splits a category at its backslashes. The one appended in the loop closes the last level, and
// empty levels are dropped: "A\\B\" gives "A" and "B", and an empty category gives no level at
// all.
std::vector<std::string> style_category_levels(const std::string& category) {
    std::vector<std::string> levels;
    std::string level;
    for (char c : category + '\\') {
        if (c != '\\') {
            level.push_back(c);
        } else if (!level.empty()) {
            levels.push_back(std::move(level));
            // A moved-from string has no defined content, so it is emptied before the next level
            // is gathered.
            level.clear();
        }
    }
    return levels;
}

}  // namespace

std::vector<std::string>& material_style_files() {
    static std::vector<std::string> files;
    return files;
}

cl_tree_item_record_array& material_style_tree_items() {
    static cl_tree_item_record_array items;
    return items;
}

// Only appends. The caller empties the list first, or a second listing would enter each file
// twice.
void get_material_styles(const std::string& folder) {
    if (!is_walkable_style_folder(folder)) return;
    for_each_file_below(without_trailing_separator(normalized_path(folder)),
                        [](const std::string& path, const std::string& name) {
                            ZLN_TRACE("get_material_styles", 0, 0);
                            trace("  %s", name);
                            // The place a path gets here is the index its tree item will carry.
                            if (ends_with_ignoring_case(name, ".matlstyle")) material_style_files().push_back(path);
                        });
}

bool material_style_category_and_name(const std::string& style_path, std::string& category, std::string& name) {
    // The separator at the end makes the comparison stop at a folder boundary, so
    // "/styles2/Red.matlstyle" does not count as lying below "/styles".
    const std::string root = with_trailing_separator(normalized_path(get_material_style_folder()));
    const std::string path = normalized_path(style_path);
    // The folder is compared letter for letter, case included. On false, category and name keep
    // what the caller had in them.
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    std::string relative = path.substr(root.size());
    const auto dot = relative.rfind('.');
    // Only a dot in the last part is an extension: "Brick/Red.matlstyle" becomes "Brick/Red",
    // while "v1.2/Red" keeps the dot of its folder.
    if (dot != std::string::npos && relative.find('/', dot) == std::string::npos) relative.erase(dot);
    const auto last = relative.rfind('/');
    if (last != std::string::npos && last > 0) {
        // "Brick/Old/Red" gives the category "Brick\Old" and the name "Red".
        category = relative.substr(0, last);
        std::replace(category.begin(), category.end(), '/', '\\');
        name = relative.substr(last + 1);
    } else {
        category.clear();
        name = relative;
    }
    return true;
}

void fill_material_styles_tree_control(cl_dynamic_dialog* dialog) {
    // The records hold tree item handles, so they go before the control is even looked up; none
    // may outlive the items of the old tree.
    material_style_tree_items().clear();
    cl_tree_ctrl_box* box = dialog ? dialog->get_tree_control("tree_select") : nullptr;
    if (!box || !box->tree.m_hWnd) return;
    box->tree.DeleteAllItems();
    // Takes label editing off and keeps the selection visible when the tree loses the focus.
    box->tree.ModifyStyle(TVS_EDITLABELS, TVS_SHOWSELALWAYS);
    const std::string selected_name = get_global_String_value("slu_selected_style_name", 0, 0);
    const std::string selected_category = get_global_String_value("slu_selected_material_style_category", 0, 0);
    HTREEITEM selected = nullptr;
    const std::vector<std::string>& files = material_style_files();
    for (size_t i = 0; i < files.size(); ++i) {
        std::string category, name;
        // A skipped path still keeps its place in the list, so i remains the right index for the
        // files after it.
        if (!material_style_category_and_name(files[i], category, name)) continue;
        {
            ZLN_TRACE("fill_material_styles_tree_control", 0, 0);
            trace("scategory: %s, style: %s", category, name);
        }
        HTREEITEM item = add_material_style_tree_item(box, static_cast<int>(i), category, name);
        // Name and category must both match, as the same style name can stand in several
        // categories.
        if (item && !name.empty() && name == selected_name && category == selected_category) selected = item;
    }
    if (selected) box->tree.SelectItem(selected);
}

// Walks the category from its top level down, reusing a node that has a record and creating one
// that has not, then hangs the style under the last node. With an empty category the parent stays
// null and the style becomes a root item.
HTREEITEM add_material_style_tree_item(cl_tree_ctrl_box* box, int index, const std::string& category,
                                       const std::string& name) {
    if (!box || !box->tree.m_hWnd) return nullptr;
    HTREEITEM parent = nullptr;
    std::string path;
    for (const std::string& level : style_category_levels(category)) {
        // The path grows with each level, so "Brick\Red" is looked up as "Brick" and then as
        // "Brick\Red"; equal level names under different parents stay apart.
        path = path.empty() ? level : path + "\\" + level;
        if (const cl_style_tree_item* found = find_style_category_record(path)) {
            parent = tree_item_of(*found);
            ZLN_TRACE("add_material_style_tree_item", 0, 0);
            trace("Found Parent: %s item: %x", path, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(parent)));
            continue;
        }
        // Only the label gets the leading blank. The record below keeps the plain path, which is
        // what the lookup compares.
        HTREEITEM node = box->tree_ctrl_add_parent_sorted(" " + level, parent);
        if (!node) return nullptr;
        box->tree.SetItemImage(node, category_image_mst, category_selected_image_mst);
        // A negative item data marks a category; selected_style_index and
        // remove_material_style_tree_item both rely on it.
        box->tree_ctrl_set_item_data(node, -1);
        material_style_tree_items().push_back({"", path, reinterpret_cast<std::uint64_t>(node), {}});
        parent = node;
    }
    HTREEITEM item = box->tree_ctrl_add_item_sorted(name, parent, "");
    if (!item) return nullptr;
    material_style_tree_items().push_back({name, category, reinterpret_cast<std::uint64_t>(item), {}});
    box->tree_ctrl_set_item_data(item, index);
    return item;
}

void remove_material_style_tree_item(cl_tree_ctrl_box* box, HTREEITEM item) {
    if (!box || !box->tree.m_hWnd || !item) return;
    auto& records = material_style_tree_items();
    // Drops the record by its handle. One left behind would let a later add find a deleted item
    // and use it as a parent.
    auto forget = [&records](HTREEITEM node) {
        std::erase_if(records, [node](const cl_style_tree_item& record) { return tree_item_of(record) == node; });
    };
    // The parent has to be read while the item still exists; its handle means nothing after the
    // deletion.
    HTREEITEM parent = box->tree.GetParentItem(item);
    box->tree.DeleteItem(item);
    forget(item);
    // A category left without styles goes too: the tree shows only categories that hold something.
    while (parent && !box->tree.GetChildItem(parent) && static_cast<std::intptr_t>(box->tree.GetItemData(parent)) < 0) {
        // The same order one level up: deleting the only style of "Brick\Red" removes "Red" and
        // then "Brick", unless "Brick" still holds something else.
        HTREEITEM above = box->tree.GetParentItem(parent);
        box->tree.DeleteItem(parent);
        forget(parent);
        parent = above;
    }
}

}  // namespace zln
