// The ready-made component browser: the dialog commands dc_lights_import and dc_get_components, the
// sub-commands of the "Lumetra_Ready" list, the picture list and the preparation for placing.
#include <chrono>
#include <thread>

#include "platform/net/http_transfer.h"
#include "zln/components/component_list.h"
#include "zln/components/component_picture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

constexpr const char* ready_page_dialog = "tplan_load_from_url_tab1";
constexpr const char* ready_components_dialog = "lumetra_ready_components";
constexpr const char* ready_picture_agent = "MyAgent";
constexpr COLORREF ready_cell_frame = RGB(192, 192, 192);

// The mode is read from the globals on each call, so a change takes effect at the next fill. Mode
// 0 shows a one-column list with small pictures, mode 1 shows large icons.
int ready_list_mode() { return get_global_int_value("ilu_url_compoment_mode", 0, 0); }
bool ready_large_pictures() { return get_global_int_value("blu_url_compoment_large", 0, 0) != 0; }

// The size must agree with the image list that ready_image_list picks for the same two globals: 16
// for the small images, 60 for the thumbnails, 120 for the double size.
int ready_cell_size() {
    if (ready_list_mode() == 0) return 16;
    return ready_large_pictures() ? 120 : 60;
}

// The image list that holds the cells of the current mode and size.
CImageList& ready_image_list(cl_thumbnail_box& box) {
    if (ready_list_mode() == 0) return box.small_images;
    return ready_large_pictures() ? box.double_images : box.thumbnails;
}

// Null also while the tree has no window yet, so callers need only one test before they use the
// control. ready_thumbnails keeps the same rule for the picture list.
cl_tree_ctrl_box* ready_tree(cl_dynamic_dialog* dialog) {
    cl_tree_ctrl_box* box = dialog ? dialog->get_tree_control("tree_select") : nullptr;
    return box && box->tree.m_hWnd ? box : nullptr;
}

cl_thumbnail_box* ready_thumbnails(cl_dynamic_dialog* dialog) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    return box && box->list.m_hWnd ? box : nullptr;
}

void ready_set_text(cl_dynamic_dialog* dialog, const char* sid, const std::string& text) {
    cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
    if (item && item->m_hWnd) ::SetWindowText(item->m_hWnd, text.c_str());
}

void ready_show_blank_sample(cl_dynamic_dialog* dialog) {
    if (cl_image_box* box = dialog->get_image_box("sample")) box->set_image_from_application(dialog->application_name, "blank.bmp");
    ready_set_text(dialog, "image_name", "");
}

void ready_clear_picture_list(cl_dynamic_dialog* dialog) {
    if (cl_thumbnail_box* box = ready_thumbnails(dialog)) box->list.DeleteAllItems();
}

// The tree-item index the selected node holds; -1 when nothing is selected.
int ready_selected_node(cl_tree_ctrl_box* tree) {
    HTREEITEM selected = tree ? tree->tree.GetSelectedItem() : nullptr;
    if (!selected) return -1;
    // The item data is an index into tree_items. It is checked against the array's size before
    // use, because the array can be rebuilt.
    return static_cast<int>(static_cast<std::intptr_t>(tree->tree.GetItemData(selected)));
}

// Only the top-level nodes are closed, which is enough to hide everything below them.
void ready_collapse_top_level(CTreeCtrl& tree) {
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) tree.Expand(item, TVE_COLLAPSE);
}

// Goes through the siblings from the given item on and calls itself for the children of each. A
// leaf passes a null child, which ends that branch.
void ready_expand_all(CTreeCtrl& tree, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        tree.Expand(item, TVE_EXPAND);
        ready_expand_all(tree, tree.GetChildItem(item));
    }
}

bool ready_starts_with(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }
bool ready_ends_with(const std::string& text, std::string_view suffix) {
    // The length is compared first, because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Draws the squared picture into a cell of the list's size and puts it in at the item's place.
bool ready_put_cell(cl_thumbnail_box& box, int list_index, cl_fast_image& squared) {
    const int cell = ready_cell_size();
    CImageList& images = ready_image_list(box);
    CDC* window_dc = box.list.GetDC();
    CDC memory;
    memory.CreateCompatibleDC(window_dc);
    CBitmap bitmap;
    // The cell bitmap takes the window's colour format, or 32 bits per pixel when no window device
    // context is to be had.
    bitmap.Attach(window_dc ? CreateCompatibleBitmap(window_dc->m_hDC, cell, cell) : CreateBitmap(cell, cell, 1, 32, nullptr));
    box.list.ReleaseDC(window_dc);
    if (!HBITMAP(bitmap)) return false;
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    // The ground takes the colour of the picture's first pixel, so margins left by the fitting
    // below blend with the picture.
    memory.FillSolidRect(0, 0, cell, cell, squared.get_pixel_or_white(0, 0) & 0xFFFFFF);
    memory.SetStretchBltMode(HALFTONE);
    const int width = squared.GetWidth(), height = squared.GetHeight();
    if (ready_list_mode() == 1 && width > 0 && height > 0) {
        // Fitted into the cell with its proportions kept, centred.
        int fit_width = cell, fit_height = cell;
        // A picture of 200 by 100 in a cell of 60 becomes 60 by 30 and starts 15 pixels down.
        // Integer division rounds the shorter side down.
        if (width > height) fit_height = cell * height / width;
        else fit_width = cell * width / height;
        draw_pixels_stretched(&memory, squared.pixels(), (cell - fit_width) / 2, (cell - fit_height) / 2, fit_width, fit_height);
    } else {
        draw_pixels_stretched(&memory, squared.pixels(), 0, 0, cell, cell);
    }
    CBrush frame(ready_cell_frame);
    RECT whole{0, 0, cell, cell};
    memory.FrameRect(&whole, &frame);
    // The bitmap must leave the device context before it goes to the image list, which cannot take
    // a bitmap that is still selected.
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    // fill_component_list_control sets the image count beforehand, so normally the picture
    // replaces the empty slot of its item. Appending serves an index past the end.
    if (list_index < images.GetImageCount())
        images.Replace(list_index, &bitmap, nullptr);
    else
        images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    // Only this item is repainted, so the pictures appear one after another while the list loads.
    box.list.RedrawItems(list_index, list_index);
    return true;
}

}  // namespace

std::string ready_component_skp_name(const cl_url_component& component) {
    std::string name = component.name;
    // The prefix is added before the word is dropped from the end. "Desk Light" becomes
    // "ZLN_Light_Desk Light" and then "ZLN_Light_Desk ", whose last blank is trimmed below. A name
    // that already begins with the prefix does not get it twice.
    auto mark = [&name](std::string_view prefix, std::string_view word) {
        if (!ready_starts_with(name, prefix)) name = std::string(prefix) + "_" + name;
        if (ready_ends_with(name, word)) name.erase(name.size() - word.size());
    };
    // Lights are tested first, so a sub-type of "Lights" decides the name whatever the type is.
    if (component.type == "Lights" || component.sub_type == "Lights")
        mark("ZLN_Light", "Light");
    else if (component.type == "Mirrors")
        mark("ZLN_Mirror", "Mirror");
    else if (component.type == "Trees")
        mark("ZLN_Tree", "Tree");
    else
        name = "ZLN_" + name;
    // A name that was nothing but the kind's word leaves the separator behind: "Light" becomes
    // "ZLN_Light_Light", then "ZLN_Light_", and here "ZLN_Light".
    if (!name.empty() && name.back() == '_') name.pop_back();
    name = trim_blanks(name);
    replace_in_text(name, " ", "_");
    return name;
}

// The way from the screen to the record has three steps: the tree node gives the entry in
// tree_items, the list item gives a position among its children, and that child is the index into
// components. Each step is range-checked. The pointer lies inside the components vector, so it
// must not be kept across a call that clears or refills it.
cl_url_component* cl_component_list::selected_component(cl_dynamic_dialog* dialog) {
    int node = ready_selected_node(ready_tree(dialog));
    cl_thumbnail_box* box = ready_thumbnails(dialog);
    if (node < 0 || node >= static_cast<int>(tree_items.size()) || !box) return nullptr;
    int item = box->list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return nullptr;
    // The item data is the position in child_indexes and not the row. The two differ once the fill
    // has skipped a child with an index out of range.
    int position = static_cast<int>(static_cast<std::intptr_t>(box->list.GetItemData(item)));
    const auto& children = tree_items[node].child_indexes;
    if (position < 0 || position >= static_cast<int>(children.size())) return nullptr;
    int index = children[position];
    if (index < 0 || index >= static_cast<int>(components.size())) return nullptr;
    return &components[index];
}

bool cl_component_list::prepare_for_placing(cl_dynamic_dialog* dialog) {
    dialog->do_getvals(DO_DIALOG_ONLY);
    if (cl_dynamic_dialog* parent = dialog->get_parent_dialog()) parent->do_getvals(DO_DIALOG_ONLY);
    // A lamps tab other than 0 counts as no selection, even if a node is marked in the tree. The
    // component name is emptied so that no earlier choice remains in that global.
    if (get_global_int_value("ilu_lamps_tab", 0, 0) != 0 || ready_selected_node(ready_tree(dialog)) < 0) {
        set_global_String_value("sff_skp_scomponent", "", 0);
        show_message_box(translate_text("No Component is selected to place."), "", MB_OK, nullptr);
        return false;
    }
    cl_url_component* c = selected_component(dialog);
    if (!c) return false;
    if (!is_http_address(c->download_url)) {
        // Only http and https addresses are fetched: anything else the list names is not offered.
        set_global_String_value("sff_skp_scomponent", "", 0);
        ZLN_TRACE("cl_component_list::do_components_list", 1, 0);
        trace("Not placed: %s: the download address is not http or https: %s", c->name, c->download_url);
        return false;
    }
    // Everything about the choice is handed over through globals: the command that
    // do_components_list starts afterwards is given only its name. They must therefore all be
    // written before true is returned.
    set_global_String_value("slu_current_render_ready_type", c->type, 0);
    set_global_String_value("slu_current_render_ready_subtype", c->sub_type, 0);
    set_global_String_value("slu_current_render_ready_name", c->name, 0);
    const std::string skp_name = ready_component_skp_name(*c);
    set_global_String_value("sff_skp_class", class_name, 0);
    set_global_String_value("sff_skp_scomponent", skp_name, 0);
    set_global_String_value("sff_skp_urlpath", c->download_url, 0);
    set_global_String_value("sff_skp_component_type", c->type, 0);
    set_global_String_value("sff_skp_component_sub_type", c->sub_type, 0);
    // Working on a copy leaves the record's empty category as it was read. The fallback "Omni"
    // applies to every type, not only to lights.
    std::string category = c->category;
    if (category.empty()) {
        ZLN_TRACE("cl_component_list::do_components_list", 0, 0);
        trace("light category not set for warehouse lamp: %s type: %s /%s", skp_name, c->type, c->sub_type);
        category = "Omni";
    }
    set_global_String_value("sff_skp_component_light_category", category, 0);
    return true;
}

int cl_component_list::do_components_list(const std::string& sub_command, cl_dynamic_dialog* dialog,
                                          CWnd* control_window) {
    // The remembered choice is read again at the start of every command, so a branch that changes
    // it must call save_selection or the change is lost at the next command.
    load_selection();
    if (!dialog) return 0;
    cl_tree_ctrl_box* tree = ready_tree(dialog);
    // The components are cleared first because get_3d_warehouse_components fills them only when
    // they are empty. The tree comes last, since it is built from the new records.
    auto initialise = [&] {
        components.clear();
        get_3d_warehouse_components();
        ready_clear_picture_list(dialog);
        ready_show_blank_sample(dialog);
        fill_component_tree(dialog);
    };
    if (sub_command == "init") {
        initialise();
    } else if (sub_command == "refresh_tree") {
        // The stored pictures and models are emptied and the list file is removed, which makes the
        // following initialise fetch the list again whatever the server's date is.
        for (const std::string& folder : {image_folder, skp_folder, dwg_folder})
            if (!folder.empty() && does_folder_exist(folder)) clear_folder(folder, true, "");
        remove_file(list_file);
        components.clear();
        // The emptied choice is saved at once, otherwise the next command would load the old one
        // back from the globals.
        cur_type.clear(), cur_sub_type.clear(), cur_item.clear();
        save_selection();
        initialise();
    } else if (sub_command == "post_init") {
        // The window is shown before the tree is looked for, so the dialog appears even when it
        // has no tree.
        dialog->ShowWindow(SW_SHOW);
        if (!tree) return 0;
        const cl_url_component* found = nullptr;
        // The first match in file order is enough, because the sub-type's tree item is held by the
        // component that created the node.
        for (const auto& c : components)
            if (c.type == cur_type && c.sub_type == cur_sub_type) {
                found = &c;
                break;
            }
        if (found && found->tree_handle) {
            // Everything is closed first, so that making the remembered node visible opens its
            // branch alone.
            ready_collapse_top_level(tree->tree);
            tree->tree.EnsureVisible(found->tree_handle);
            tree->tree.SelectItem(found->tree_handle);
            tree->tree.SetItemState(found->tree_handle, TVIS_SELECTED, TVIS_SELECTED);
        } else {
            ready_expand_all(tree->tree, tree->tree.GetRootItem());
        }
    } else if (sub_command == "import_light_from_warehouse" || sub_command == "import_mirror_from_warehouse" ||
               sub_command == "import_tree_from_warehouse") {
        const char* type = sub_command == "import_light_from_warehouse"    ? "Lights"
                           : sub_command == "import_mirror_from_warehouse" ? "Mirrors"
                                                                           : "Trees";
        // The type is set before the dialog is shown or loaded, so it is already there when the
        // dialog's own commands run. A dialog that is open already is brought to the front instead
        // of being loaded a second time.
        set_global_String_value("slu_url_compoment_type", type, 0);
        if (cl_dynamic_dialog* open = find_open_dialog(ready_components_dialog)) {
            open->ShowWindow(SW_SHOW);
            open->BringWindowToTop();
        } else {
            dlg_load_dialog(ready_components_dialog, nullptr);
        }
    } else if (sub_command == "tree_select") {
        if (!tree) return 0;
        HTREEITEM selected = tree->tree.GetSelectedItem();
        int node = ready_selected_node(tree);
        if (node >= 0 && node < static_cast<int>(tree_items.size())) {
            // For a sub-type node the name is the type and the text is the sub-type. A node with
            // an empty text is a type alone: it has no pictures to list and is expanded instead.
            cur_type = tree_items[node].name;
            cur_sub_type = tree_items[node].text;
            save_selection();
            if (!cur_sub_type.empty())
                fill_component_list_control(dialog, node, ready_list_mode(), control_window);
            else
                tree->tree.Expand(selected, TVE_EXPAND);
        }
        if (selected) tree->tree.EnsureVisible(selected);
    } else if (sub_command == "thumb_select") {
        // While the list is being filled, selections are ignored, so they cannot overwrite the
        // remembered item before the fill has looked for it.
        if (!list_ready) return 0;
        cl_url_component* c = selected_component(dialog);
        if (!c) return 0;
        cur_item = c->name;
        save_selection();
        // The sample shows the local file that draw_component_item_thumbnail fetched and squared,
        // not the web address.
        if (cl_image_box* box = dialog->get_image_box("sample")) box->load_image(c->image_file);
        ready_set_text(dialog, "image_name", c->name);
    } else if (sub_command == "place_selected" || sub_command == "double_clicked_item" ||
               sub_command == "get_selected_component") {
        // All three commands write the placing globals. "get_selected_component" stops there,
        // while the other two go on to place the component if the preparation succeeded.
        if (prepare_for_placing(dialog) && sub_command != "get_selected_component") run_rb_command("rb_place_url_component");
    } else if (sub_command == "expand_tree") {
        if (!tree) return 0;
        ready_expand_all(tree->tree, tree->tree.GetRootItem());
        if (HTREEITEM selected = tree->tree.GetSelectedItem()) tree->tree.EnsureVisible(selected);
    } else if (sub_command == "shrink_tree") {
        ready_clear_picture_list(dialog);
        if (tree) ready_collapse_top_level(tree->tree);
        ready_show_blank_sample(dialog);
        // When a branch is closed over a selected child, the tree control moves the selection to
        // the parent. Clearing the mark on the top-level items therefore leaves nothing
        // highlighted.
        if (tree)
            for (HTREEITEM item = tree->tree.GetRootItem(); item; item = tree->tree.GetNextSiblingItem(item))
                tree->tree.SetItemState(item, 0, TVIS_SELECTED);
    } else if (sub_command == "enable_buttons") {
    } else {
        // An unknown command returns before the place button is updated. The empty branch for
        // "enable_buttons" does reach that update, which is its whole effect.
        ZLN_TRACE("cl_component_list::do_components_list", 2, 0);
        trace("Command not known: %s", sub_command);
        return 0;
    }
    // Place is offered only while there is something to place: a picture of the list chosen.
    if (dialog->m_hWnd && dialog->get_control("place")) dialog->enable_control("place", selected_component(dialog) != nullptr);
    return 0;
}

void cl_component_list::fill_component_list_control(cl_dynamic_dialog* dialog, int node_index, int list_mode,
                                                    CWnd* control_window) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box) {
        ZLN_TRACE("cl_component_list::fill_component_list_control", 2, 0);
        trace("Could not find thumbnail control on Component dialog.");
        return;
    }
    if (!box->list.m_hWnd) {
        ZLN_TRACE("cl_component_list::fill_component_list_control", 2, 0);
        trace("Could not find list control on Component dialog.");
        return;
    }
    CListCtrl& list = box->list;
    // The list is emptied before the index is checked, so a node that cannot be shown leaves an
    // empty list and not the pictures of the previous one.
    list.DeleteAllItems();
    if (node_index == -1) {
        ZLN_TRACE("cl_component_list::fill_component_list_control", 2, 0);
        trace("Selection Index not set for Component Tree item");
        return;
    }
    if (node_index < 0 || node_index >= static_cast<int>(tree_items.size())) return;
    // A copy, so both loops below run over the same indexes even if tree_items is rebuilt
    // meanwhile. Each index is still checked against components in both loops.
    const std::vector<int> children = tree_items[node_index].child_indexes;
    cl_sleep_dialog wait(translate_text("Vaveza Zizir Components"),
                         translate_text("Loading component Thumbnails.\nPlease wait..."), nullptr);

    // The image list follows the global mode while the view style below follows list_mode, so
    // callers must pass the value of ready_list_mode, as "tree_select" does.
    CImageList& images = ready_image_list(*box);
    list.SetImageList(&images, list_mode == 0 ? LVSIL_SMALL : LVSIL_NORMAL);
    if (list_mode == 1) {
        list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_BORDERSELECT);
    } else {
        list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_NOCOLUMNHEADER);
        list.SetExtendedStyle(list.GetExtendedStyle() & ~LVS_EX_BORDERSELECT);
    }
    // Index -1 removes all images. The list then gets one slot per child, so with five children
    // the picture of row 3 replaces slot 3 and the others keep their places.
    ImageList_Remove(images.m_hImageList, -1);
    images.SetImageCount(static_cast<unsigned>(children.size()));
    if (list_mode == 0) {
        // Old columns are deleted until the call fails, otherwise each fill would add one more.
        while (list.DeleteColumn(0)) {
        }
        RECT client{};
        list.GetClientRect(&client);
        int width = client.right - 1;
        // When the rows are higher than the client area, room is left for the vertical scroll bar.
        // Twenty rows of 16 need 320 pixels, so a client height of 300 makes the column 16
        // narrower.
        if (static_cast<int>(children.size()) * ready_cell_size() > client.bottom) width -= 16;
        list.InsertColumn(0, "Name", LVCFMT_LEFT, width);
    }

    // Repainting is off while the rows go in and on again afterwards, with one repaint of the
    // whole list instead of one per row.
    list.SendMessage(WM_SETREDRAW, FALSE, 0);
    list_ready = false;
    int remembered = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
        int index = children[i];
        if (index < 0 || index >= static_cast<int>(components.size())) continue;
        cl_url_component& c = components[index];
        // The item count serves as both the row and the image index, so a row's picture is the one
        // that ready_put_cell stores under the same number.
        int item = list.InsertItem(list.GetItemCount(), c.name.c_str(), list.GetItemCount());
        c.list_index = item;
        list.SetItemData(item, static_cast<DWORD_PTR>(i));
        // If several components share the remembered name, the last of them is chosen.
        if (c.name == cur_item) remembered = item;
    }
    list.SendMessage(WM_SETREDRAW, TRUE, 0);
    list.Invalidate();

    const int count = static_cast<int>(children.size());
    // The pictures come in a second pass, so all names are in the list before the first download
    // starts.
    for (int i = 0; i < count; ++i) {
        int index = children[i];
        if (index < 0 || index >= static_cast<int>(components.size())) continue;
        cl_url_component& c = components[index];
        // The percentage counts the current item as done: three children show 33, 66 and 100.
        wait.update(100 * (i + 1) / count, format("%d/%d.  %s", i + 1, count, c.name));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The picture and the path are passed as references to the component's own fields, so what
        // is loaded or fetched stays with the record for later fills and for the sample.
        draw_component_item_thumbnail(index, c.list_index, c.thumbnail, c.image_file, c.image_url, dialog, control_window);
    }

    // Set before the selection below, so that a "thumb_select" caused by it is accepted.
    list_ready = true;
    // Without a remembered item the topmost visible one is taken. The range check that follows
    // covers an empty list.
    int chosen = remembered >= 0 ? remembered : list.GetTopIndex();
    if (chosen >= 0 && chosen < list.GetItemCount()) {
        list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(chosen, FALSE);
    }
}

void cl_component_list::draw_component_item_thumbnail(int component_index, int list_item, cl_fast_image& picture,
                                                      std::string& local_file, const std::string& image_url,
                                                      cl_dynamic_dialog* dialog, CWnd*) {
    cl_thumbnail_box* box = ready_thumbnails(dialog);
    if (!box || component_index < 0 || component_index >= static_cast<int>(components.size())) return;
    cl_url_component& c = components[component_index];
    // A path kept from an earlier fill is used without asking the server, as long as the file is
    // still there.
    if (local_file.empty() || !does_file_exist(local_file, "", true)) {
        if (!is_http_address(image_url)) {
            ZLN_TRACE("cl_component_list::draw_component_item_thumbnail", 1, 0);
            trace("No picture for %s: the picture address is not http or https: %s", c.name, image_url);
            return;
        }
        // The server's name is made one plain name inside the picture folder.
        const std::string file = image_folder + "/" + safe_file_name_part(url_encode(c.name)) + ".jpg";
        // False also when the server cannot be reached, in which case the stored picture is used.
        // A missing file always leads to a download.
        if (is_url_newer_than_disk_file(image_url, file)) {
            auto result = platform::download_url_to_file(image_url, file, true, ready_picture_agent, get_download_size_limit());
            if (result.is_done) local_file = file;
        } else {
            local_file = file;
        }
        // In the call from fill_component_list_control this is the same string as local_file, so
        // the path is set even after a failed download. The load below then uses an older file if
        // there is one and otherwise ends the call, and the next fill tries again.
        c.image_file = file;
    }
    if (local_file.empty() || picture.Load(local_file) < 0) return;
    cl_fast_image squared;
    if (!trim_and_square_component_picture(picture, squared) || squared.GetWidth() <= 0) {
        ZLN_TRACE("cl_component_list::draw_component_item_thumbnail", 2, 0);
        trace("Could not load %s", local_file);
        return;
    }
    picture = squared;
    // The squared picture replaces the downloaded file, so the sample shows it in the same form.
    // Saving also renews the modification time that is_url_newer_than_disk_file compares with the
    // server's.
    picture.Save(local_file);
    if (!ready_put_cell(*box, list_item, picture)) {
        ZLN_TRACE("cl_component_list::draw_component_item_thumbnail", 2, 0);
        trace("Cannot get bitmap, file_name: %s ", local_file);
    }
}

// The first parameter is the sub-command. It acts on the ready-made page looked up by name, and
// nothing happens while that page is not open.
int dc_lights_import(cl_dialog_command& command) {
    if (cl_dynamic_dialog* page = find_open_dialog(ready_page_dialog))
        lumetra_ready_component_list().do_components_list(command.get_string_parameter(1, ""), page, command.control);
    return 0;
}

int dc_get_components(cl_dialog_command& command) {
    command.get_string_parameter(1, "");
    return 0;
}

}  // namespace zln
