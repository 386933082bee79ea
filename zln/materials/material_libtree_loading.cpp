// The material browser's library tree: list files read into tree data, the tree control filled from
// it, a node made current, and "Refresh List".
#include <exception>

#include "platform/win/afx/afx_dialog.h"
#include "platform/win/dialogs/dialog_api.h"
#include "zln/components/skp_name_files.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/wait_window.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/material_browser_state.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// The level columns of a list file's header: its leading fields that begin with "Lev_".
int count_level_columns_mltl(cl_input_file& file, std::string header) {
    // The header is a by-value copy that the loop uses up, since each read takes one field off its
    // front. "Lev_1,Lev_2,Code" gives 2; the first field with another name ends the count, so a
    // "Lev_" column after it is not counted.
    int levels = 0;
    while (!header.empty() && file.read_field_csv(header, ',').starts_with("Lev_")) ++levels;
    return levels;
}

// The display name of the model's current material, asked step by step; "" when a step gives nil.
bool current_model_material_name_mltl(std::string& name) {
    VALUE value = get_active_model();
    // Nil is tested before each call, so a step that gives nothing ends the chain and no method is
    // called on nil. The caller's string is written only after all three steps gave a value.
    for (const char* step : {"materials", "current", "display_name"}) {
        if (NIL_P(value)) return false;
        value = cl_ruby::run_func0(value, step);
    }
    if (NIL_P(value)) return false;
    name = value_to_charp(value);
    return true;
}

}  // namespace

// OnBnClickedRefresh empties this folder, so keep only files here that can be built again.
std::string material_image_cache_folder() { return get_appdata_product_folder() + "/ZLN_Cache/vantorel_libary_images"; }

// Appends to the tree data without clearing it. A row with a filled level cell becomes a node, and
// a row without one is a material of the node added last. A group name adds a level 0 node first,
// which can take materials before the file names a node of its own.
void cl_material_browser_state::add_file_to_list(std::string path, std::string group_name) {
    auto& items = libtree_data.items;
    try {
        cl_input_file file;
        if (!file.open(path, false, __FILE__, __LINE__)) return;
        int parent = -1;
        if (!group_name.empty()) {
            items.push_back({group_name, 0, {}});
            parent = static_cast<int>(items.size()) - 1;
        }
        std::string line;
        // The first line is the header, used only for its level count. An empty file leaves 0
        // levels, and the row loop then finds nothing to read.
        int levels = file.read_string(line) ? count_level_columns_mltl(file, line) : 0;
        while (file.read_string(line)) {
            int last_filled = 0;
            std::string node_text;
            // All level cells are read even when blank, because that moves the line on to the part
            // code. The last filled cell gives both text and depth: with three level columns,
            // ",Oak," gives "Oak" and last_filled 2.
            for (int column = 1; column <= levels; ++column) {
                std::string cell = trim_blanks(file.read_field_csv(line, ','));
                if (!cell.empty()) last_filled = column, node_text = cell;
            }
            if (last_filled > 0) {
                // Under a group the file's nodes move one level down: last_filled 2 becomes level
                // 2 with a group and level 1 without.
                items.push_back({node_text, group_name.empty() ? last_filled - 1 : last_filled, {}});
                parent = static_cast<int>(items.size()) - 1;
                continue;
            }
            file.read_field_csv(line, ',');  // the part code is not kept
            std::string display_name = file.read_field_csv(line, ',');
            std::string folder = file.read_field_csv(line, ',');
            std::string file_name = file.read_field_csv(line, ',');
            // Without a group, parent is still -1 until the first node row, so a material row
            // ahead of it is traced and skipped.
            if (parent < 0 || parent >= static_cast<int>(items.size())) {
                ZLN_TRACE("cl_select_material_dlg::add_file_to_list", 4, 0);
                trace("Cannot get materials for current item. - Parent Index error:  %d, ", parent);
                continue;
            }
            cl_material_libtree_material entry;
            entry.name = entry.display_name = entry.info_text = display_name;
            entry.folder = folder;
            entry.file_name = file_name;
            items[parent].materials.push_back(entry);
        }
        file.close();
    } catch (const std::exception&) {
        // Nodes and materials added before the exception stay in the tree data.
        ZLN_TRACE("cl_select_material_dlg::add_file_to_list", 2, 0);
        trace("Error in fill routine");
    }
}

void cl_material_browser_state::load_material_libraries() {
    // Loads once: with any node present it returns at once, so a reload has to clear
    // libtree_data.items first, as OnBnClickedRefresh does.
    if (!libtree_data.items.empty() || !tree_ctrl) return;
    tree_ctrl->DeleteAllItems();
    std::string last_chosen = get_global_String_value("sff_skm_smaterial_name", 0, 0);
    // This group must be the first one pushed. The copy below fills group 0, and
    // select_libtree_item takes index 0 for the model's own materials.
    libtree_data.items.push_back({"In Model", 0, {}});
    copy_model_materials_to_group(0, last_chosen);

    const auto& language = language_handler();
    auto wait = open_wait_window("Pennacle Materials",
                                 language.translate("Loading Material Libraries") + "\n" +
                                     language.translate("This may take a few minutes the first time.") + "\n" +
                                     language.translate("Please wait..."));
    if (wait) {
        wait->update(0, language.translate("Loading Materials Libraries"));
        wait->update(80, language.translate("Loading Generic Material Library"));
    }
    add_file_to_list(get_skm_files_csv_name(), "SketchUp");
}

void cl_material_browser_state::show_libtree() {
    if (!tree_ctrl) return;
    // Set while the code itself changes the tree and its selection. It is lowered at the end
    // whatever it was before, so a caller that still needs it must raise it again.
    busy = true;
    tree_ctrl->DeleteAllItems();
    // The tree item inserted last at each level: a node's parent, even when the file jumped back into an
    // earlier subtree.
    std::vector<HTREEITEM> parents;
    int last_level = 0;
    HTREEITEM to_select = nullptr;
    const auto& items = libtree_data.items;
    for (size_t i = 0; i < items.size(); ++i) {
        int level = items[i].level;
        HTREEITEM parent = TVI_ROOT;
        if (level != 0) {
            // A node needs an inserted node one level above it. After a single level 0 node,
            // parents has size 1, so a level 2 node is skipped while a level 1 node goes under
            // parents[0].
            if (level < 0 || static_cast<size_t>(level) > parents.size() || !parents[level - 1]) {
                ZLN_TRACE("cl_select_material_dlg::show_libtree", 2, 0);
                trace("Incorrect hmenu level encountered %d.", last_level);
                continue;
            }
            parent = parents[level - 1];
        }
        HTREEITEM inserted = tree_ctrl->InsertItem(items[i].name.c_str(), 0, 0, parent, TVI_LAST);
        if (!inserted) {
            ZLN_TRACE("cl_select_material_dlg::show_libtree", 2, 0);
            trace("Could not create tree control item for: %s.", items[i].name);
            continue;
        }
        // The item carries its index in libtree_data.items, which ties it to its node even when
        // other nodes were skipped.
        tree_ctrl->SetItemData(inserted, static_cast<DWORD_PTR>(i));
        if (parents.size() <= static_cast<size_t>(level)) parents.resize(level + 1, nullptr);
        parents[level] = inserted;
        last_level = level;
        // When several nodes share the name, the last one is selected.
        if (items[i].name == selected_tree_item) to_select = inserted;
    }
    HTREEITEM root = tree_ctrl->GetRootItem();
    if (root) tree_ctrl->Expand(root, TVE_EXPAND);
    tree_ctrl->SelectItem(to_select ? to_select : root);
    busy = false;
}

// Index 0 is the model group, -1 means no node and only empties the current list, and other
// indexes show that node's materials.
void cl_material_browser_state::select_libtree_item(int index, int list_index) {
    if (!tree_ctrl) return;
    tree_index = index;
    if (model_list_shown == 1) model_list_shown = 0;
    if (index == 0) {
        model_list_shown = 1;
        if (window) {
            if (HWND filter = ::GetDlgItem(window->m_hWnd, class_filter_id)) ::ShowWindow(filter, SW_SHOW);
        }
        current_model_material_name_mltl(current_display_name);
        list_ready = false;
        refresh_model_materials();
        list_ready = true;
        replace_list_ready = true;
        // Must follow refresh_model_materials and come before the loop below, which fills the
        // current list from group 0.
        copy_model_materials_to_group(0, "");
    }
    redraw_control(edit_button_id);
    clear_material_info();
    current_material_list.clear();
    if (index == -1) return;
    const auto& items = libtree_data.items;
    if (index >= 0 && index < static_cast<int>(items.size())) {
        set_global_int_value("izl_cur_select_tree_index", index, 0);
        for (const auto& entry : items[index].materials) current_material_list.push_back(entry);
        // A node without materials of its own is opened, so that its child nodes can be seen.
        if (items[index].materials.empty()) {
            if (HTREEITEM selected = tree_ctrl->GetSelectedItem()) tree_ctrl->Expand(selected, TVE_EXPAND);
        }
    }
    if (list_index == -1) show_current_list_ctrl(-1);
}

void cl_material_browser_state::OnBnClickedRefresh() {
    const auto& language = language_handler();
    int answer = show_message_box(language.translate("Rebuild list of Materials?"), language.translate("Refresh List"),
                                  MB_OKCANCEL, window);
    if (answer != IDOK || !tree_ctrl) return;
    busy = true;
    tree_ctrl->DeleteAllItems();
    current_material_list.clear();

    std::string data_folder = get_appdata_product_folder();
    zln_mkdir(data_folder);
    make_folder(data_folder + "/ZLN_Cache", "ZLN_Cache folder");
    make_folder(material_image_cache_folder(), "ZLN_Cache Images folder");
    clear_folder(material_image_cache_folder(), true, "");

    // Drops the current node while the old tree data still exists; -1 returns before the list
    // control is filled.
    select_libtree_item(-1, -1);
    get_skm_files(true);
    current_display_name.clear();
    material_info_text.clear();
    reflectivity_text.clear();
    transparency_text.clear();
    clear_material_info();
    if (auto* dialog = dynamic_cast<CDialog*>(window)) dialog->UpdateData(FALSE);

    // Without this, load_material_libraries would return early and the old tree would stay.
    libtree_data.items.clear();
    load_material_libraries();
    show_libtree();
    busy = false;
    OnBnClickedCollapse();
}

void cl_material_browser_state::OnBnClickedCollapse() {
    busy = true;
    show_libtree();
    if (tree_ctrl) {
        // show_libtree has lowered the flag, so it is raised again for this selection.
        busy = true;
        tree_ctrl->SelectItem(tree_ctrl->GetRootItem());
        busy = false;
    }
    select_libtree_item(0, -1);
}

void cl_material_browser_state::redraw_control(int id) {
    if (!window) return;
    // The handle is tested because InvalidateRect with a null window repaints every window on the
    // screen.
    if (HWND control = ::GetDlgItem(window->m_hWnd, id)) ::InvalidateRect(control, nullptr, TRUE);
}

void cl_material_browser_state::set_control_text(int id, const std::string& text) {
    if (window) ::SetDlgItemText(window->m_hWnd, id, text.c_str());
}

}  // namespace zln
