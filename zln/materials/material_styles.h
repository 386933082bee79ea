#pragma once
// The material style dialog: the style files found below the style folder, their category tree, a
// style's material thumbnails and model picture, and the dialog's commands dc_material_styles and
// dc_material_picker. A category text names its levels with "\" between them ("Brick\Red"); file paths
// use "/".
#include <string>
#include <vector>

#include "platform/win/core/control_constants.h"
#include "zln/dialog_runtime/items/tree_item_record.h"

namespace zln {

class cl_dynamic_dialog;
class cl_tree_ctrl_box;

// The full paths of the listed style files; a path's index is the item data of its tree item. Deleting a
// style leaves its path here until the list is rebuilt, so the other items keep their data.
std::vector<std::string>& material_style_files();
// One record per tree item added: a category's has an empty name and the category as text, a style's its
// name and category; the value is the tree item.
cl_tree_item_record_array& material_style_tree_items();

// Appends every ".matlstyle" file (any case) below the folder, subfolders included, to
// material_style_files as full paths, each level in name order; a symbolic link to a folder is not
// followed. Only an absolute folder below its root is walked.
void get_material_styles(const std::string& folder);

// The category ("A\B", empty for a style right in the style folder) and the name of a style file below
// the style folder; false for a path outside it.
bool material_style_category_and_name(const std::string& style_path, std::string& category, std::string& name);

// Rebuilds the dialog's tree "tree_select" from material_style_files and selects the style named by
// slu_selected_style_name and slu_selected_material_style_category.
void fill_material_styles_tree_control(cl_dynamic_dialog* dialog);
// Adds the category levels that are missing (each once, sorted) and the style under the last one, with
// the index as its item data; the style's tree item, null when the tree cannot take it.
HTREEITEM add_material_style_tree_item(cl_tree_ctrl_box* box, int index, const std::string& category,
                                        const std::string& name);

// Deletes a style's tree item and each category above it that is left empty, with their records.
void remove_material_style_tree_item(cl_tree_ctrl_box* box, HTREEITEM item);

// Fills the thumbnail list "thumbnail" with the materials of the style (as icons when
// ilu_material_styles_mode is 1, else as a one-column list; with ilu_material_load_mode 0 only those the
// model has) and shows its model picture in "model_image".
void display_materials(cl_dynamic_dialog* dialog, const std::string& style_path);
// With no style chosen the list shows the model's own materials, as a colour cell each, under the label
// "Materials in the model": what saving a style would keep.
void display_model_materials(cl_dynamic_dialog* dialog);

}  // namespace zln
