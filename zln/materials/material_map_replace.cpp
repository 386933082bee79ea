// The Map/Replace page's commands: Assign maps the selected model materials to the library material
// selected in the browser, Apply replaces every mapped material through the extension's Ruby in one
// undo step, Undo re-imports the backups Apply made, and the clearing commands remove mappings. The
// mappings live only in the browser's model-material entries.
#include <cstdlib>

#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/material_textures.h"
#include "zln/materials/select_material_dlg.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"

namespace zln {
namespace {

constexpr const char* clear_caption_mr = "Clear Assignments";

std::string collapse_backslashes_mr(std::string path) {
    replace_in_text(path, "\\\\", "\\");
    return path;
}

std::string with_slashes_mr(std::string path) {
    replace_in_text(path, "\\", "/");
    return path;
}

// The folder of the backups of replaced materials, emptied each time the browser opens.
std::string backup_folder_mr() {
    // Apply writes the backups here and Undo looks for them, so both must take the folder and the
    // file names from these two helpers.
    return collapse_backslashes_mr(with_trailing_separator(get_temporary_directory()) + "ZLN_SKP_MATERIAL_RESET");
}

// A material's backup: its url_encode'd name, which has no separator, so it stays in the folder.
std::string backup_file_mr(const std::string& folder, const std::string& material_name) {
    return with_trailing_separator(folder) + url_encode(material_name) + ".skm";
}

// True for a mapping to an entry of the generic or Cindra list whose index lies outside that list.
bool is_unknown_list_entry_mr(const std::string& lower_reference) {
    // A reference with either prefix gives true, so Apply skips it; the index only decides whether
    // a trace is written. For "generic:12" the number is read after the 8 characters of the
    // prefix, giving 12, and text that is no number gives 0.
    for (auto [prefix, list] : {std::pair{"generic:", &generic_material_list()}, std::pair{"cindra:", &cindra_material_list()}}) {
        const std::string_view p = prefix;
        if (!lower_reference.starts_with(p)) continue;
        const long index = std::strtol(lower_reference.c_str() + p.size(), nullptr, 10);
        if (index >= 0 && index < static_cast<long>(list->size())) {
            // No list holds entries in this system, so nothing applies one.
            ZLN_TRACE("cl_select_material_dlg::OnBnClickedSkpApply", 0, 0);
            trace("Library list entry not applied: %s", lower_reference);
        }
        return true;
    }
    return false;
}

}  // namespace

// A mapped "Brick" is shown as "Brick <-- Oak"; without an assigned name the plain display name is
// used.
std::string cl_select_material_dlg::replace_item_text(const cl_material_libtree_material& entry) {
    if (entry.assigned_display_name.empty()) return entry.display_name;
    return entry.display_name + " <-- " + entry.assigned_display_name;
}

// Finds the entry through the row's item data, an index into model_material_list, and gives null
// for a row or index out of range. The pointer leads into that list, so use it before the list
// changes.
cl_material_libtree_material* cl_select_material_dlg::replace_item_entry(int item) {
    if (!replace_list.m_hWnd || item < 0) return nullptr;
    auto data = static_cast<long long>(replace_list.GetItemData(item));
    if (data < 0 || data >= static_cast<long long>(model_material_list.size())) return nullptr;
    return &model_material_list[static_cast<size_t>(data)];
}

void cl_select_material_dlg::redraw_replace_swatch(const cl_material_libtree_material& entry) {
    if (entry.image_index < 0) return;
    // A width of 0 stands for no assigned picture, and the swatch is then drawn from the entry's
    // own look. The call takes transparency, not alpha: alpha 0.75 is passed as 0.25.
    const cl_ximage* assigned = entry.assigned_image.width() != 0 ? &entry.assigned_image : nullptr;
    add_swatch_to_image_list(this, &replace_list, &replace_image_list, entry.image_index, true, entry.color & 0xFFFFFF,
                             1.0 - entry.alpha, entry.highlight_intensity, 32, 16, entry.glow_intensity,
                             entry.set_daylight, entry.is_saved, true, false,
                             entry.image.is_valid() ? &entry.image : nullptr, assigned);
}

void cl_select_material_dlg::clear_replace_item(int item) {
    cl_material_libtree_material* entry = replace_item_entry(item);
    if (!entry) return;
    entry->assigned_material.clear();
    entry->assigned_fullpath.clear();
    // Also the shown name, or a later rename would write the old arrow text back.
    entry->assigned_display_name.clear();
    // Must be emptied before the redraw, which reads this image to decide whether the swatch shows
    // an assignment.
    entry->assigned_image = cl_ximage();
    redraw_replace_swatch(*entry);
    replace_list.SetItemText(item, 0, entry->display_name.c_str());
    replace_list.RedrawItems(item, item);
}

void cl_select_material_dlg::OnBnClickedSkpAssign() {
    // The values come from the globals OnMaterialListCheckbox set for the material last selected
    // in the browser. They are read once, so every selected row gets the same mapping.
    const std::string material = get_global_String_value("sff_material_selected_material", 0, 0);
    const std::string fullpath = get_global_String_value("sff_material_selected_fullpath", 0, 0);
    const std::string display_name = get_global_String_value("sff_material_display_name", 0, 0);
    const int first = replace_list.m_hWnd ? replace_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (first < 0) {
        show_message_box("No Materials in the model were selected to replace.\nSelect a material in the Replace tab window first.",
                         "", MB_OK, this);
        ZLN_TRACE("cl_select_material_dlg::OnBnClickedSkpAssign", 0, 0);
        trace("No items were selected!\n");
        update_replace_buttons();
        return;
    }
    for (int i = first; i >= 0; i = replace_list.GetNextItem(i, LVNI_SELECTED)) {
        cl_material_libtree_material* entry = replace_item_entry(i);
        if (!entry) continue;
        // This field marks an entry as mapped: Apply and the clearing commands test it for being
        // empty and do not look at the other assigned fields.
        entry->assigned_material = material;
        entry->assigned_display_name = display_name;
        entry->assigned_fullpath = fullpath;
        // The picture is copied into the entry, so a later selection in the browser does not
        // change it. The fallback image is used when the preview has no width.
        entry->assigned_image = preview_image.width() != 0 ? preview_image : preview_fallback_image;
        redraw_replace_swatch(*entry);
        replace_list.SetItemText(i, 0, replace_item_text(*entry).c_str());
        replace_list.RedrawItems(i, i);
    }
    update_replace_buttons();
}

void cl_select_material_dlg::OnBnClickedSkpApply() {
    int total = 0;
    // Counted first, both to leave without opening an operation when nothing is mapped and to give
    // the progress its total.
    for (const auto& entry : model_material_list) total += entry.assigned_material.empty() ? 0 : 1;
    if (total == 0) return;
    open_progress_window(this);
    call_active_model("start_operation", "ZLN Map/Replace materials");
    const std::string folder = backup_folder_mr();
    int n = 0;
    // By position: the Ruby side may reach the browser while a command runs.
    for (size_t k = 0; k < model_material_list.size(); ++k) {
        // Copies, not references: a Ruby command that changes the list while it runs must not
        // alter the texts still in use here.
        const std::string name = model_material_list[k].name;
        const std::string assigned = model_material_list[k].assigned_material;
        const std::string fullpath = model_material_list[k].assigned_fullpath;
        if (assigned.empty()) continue;
        const std::string lower = to_lower_ascii(fullpath);
        std::string command;
        // The ending of the path selects the Ruby command. Only this branch saves a backup, so
        // Undo has nothing to restore for materials replaced in the other ways.
        if (lower.ends_with(".skm")) {
            // The first backup stays: Undo returns to the material as it was before the first Apply.
            if (!does_file_exist(backup_file_mr(folder, name), "", true))
                run_rb_command(format("save_model_matl_to_folder('%s', '%s')", ruby_quote(name), ruby_quote(with_slashes_mr(folder))));
            command = format("import_skm('%s', '%s')", ruby_quote(with_slashes_mr(collapse_backslashes_mr(fullpath))), ruby_quote(name));
        } else if (lower.ends_with(".ovmaterial")) {
            set_global_String_value("slu_ovmaterial_override_base_name", "", 0);
            command = format("apply_ovmaterial_to_sketchup_material('%s', '%s')", ruby_quote(name), ruby_quote(with_slashes_mr(fullpath)));
        } else if (is_unknown_list_entry_mr(lower)) {
            continue;
        } else {
            // Any other path means the replacement is another material of the model, found by its
            // name in assigned.
            command = format("apply_different_model_material_to_sketchup_material('%s', '%s', '%s')", ruby_quote(assigned),
                             ruby_quote(name), ruby_quote(fullpath));
        }
        // Counted after the skips, so list entries that are not applied do not move the bar. With
        // 3 of 4 done it stands at 75, and it stays below 100 if one was skipped.
        ++n;
        update_progress_window(100 * n / total, "Replacing Materials", format("%d/%d. Replacing %s with %s", n, total, name, assigned));
        run_rb_command(command);
    }
    close_progress_window();
    // Every way through the loop leads here, and it must stay so: the operation started above has
    // to be closed. An early return added in between would leave it open.
    call_active_model("commit_operation", nullptr);
}

void cl_select_material_dlg::OnBnClickedSkpUndo() {
    const std::string folder = backup_folder_mr();
    // Collected before the first import, so the total is known and the loop no longer depends on
    // model_material_list while Ruby runs. The files are not deleted and the mappings stay, so
    // Undo can be run again.
    std::vector<std::pair<std::string, std::string>> backups;  // material name, backup file
    for (const auto& entry : model_material_list)
        if (std::string file = backup_file_mr(folder, entry.name); does_file_exist(file, "", true))
            backups.emplace_back(entry.name, file);
    if (backups.empty()) return;
    open_progress_window(this);
    const int total = static_cast<int>(backups.size());
    for (int n = 1; n <= total; ++n) {
        const auto& [name, file] = backups[static_cast<size_t>(n - 1)];
        update_progress_window(100 * n / total, "Load Material Style", format("%d/%d Loading Material: %s", n, total, name));
        run_rb_command(format("import_skm('%s', '%s')", ruby_quote(with_slashes_mr(file)), ruby_quote(name)));
    }
    close_progress_window();
}

void cl_select_material_dlg::ReplaceCtrlRightClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // Without a selection there is nothing to ask. The first pass only counts mapped rows, so the
    // question can name a single material or give the number.
    if (!replace_list.m_hWnd || replace_list.GetNextItem(-1, LVNI_SELECTED) < 0) return;
    int mapped = 0;
    std::string last;
    for (int i = replace_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = replace_list.GetNextItem(i, LVNI_SELECTED))
        if (const cl_material_libtree_material* entry = replace_item_entry(i); entry && !entry->assigned_material.empty()) {
            ++mapped;
            last = "selected Material: " + entry->name;
        }
    if (mapped == 0) return;
    const std::string question =
        mapped == 1 ? format("Clear Assignment from %s?", last) : format("Clear Assignment from all %d selected Materials?", mapped);
    if (show_message_box(question, clear_caption_mr, MB_OKCANCEL, this) != IDOK) return;
    // The selection is read again because the message box ran in between. If it is empty now, the
    // loop below does nothing.
    const int first = replace_list.GetNextItem(-1, LVNI_SELECTED);
    if (first < 0) {
        show_message_box("No materials in the model were selected to replace.", "", MB_OK, this);
        ZLN_TRACE("cl_select_material_dlg::ReplaceCtrlRightClick", 0, 0);
        trace("No items were selected!\n");
    }
    // Goes over all selected rows, mapped or not; one without a mapping just gets its plain name
    // and swatch drawn again.
    for (int i = first; i >= 0; i = replace_list.GetNextItem(i, LVNI_SELECTED)) clear_replace_item(i);
    update_replace_buttons();
}

void cl_select_material_dlg::OnBnClickedSkpClearAll() {
    int mapped = 0;
    std::string last;
    // Counts over the entries themselves, so a mapping counts whether its row is selected or not.
    // The last name is used only when the count is 1.
    for (const auto& entry : model_material_list)
        if (!entry.assigned_material.empty()) {
            ++mapped;
            last = entry.display_name;
        }
    if (mapped == 0) {
        show_message_box("No Materials are Assigned.", "", MB_OK, this);
        return;
    }
    const std::string question = mapped == 1 ? format("Clear Assignment from Material: '%s'?", last)
                                             : format("Clear Assignment from all %d Materials?", mapped);
    if (show_message_box(question, clear_caption_mr, MB_OKCANCEL, this) != IDOK) return;
    // Clearing goes by rows, since each row's text and swatch must change with its entry. Rows
    // whose index fits no entry are passed over and keep their selection; the others are
    // deselected.
    for (int i = 0; replace_list.m_hWnd && i < replace_list.GetItemCount(); ++i) {
        if (!replace_item_entry(i)) continue;
        clear_replace_item(i);
        replace_list.SetItemState(i, 0, LVIS_SELECTED);
    }
    update_replace_buttons();
}

}  // namespace zln
