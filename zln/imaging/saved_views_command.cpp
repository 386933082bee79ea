// The Saved Views dialog's command dc_skp_cameras: its sub-commands, and the view panel that shows the
// selected view's picture and camera.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/camera_records.h"
#include "zln/imaging/saved_views.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

// Bounds the search in proposed_view_name, which answers this number without testing whether its
// file exists.
constexpr int max_proposed_view_number = 999;

std::string saved_view_text(const char* name) { return get_global_String_value(name, 0, 0); }
void set_saved_view_text(const char* name, const std::string& value) { set_global_String_value(name, value, 0); }

void trace_saved_view_selection() {
    ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 0, 0);
    trace("SET selected_model_name: %s selected_camera_name: %s", saved_view_text("selected_model_name"),
          saved_view_text("slu_selected_camera_name"));
}

// Changes to the selection made through this function are traced together with the view name, so
// the trace shows both halves as they stood.
void set_selected_model_name(const std::string& value) {
    set_saved_view_text("selected_model_name", value);
    trace_saved_view_selection();
}

int show_saved_view_message(cl_dynamic_dialog* dialog, const std::string& text, const char* caption,
                             unsigned flags = MB_OK) {
    // The caption is translated here, but the text is not: callers pass it already translated.
    return show_message_box(text, translate_text(caption), flags, dialog);
}

void show_no_record_message(cl_dynamic_dialog* dialog, const std::string& image_file) {
    show_saved_view_message(dialog,
                            format(translate_text("No Saved View information was found in:\n\n%s\n\nView information "
                                                  "is only saved in images rendered with vYq."),
                                   image_file),
                            "Use Saved View");
}

void show_damaged_record_message(cl_dynamic_dialog* dialog, const std::string& image_file) {
    show_saved_view_message(dialog,
                            format(translate_text("The Saved View information in:\n\n%s\n\nis damaged: a camera value "
                                                  "is not a number. The view's camera cannot be used."),
                                   image_file),
                            "Use Saved View");
}

// A view whose camera record is damaged is never loaded or used, whatever asks for it.
bool refuse_damaged_view(cl_dynamic_dialog* dialog, const std::string& image_file) {
    // True means the caller must stop; the user has been told by then. The record is read from the
    // image itself, so the answer does not depend on what the panel shows.
    if (!read_camera_record_kind(image_file).damaged) return false;
    show_damaged_record_message(dialog, image_file);
    return true;
}

void enable_view_buttons(cl_dynamic_dialog* dialog, bool enable) {
    dialog->enable_control("load_camera", enable);
    dialog->enable_control("use_camera", enable);
}

// The category of a tree node: its record's whole path, so a node below the top level names its
// category fully ("Site\North"); a node without a record gives its own text.
std::string category_of_camera_node(cl_tree_ctrl_box* box, HTREEITEM node) {
    // No selected node gives an empty category, which the callers treat as nothing selected.
    if (!box || !node) return "";
    for (const cl_camera_tree_item& record : camera_tree_items())
        if (record.name.empty() && record.value == reinterpret_cast<std::uint64_t>(node)) return record.text;
    return trim_blanks(box->tree.GetItemText(node));
}

std::string current_camera_category(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = dialog->get_tree_control("tree_select");
    if (!box || !box->tree.m_hWnd) return "";
    return category_of_camera_node(box, box->tree.GetSelectedItem());
}

HTREEITEM camera_category_node(const std::string& category) {
    const cl_camera_tree_item* record = find_camera_tree_item(category);
    return record ? reinterpret_cast<HTREEITEM>(record->value) : nullptr;
}

// The category of a view image below the saved-views folder ("" for one right in it); false for an
// image elsewhere.
bool saved_view_category_of(const std::string& image_file, std::string& category) {
    // The root ends in a slash, so a sibling folder whose name merely begins the same is not taken
    // for the saved-views folder.
    const std::string root = get_saved_views_folder() + "/";
    const std::string path = normalized_path(image_file);
    if (path.compare(0, root.size(), root) != 0) return false;
    // What follows the root loses its file name and gets category separators: "Site/North/A.jpg"
    // gives "Site\North".
    category = parent_of_path(path.substr(root.size()));
    std::replace(category.begin(), category.end(), '/', '\\');
    return true;
}

// The view chosen for rendering decides which category the rebuilt tree selects.
void select_rendering_camera_category(cl_dynamic_dialog* dialog) {
    // There are three cases. With no chosen view, or one whose file is gone, the model title's
    // category is selected; a view below the saved-views folder selects its own category; an image
    // from elsewhere has no node and is shown directly.
    const std::string chosen = saved_view_text("slu_saved_camera_full");
    cl_tree_ctrl_box* box = dialog->get_tree_control("tree_select");
    std::string category;
    HTREEITEM node = nullptr;
    if (chosen.empty() || !does_file_exist(chosen, "", true)) {
        const std::string title = get_model_title();
        node = camera_category_node(title);
        if (node && box && box->tree.m_hWnd) {
            box->tree.SelectItem(node);
            set_selected_model_name(title);
        }
    } else if (saved_view_category_of(chosen, category)) {
        node = camera_category_node(category);
        if (node && box && box->tree.m_hWnd) {
            box->tree.SetItemState(node, TVIS_SELECTED, TVIS_SELECTED);
            box->tree.EnsureVisible(node);
            set_selected_model_name(category);
        }
    } else {
        set_saved_view_text("slu_selected_camera_name", saved_view_name_of(chosen));
        // Here selected_model_name holds an image path instead of a category; show_selected_camera
        // tells the two apart by the ".jpg" ending.
        set_selected_model_name(chosen);
        show_selected_camera(dialog);
        return;
    }
    // With no node to select, the panel is refreshed here from the selection as it stands.
    if (!node) show_selected_camera(dialog);
}

// What "init" does after clearing the selections, and a save after it saved.
void rebuild_saved_views(cl_dynamic_dialog* dialog) {
    // The buttons stay off until show_selected_camera has a view with both a picture and a usable
    // camera.
    enable_view_buttons(dialog, false);
    // The order matters: the search appends, so the old list goes first; the tree is built from
    // the new list; and the category can be selected only once the tree's records exist.
    saved_view_image_files().clear();
    find_saved_view_images(get_saved_views_folder());
    {
        ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 0, 0);
        trace("icount: %d", static_cast<int>(saved_view_image_files().size()));
    }
    fill_camera_tree(dialog);
    set_selected_model_name("");
    select_rendering_camera_category(dialog);
}

int run_cameras_init(cl_dynamic_dialog* dialog) {
    // Until a tree_select has run, thumb_select does nothing, so list notifications during the
    // rebuild cannot change the selection.
    camera_first_selection_done() = false;
    set_saved_view_text("selected_model_name", "");
    set_saved_view_text("slu_selected_camera_name", "");
    trace_saved_view_selection();
    rebuild_saved_views(dialog);
    return 1;
}

void clear_camera_list(cl_dynamic_dialog* dialog) {
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    if (!box || !box->list.m_hWnd) return;
    // The painter is stopped before the image lists and rows are emptied, so it is not at work on
    // pictures that are going away.
    box->painter.stop();
    box->thumbnails.SetImageCount(0);
    box->small_images.SetImageCount(0);
    box->list.DeleteAllItems();
}

int run_cameras_tree_select(cl_dynamic_dialog* dialog, const std::string& remembered_model_name) {
    // Emptied first, so that the name stays empty in a dialog without the tree. The caller read
    // the old value beforehand and passes it in.
    set_selected_model_name("");
    const std::string category = current_camera_category(dialog);
    if (dialog->get_tree_control("tree_select")) set_selected_model_name(category);
    if (category.empty()) clear_camera_list(dialog);
    else display_cameras(dialog, dialog, category);
    // The flag is read before it is set: only the first selection after "init" counts as first.
    const bool first = !camera_first_selection_done();
    camera_first_selection_done() = true;
    // When a name was already selected at that first call, the view name and the panel are left
    // alone. Later selections clear the view, because it belonged to the category before.
    if (first && !remembered_model_name.empty()) return 0;
    set_saved_view_text("slu_selected_camera_name", "");
    show_selected_camera(dialog);
    return 1;
}

int run_cameras_thumb_select(cl_dynamic_dialog* dialog) {
    if (!camera_first_selection_done()) return 0;
    // After a browse the name holds an image path; picking a row turns it back into the tree's
    // category, so the view is looked up there.
    set_selected_model_name(current_camera_category(dialog));
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    if (!box || !box->list.m_hWnd) return 1;
    const int row = box->list.GetNextItem(-1, LVNI_SELECTED);
    // A deselection arrives here too. It leaves the view name and the panel unchanged.
    if (row < 0) return 1;
    const int index = static_cast<int>(box->list.GetItemData(row));
    {
        ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 0, 0);
        trace("index: %d", index);
    }
    // The row's text is the view's name with its escapes decoded; the view is found by the row's place in
    // the category's files, so a name whose file holds "%41" or spaces at its ends opens its own file.
    const std::vector<std::string> files = saved_view_files_in(get_model_views_folder(current_camera_category(dialog)));
    // Guards against a row whose stored position no longer fits the category's files, for example
    // after the list was read anew.
    if (index < 0 || index >= static_cast<int>(files.size())) return 1;
    set_saved_view_text("slu_selected_camera_name", saved_view_name_of(files[static_cast<std::size_t>(index)]));
    show_selected_camera(dialog);
    return 1;
}

// The list shown the other way (names or thumbnails): the same category's views, the view in the panel
// still selected and the panel as it was.
int run_cameras_view_mode(cl_dynamic_dialog* dialog) {
    const std::string category = current_camera_category(dialog);
    // With no category there is nothing to list, so the rows of the one before are removed.
    if (category.empty()) {
        clear_camera_list(dialog);
        return 1;
    }
    display_cameras(dialog, dialog, category);
    // Empty when no view is in the panel; then the refilled list needs no selected row.
    const std::string shown = saved_view_text("slu_selected_camera_name");
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    if (shown.empty() || !box || !box->list.m_hWnd) return 1;
    // The row is found by its item data, the view's place in the category's files, as a selection finds
    // its view: the row's text is decoded, so "50%25 off" or a name with blanks at its ends never matches it.
    const std::vector<std::string> files = saved_view_files_in(get_model_views_folder(category));
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&shown](const std::string& path) { return saved_view_name_of(path) == shown; });
    // The shown view may come from another folder, as a browsed image does; the list then stays
    // without a selection.
    if (file == files.end()) return 1;
    const auto index = static_cast<DWORD_PTR>(file - files.begin());
    // Rows are searched by their stored position and not taken by number, so the match holds in
    // whatever order the list shows them.
    for (int row = 0; row < box->list.GetItemCount(); ++row)
        if (box->list.GetItemData(row) == index) {
            box->list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            box->list.EnsureVisible(row, FALSE);
            break;
        }
    return 1;
}

// The image of the named view in the category: "<name>.jpg" in its folder, else the listed image of that
// name whose extension is written in other letters ("North.JPG").
std::string saved_view_image_of(const std::string& category, const std::string& view_name) {
    // This makes the category's folder when it is missing, even for a mere lookup; an empty
    // category means the model title's folder.
    const std::string folder = get_model_views_folder(category);
    const std::string image_file = folder + "/" + view_name + ".jpg";
    if (does_file_exist(image_file, "", true)) return image_file;
    for (const std::string& listed : saved_view_files_in(folder))
        if (saved_view_name_of(listed) == view_name) return listed;
    // With no match the plain path is returned although no such file exists, so callers must test
    // for the file themselves.
    return image_file;
}

// The first "View N" that the category folder does not hold yet.
std::string proposed_view_name(const std::string& category) {
    const std::string folder = get_model_views_folder(category);
    // The lowest free number wins, so gaps are filled: with "View 1" and "View 3" present the
    // answer is "View 2". If the numbers below 999 are all taken, "View 999" is proposed untested,
    // and saving asks before it overwrites.
    int number = 1;
    while (number < max_proposed_view_number &&
           does_file_exist(format("%s/View %d.jpg", folder, number), "", true))
        ++number;
    return format("View %d", number);
}

// SketchUp's view and its camera go to a fresh image beside the target, which replaces the old view only
// once it is complete: a picture that decodes whole, with the camera written into it. "" when the view
// was saved; otherwise why not, and the old view is as it was.
std::string save_view_image_over(const std::string& image_file) {
    // For "North.jpg" and process 4242 the name is ".North.saving-4242.jpg". It lies in the
    // target's own folder, so the rename stays within one file system and replaces the old view in
    // a single step.
    const std::string fresh =
        format("%s/.%s.saving-%d.jpg", parent_of_path(image_file), saved_view_name_of(image_file), static_cast<int>(::getpid()));
    // A leftover of the same name is removed first; otherwise the existence test below could pass
    // on an old picture.
    remove_file(fresh);
    cl_ruby::save_model_image(fresh);
    std::string why;
    // Each step runs only if the ones before it succeeded, and the first failure sets the reason.
    // The rename comes last, so the old view is untouched until the new one is complete.
    if (!does_file_exist(fresh, "", true)) why = translate_text("SketchUp saved no picture of the view.");
    else if (!is_whole_picture_file(fresh))
        why = translate_text("The picture SketchUp saved is incomplete; the disk may be full.");
    else if (!save_camera_to_image(fresh))
        why = translate_text("The camera could not be written into the picture; the disk may be full.");
    else if (std::rename(fresh.c_str(), image_file.c_str()) != 0)
        why = format(translate_text("The picture could not take the old one's place: %s"), std::strerror(errno));
    // A failed attempt leaves no half-made picture beside the views.
    if (!why.empty()) remove_file(fresh);
    return why;
}

// The category a save goes to: the one proposed, else the one shown, else the model title. An image
// chosen by "browse" is no category.
std::string category_for_saving() {
    std::string category = saved_view_text("slu_view_category");
    if (category.empty()) {
        category = saved_view_text("selected_model_name");
        // Tells a browsed image's path from a category by its ending; with the name emptied, the
        // cleaning below falls back to the model title.
        if (ends_with_ignoring_case(category, ".jpg")) category.clear();
    }
    return clean_view_category(category);
}

// Pictures the current view into a temporary file, shows it in the panel, lets the user name it in
// a second dialog, then takes a new picture into the category's folder. The two dialogs exchange
// the category and the name through global variables. Returns 1 when saved, 0 when cancelled or
// failed, and -1 for a blank name.
int run_cameras_save(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    const std::string category = category_for_saving();
    std::string name = saved_view_text("slu_view_name");
    if (name.empty()) name = proposed_view_name(category);

    // The file name is appended without a separator, so this relies on the temporary directory's
    // text ending in one.
    const std::string current = get_temporary_directory() + "zln_temp_camera_image.jpg";
    // Without this, an earlier picture would be shown as the current view when SketchUp writes
    // none.
    remove_file(current);
    cl_ruby::save_model_image(current);
    save_camera_to_image(current);
    // This name tells the panel that it shows the work file and not a saved view; run_cameras_use
    // refuses it for that reason.
    set_saved_view_text("slu_selected_camera_name", current_view_name);
    // The proposals must be stored before the dialog opens, since they are read back from the same
    // globals after it closes.
    set_saved_view_text("slu_view_category", category);
    set_saved_view_text("slu_view_name", name);
    show_selected_camera(dialog);

    const int answer = command.open_dialog("lumetra_save_view", dialog);
    // A negative answer is handled like Cancel. The current view stays in the panel and no view
    // has been written.
    if (answer == IDCANCEL || answer < 0) return 0;

    // The user may have typed anything, so category and name are cleaned again here, before they
    // become a path.
    const std::string chosen_category = clean_view_category(saved_view_text("slu_view_category"));
    name = trim_blanks(make_valid_file_name(saved_view_text("slu_view_name")));
    // Tested after cleaning, so a name made only of blanks is refused as well.
    if (name.empty()) {
        show_saved_view_message(dialog, translate_text("Could not use blank Style name."), "Save Style error");
        return -1;
    }
    const std::string image_file = get_model_views_folder(chosen_category) + "/" + name + ".jpg";
    // Only OK goes on to overwrite; closing the question any other way leaves the old view as it
    // was.
    if (does_file_exist(image_file, "", true) &&
        show_saved_view_message(dialog, format(translate_text("Saved View: '%s' already exists. OK to Overwrite?"), name),
                                "Saved View exists", MB_OKCANCEL) != IDOK)
        return 0;
    // The reason is empty on success. On failure the tree is not rebuilt, since the saved views
    // have not changed.
    if (const std::string why = save_view_image_over(image_file); !why.empty()) {
        ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 4, 0);
        trace("Could not save the view: %s: %s", image_file, why);
        show_saved_view_message(dialog, format(translate_text("Could not save the view:\n\n%s\n\n%s"), image_file, why),
                                "Saved Views");
        return 0;
    }
    set_saved_view_text("slu_new_camera_name", name);
    set_saved_view_text("selected_model_name", chosen_category);
    {
        ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 0, 0);
        trace("SET NEW CAMERA NAME: %s NEW selected_model_name: %s", name, chosen_category);
    }
    // The new file enters the list and the tree only through this fresh search of the folder.
    rebuild_saved_views(dialog);
    return 1;
}

int run_cameras_load(cl_dynamic_dialog* dialog) {
    // Checked before any global is written, so a refused view leaves SketchUp's camera settings
    // alone.
    if (refuse_damaged_view(dialog, saved_view_text("slu_camera_image_full"))) return 0;
    cl_global_variable_array& globals = global_variables();
    const fpt eye = globals.get_global_fpt("plu_cur_camera_eye", 0, 0);
    const fpt dir = globals.get_global_fpt("plu_cur_camera_dir", 0, 0);
    const fpt up = globals.get_global_fpt("plu_cur_camera_up", 0, 0);
    // The stored camera has an eye and a direction, while the Ruby side is given a target point,
    // which is their sum: eye (10, 0, 5) and direction (0, 1, 0) give target (10, 1, 5).
    const struct {
        const char* name;
        double value;
    } values[] = {{"rlu_camera_eye_x", eye.x},          {"rlu_camera_eye_y", eye.y},
                  {"rlu_camera_eye_z", eye.z},          {"rlu_camera_target_x", eye.x + dir.x},
                  {"rlu_camera_target_y", eye.y + dir.y}, {"rlu_camera_target_z", eye.z + dir.z},
                  {"rlu_camera_up_x", up.x},            {"rlu_camera_up_y", up.y},
                  {"rlu_camera_up_z", up.z},
                  {"rlu_camera_fov", get_global_double_value("rlu_cur_camera_fov", 0, 0)},
                  {"rlu_camera_height", get_global_double_value("rlu_cur_camera_height", 0, 0)}};
    for (const auto& v : values) set_global_double_value(v.name, v.value, 0);
    set_global_bool_value("blu_camera_is_persp", get_global_int_value("blu_cur_camera_persp", 0, 0) != 0, 0);
    // The camera travels in the globals, so all of them must be written before this command runs.
    run_rb_command("rb_set_view2");
    return 1;
}

int run_cameras_use(cl_dynamic_dialog* dialog) {
    const std::string image_file = saved_view_text("slu_camera_image_full");
    const std::string name = saved_view_text("slu_camera_name");
    // The current view has only a temporary picture, which the next save deletes and writes again,
    // so it cannot stand as the view chosen for rendering.
    if (image_file.empty() || name == current_view_name) {
        show_saved_view_message(dialog, translate_text("Select a Saved View to use for rendering."), "Saved Views");
        return 0;
    }
    if (refuse_damaged_view(dialog, image_file)) return 0;
    set_global_bool_value("blu_use_saved_camera", true, 0);
    set_saved_view_text("slu_saved_camera", name);
    // The full path is what select_rendering_camera_category reads when the dialog is next opened,
    // to find this view's category again.
    set_saved_view_text("slu_saved_camera_full", image_file);
    // The setup dialog need not be open; when it is, its controls are brought in line with the new
    // choice.
    if (cl_dynamic_dialog* setup = find_open_dialog("lumetra_setup_tab")) update_disabled_controls(setup);
    // Closes the dialog, so it comes after everything else that is to be done.
    dialog->OnCancel();
    return 1;
}

void show_parallel_view_notice(cl_dynamic_dialog* dialog) {
    const std::string text = format("%s%s%s%s%s%s", translate_text("The selected image is a Parallel Camera view"),
                                    translate_text("\nthat was saved before we started saving the"),
                                    translate_text("\ncamera height in the image parameters."),
                                    translate_text("\n\nA 'Zoom Extents' will be called is this view"),
                                    translate_text("\nis applied, or used for rendering."),
                                    translate_text("\n\nClick OK to load this view."));
    show_saved_view_message(dialog, text, "Load Saved View", MB_OK);
}

int run_cameras_browse(cl_dynamic_dialog* dialog) {
    std::string image_file;
    // The picker starts from the view chosen for rendering. Leaving it without a file changes
    // nothing and still returns 1.
    if (!browse_for_file(dialog, translate_text("View Image File"), saved_view_text("slu_saved_camera_full"), image_file,
                         "jpg", 0))
        return 1;
    const camera_record_kind kind = read_camera_record_kind(image_file);
    // The perspective flag serves as the sign that a camera was saved at all. An image without it
    // is refused before the list or the selection changes.
    if (!kind.has_persp) {
        show_no_record_message(dialog, image_file);
        return 0;
    }
    // A damaged record is told of once, by the view panel below.
    if (!kind.damaged && !kind.perspective && kind.height == 0) show_parallel_view_notice(dialog);
    // Deselecting runs the list's command, which takes the tree's category: done before the choice is set.
    if (cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail"); box && box->list.m_hWnd) {
        const int row = box->list.GetNextItem(-1, LVNI_SELECTED);
        // A row left selected would suggest that the panel shows that view and not the browsed
        // image.
        if (row >= 0) {
            box->list.SetItemState(row, 0, LVIS_SELECTED);
            box->list.RedrawItems(row, row);
        }
    }
    set_saved_view_text("slu_selected_camera_name", saved_view_name_of(image_file));
    // The whole path goes into selected_model_name. It must end in ".jpg", since otherwise
    // show_selected_camera would take it for a category.
    set_selected_model_name(image_file);
    show_selected_camera(dialog);
    update_disabled_controls(dialog);
    return 1;
}

}  // namespace

// Brings the panel in line with the two selection globals: it finds the image, lets
// set_globals_from_image_file read its camera, loads the picture, then sets the buttons and
// reports a missing or damaged record. Callers set both globals first.
void show_selected_camera(cl_dynamic_dialog* dialog) {
    if (!dialog) return;
    const std::string model_name = saved_view_text("selected_model_name");
    const std::string view_name = saved_view_text("slu_selected_camera_name");
    const std::string image_file =
        ends_with_ignoring_case(model_name, ".jpg") ? model_name : saved_view_image_of(model_name, view_name);
    // Kept apart from found, because an image with a damaged record still has a picture worth
    // showing, though its camera must not be used.
    bool damaged = false;
    const bool found = set_globals_from_image_file(image_file, view_name, dialog, &damaged);
    // Read back after the call, because the file really read can differ from image_file: the
    // current view comes from the temporary image and not from the category's folder.
    const std::string read_file = saved_view_text("slu_camera_image_full");
    bool shown = false;
    if (found || damaged) {
        cl_fast_image image;
        // The load result is negative on failure, and a picture without width counts as not
        // loaded.
        if (image.Load(read_file) >= 0 && image.GetWidth() > 0) {
            if (cl_image_box* box = dialog->get_image_box("model_image")) box->set_image_from_fast_image(image);
            shown = true;
        }
    }
    // Hiding the box keeps the previous view's picture from staying beside a selection that has
    // none.
    dialog->hide_control("model_image", !shown);
    // Loading and using need a sound camera as well as a picture; a damaged record fails the
    // second test.
    enable_view_buttons(dialog, shown && found);
    update_disabled_controls(dialog);
    // The current view's picture is the library's own work file: a record missing there (a disk too full
    // to write it) is no image of the user's to tell about.
    if (damaged) show_damaged_record_message(dialog, read_file);
    else if (!found && view_name != current_view_name && does_file_exist(read_file, "", true))
        show_no_record_message(dialog, read_file);
}

int dc_skp_cameras(cl_dialog_command& command) {
    const std::string action = command.get_string_parameter(1, "");
    // Read before any sub-command runs, because tree_select empties this global and still needs to
    // know what it held.
    const std::string remembered_model_name = saved_view_text("selected_model_name");
    {
        ZLN_TRACE("cl_dialog_command::dc_skp_cameras", 0, 0);
        trace("SCMD: %s selected_model_name: %s selected_camera_name: %s", action, remembered_model_name,
              saved_view_text("slu_selected_camera_name"));
    }
    cl_dynamic_dialog* dialog = command.dialog;
    if (!dialog) return 1;
    if (action == "init") return run_cameras_init(dialog);
    if (action == "tree_select") return run_cameras_tree_select(dialog, remembered_model_name);
    if (action == "thumb_select") return run_cameras_thumb_select(dialog);
    if (action == "view_mode") return run_cameras_view_mode(dialog);
    if (action == "save_camera") return run_cameras_save(command);
    if (action == "load_camera") return run_cameras_load(dialog);
    if (action == "use_camera") return run_cameras_use(dialog);
    if (action == "browse") return run_cameras_browse(dialog);
    // An unknown sub-command changes nothing and returns 1, the same as one that ran through.
    return 1;
}

}  // namespace zln
