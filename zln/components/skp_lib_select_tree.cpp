// The component browser's category tree: the data read once per process, the tree control, the
// part-number search, Refresh List and Add User Component Folder.
#include "zln/components/component_libtree.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/components/skp_name_files.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Shows a process-wide list of categories as a tree and fills the part list for the row that is
// chosen. fill_libtree_data_array reads the list while it is empty, and show_libtree turns it into
// rows whose item data is an index into libtree_items. A selection brings that index back through
// on_category_selected to show_component_list. The filling_tree flag marks changes made by the
// code itself, so that they do not act as a user's choice. A refresh empties the list, rebuilds
// the name file and reads it again, and show_libtree must follow to bring the rows back.
constexpr int status_id_slst = 31016;
constexpr int preview_id_slst = 31008;

// Goes depth first: an item's own subtree is tried before its next sibling, so of several rows
// with the same data the topmost is returned. A null item, which GetChildItem gives for a row
// without children, ends the recursion.
HTREEITEM find_item_by_data_slst(CTreeCtrl& tree, HTREEITEM item, DWORD_PTR data) {
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemData(item) == data) return item;
        if (HTREEITEM found = find_item_by_data_slst(tree, tree.GetChildItem(item), data)) return found;
    }
    return nullptr;
}

}  // namespace

void cl_skp_lib_select_dlg::fill_libtree_data_array() {
    auto& data = zln::component_data().libtree_data;
    // A dialog opened later in the same process finds the list filled and skips the reading.
    // refresh_component_list empties the list to get past this test.
    if (!data.libtree_items.empty()) return;
    if (tree.m_hWnd) tree.DeleteAllItems();
    const std::string p0 = get_global_String_value("sff_skp_spartno", 0, 0);
    const std::string f0 = component_file_base_name(get_global_String_value("sff_skp_fullpath", 0, 0));
    // Pushed before the two calls below so that this category has index 0.
    data.libtree_items.push_back({"In Model", false, 0, {}, {}, {}, {}, {}});
    add_model_definitions();
    read_component_name_file(get_skp_files_csv_name(), p0, f0, data);
}

void cl_skp_lib_select_dlg::show_libtree() {
    if (!tree.m_hWnd) return;
    // The old value is put back at the end instead of false, because on_refresh_list calls this
    // with the flag already set.
    const bool was_filling = filling_tree;
    filling_tree = true;
    tree.DeleteAllItems();
    std::vector<HTREEITEM> last_at_level;
    int last_level = 0;
    HTREEITEM to_select = nullptr;
    const auto& data = zln::component_data().libtree_data;
    const auto& items = data.libtree_items;
    for (size_t m = 0; m < items.size(); ++m) {
        const auto& item = items[m];
        // Component rows hang directly under the root and leave last_at_level alone, so the
        // categories after them still find their parents.
        if (item.is_component) {
            tree.InsertItem(item.name.c_str(), 3, 2, TVI_ROOT, TVI_LAST);
            continue;
        }
        const int t = item.level;
        HTREEITEM parent = TVI_ROOT;
        if (t > 0) {
            if (last_at_level.size() <= static_cast<size_t>(last_level) || !last_at_level[last_level]) {
                ZLN_TRACE("cl_skp_lib_select_dlg::show_libtree", 2, 0);
                trace("Incorrect hmenu level encountered %d.", last_level);
                continue;
            }
            // A row needs a parent one level up. With only a level 0 row made so far the table has
            // size 1, so an item of level 2 fails on 1 < 2 and is traced and left out.
            if (last_at_level.size() < static_cast<size_t>(t) || !last_at_level[t - 1]) {
                ZLN_TRACE("cl_skp_lib_select_dlg::show_libtree", 2, 0);
                trace("Incorrect hmenu level %d,\nstext: %s, file_name: %s", t, item.name, item.file_name);
                continue;
            }
            parent = last_at_level[t - 1];
        }
        HTREEITEM made = tree.InsertItem(item.name.c_str(), 0, 0, parent, TVI_LAST);
        if (!made) {
            ZLN_TRACE("cl_skp_lib_select_dlg::show_libtree", 2, 0);
            trace("Could not create tree control item for: %s.", item.name);
            continue;
        }
        // Stores the index into libtree_items, not the row's position in the tree, since items
        // left out above make the two differ.
        tree.SetItemData(made, static_cast<DWORD_PTR>(m));
        // The table is never cut back: a deeper level keeps its last item from an earlier branch.
        if (last_at_level.size() <= static_cast<size_t>(t)) last_at_level.resize(t + 1, nullptr);
        last_at_level[t] = made;
        last_level = t;
        if (static_cast<int>(m) == data.selected_category_index) to_select = made;
    }
    if (HTREEITEM root = tree.GetRootItem()) tree.Expand(root, TVE_EXPAND);
    // The flag is still set here, so on_category_selected answers this selection with
    // show_component_list(-1) and not with the category's index.
    if (to_select) tree.SelectItem(to_select);
    filling_tree = was_filling;
}

void cl_skp_lib_select_dlg::on_category_selected(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Deleting and selecting rows during a rebuild can change the selection while the list behind
    // it is being replaced, so no item data is read in that state.
    if (filling_tree) {
        show_component_list(-1);
        return;
    }
    const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    if (change->itemOld.hItem == change->itemNew.hItem) return;
    status_text.clear();
    current_part_number.clear();
    ::SetDlgItemText(m_hWnd, status_id_slst, "");
    show_component_list(static_cast<int>(tree.GetItemData(change->itemNew.hItem)));
}

// Returns false when the control does not exist or no row carries the index, for instance because
// show_libtree left the item out. Outside a rebuild, selecting the row runs on_category_selected
// just as a click does.
bool cl_skp_lib_select_dlg::select_tree_item_by_index(int index) {
    if (!tree.m_hWnd) return false;
    HTREEITEM item = find_item_by_data_slst(tree, tree.GetRootItem(), static_cast<DWORD_PTR>(index));
    if (!item) return false;
    tree.SelectItem(item);
    return true;
}

void cl_skp_lib_select_dlg::find_part_number(const std::string& text) {
    auto& data = zln::component_data().libtree_data;
    const part_number_search found = search_part_number(data.libtree_items, text);
    if (found.category < 0) {
        const auto& language = language_handler();
        show_message_box(format(language.translate("No Part No. matches found for: %s*").c_str(), found.shortened),
                         language.translate("Item search"), MB_OK, this);
    } else {
        data.selected_category_index = found.category;
        const auto& parts = data.libtree_items[found.category].parts;
        // Only an exact match sets the part index, and of several equal part numbers the last one
        // wins.
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].part_number == text) data.selected_part_index = static_cast<int>(i);
        // The list selects, and scrolls to, the row whose label is the key.
        if (data.selected_part_index >= 0 && data.selected_part_index < static_cast<int>(parts.size()))
            selection_key = parts[data.selected_part_index].label;
        // If the category was already selected no change is reported, so the list is filled here
        // explicitly. selection_key has to be set before this call.
        if (select_tree_item_by_index(found.category)) show_component_list(found.category);
    }
    OnPartListCheckbox(-1, -1);
    if (list.m_hWnd) list.Invalidate();
}

void cl_skp_lib_select_dlg::refresh_component_list() {
    if (!tree.m_hWnd) return;
    filling_tree = true;
    tree.DeleteAllItems();
    auto& data = zln::component_data().libtree_data;
    // Without this, fill_libtree_data_array would return at once and the rebuilt name file would
    // not be read. The two selected indices pointed into the old list, so they are reset with it.
    data.libtree_items.clear();
    data.selected_category_index = data.selected_part_index = -1;
    show_component_list(-1);
    // Passing true rewrites the name file even if one exists, and this must come before
    // fill_libtree_data_array reads it.
    get_skp_files(true);
    current_part_number.clear();
    status_text.clear();
    ::SetDlgItemText(m_hWnd, status_id_slst, "");
    fill_libtree_data_array();
    filling_tree = false;
}

void cl_skp_lib_select_dlg::on_refresh_list() {
    const auto& language = language_handler();
    if (show_message_box(language.translate("Rebuild list of Components?"), language.translate("Refresh List"),
                         MB_OKCANCEL, this) == IDOK)
        refresh_component_list();
    // Cancel still rebuilds the tree control, from the unchanged data.
    filling_tree = true;
    // After OK the control is empty, because refresh_component_list reloads only the data. It also
    // clears the flag, which is why the flag is set again above.
    show_libtree();
    filling_tree = false;
}

void cl_skp_lib_select_dlg::on_expand_tree() {
    if (!tree.m_hWnd) return;
    filling_tree = true;
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected) {
        // Each expanded item shows its children next, so the walk reaches every item.
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextVisibleItem(item)) tree.Expand(item, TVE_EXPAND);
    } else {
        // The selected item and what is shown after it, up to the next item beside it (same parent).
        HTREEITEM parent = tree.GetParentItem(selected);
        tree.Expand(selected, TVE_EXPAND);
        for (HTREEITEM item = tree.GetNextVisibleItem(selected); item && tree.GetParentItem(item) != parent;
             item = tree.GetNextVisibleItem(item))
            tree.Expand(item, TVE_EXPAND);
        // Opening rows can scroll the selected one out of view.
        tree.EnsureVisible(selected);
    }
    filling_tree = false;
}

// Rebuilding closes everything, since new rows start collapsed. show_libtree then opens the first
// root item and selects the stored category again.
void cl_skp_lib_select_dlg::on_collapse_tree() { show_libtree(); }

void cl_skp_lib_select_dlg::add_user_component_folder() {
    const auto& language = language_handler();
    std::string folder = get_global_String_value("scomm_components_folder", 0, 0);
    const bool existing = !folder.empty() && does_folder_exist(folder);
    std::string chosen;
    // Cancelling returns before the stored folder or the list is touched.
    if (!browse_for_folder(this,
                           language.translate(existing ? "Select Folder for Components"
                                                       : "Select Additional Folder for Components"),
                           existing ? folder : std::string(), chosen))
        return;
    // Must be stored before the refresh, because get_skp_files looks the user's folder up under
    // this same name.
    set_global_String_value("scomm_components_folder", chosen, 0);
    const std::string caption = language.translate("Add User Component Folder");
    if (!folder_has_skp_files(chosen)) {
        show_message_box(language.translate("No SKP files found in folder: \n\n") + chosen, caption, MB_OK, this);
        return;
    }
    status_text.clear();
    ::SetDlgItemText(m_hWnd, status_id_slst, "");
    component_preview_state().component_preview_record.image = cl_ximage();
    if (CWnd* preview = GetDlgItem(preview_id_slst)) preview->Invalidate();
    refresh_component_list();
    show_libtree();
    const std::string last_name = component_file_base_name(chosen + ".");
    // Right after show_libtree few branches are open, and this walk does not enter closed ones.
    // Without a match the selection stays as it is.
    for (HTREEITEM item = tree.GetFirstVisibleItem(); item; item = tree.GetNextVisibleItem(item)) {
        if (tree.GetItemText(item) == last_name) {
            tree.SelectItem(item);
            break;
        }
    }
    show_message_box(language.translate("Folder: ") + last_name + language.translate("\n\nAdded to Component list."),
                     caption, MB_OK, this);
}

}  // namespace zln
