// The browser's commands that put a material into the model through the extension's Ruby: Place, Edit
// or Add, New, and the material list's context menu (Assign, Rename, Add and Edit). The browser only
// publishes the material in globals and names the Ruby function to run; every value that enters a
// command text goes through ruby_quote.
#include <cstdlib>
#include <stdexcept>

#include "platform/win/afx/menus.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/special_windows/input_box.h"
#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/select_material_dlg.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// Place and Edit start from the selected row, whose item data is an index into
// current_material_list, and turn a library entry into a name that is still free in the model. The
// name goes into the global sff_material_name before the Ruby command that works with it runs, so
// publishing has to come first. Edit has two paths: a library entry is added to the model, while a
// model entry is found again in the freshly read list and opened. Add and Edit runs Edit twice,
// with a switch to the model list in between. Rename changes the model first, then the cached
// lists and the visible rows.
constexpr const char* default_material_mp = "*Default Material";
constexpr const char* rename_caption_mp = "Rename SketchUp Material";

// The display name of the model's current material; the fallback when any step gives nil.
std::string current_model_material_name_mp(const std::string& fallback) {
    VALUE materials = cl_ruby::run_func0(get_active_model(), "materials");
    // From here on each call depends on the result before it: a nil is passed along instead of
    // being called, because calling the next method on nil would raise a Ruby error.
    VALUE current = NIL_P(materials) ? Qnil : cl_ruby::run_func0(materials, "current");
    VALUE name = NIL_P(current) ? Qnil : cl_ruby::run_func0(current, "display_name");
    return NIL_P(name) ? fallback : value_to_CString(name);
}

// Asks the model and not the cached model_material_list, so the answer does not depend on when
// that list was last read.
bool model_has_material_mp(const std::string& name) { return !NIL_P(get_model_material(name)); }

void show_rename_message_mp(const std::string& text) { show_message_box(text, rename_caption_mp, MB_OK, nullptr); }

}  // namespace

// Calls a model method with no argument when operation_name is null and with that one text
// otherwise, which covers both start_operation and commit_operation. A missing model is passed
// over silently.
void cl_select_material_dlg::call_active_model(const char* method, const char* operation_name) {
    VALUE model = get_active_model();
    if (NIL_P(model)) return;
    try {
        // The Ruby string is built inside protect as well, because allocating it can raise just as
        // the call can. A Ruby error arrives as ruby_exception, is traced and goes no further, so
        // the caller's next steps still run.
        protect([&] {
            if (!operation_name) return rb_funcall(model, rb_intern(method), 0);
            return rb_funcall(model, rb_intern(method), 1, rb_str_new_cstr(operation_name));
        });
    } catch (const ruby_exception&) {
        ZLN_TRACE("cl_select_material_dlg::call_active_model", 4, 0);
        trace("The model's %s failed", method);
    }
}

// Returns a free name unchanged. A taken one is cut to its stem and numbered from 1: with "Oak12"
// taken, the scan stops at "12", the stem is "Oak", and "Oak1", "Oak2" and so on are tried.
std::string cl_select_material_dlg::make_unique_model_material_name(const std::string& name) {
    if (!model_has_material_mp(name)) return name;
    // The stem ends before the first number above 0; a last digit alone never counts.
    std::string stem = name;
    // Parsing starts at every position but the last, so "Oak1" keeps its digit and continues as
    // "Oak11". strtol skips leading blanks, so "Oak 12" is cut before the blank and gives "Oak1".
    // A name that begins with a number, such as "12mm", leaves an empty stem and gives "1".
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (std::strtol(name.c_str() + i, nullptr, 10) > 0) {
            stem = name.substr(0, i);
            break;
        }
    for (int n = 1;; ++n) {
        std::string candidate = format("%s%d", stem, n);
        if (!model_has_material_mp(candidate)) return candidate;
    }
}

// Gives both the row and the index of its entry in current_material_list. The two are kept apart
// because the index comes from the item data, not from the row's position. With several rows
// selected the first one counts.
bool cl_select_material_dlg::find_selected_list_entry(int& item, int& entry_index) {
    // The list window may not have been created yet; that is treated like an empty selection.
    item = material_list.m_hWnd ? material_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (item < 0) {
        ZLN_TRACE("cl_select_material_dlg::find_selected_list_entry", 1, 0);
        trace("No material is selected in the list");
        return false;
    }
    auto data = static_cast<long long>(material_list.GetItemData(item));
    // An index outside the list means that rows and entries no longer belong together. Throwing
    // stops the caller before it reads past the vector.
    if (data < 0 || data >= static_cast<long long>(current_material_list.size()))
        throw std::invalid_argument("material list item data out of range");
    entry_index = static_cast<int>(data);
    return true;
}

// Publishes the selected material for the Ruby side, and with place set also starts the placing.
// Edit calls it with false to get the globals without the placing.
void cl_select_material_dlg::place_current_material(bool place) {
    int item = -1, index = -1;
    if (!find_selected_list_entry(item, index)) return;
    const cl_material_libtree_material& entry = current_material_list[static_cast<size_t>(index)];
    // A library material never takes the name of a material already in the model.
    std::string name = entry.is_model_material ? entry.name : make_unique_model_material_name(entry.name);
    // The name must be in the global before the next command runs, and the material globals must
    // be set before the placing command uses them.
    set_global_String_value("sff_material_name", name, 0);
    run_rb_command("set_material_globals_no_stop");
    if (place) run_rb_command("place_selected_material");
}

void cl_select_material_dlg::OnBnClickedPlace() {
    // Brings the dialog's members up to date with its controls before the material is placed.
    UpdateData(TRUE);
    place_current_material(true);
}

// A library entry is added to the model and made the current name. A model entry is looked up
// again after the list has been read afresh, then opened through OnMaterialListCheckbox.
void cl_select_material_dlg::OnBnClickedEdit() {
    int item = -1, index = -1;
    if (!find_selected_list_entry(item, index)) return;
    // A copy: the Edit case reads the list afresh, which replaces the entries.
    const cl_material_libtree_material entry = current_material_list[static_cast<size_t>(index)];
    // Tested ahead of both paths, so the default material is refused whichever list it was picked
    // from.
    if (entry.display_name == default_material_mp) {
        show_message_box("Cannot Edit the Default Material.", "Select Material to Place or Edit", MB_OK, nullptr);
        return;
    }
    // The scroll position is taken now because reading the list afresh below loses it.
    const int top = material_list.GetTopIndex();
    const int scroll = ::GetScrollPos(material_list.m_hWnd, SB_VERT);
    if (!entry.is_model_material) {
        const std::string name = make_unique_model_material_name(entry.name);
        // An .ovmaterial entry that exists as a file in its folder just gets its globals
        // published. The model is not touched here and current_display_name stays as it was.
        if (ends_with_ignoring_case(entry.name, ".ovmaterial") && does_file_exist(entry.folder + "\\" + entry.name, "", true)) {
            place_current_material(false);
            return;
        }
        set_global_String_value("sff_material_name", name, 0);
        run_rb_command("set_material_globals");
        if (name == default_material_mp) {
            current_display_name = name;
        } else {
            run_rb_command("add_selected_material_to_model");
            // The model may show the new material under another name than the one published, so
            // the name is read back. If the model gives none, the old one stays.
            current_display_name = current_model_material_name_mp(current_display_name);
        }
        return;
    }
    // Reads the list afresh. From here on the row found at the start may be stale; the index is
    // what still identifies the entry.
    select_libtree_item(tree_index, -1);
    int found = -1;
    // The row is searched by its item data, since the entry can stand in another row after the
    // refill. If no row carries the index, nothing is opened.
    for (int i = 0; i < material_list.GetItemCount() && found < 0; ++i)
        if (static_cast<long long>(material_list.GetItemData(i)) == index) found = i;
    material_list.EnsureVisible(top, FALSE);
    if (scroll != 0) material_list.Scroll(SIZE{0, scroll});
    if (found >= 0) {
        OnMaterialListCheckbox(found, 0);
        select_current_material_in_list(found);
    }
}

// Proposes a numbered name, lets the dialog change it, and repeats until the name is free in the
// model or the user gives up. Only then is the material created.
void cl_select_material_dlg::OnBnClickedNew() {
    std::string base = "Material";
    std::string chosen;
    for (;;) {
        std::string proposal;
        // Takes the first number whose name is not in the cached model list: with "Material1" and
        // "Material2" there, the proposal is "Material3".
        for (int n = 1;; ++n) {
            proposal = format("%s%d", base, n);
            bool taken = false;
            for (const auto& entry : model_material_list) taken = taken || entry.name == proposal;
            if (!taken) break;
        }
        set_global_String_value("slu_new_material_name", proposal, 0);
        // The dialog's fields are open only in create mode: New is creating, whatever set the flag before.
        const int old_mode = get_global_int_value("ilu_matl_create_mode", 0, 0);
        set_global_int_value("ilu_matl_create_mode", 1, 0);
        const int answer = dlg_load_dialog("lumetra_new_material", this).answer();
        // The old mode is put back before the answer is looked at, so cancelling restores it too.
        set_global_int_value("ilu_matl_create_mode", old_mode, 0);
        if (answer != 1) return;
        chosen = get_global_String_value("slu_new_material_name", 0, 0);
        // The typed name is checked against the model itself, as the user may have replaced the
        // proposal with a name in use.
        if (!model_has_material_mp(chosen)) break;
        if (show_message_box(format("Material named: '%s' already exists in model.", chosen), "Create Material",
                             MB_RETRYCANCEL, this) != IDRETRY)
            return;
        // After Retry the refused name becomes the new base: "Oak" leads to the proposal "Oak1".
        base = chosen;
    }
    // Set before the commands run, so that it can serve as the fallback when the model's current
    // material is read back below.
    current_display_name = chosen;
    set_global_String_value("sff_material_name", chosen, 0);
    run_rb_command("set_material_globals");
    run_rb_command("add_new__material_to_model");
    current_display_name = current_model_material_name_mp(current_display_name);
    // The tree filled again with "In Model" current shows the new material among the model's. Refilling
    // empties the panel and with it the current name, so the list reselects by the published one.
    set_global_String_value("sff_material_display_name", current_display_name, 0);
    OnBnClickedCollapse();
}

void cl_select_material_dlg::OnNmRclickList(NMHDR*, LRESULT* result) {
    *result = 0;
    // Both names are read before the menu opens, so the command works on the material that was
    // current at the click.
    const std::string old_name = get_global_String_value("sff_material_selected_material", 0, 0);
    const std::string display_name = get_global_String_value("sff_material_display_name", 0, 0);
    if (display_name.empty()) return;
    const bool renaming = model_list_shown == 1;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "Assign");
    menu.AppendMenu(MF_STRING, 2, renaming ? "Rename" : "Add and Edit");
    POINT at{};
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command message.
    // Closing the menu without a choice gives 0, which matches no branch.
    const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this);
    if (command == 1) OnBnClickedSkpAssign();
    else if (command == 2 && renaming) rename_selected_material(old_name, display_name);
    else if (command == 2) add_and_edit_selected_material();
}

// All checks come before the model is changed. Afterwards the cached lists and visible rows are
// patched in place, which saves reading the whole list again.
void cl_select_material_dlg::rename_selected_material(const std::string& old_name, const std::string& display_name) {
    cl_input_box box(this);
    box.title = rename_caption_mp;
    box.prompt = "Enter new Material name.";
    box.text = display_name;
    if (box.DoModal() != IDOK) return;
    const std::string new_name = trim_blanks(box.text);
    // Blanks around the name are ignored, so a name of blanks alone counts as unchanged.
    if (new_name.empty() || new_name == display_name) {
        show_rename_message_mp("Material name: '" + new_name + "' was not changed.");
        return;
    }
    // The new name must clash with neither a shown name nor the name of an assigned material.
    for (const auto& entry : model_material_list) {
        if (entry.display_name == new_name) {
            show_rename_message_mp("Material name: '" + new_name + "' is already being used in this model.");
            return;
        }
        if (entry.assigned_material == new_name) {
            show_rename_message_mp("Material [base] name: '" + new_name + "' is already being used in this model.");
            return;
        }
    }
    // The operation makes the Ruby rename a single undo step in SketchUp, so start and commit have
    // to enclose it.
    call_active_model("start_operation", "ZLN Rename material");
    run_rb_command(format("rename_material('%s', '%s')", ruby_quote(old_name), ruby_quote(new_name)));
    call_active_model("commit_operation", nullptr);

    // Either half of a pair may hold the old name; a match in one sets both, so that name and
    // shown text agree afterwards.
    auto rename_pair = [&](std::string& name, std::string& shown) {
        if (name == old_name || shown == old_name) name = shown = new_name;
    };
    for (auto& entry : model_material_list) {
        rename_pair(entry.name, entry.display_name);
        rename_pair(entry.assigned_material, entry.assigned_display_name);
    }
    for (auto& entry : current_material_list) rename_pair(entry.name, entry.display_name);
    current_display_name = new_name;

    bool any_selected = false;
    for (int i = material_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = material_list.GetNextItem(i, LVNI_SELECTED)) {
        material_list.SetItemText(i, 0, new_name.c_str());
        any_selected = true;
    }
    if (!any_selected) return;
    // The replace list may not exist. Its row texts are built anew from the entries, which is why
    // the entries were patched first.
    for (int i = 0; replace_list.m_hWnd && i < replace_list.GetItemCount(); ++i)
        if (const cl_material_libtree_material* entry = replace_item_entry(i)) {
            replace_list.SetItemText(i, 0, replace_item_text(*entry).c_str());
            replace_list.RedrawItems(i, i);
        }
}

// Edit runs first on the library entry, which brings it into the model, and then on the matching
// row of the model list, which opens it.
void cl_select_material_dlg::add_and_edit_selected_material() {
    auto& language = language_handler();
    const std::string loading = language.translate_c_string("Loading Library Material");
    cl_sleep_dialog wait("Add and Edit Material",
                         loading + "\n" + language.translate_c_string("This may take a few minutes the first time.") + "\n" +
                             language.translate_c_string("Please wait..."),
                         this);
    update_progress_window(0, "Add and Edit Material", "Loading Library Material");
    OnBnClickedEdit();
    update_progress_window(0, "Add and Edit Material", "Displaying in Model List");
    OnBnClickedModel();
    // The material just added is the model list's last entry.
    const int last = material_list.GetItemCount() - 1;
    int found = -1;
    for (int i = 0; i <= last; ++i) {
        const bool is_new = static_cast<int>(material_list.GetItemData(i)) == last;
        // The other rows are deselected because Edit takes the first selected row it meets.
        material_list.SetItemState(i, is_new ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (is_new) {
            found = i;
            material_list.EnsureVisible(i, FALSE);
        }
        material_list.RedrawItems(i, i);
    }
    update_progress_window(0, "Add and Edit Material", "Loading the Material Editor");
    OnBnClickedEdit();
    // The second Edit reads the list afresh, so the row is brought into view and selected again.
    if (found >= 0) {
        material_list.EnsureVisible(found, FALSE);
        material_list.RedrawItems(found, found);
        material_list.SetItemState(found, LVIS_SELECTED, LVIS_SELECTED);
    }
    close_progress_window();
    wait.close_window();
}

}  // namespace zln
