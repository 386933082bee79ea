// Saved views: their folders, the list of view images found below them, and the category tree of the
// Saved Views dialog.
#include "zln/imaging/saved_views.h"

#include <algorithm>
#include <utility>

#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/host_calls/model_queries.h"

namespace zln {
namespace {

// The levels of a category or relative path, split at either separator; empty levels left out.
std::vector<std::string> saved_view_levels(const std::string& text) {
    std::vector<std::string> levels;
    std::string level;
    // The added separator ends the last level too, so no extra step is needed after the loop:
    // "Site//North" gives "Site" and "North".
    for (char c : text + '\\') {
        if (c != '\\' && c != '/') {
            level.push_back(c);
        } else if (!level.empty()) {
            levels.push_back(std::move(level));
            // A moved-from string has an unspecified value; clearing it makes it ready for the
            // next level.
            level.clear();
        }
    }
    return levels;
}

std::string join_saved_view_levels(const std::vector<std::string>& levels, char separator) {
    std::string joined;
    for (const std::string& level : levels) {
        if (!joined.empty()) joined.push_back(separator);
        joined += level;
    }
    return joined;
}

// A record keeps its node's handle as an integer, so it is good only as long as the tree still
// holds that node.
HTREEITEM node_of(const cl_camera_tree_item& record) { return reinterpret_cast<HTREEITEM>(record.value); }

}  // namespace

std::string get_saved_views_folder() {
    const std::string folder = normalized_path(get_appdata_folder() + "/ZLN/Saved Views");
    create_folder_path(folder);
    // Written on every call, so whoever reads the global gets the folder only after this function
    // has run once.
    set_global_String_value("slu_saved_camera_folder", folder, 0);
    return folder;
}

std::string get_model_title() {
    const std::string name = saved_view_name_of(get_model_path());
    return name.empty() ? "Untitled" : name;
}

std::string saved_view_name_of(const std::string& path) {
    std::string name = get_file_name_part(path);
    // Only the last extension goes: "Site.v2.skp" gives "Site.v2". A name that is nothing but an
    // extension becomes empty.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string clean_view_category(const std::string& category) {
    std::vector<std::string> levels;
    for (const std::string& level : saved_view_levels(category)) {
        // The tests come after cleaning and trimming, because either step can leave an empty word
        // or bare dots. Dropping ".." here is what keeps get_model_views_folder inside the
        // saved-views folder.
        std::string word = trim_blanks(make_valid_file_name(level));
        if (!word.empty() && word != "." && word != "..") levels.push_back(std::move(word));
    }
    if (levels.empty()) return get_model_title();
    return join_saved_view_levels(levels, '\\');
}

std::string get_model_views_folder(const std::string& category) {
    const std::string folder =
        get_saved_views_folder() + "/" + join_saved_view_levels(saved_view_levels(clean_view_category(category)), '/');
    create_folder_path(folder);
    return folder;
}

void find_saved_view_images(const std::string& folder) {
    if (!is_absolute_path(folder)) return;
    // The list is appended to, so a caller that wants a fresh one clears it first. Normalizing the
    // folder gives the paths the same beginning that the prefix comparisons elsewhere look for.
    for_each_file_below(without_trailing_separator(normalized_path(folder)),
                        [](const std::string& path, const std::string& name) {
                            if (ends_with_ignoring_case(name, ".jpg")) saved_view_image_files().push_back(path);
                        });
}

std::vector<std::string>& saved_view_image_files() {
    static std::vector<std::string> files;
    return files;
}

std::vector<std::string> saved_view_files_in(const std::string& folder) {
    std::vector<std::string> files;
    // The slash at the end keeps "Site" from matching files in "Site2". The second test drops
    // deeper files: "Site/A.jpg" is taken, "Site/East/A.jpg" is not.
    const std::string prefix = folder + "/";
    for (const std::string& path : saved_view_image_files())
        if (path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos)
            files.push_back(path);
    return files;
}

cl_tree_item_record_array& camera_tree_items() {
    static cl_tree_item_record_array items;
    return items;
}

bool& camera_first_selection_done() {
    static bool done = false;
    return done;
}

const cl_camera_tree_item* find_camera_tree_item(const std::string& category) {
    // Category records are the ones with an empty name, and the text must match exactly, case
    // included. The pointer leads into the record array, so use it before records are added or
    // cleared.
    for (const cl_camera_tree_item& record : camera_tree_items())
        if (record.name.empty() && record.text == category) return &record;
    return nullptr;
}

void fill_camera_tree(cl_dynamic_dialog* dialog) {
    // Cleared before the box is looked up, so no record with an old node handle remains even when
    // the dialog has no tree.
    camera_tree_items().clear();
    cl_tree_ctrl_box* box = dialog ? dialog->get_tree_control("tree_select") : nullptr;
    if (!box || !box->tree.m_hWnd) return;
    box->tree.DeleteAllItems();
    // Takes label editing away, and keeps the selected category visible while another control has
    // the focus.
    box->tree.ModifyStyle(TVS_EDITLABELS, TVS_SHOWSELALWAYS);
    const std::string root = get_saved_views_folder() + "/";
    const std::vector<std::string>& files = saved_view_image_files();
    for (size_t i = 0; i < files.size(); ++i) {
        // From here a file "Site/North/View 1.jpg" below the root loses its extension, then its
        // last level, and gives the category "Site\North".
        if (files[i].compare(0, root.size(), root) != 0) continue;
        std::string relative = files[i].substr(root.size());
        const auto dot = relative.rfind('.');
        if (dot != std::string::npos) relative.erase(dot);
        const auto last = relative.rfind('/');
        // An image right in the saved-views folder has no category.
        if (last == std::string::npos) continue;
        std::string category = relative.substr(0, last);
        std::replace(category.begin(), category.end(), '/', '\\');
        add_camera_tree_item(box, static_cast<int>(i), category, "");
    }
}

void add_camera_tree_item(cl_tree_ctrl_box* box, int, const std::string& category, const std::string&) {
    // Many images share a category; the first one makes its nodes and the others stop here.
    if (!box || category.empty() || find_camera_tree_item(category)) return;
    const std::vector<std::string> levels = saved_view_levels(category);
    HTREEITEM parent = nullptr;
    std::string path;
    // The path grows level by level: for "Site\North" it is "Site", then "Site\North". A level
    // already in the tree becomes the parent of the next one instead of being added twice.
    for (size_t i = 0; i < levels.size(); ++i) {
        path = path.empty() ? levels[i] : path + "\\" + levels[i];
        if (const cl_camera_tree_item* found = find_camera_tree_item(path)) {
            parent = node_of(*found);
            if (i + 1 == levels.size()) {
                ZLN_TRACE("zln_skp_cameras::add_camera_tree_item", 0, 0);
                trace("Found Parent: %s item: %x", path,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(parent)));
            }
            continue;
        }
        // The label gets a leading blank that the record's path does not have, so compare
        // categories by record and not by label.
        HTREEITEM node = box->tree_ctrl_add_parent_sorted(" " + levels[i], parent);
        // A failed insertion ends the walk; the levels added before it stay, each with its record.
        if (!node) return;
        box->tree_ctrl_set_item_data(node, -1);
        // The empty first field, the record's name, is what marks this as a category for
        // find_camera_tree_item.
        camera_tree_items().push_back({"", path, reinterpret_cast<std::uint64_t>(node), {}});
        parent = node;
    }
}

}  // namespace zln
