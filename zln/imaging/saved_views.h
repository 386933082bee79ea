#pragma once
// Saved views: JPEG images of SketchUp views, each holding its camera as a comment, kept by category
// below the saved-views folder of the application-data folder. A category text names its levels with
// "\" between them ("Site\North"); file paths use "/". Here: the folders, the list of view images, the
// category tree of the Saved Views dialog, its thumbnail list and its view panel, and the dialog's
// command dc_skp_cameras.
#include <string>
#include <vector>

#include "zln/dialog_runtime/items/tree_item_record.h"

class CWnd;

namespace zln {

class cl_dynamic_dialog;
class cl_tree_ctrl_box;

// The name that stands for the view being saved, shown from the temporary view image.
inline constexpr const char* current_view_name = "*Current View";

// The application-data folder's "ZLN/Saved Views", both levels made when missing; stored each time in
// slu_saved_camera_folder.
std::string get_saved_views_folder();
// The current model's file name without folder and extension; "Untitled" for an unsaved model.
std::string get_model_title();
// A file's name without its folder and extension: a view's name, from its image.
std::string saved_view_name_of(const std::string& path);
// The category as it is stored and shown: its levels (split at "\" and "/") each made a file-name word
// and trimmed, empty, "." and ".." levels dropped, joined with "\"; the model title when nothing is left.
std::string clean_view_category(const std::string& category);
// The folder of the category (empty: the model title), always inside the saved-views folder; made when
// missing.
std::string get_model_views_folder(const std::string& category);

// Appends every ".jpg" file (any case) below the folder, subfolders included, to saved_view_image_files
// as full paths; symbolic links are never followed. A folder that is not absolute adds nothing.
void find_saved_view_images(const std::string& folder);

// The process-wide state of the Saved Views dialog, built at load and refilled by "init".
std::vector<std::string>& saved_view_image_files();
cl_tree_item_record_array& camera_tree_items();
// False after "init" until the first "tree_select".
bool& camera_first_selection_done();
// The view images of the category folder itself, in the order of saved_view_image_files: the thumbnail
// list's rows, whose item data are positions here. A view of a category below lives in that category's
// folder.
std::vector<std::string> saved_view_files_in(const std::string& folder);

// Rebuilds the dialog's tree box "tree_select" from saved_view_image_files: category nodes only.
void fill_camera_tree(cl_dynamic_dialog* dialog);
// Adds the nodes of the category's levels that are missing, sorted, each with its record.
void add_camera_tree_item(cl_tree_ctrl_box* box, int index, const std::string& category, const std::string& item_name);
// The record of a category node by its category text; null when there is none.
const cl_camera_tree_item* find_camera_tree_item(const std::string& category);

// Fills the thumbnail list "thumbnail" with the views of the category (ilu_cameras_mode 0: a report
// list of small pictures; 1: icons of the box's thumbnail size).
void display_cameras(cl_dynamic_dialog* dialog, CWnd* window, const std::string& category);
// Draws the picture of the image into the list's image lists at the item's index.
void draw_camera_thumbnail(int index, const std::string& image_file, cl_dynamic_dialog* dialog, CWnd* window,
                           bool border);
// Shows the selected view (slu_selected_camera_name in the category selected_model_name, or the image
// selected_model_name names) in the view panel.
void show_selected_camera(cl_dynamic_dialog* dialog);

}  // namespace zln
