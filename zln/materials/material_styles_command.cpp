// The material style dialog's command dc_material_styles (listing, selecting, loading, saving, opening
// and closing the tree, deleting and renaming a style) and the material picker's dc_material_picker.
#include <filesystem>
#include <system_error>

#include "platform/win/afx/menus.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/material_style_files.h"
#include "zln/materials/material_styles.h"

namespace zln {
namespace {

// The menu returns 0 when it is dismissed, so the command numbers start at 1.
constexpr UINT delete_command_mst = 1;
constexpr UINT rename_command_mst = 2;

std::string style_text(const char* name) { return get_global_String_value(name, 0, 0); }
void set_style_text(const char* name, const std::string& value) { set_global_String_value(name, value, 0); }

// Translates the caption only; the text must come in already translated and formatted. Returns the
// button pressed.
int show_style_message(cl_dynamic_dialog* dialog, const std::string& text, const char* caption, unsigned flags = MB_OK) {
    return show_message_box(text, translate_text(caption), flags, dialog);
}

// Null both when the dialog has no such tree and when the tree has no window yet, so callers need
// one test only.
cl_tree_ctrl_box* style_tree(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = dialog->get_tree_control("tree_select");
    return box && box->tree.m_hWnd ? box : nullptr;
}

// The index into material_style_files of the tree's selected item; -1 for none or a category.
int selected_style_index(cl_dynamic_dialog* dialog, HTREEITEM* item = nullptr) {
    cl_tree_ctrl_box* box = style_tree(dialog);
    HTREEITEM selected = box ? box->tree.GetSelectedItem() : nullptr;
    // The handle is handed out even for a category, where the index returned is -1.
    if (item) *item = selected;
    if (!selected) return -1;
    const auto data = static_cast<std::intptr_t>(box->tree.GetItemData(selected));
    // The data is compared as a signed number, so a category's -1 fails the first test; the second
    // keeps an index beyond the current list from being used.
    return data >= 0 && data < static_cast<std::intptr_t>(material_style_files().size()) ? static_cast<int>(data) : -1;
}

// The selected-style globals from the style file: its title and its category.
void set_selected_style_globals(const std::string& style_path) {
    std::string category, name;
    // The result is not needed: for a path outside the style folder both texts stay empty, and the
    // globals are emptied with them.
    material_style_category_and_name(style_path, category, name);
    set_style_text("slu_selected_style_name", name);
    set_style_text("slu_selected_material_style_category", category);
}

void clear_style_thumbnail_list(cl_dynamic_dialog* dialog) {
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    if (!box || !box->list.m_hWnd) return;
    // The images of both views go together with the items, because the items refer to them by
    // number.
    box->thumbnails.SetImageCount(0);
    box->small_images.SetImageCount(0);
    box->list.DeleteAllItems();
}

// What the listing, selecting and tree sub-commands end with: without a selected style the list shows
// the model's own materials, so the dialog is never blank.
int end_with_style_selection(cl_dynamic_dialog* dialog) {
    // A selected style leaves everything as the sub-command set it up; only the other case goes on
    // to reset the dialog.
    if (selected_style_index(dialog) >= 0) return 1;
    // Emptied so that a later right click or refill of the tree does not go by a style that is no
    // longer selected.
    set_style_text("slu_selected_style_name", "");
    set_style_text("slu_selected_material_style_category", "");
    dialog->hide_control("model_image", true);
    update_disabled_controls(dialog);
    display_model_materials(dialog);
    return 1;
}

int run_styles_init(cl_dynamic_dialog* dialog) {
    // The listing appends, so the old paths go first. The tree is filled last, since its items
    // carry indexes into the new list. This is also where the paths of deleted and renamed styles
    // finally disappear.
    material_style_files().clear();
    get_material_styles(get_material_style_folder());
    {
        ZLN_TRACE("cl_dialog_command::dc_material_styles", 0, 0);
        trace("icount: %d", static_cast<int>(material_style_files().size()));
    }
    fill_material_styles_tree_control(dialog);
    return end_with_style_selection(dialog);
}

int run_styles_tree_select(cl_dynamic_dialog* dialog) {
    const int index = selected_style_index(dialog);
    if (index >= 0) {
        // Globals, material list and model picture are all set from this one path, so they
        // describe the same style.
        const std::string path = material_style_files()[static_cast<size_t>(index)];
        set_selected_style_globals(path);
        update_disabled_controls(dialog);
        display_materials(dialog, path);
        dialog->enable_control("load_style", true);
    } else {
        // end_with_style_selection empties the list before it lists the model's materials.
        dialog->enable_control("load_style", false);
    }
    return end_with_style_selection(dialog);
}

int run_styles_load(cl_dynamic_dialog* dialog) {
    const int index = selected_style_index(dialog);
    if (index < 0) {
        show_style_message(dialog, translate_text("No Material Style is selected to load."), "Load Material Style");
        return 1;
    }
    // The path comes from the tree's selection at this moment, not from the selected-style
    // globals.
    load_material_style(material_style_files()[static_cast<size_t>(index)]);
    return 1;
}

int run_styles_expand(cl_dynamic_dialog* dialog) {
    if (cl_tree_ctrl_box* box = style_tree(dialog)) {
        // Each expanded item's children become visible, so the walk reaches every level.
        for (HTREEITEM item = box->tree.GetRootItem(); item; item = box->tree.GetNextVisibleItem(item))
            box->tree.Expand(item, TVE_EXPAND);
        // Expanding the levels above pushes the selected item down, possibly out of sight, so it
        // is scrolled back into view.
        if (HTREEITEM selected = box->tree.GetSelectedItem()) box->tree.EnsureVisible(selected);
    }
    return end_with_style_selection(dialog);
}

int run_styles_shrink(cl_dynamic_dialog* dialog) {
    clear_style_thumbnail_list(dialog);
    if (cl_tree_ctrl_box* box = style_tree(dialog)) {
        // Collapsing a root hides its children, so the next visible item is the next root. Only
        // the roots are visited, and inner levels keep their own expanded state.
        for (HTREEITEM item = box->tree.GetRootItem(); item; item = box->tree.GetNextVisibleItem(item)) {
            box->tree.Expand(item, TVE_COLLAPSE);
            // Collapsing over a selected child moves the selection up to the collapsed item; its
            // highlight is taken off here.
            box->tree.SetItemState(item, 0, TVIS_SELECTED);
        }
    }
    return end_with_style_selection(dialog);
}

// The path a style of that category and name is saved under: the category's levels ('/' or '\') as
// folders below the style folder. Empty, "." and ".." levels are left out, so the style stays in the
// tree the dialog lists.
bool is_same_style_file(const std::string& first, const std::string& second) {
    // Asks the file system whether both paths lead to one file, so different spellings of the same
    // file match. With the error code a path that cannot be examined gives false and no exception.
    std::error_code error;
    return std::filesystem::equivalent(first, second, error);
}

// Moves the style file in one step (a change of letter case only is the same move); on failure the
// file stays where it was and the user is told why.
bool move_style_file(cl_dynamic_dialog* dialog, const std::string& from, const std::string& to) {
    std::error_code error;
    // A rename does not create the folders of its target. The result is not looked at here, as a
    // folder that could not be made shows up as the error of the rename.
    create_folder_path(parent_of_path(to));
    // A file already at the target is replaced without a question, so the caller has to ask first.
    std::filesystem::rename(from, to, error);
    if (!error) return true;
    ZLN_TRACE("cl_dialog_command::dc_material_styles", 4, 0);
    trace("Could not rename Material Style: %s to %s: %s", from, to, error.message());
    show_style_message(dialog, format(translate_text("Could not rename Material Style:\n\n%s\n\n%s"), from, error.message()),
                       "Rename Material Style");
    return false;
}

// Asks for a new category and name, moves the file and then puts its tree item in the new place.
// Returns 1 after the move, and also when the dialog is cancelled or the path does not change;
// returns 0 for a refused name, a declined overwrite or a failed move.
int rename_style(cl_dialog_command& command, cl_tree_ctrl_box* box, HTREEITEM item, const std::string& old_path) {
    cl_dynamic_dialog* dialog = command.dialog;
    // The save dialog works on these two globals: they go in with the present name and category
    // and are read back after OK.
    set_style_text("slu_material_style_name", style_text("slu_selected_style_name"));
    set_style_text("slu_material_style_category", style_text("slu_selected_material_style_category"));
    if (command.open_dialog("lumetra_save_material_style", dialog) != IDOK) return 1;

    std::string category = style_text("slu_material_style_category");
    // Blanks are trimmed last, so a name that consists only of blanks counts as empty below.
    const std::string name = trim_blanks(make_valid_file_name(style_text("slu_material_style_name")));
    if (name.empty()) {
        show_style_message(dialog, translate_text("Could not use blank Style name."), "Save Style error");
        return 0;
    }
    if (const std::string why = style_name_problem(category, name); !why.empty()) {
        show_style_message(dialog, why, "Save Style error");
        return 0;
    }
    const std::string new_path = material_style_path(category, name);
    if (new_path == old_path) return 1;
    // Where the file system ignores case, changing "Red" to "red" finds the target existing,
    // though it is the style itself; no overwrite question is asked then.
    if (does_file_exist(new_path, "", true) && !is_same_style_file(new_path, old_path)) {
        const std::string shown = category.empty() ? name : category + "\\" + name;
        if (show_style_message(dialog, format(translate_text("Material Style: '%s' already exists. OK to Overwrite?"), shown),
                               "Material Style exists", MB_OKCANCEL) != IDOK)
            return 0;
    }
    // The file is moved before the tree is touched, so a failed move leaves list and tree as they
    // were.
    if (!move_style_file(dialog, old_path, new_path)) return 0;

    remove_material_style_tree_item(box, item);
    std::string new_name;
    // Category and name are read back from the new path, so the tree shows the style just as a
    // fresh listing would.
    material_style_category_and_name(new_path, category, new_name);
    // Appended and not put in the old path's place: with 5 paths in the list the new item gets
    // index 5, and the indexes of the other items still hold.
    material_style_files().push_back(new_path);
    HTREEITEM added =
        add_material_style_tree_item(box, static_cast<int>(material_style_files().size()) - 1, category, new_name);
    if (added) {
        box->tree.EnsureVisible(added);
        box->tree.SelectItem(added);
    }
    return 1;
}

int delete_style(cl_dynamic_dialog* dialog, cl_tree_ctrl_box* box, HTREEITEM item, const std::string& path) {
    // The name shown comes from the globals, which the right click set from this same path just
    // before.
    const std::string question =
        format(translate_text("Material Style: \"%s\"\n\nPermanently delete this Style?"), style_text("slu_selected_style_name"));
    if (show_style_message(dialog, question, "Delete Material Style", MB_OKCANCEL) != IDOK) return 1;
    std::error_code error;
    // A file that is already gone returns false without an error. That counts as deleted, and its
    // tree item is removed as well; only a real error stops here.
    if (!std::filesystem::remove(path, error) && error) {
        ZLN_TRACE("cl_dialog_command::dc_material_styles", 4, 0);
        trace("Could not delete Material Style: %s: %s", path, error.message());
        show_style_message(dialog, format(translate_text("Could not delete Material Style:\n\n%s\n\n%s"), path, error.message()),
                           "Delete Material Style");
        return 0;
    }
    remove_material_style_tree_item(box, item);
    return 1;
}

int run_styles_right_click(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    HTREEITEM item = nullptr;
    const int index = selected_style_index(dialog, &item);
    // Set before the menu opens, because the delete question and the rename dialog take the
    // style's name from the globals.
    if (index >= 0) set_selected_style_globals(material_style_files()[static_cast<size_t>(index)]);
    cl_tree_ctrl_box* box = style_tree(dialog);
    // With a category selected the name may still be that of an earlier style; the menu then
    // opens, but the index test below lets nothing act.
    if (!box || style_text("slu_selected_style_name").empty()) return 1;

    CMenu menu;
    if (!menu.CreatePopupMenu()) return 1;
    ::AppendMenu(menu.m_hMenu, MF_STRING, delete_command_mst, translate_text("&Delete").c_str());
    ::AppendMenu(menu.m_hMenu, MF_STRING, rename_command_mst, translate_text("&Rename").c_str());
    POINT at{};
    ::GetCursorPos(&at);
    // The menu returns the chosen command directly and sends the dialog no message; 0 means it was
    // dismissed and falls through to the last return.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, dialog->m_hWnd, nullptr));
    // The menu acts on a style; a category (or nothing) selected leaves no file to act on.
    if (index < 0) return 1;
    // A copy, since renaming appends to the list, which may move its strings in memory.
    const std::string path = material_style_files()[static_cast<size_t>(index)];
    if (chosen == delete_command_mst) return delete_style(dialog, box, item, path);
    if (chosen == rename_command_mst) return rename_style(command, box, item, path);
    return 1;
}

}  // namespace

// Sends the first parameter, the action, to its function. An action not known here returns 1 and
// changes nothing, as does a command without a dialog.
int dc_material_styles(cl_dialog_command& command) {
    const std::string action = command.get_string_parameter(1, "");
    cl_dynamic_dialog* dialog = command.dialog;
    if (action == "xxx") return 0;
    if (!dialog) return 1;
    if (action == "init" || action == "refresh") return run_styles_init(dialog);
    if (action == "save_style") {
        save_material_style();
        // Listed anew after saving, so that the tree follows what is now in the style folder.
        return run_styles_init(dialog);
    }
    if (action == "tree_select") return run_styles_tree_select(dialog);
    if (action == "load_style") return run_styles_load(dialog);
    if (action == "expand_tree") return run_styles_expand(dialog);
    if (action == "shrink_tree") return run_styles_shrink(dialog);
    if (action == "map_materials") {
        command.open_dialog("lumetra_material_picker", dialog);
        return 1;
    }
    if (action == "right_click_tree") return run_styles_right_click(command);
    return 1;
}

int dc_material_picker(cl_dialog_command&) { return 1; }

}  // namespace zln
