// The component browser's list: a category's components by name or as thumbnails, the selection and its
// preview, placing through the extension's Ruby scripts, the "In Model" category, the list's pop-up
// menu, the 3D Warehouse search and Home. A category may hold thousands of components: the thumbnail
// view shows those in view at once and draws the rest while the user does nothing; each thumbnail is
// kept drawn (66 x 66) in one image list for the browser's life, and only the last few whole ones.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/menus.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/components/warehouse_address.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

// Marks a part as a definition of the open model. add_model_definitions stores it as the part's
// folder, OnPartListCheckbox compares the folder with it, and the thumbnail code looks for it
// inside the composed path.
constexpr const char* in_model_folder_sll = "(in SKP Model)";
// An image list works out how many images a bitmap holds from the bitmap's width, so
// thumbnail_images has to be created with this same side.
constexpr int thumbnail_side_sll = 66;
// The two menu commands must not be 0, because TrackPopupMenu returns 0 when the menu is
// dismissed.
enum : int {
    list_id_sll = 31013, status_id_sll = 31016, preview_id_sll = 31008, place_id_sll = 31020,
    search_edit_id_sll = 31028, list_radio_id_sll = 31004, thumbs_radio_id_sll = 31005,
    select_command_sll = 32773, delete_command_sll = 32774,
};

// Cuts after the last separator of either kind: "a\b/c.skp" gives "c.skp". Text without a
// separator, such as a definition name, comes back whole.
std::string file_part_sll(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Blank text gives an empty string, which callers take as nothing entered. For "  oak door " the
// first kept character is at 2 and the last at 9, so 9 - 2 + 1 = 8 characters are copied.
std::string trimmed_sll(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The search text as one query value: only letters, digits and "-_.~" stay as they are.
std::string percent_encode_sll(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char is not a valid argument for isalnum and would
    // index outside the hex table below.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half of the byte comes first: a space is 0x20, so hex[2] and hex[0] give
            // "%20". A character of several bytes gets one such group for each byte.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The key of a component's thumbnail and the time it must carry: a definition's is made once.
std::string thumbnail_key_sll(bool from_model, const std::string& path) {
    // The prefixes keep a file and a definition apart even if their texts agree. Taking the file
    // part lets the bare name that OnPartListCheckbox passes and the composed path of the list
    // code lead to the same key.
    return from_model ? "model:" + file_part_sll(path) : "file:" + path;
}

// The count is compared for equality alone, so a file replaced by an older copy counts as changed
// too. The error_code form does not throw; an unreadable or absent file gives -1, which differs
// from the time kept while it was readable.
long long modified_time_sll(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? -1 : static_cast<long long>(time.time_since_epoch().count());
}

// The separator is added when the folder lacks one. An empty folder yields the bare name, which is
// then relative to the current directory.
std::string temp_file_sll(const std::string& name) {
    std::string folder = get_temporary_directory();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
    return folder + name;
}

std::string window_text_sll(HWND dialog, int id) {
    // Starts out empty so that a missing control reads as "". Text beyond 1023 characters is cut
    // off.
    char buffer[1024] = "";
    ::GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

// Fits a picture into a square by giving its longer side the full length and centring the other.
// For side 66, 200 x 100 has r = 0.5 and becomes 66 x 33 at y = 16; 100 x 200 has r = 2 and
// becomes 33 x 66 at x = 16.
thumbnail_place fit_thumbnail(int width, int height, int side) {
    thumbnail_place place;
    if (width <= 0 || height <= 0) return place;
    const double r = static_cast<double>(height) / width;
    if (r > 1) {
        place.height = side;
        // The cast rounds down, so an extremely narrow picture can end with no width: 1 x 100
        // gives 66 / 100 = 0. make_skp_thumbnail therefore tests both sides before it draws.
        place.width = static_cast<int>(side / r);
        place.x = (side - place.width) / 2;
    } else {
        place.width = side;
        place.height = static_cast<int>(side * r);
        place.y = (side - place.height) / 2;
    }
    return place;
}

std::string component_full_path(const std::string& components_folder, const std::string& folder,
                                 const std::string& file_name) {
    // A category may name a folder elsewhere on the disk; a relative one lies under the components
    // folder. A definition's marker folder takes the relative way, which is how the marker gets
    // into the path that the thumbnail code searches.
    return normalized_path((is_absolute_path(folder) ? folder : components_folder + "/" + folder) + "/" + file_name);
}

// Returns an empty string for blank text, and search_3d_warehouse relies on that to report the
// missing entry. The text " oak door " is trimmed and becomes q=oak%20door.
std::string warehouse_search_address(const std::string& address, const std::string& text) {
    const std::string query = trimmed_sll(text);
    if (query.empty()) return {};
    std::string base = address;
    while (base.ends_with("/")) base.pop_back();
    // A scheme already present in the setting is kept; https is put in front just when there is
    // none.
    if (base.find("://") == std::string::npos) base = "https://" + base;
    return base + "/search/?q=" + percent_encode_sll(query) + "&searchTab=model";
}

std::string warehouse_address() {
    // The preset is repeated on each call ahead of the read, so callers need no set-up of their
    // own first.
    global_variables().preset_global_String(sample_warehouse_address_global, SAVE_PROFILE, default_warehouse_address, 0,
                                            0, 0, 0);
    return get_global_String_value(sample_warehouse_address_global, 0, 0);
}

// Clears the old selection's display, then copies the category's parts to current_list and builds
// the rows from them. Index -1, or a call while the tree is being filled, leaves the list empty.
// selection_key is kept, so that fill_list_control can find the same component again.
void cl_skp_lib_select_dlg::show_component_list(int category_index) {
    current_category = category_index;
    current_part_number.clear();
    status_text.clear();
    if (m_hWnd) update_controls();
    preview_image = cl_ximage();
    if (m_hWnd) {
        // Place stays disabled until OnPartListCheckbox has accepted a component.
        if (CWnd* place = GetDlgItem(place_id_sll)) place->EnableWindow(FALSE);
        if (CWnd* preview = GetDlgItem(preview_id_sll)) preview->Invalidate();
    }
    auto& data = zln::component_data().libtree_data;
    // Lowered before the rows go, so that on_list_item_changed does not take changes made by the
    // clearing for a choice of the user.
    list_ready = false;
    // The painter's callback reads rows and current_list, so it is stopped before either is
    // emptied.
    thumbnail_painter.stop();
    if (list.m_hWnd) list.DeleteAllItems();
    data.current_list.clear();
    if (category_index == -1 || filling_tree) return;
    if (category_index >= 0 && category_index < static_cast<int>(data.libtree_items.size())) {
        const auto& parts = data.libtree_items[category_index].parts;
        // A copy, so add_model_definitions can rebuild a category's parts without shifting the
        // indexes held by the rows on show.
        data.current_list = parts;
        // A category with no parts of its own may just group others: its branch is opened to show
        // them.
        if (parts.empty() && tree.m_hWnd)
            if (HTREEITEM selected = tree.GetSelectedItem()) tree.Expand(selected, TVE_EXPAND);
    }
    fill_list_control();
}

// Rebuilds the rows from current_list in the view that thumbnails asks for, then restores the
// selection. Each row's item data is its index in current_list; the other methods go from row to
// part through it.
void cl_skp_lib_select_dlg::fill_list_control() {
    if (!list.m_hWnd) return;
    list_ready = false;
    const auto& parts = zln::component_data().libtree_data.current_list;
    const int count = static_cast<int>(parts.size());
    // The whole type mask is removed first, since the view types share those bits and the old one
    // would mix with the new.
    list.ModifyStyle(LVS_TYPEMASK, thumbnails ? LVS_ICON : LVS_REPORT);
    if (thumbnails) {
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_BORDERSELECT | LVS_EX_LABELTIP);
        list.SetImageList(&thumbnail_images, LVSIL_NORMAL);
        set_labelled_icon_spacing(list, thumbnail_side_sll, thumbnail_side_sll);
    } else {
        list.SetExtendedStyle(list.GetExtendedStyle() & ~DWORD(LVS_EX_BORDERSELECT));
    }
    thumbnail_painter.stop();
    // Painting is held back while the rows go in, as a category can have thousands; it must be
    // switched on again after the loop.
    list.SendMessage(WM_SETREDRAW, FALSE, 0);
    list.DeleteAllItems();
    // Sized before the first insertion, because on_list_display_info checks its index against this
    // vector when the list asks for an image.
    row_slots.assign(static_cast<size_t>(count), -1);
    if (!thumbnails) insert_full_width_column(list, "Name");
    int remembered = -1;
    for (int i = 0; i < count; ++i) {
        const bool selected = !selection_key.empty() && parts[i].label == selection_key;
        // Every thumbnail carries its name below it, as in a desktop's icon view; a thumbnail row asks for
        // its image when drawn: the drawing may come later.
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, i, parts[i].label.c_str(),
                        selected ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED,
                        thumbnails ? I_IMAGECALLBACK : i, i);
        // Labels may repeat; the first match is the row that gets the focus and is scrolled into
        // view.
        if (selected && remembered < 0) remembered = i;
    }
    list.SendMessage(WM_SETREDRAW, TRUE, 0);
    list.Invalidate();
    // The remembered component is not in this category, so its key is dropped and the first row is
    // selected instead.
    if (count > 0 && remembered < 0) {
        selection_key.clear();
        remembered = 0;
    }
    if (!thumbnails && count > 0) list.RedrawItems(0, count - 1);
    // Raised after the rows are in and before the selection is set below: the insertions cause no
    // preview work, while the SetItemState that follows reaches OnPartListCheckbox through the
    // change notification.
    if (count > 0) {
        list_ready = true;
        list.SetFocus();
    }
    if (count == 0) {
        ::SetDlgItemText(m_hWnd, status_id_sll, "");
        return;
    }
    // Has to be read before SetItemState. A row that is selected already does not change, so no
    // notification comes and OnPartListCheckbox is called directly; a row newly selected, such as
    // row 0 by default, comes in through the notification.
    const bool was_selected = (list.GetItemState(remembered, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    list.SetItemState(remembered, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(remembered, FALSE);
    // A row selected while the list was built did not become the selection: it does now.
    if (was_selected) OnPartListCheckbox(remembered, 0);
    // The thumbnails: those in view now (the selection's made already), the others while idle.
    if (thumbnails && list.m_hWnd) thumbnail_painter.start(list.m_hWnd, count, [this](int row) { draw_list_thumbnail(row); });
}

// The painter's callback for one row. It goes from the row to its part by item data, gets the slot
// of the drawing, and has the row redrawn so that on_list_display_info hands the slot over. Rows
// or indexes that no longer exist are skipped.
void cl_skp_lib_select_dlg::draw_list_thumbnail(int row) {
    const auto& parts = zln::component_data().libtree_data.current_list;
    if (!list.m_hWnd || row < 0 || row >= list.GetItemCount()) return;
    const auto index = static_cast<size_t>(list.GetItemData(row));
    if (index >= parts.size() || index >= row_slots.size()) return;
    const std::string path =
        component_full_path(zln::component_data().skp_component_folder, parts[index].folder, parts[index].file_name);
    const int slot = thumbnail_slot(path.find(in_model_folder_sll) != std::string::npos, path);
    // Checked again because thumbnail_slot can run a Ruby script, and row_slots may have been
    // resized by the time it returns.
    if (index < row_slots.size()) row_slots[index] = slot;
    if (list.m_hWnd && row < list.GetItemCount()) list.RedrawItems(row, row);
}

// Answers the list's request for a row's image without making one, so that scrolling does not wait
// for a script. The item's lParam is the index in current_list given at insertion.
void cl_skp_lib_select_dlg::on_list_display_info(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    if (!(info->item.mask & LVIF_IMAGE)) return;
    const auto index = static_cast<size_t>(info->item.lParam);
    // The answer for each way out below that finds no drawing: the row then shows its name without
    // a picture.
    info->item.iImage = I_IMAGENONE;
    if (index >= row_slots.size()) return;
    if (row_slots[index] >= 0) {
        info->item.iImage = row_slots[index];
        return;
    }
    // Not drawn for the list yet, but perhaps made already (the selection's preview): shown until the
    // painter comes to the row and looks at the file again.
    const auto& parts = zln::component_data().libtree_data.current_list;
    if (index >= parts.size()) return;
    const std::string path =
        component_full_path(zln::component_data().skp_component_folder, parts[index].folder, parts[index].file_name);
    auto found = thumbnail_cache.find(thumbnail_key_sll(path.find(in_model_folder_sll) != std::string::npos, path));
    if (found != thumbnail_cache.end()) info->item.iImage = found->second.slot;
}

// Reuses the slot while the stored time equals the file's present one. Otherwise
// make_skp_thumbnail is called for its side effect on thumbnail_cache, which is then searched
// again; -1 means that no entry was made.
int cl_skp_lib_select_dlg::thumbnail_slot(bool from_model, const std::string& path) {
    const std::string key = thumbnail_key_sll(from_model, path);
    // Definitions carry the fixed time 0, so their stored entry matches on each later call and the
    // drawing is not renewed.
    const long long modified = from_model ? 0 : modified_time_sll(path);
    if (auto found = thumbnail_cache.find(key); found != thumbnail_cache.end() && found->second.modified == modified)
        return found->second.slot;
    make_skp_thumbnail(from_model, path);
    auto made = thumbnail_cache.find(key);
    return made == thumbnail_cache.end() ? -1 : made->second.slot;
}

cl_ximage cl_skp_lib_select_dlg::make_skp_thumbnail(bool from_model, const std::string& path) {
    const std::string name = file_part_sll(path);
    const std::string key = thumbnail_key_sll(from_model, path);
    const long long modified = from_model ? 0 : modified_time_sll(path);
    // A hit skips the drawing code below, as the list's small picture was dealt with when this
    // entry was made.
    for (const whole_thumbnail& recent : recent_thumbnails)
        if (recent.key == key && recent.modified == modified) return cl_ximage::construct_copy(recent.image);
    cl_ximage image;
    if (from_model) {
        set_global_String_value("sff_skp_scomponent", name, 0);
        // Emptied first so that a file name left by an earlier component is not taken for this
        // one's. If the script leaves it empty, the file is looked for by the definition's name in
        // the temporary folder.
        set_global_String_value("sff_skp_thumbnail", "", 0);
        run_rb_command("rb_lib_select_save_thumbnail");
        std::string file = get_global_String_value("sff_skp_thumbnail", 0, 0);
        if (file.empty()) file = temp_file_sll("PS_TEMP_IMAGES/" + name + ".png");
        if (does_file_exist(file, "Thumbnail", true)) image.load_file(file, 0);
    } else {
        const std::string file = temp_file_sll("zln_skp_thumbnail.png");
        std::error_code ignored;
        // The same file name serves each component in turn. Without the removal, a script that
        // wrote nothing would leave the previous component's picture to be loaded. The error_code
        // form does not throw if the removal fails.
        std::filesystem::remove(file, ignored);
        set_global_String_value("szl_skp_file", path, 0);
        set_global_String_value("szl_image_file", file, 0);
        run_rb_command("make_skp_thumbnail()");
        image.load_file(file, 0);
    }
    // An empty image is remembered as well, so a component whose picture could not be made is not
    // asked for again while it stays among the recent ones.
    recent_thumbnails.push_front({key, modified, cl_ximage::construct_copy(image)});
    if (recent_thumbnails.size() > recent_thumbnail_count) recent_thumbnails.pop_back();

    // The list's 66 x 66 drawing: white, the picture fitted keeping its proportions.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(::CreateBitmap(thumbnail_side_sll, thumbnail_side_sll, 1, 32, nullptr));
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, thumbnail_side_sll, thumbnail_side_sll, RGB(255, 255, 255));
    const thumbnail_place place = fit_thumbnail(image.width(), image.height(), thumbnail_side_sll);
    if (place.width > 0 && place.height > 0) {
        // HALFTONE averages the source pixels when shrinking, which keeps thin lines that simple
        // dropping of rows would lose.
        const int old_mode = memory.SetStretchBltMode(HALFTONE);
        draw_pixels_stretched(&memory, image.pixels(), place.x, place.y, place.width, place.height);
        memory.SetStretchBltMode(old_mode);
    }
    // The bitmap must be out of the device context before the image list takes it: GDI does not
    // let a selected bitmap be used elsewhere.
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    if (thumbnail_images.GetSafeHandle()) {
        // A component seen for the first time gets a new entry here, with slot -1.
        thumbnail_entry& entry = thumbnail_cache[key];
        entry.modified = modified;
        // A renewed drawing takes over the old slot, so rows that hold the number stay right and
        // the image list does not grow; a new one is appended and its index kept.
        if (entry.slot >= 0) thumbnail_images.Replace(entry.slot, &bitmap, nullptr);
        else entry.slot = thumbnail_images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    }
    return image;
}

// Turns a row into the selected component: finds its part, checks that the file or definition
// still exists, fills the fields and globals that placing uses, makes the preview and enables
// Place. Returns 0 as soon as a check fails.
int cl_skp_lib_select_dlg::OnPartListCheckbox(int item, int) {
    set_global_bool_value("bzl_use_opengl", false, 0);
    const auto& parts = zln::component_data().libtree_data.current_list;
    if (item < 0 || item >= static_cast<int>(parts.size()) || !list.m_hWnd || item >= list.GetItemCount()) return 0;
    // The part comes from the item data, not from the row number, and is checked against the list
    // as it is now.
    const auto index = static_cast<long long>(list.GetItemData(item));
    if (index < 0 || index >= static_cast<long long>(parts.size())) {
        ZLN_TRACE("cl_skp_lib_select_dlg::OnPartListCheckbox", 1, 0);
        trace("Index not set for parts data, Cannot select part.");
        return 0;
    }
    const auto& part = parts[static_cast<size_t>(index)];
    selection_key = part.label;
    // This flag and path are held as local values, so the preview step below does not depend on
    // the reference into current_list after scripts have run.
    bool model_part = part.folder == in_model_folder_sll;
    std::string path;
    if (!model_part) {
        path = component_full_path(zln::component_data().skp_component_folder, part.folder, part.file_name);
        const std::string folder = parent_of_path(path);
        if (!does_file_exist(folder, "Component folder", false) || !does_file_exist(path, "Component file", false))
            return 0;
        current_part_number = part.part_number;
        full_path = path;
        from_model = false;
        status_text = " " + part.description;
        set_global_String_value("sff_skp_fullpath", path, 0);
        set_global_String_value("sff_skp_scomponent", file_part_sll(path), 0);
    } else {
        // The definition may have left the model since the category was read. Its key is dropped
        // so that the next refill does not look for it.
        if (NIL_P(get_model_definition(part.file_name))) {
            selection_key.clear();
            return 0;
        }
        path = part.file_name;
        set_global_String_value("sff_skp_scomponent", part.file_name, 0);
        set_global_String_value("sff_skp_fullpath", part.file_name, 0);
        // A definition has no file, so its name stands in for both the path and the status line.
        full_path = status_text = part.file_name;
        from_model = true;
    }
    update_controls();
    if (CWnd* preview = GetDlgItem(preview_id_sll)) {
        // This also puts the small drawing in thumbnail_cache, so on_list_display_info can show
        // the selected row's picture before the painter gets there.
        preview_image = make_skp_thumbnail(model_part, path);
        // The shared record has its own copy, so clearing preview_image in show_component_list
        // does not affect it.
        component_preview_state().component_preview_record.image = cl_ximage::construct_copy(preview_image);
        preview->Invalidate();
    }
    if (CWnd* place = GetDlgItem(place_id_sll)) place->EnableWindow(TRUE);
    return 1;
}

void cl_skp_lib_select_dlg::on_list_item_changed(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (filling_tree) return;
    // Taken even while list_ready is false, so search_text follows the edit box whether or not the
    // change counts as a selection.
    search_text = window_text_sll(m_hWnd, search_edit_id_sll);
    if (!list_ready) return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The list reports -1 when a change applies to all items at once; no single row can be chosen
    // from that.
    if (change->iItem >= 0 && change->iItem < list.GetItemCount()) OnPartListCheckbox(change->iItem, 0);
}

void cl_skp_lib_select_dlg::on_list_double_click(NMHDR*, LRESULT* result) {
    *result = 0;
    place_selected_component();
}

// Hands the selected component to the placing script through globals, which it reads from the
// dialog's own fields and not from the list.
void cl_skp_lib_select_dlg::place_selected_component() {
    // A definition is known by where it was chosen, never by whether a file happens to carry its name.
    set_global_bool_value("bis_in_skp_model", from_model && !full_path.empty(), 0);
    set_global_String_value("sff_skp_spartno", current_part_number, 0);
    set_global_String_value("sff_skp_desc", status_text, 0);
    set_global_String_value("sff_skp_fullpath", full_path, 0);
    // Must be written again here: make_skp_thumbnail uses this same global for each definition the
    // painter draws, so it may by now name another component.
    set_global_String_value("sff_skp_scomponent", file_part_sll(full_path), 0);
    hover_loop_active = false;
    run_rb_command("rb_lib_select_place");
    set_focus_to_parent_window();
}

// Reads the open model's definitions into the "In Model" category, making it on first use. Only
// the data changes: the tree and the rows on show are left to the caller.
void cl_skp_lib_select_dlg::add_model_definitions() {
    VALUE model = get_active_model();
    if (NIL_P(model)) return;
    VALUE definitions = cl_ruby::run_func0(model, "definitions");
    if (NIL_P(definitions)) return;
    const int count = cl_ruby::value_to_int(cl_ruby::run_func0(definitions, "length"));
    auto& data = zln::component_data().libtree_data;
    auto category = std::find_if(data.libtree_items.begin(), data.libtree_items.end(),
                                 [](const cl_component_libtree_item& item) { return item.name == "In Model"; });
    if (category == data.libtree_items.end()) {
        data.libtree_items.push_back({"In Model", false, 0, {}, {}, {}, {}, {}});
        // push_back may move the whole vector and invalidate the iterator, so it is taken afresh
        // from the end.
        category = std::prev(data.libtree_items.end());
    }
    // Emptied before the refill, or a second call would list each definition twice.
    category->parts.clear();
    const std::string current = get_global_String_value("sff_skp_spartno", 0, 0);
    static const ID index_id = rb_intern("[]");
    for (int i = 0; i < count; ++i) {
        VALUE definition = rb_funcall(definitions, index_id, 1, INT2FIX(i));
        if (NIL_P(definition)) continue;
        const std::string name = cl_ruby::get_class_member_CString(definition, "name");
        if (name == "zln_snap_node" || cl_ruby::get_class_member_bool(definition, "hidden?")) continue;
        // The index counts kept parts, not definitions: if definition 0 is hidden and definition 2
        // matches, one part is already in and the index is 1.
        if (name == current) data.selected_part_index = static_cast<int>(category->parts.size());
        // The marker goes in as the folder and the definition's name as the file name, the pair by
        // which OnPartListCheckbox recognises and looks up a definition.
        category->parts.push_back({name, "", name, name, in_model_folder_sll, name});
    }
}

void cl_skp_lib_select_dlg::on_list_right_click(NMHDR*, LRESULT* result) {
    *result = 0;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const auto& language = language_handler();
    ::AppendMenu(menu.m_hMenu, MF_STRING, select_command_sll, language.translate("Select in Model").c_str());
    ::AppendMenu(menu.m_hMenu, MF_STRING, delete_command_sll, language.translate("Delete from Model").c_str());
    POINT at{};
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call wait and return the chosen id directly, so no command handler
    // is involved.
    const int command = static_cast<int>(::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                                          m_hWnd, nullptr));
    // The rows are gathered before any script runs, so the selection is fixed for the question's
    // count and for the loop.
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    if (rows.empty() || (command != select_command_sll && command != delete_command_sll)) return;
    if (command == delete_command_sll &&
        show_message_box(format(language.translate("Delete all instances of the %d selected components from current "
                                                   "SketchUp model?").c_str(),
                                static_cast<int>(rows.size())),
                         language.translate("Delete Selected Components"), MB_OKCANCEL, this) != IDOK)
        return;
    const auto& parts = zln::component_data().libtree_data.current_list;
    for (int row : rows) {
        const auto index = static_cast<size_t>(list.GetItemData(row));
        if (index >= parts.size()) continue;
        // The name travels in a global: the command text stays fixed whatever the name holds.
        set_global_String_value("srb_cur_definition", parts[index].label, 0);
        run_rb_command(command == delete_command_sll ? "delete_definition_instances" : "select_definition_instances");
    }
}

void cl_skp_lib_select_dlg::search_3d_warehouse() {
    search_text = window_text_sll(m_hWnd, search_edit_id_sll);
    const std::string address = warehouse_search_address(warehouse_address(), search_text);
    // Empty means the search text was blank; any other text yields an address.
    if (address.empty()) {
        const auto& language = language_handler();
        show_message_box(language.translate("No Search Field entered."), language.translate("Search Error"), MB_OK,
                         this);
        return;
    }
    // The address is the program's one argument, never part of a command line.
    open_by_shell(address);
}

void cl_skp_lib_select_dlg::select_in_model_category() {
    if (!tree.m_hWnd) return;
    for (HTREEITEM item = tree.GetFirstVisibleItem(); item; item = tree.GetNextVisibleItem(item)) {
        // The text must match the category name used in add_model_definitions. Items inside
        // collapsed branches are not met by this walk.
        if (tree.GetItemText(item) == "In Model") {
            tree.SelectItem(item);
            return;
        }
    }
}

void cl_skp_lib_select_dlg::on_view_radio(UINT id) {
    thumbnails = id == thumbs_radio_id_sll ? 1 : 0;
    ::CheckDlgButton(m_hWnd, list_radio_id_sll, thumbnails ? BST_UNCHECKED : BST_CHECKED);
    ::CheckDlgButton(m_hWnd, thumbs_radio_id_sll, thumbnails ? BST_CHECKED : BST_UNCHECKED);
    save_window_position();
    // current_list is unchanged and selection_key still set, so the same component is selected in
    // the other view. Drawings already in thumbnail_cache are used again.
    fill_list_control();
}

}  // namespace zln
