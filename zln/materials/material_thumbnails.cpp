// The material list's items and images in list and thumbnail view, the reselection of the current
// material, and the Replace list of the model's materials with their two-part swatches.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/image_drawing.h"
#include "zln/imaging/image_swatches.h"
#include "zln/materials/select_material_dlg.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

enum : int { part_number_id_mth = 31018, ok_id_mth = 1 };
constexpr COLORREF thumbnail_background_mth = 0xE4E4E4;
constexpr COLORREF list_background_mth = 0xFFFFFF;
constexpr COLORREF grey_mth = 0x808080;
constexpr const char* default_material_mth = "*Default Material";

// What an entry's image is made from.
struct entry_source_mth {
    enum kind_t { nothing, swatch, picture } kind = nothing;
    COLORREF colour = 0;
    cl_ximage image;
};

std::string renderer_cache_folder_mth() { return get_appdata_product_folder() + "/Thumbnail Cache/vantorel libraries"; }
std::string renderer_pack_mth() { return get_installation_folder() + "/Libraries/vyq_library_thumbnails.zip"; }

// The file of a library material: an absolute folder as it is, a relative one under SketchUp's
// materials folder, which the material name file made it relative to.
std::string material_file_path_mth(const cl_material_libtree_material& e) {
    if (is_absolute_path(e.folder)) return normalized_path(e.folder + "/" + e.file_name);
    std::string base = get_global_String_value("sff_skp_materials_folder", 0, 0);
    // Without the base folder a relative path leads nowhere, so the result is empty.
    if (base.empty()) return "";
    return normalized_path(base + "/" + e.folder + "/" + e.file_name);
}

// A bitmap of the image list's size drawn by paint on a white ground.
template <typename Paint>
CBitmap* make_entry_bitmap_mth(CBitmap& bitmap, int width, int height, Paint paint) {
    cl_ximage white(width, height, 24);
    white.fill_rect_colorref(0, 0, width, height, 0xFFFFFF);
    // The bitmap takes over the new section and frees it when the caller's object goes out of
    // scope.
    bitmap.Attach(make_dib_section(white));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&bitmap);
    paint(memory);
    // The bitmap must leave the memory context before it is returned, because an image list cannot
    // take one that is still selected.
    memory.SelectObject(old);
    memory.DeleteDC();
    return &bitmap;
}

// Redraws the list item that shows the entry.
void redraw_entry_mth(CMyListCtrl& list, const cl_material_libtree_material& e) {
    // An entry the search filtered out has -1 here and no row to redraw.
    if (list.m_hWnd && e.list_item >= 0) list.RedrawItems(e.list_item, e.list_item);
}

// Nothing is current: the material's name, its part number and its texts are emptied.
void forget_current_material_mth(cl_select_material_dlg& dlg) {
    // The texts of the state are emptied in any case, the controls only when the window exists.
    dlg.current_display_name.clear();
    dlg.part_number_text.clear();
    dlg.material_info_text.clear();
    for (int id : {int{part_number_id_mth}, cl_material_browser_state::material_info_id,
                   cl_material_browser_state::reflectivity_text_id, cl_material_browser_state::transparency_text_id})
        if (dlg.m_hWnd) ::SetDlgItemText(dlg.m_hWnd, id, "");
}

// The progress of one image of n, when a wait window is shown.
void show_progress_mth(cl_sleep_dialog* wait, const cl_material_libtree_material& e, int index, int n) {
    if (!wait) return;
    wait->message = format("Creating material thumbnail:\n\n%s", e.file_name);
    // The index counts from 0 and the display from 1: index 4 of 20 shows 25 percent and "5/20".
    wait->update((index + 1) * 100 / n, format("%d/%d  Please wait...", index + 1, n));
}

// The bitmap replaces the list's image at the index, or is appended when the list is shorter.
void put_image_mth(CImageList& images, int index, CBitmap& bitmap) {
    // The thumbnail list gets all its places beforehand, so its images are replaced. The small
    // list starts empty and grows by one per call, so its images have to arrive in index order
    // from 0.
    if (images.GetImageCount() > index) images.Replace(index, &bitmap, nullptr);
    else images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
}

void set_report_view_mth(CMyListCtrl& list, CImageList& small_images) {
    list.SetBkColor(list_background_mth);
    list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_NOCOLUMNHEADER);
    // Border selection belongs to the icon view and would otherwise stay on after a change of
    // view.
    list.SetExtendedStyle(list.GetExtendedStyle() & ~DWORD(LVS_EX_BORDERSELECT));
    list.SetImageList(&small_images, LVSIL_SMALL);
}

}  // namespace

// Builds the file name of a renderer thumbnail from the part of the path below the materials
// folder, with the folders joined by "_": "D:\Lib\Materials\Wood\Oak.ovmaterial" gives
// "wood_oak.jpg". Empty when the path holds no materials folder.
std::string cl_select_material_dlg::renderer_thumbnail_name(const std::string& material_path) {
    std::string p = to_lower_ascii(material_path);
    // One kind of separator and lower case throughout, so both searches below match however the
    // path was written.
    std::replace(p.begin(), p.end(), '/', '\\');
    const std::string library = "\\vantorel libraries\\materials";
    std::string name;
    if (size_t at = p.find(library); at != std::string::npos) {
        // Steps over the separator after the folder too. The limit keeps substr from throwing when
        // the path ends with the folder itself.
        name = p.substr(std::min(p.size(), at + library.size() + 1));
    } else if (size_t found = p.find("\\materials\\"); found != std::string::npos) {
        // 11 is the length of "\materials\", both separators included.
        name = p.substr(found + 11);
    } else {
        return "";
    }
    std::replace(name.begin(), name.end(), '\\', '_');
    // The search goes on behind the 4 characters of the ".jpg" just put in.
    for (size_t at = name.find(".ovmaterial"); at != std::string::npos; at = name.find(".ovmaterial", at + 4))
        name.replace(at, 11, ".jpg");
    return name;
}

// The browser window overrides this; the state alone has no list control to refill.
void cl_material_browser_state::show_current_list_ctrl(int) {}

// Rebuilds the list in a fixed order: view style, empty image lists, items, images, selection. Of
// list_index only the value -2 matters, which leaves no material current; with any other value the
// current material is selected again by its display name.
void cl_select_material_dlg::show_current_list_ctrl(int list_index) {
    if (!material_list.m_hWnd) return;
    const int n = static_cast<int>(current_material_list.size());
    // With no current name the last one kept in the globals is used, so a reopened window comes
    // back to its material.
    if (current_display_name.empty()) current_display_name = get_global_String_value("sff_material_display_name", 0, 0);
    // Down until the items and images are complete; a row selected in between is made known at the
    // very end.
    list_ready = false;

    if (thumbnail_view == 1) {
        material_list.SetBkColor(thumbnail_background_mth);
        material_list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
        material_list.SetExtendedStyle(material_list.GetExtendedStyle() | LVS_EX_BORDERSELECT | LVS_EX_LABELTIP);
        material_list.EnableToolTips(TRUE);
        material_list.SetImageList(&thumbnail_image_list, LVSIL_NORMAL);
    } else {
        set_report_view_mth(material_list, small_image_list);
    }
    // No painting while items are added, which would be slow and flicker; it is turned on again
    // after the last item.
    material_list.SendMessage(WM_SETREDRAW, FALSE, 0);
    thumbnail_image_list.SetImageCount(0);
    small_image_list.SetImageCount(0);
    material_list.DeleteAllItems();
    material_list.tool_tip_texts.clear();
    // All places exist before any picture does, so an item can refer to image j from the start.
    thumbnail_image_list.SetImageCount(static_cast<unsigned>(n));

    // Renderer thumbnails neither in the pack nor in the cache take long: the last entry decides.
    std::unique_ptr<cl_sleep_dialog> wait;
    if (n > 0) {
        const auto& last = current_material_list.back();
        std::string path = last.folder + "\\" + last.file_name;
        if (to_lower_ascii(path).ends_with(".ovmaterial")) {
            // The outer folder first, as the cache folder lies inside it.
            make_folder(get_appdata_product_folder() + "/Thumbnail Cache", "ZLN_Cache folder");
            make_folder(renderer_cache_folder_mth(), "ZLN_Cache folder");
            std::string name = renderer_thumbnail_name(path);
            bool needed = false;
            if (!name.empty()) {
                std::string pack = renderer_pack_mth();
                cl_ximage probe;
                // The pack counts only when it is newer than the material file and the image
                // really loads from it. An older pack could show an outdated picture.
                bool in_pack = does_file_exist(pack, "Zip file", true) && is_file_newer(pack, normalized_path(path)) &&
                               load_image_from_pack(pack, name, probe, "");
                needed = !in_pack && !does_file_exist(renderer_cache_folder_mth() + "/" + name, "", true);
            }
            // The list view gets no wait window, even when thumbnails are missing.
            if (needed && thumbnail_view == 1)
                wait = std::make_unique<cl_sleep_dialog>(language_handler().translate_c_string("Select Material"),
                                                         "Creating material thumbnails. Please wait...", this);
        }
    }
    if (thumbnail_view != 1) insert_full_width_column(material_list, "Name");

    // Each item's data and tool-tip text are its entry's index, so a filtered list tips its own entries.
    material_list.tool_tip_texts.assign(static_cast<size_t>(n), "");
    const std::string search = to_lower_ascii(search_text);
    int selected = -1;
    for (int j = 0; j < n; ++j) {
        auto& e = current_material_list[static_cast<size_t>(j)];
        // Marks the entry as not shown; one that fails the search below keeps the -1.
        e.list_item = -1;
        // The search looks at the display name only and ignores ASCII case, even where the label
        // shown is the file name.
        if (!search.empty() && to_lower_ascii(e.display_name).find(search) == std::string::npos) continue;
        std::string label = e.display_name;
        // SketchUp material files are labelled by their file name without the extension: "Oak.skm"
        // shows as "Oak".
        if (to_lower_ascii(e.file_name).ends_with(".skm")) {
            label = e.file_name;
            if (auto dot = label.rfind('.'); dot != std::string::npos) label.resize(dot);
        }
        // A thumbnail carries its name below it, as in a desktop's icon view.
        int item = material_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, j, label.c_str(), 0, 0, j, j);
        e.list_item = item;
        if (e.display_name == current_display_name)
            material_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Stored under the entry's index, not the row, so the tip stays right when sorting moves
        // the row.
        material_list.tool_tip_texts[static_cast<size_t>(j)] = label;
    }
    // A sorted list moves items as others are inserted: the entries learn their final items.
    for (int i = 0; i < material_list.GetItemCount(); ++i) {
        auto data = static_cast<size_t>(material_list.GetItemData(i));
        // Item data beyond the entries is passed over, so it can never index past the list.
        if (data >= current_material_list.size()) continue;
        current_material_list[data].list_item = i;
        if (current_material_list[data].display_name == current_display_name) selected = i;
    }
    material_list.SendMessage(WM_SETREDRAW, TRUE, 0);
    material_list.Invalidate();

    // The current material is not among the rows, filtered out or not in this list. Its texts are
    // emptied and the first row is taken.
    if (selected < 0) {
        forget_current_material_mth(*this);
        selected = 0;
    }
    // Entries hidden by the search get their image too: an item's image number is its entry's
    // index, and a gap would shift the small images behind it.
    for (int j = 0; j < n; ++j) {
        if (thumbnail_view == 1) show_current_thumbnail_ctrl_bitmap(wait.get(), j);
        else show_current_list_ctrl_bitmap(j, nullptr);
    }
    // The wait window has to be gone before the focus goes to the list.
    wait.reset();

    if (list_index == -2) {
        list_ready = true;
        // The -1 empties the material's texts and disables OK.
        select_current_material_in_list(-1);
        current_display_name.clear();
        clear_material_info();
        return;
    }
    current_list_index = selected;
    if (n > 0) {
        list_ready = true;
        material_list.SetFocus();
    }
    // Selecting a row that is already selected changes no state, so the list sends no notice.
    // Comparing the row before and after finds that case, and the handler is then called directly.
    int before = material_list.GetNextItem(-1, LVNI_SELECTED);
    select_current_material_in_list(selected);
    // A row selected while the list was built sent no change the panel heard of: it is shown now.
    if (list_ready && before >= 0 && material_list.GetNextItem(-1, LVNI_SELECTED) == before) on_material_selected(before);
}

namespace {

// The source of an entry's image (both views). Colour numbers and image files need no material file.
entry_source_mth entry_source_mth_of(cl_select_material_dlg& dlg, const cl_material_libtree_material& e, int index,
                                     bool trace_images) {
    entry_source_mth source;
    std::string f = to_lower_ascii(e.file_name);
    // Library references give no source, so their image stays plain white.
    if (f.starts_with("mfgr:") || f.starts_with("cindra:") || f.starts_with("generic:")) return source;
    // A name without a dot is a colour number: "255" gives 0x0000FF, which as a COLORREF is red. A
    // name containing "default" takes the front face colour instead. The mask keeps the 24 colour
    // bits; a text that does not start with a number gives black.
    if (f.find('.') == std::string::npos) {
        source.kind = entry_source_mth::swatch;
        source.colour = f.find("default") != std::string::npos
                            ? get_face_front_color()
                            : static_cast<COLORREF>(std::strtoll(e.file_name.c_str(), nullptr, 10)) & 0xFFFFFF;
        return source;
    }
    source.kind = entry_source_mth::picture;
    if (f.ends_with("jpg") || f.ends_with("png")) {
        if (trace_images) {
            ZLN_TRACE("cl_select_material_dlg::show_current_list_ctrl_bitmap", 0, 0);
            trace("DISPLAY: sfull:%s", e.file_name);
        }
        // An image file is loaded by its name as it stands, without a folder in front.
        source.image.load_file(e.file_name, 0);
    } else {
        // The other files are material files, whose picture the dialog fetches by the resolved
        // path. The kind stays picture even when none comes back, so the painting code tests the
        // image.
        source.image = dlg.get_material_image(material_file_path_mth(e), true, index);
    }
    return source;
}

}  // namespace

// Makes the 16 by 16 image of one entry for the list view and redraws its row. An index outside
// the list does nothing.
void cl_select_material_dlg::show_current_list_ctrl_bitmap(int index, cl_sleep_dialog* wait) {
    const int n = static_cast<int>(current_material_list.size());
    if (index < 0 || index >= n) return;
    auto& e = current_material_list[static_cast<size_t>(index)];
    show_progress_mth(wait, e, index, n);
    // The model's own materials are drawn from the values in the entry straight into the image
    // list; no file is read.
    if (model_list_shown == 1) {
        HDC dc = material_list.m_hWnd ? ::GetDC(material_list.m_hWnd) : nullptr;
        // The entry stores opacity and the swatch takes transparency, hence 1.0 - alpha.
        draw_material_swatch_to_image_list(dc, &small_image_list, index, 0, 0, e.color, 1.0 - e.alpha, e.highlight_intensity,
                                           16, 16, e.glow_intensity, e.set_daylight, e.is_saved, false, false);
        if (dc) ::ReleaseDC(material_list.m_hWnd, dc);
        return;
    }
    entry_source_mth source = entry_source_mth_of(*this, e, index, true);
    CBitmap bitmap;
    make_entry_bitmap_mth(bitmap, 16, 16, [&](CDC& dc) {
        if (source.kind == entry_source_mth::swatch) {
            // The colour leaves a grey line at the left and top.
            dc.FillSolidRect(0, 0, 16, 16, grey_mth);
            dc.FillSolidRect(1, 1, 15, 15, source.colour);
        } else if (source.kind == entry_source_mth::picture) {
            if (!source.image.is_valid()) {
                // Without a picture, a material more than 10 percent transparent gets at least the
                // corner marker: alpha 0.85 shows it, alpha 0.95 does not.
                if (1.0 - e.alpha > 0.1) draw_thumbnail_corner_marker(&dc, 0xFFFFFF, 15, 15);
            } else {
                // Stretched to the full square, so a picture that is not square loses its
                // proportions.
                draw_pixels_stretched(&dc, source.image.pixels(), 0, 0, 16, 16);
            }
        }
    });
    // The image list copies the pixels, so the local bitmap can go at the end of the method.
    put_image_mth(small_image_list, index, bitmap);
    redraw_entry_mth(material_list, e);
}

// The icon view's counterpart of show_current_list_ctrl_bitmap, with the two parameters in the
// opposite order. The image takes the size of the list's icon cell, and the model's materials get
// no separate treatment here.
void cl_select_material_dlg::show_current_thumbnail_ctrl_bitmap(cl_sleep_dialog* wait, int index) {
    const int n = static_cast<int>(current_material_list.size());
    if (index < 0 || index >= n) return;
    auto& e = current_material_list[static_cast<size_t>(index)];
    show_progress_mth(wait, e, index, n);
    const int w = material_list.icon_cell_width, h = material_list.icon_cell_height;
    entry_source_mth source;
    // Names with this prefix are left without a source and stay a white cell.
    if (!to_lower_ascii(e.file_name).starts_with("ovmaterial:")) source = entry_source_mth_of(*this, e, index, true);
    CBitmap bitmap;
    make_entry_bitmap_mth(bitmap, w, h, [&](CDC& dc) {
        if (source.kind == entry_source_mth::swatch) {
            dc.FillSolidRect(0, 0, w, h, grey_mth);
            // Leaves one grey line at the left and top and two at the right and bottom: in a cell
            // 100 wide the colour covers columns 1 to 97.
            dc.FillSolidRect(1, 1, w - 3, h - 3, source.colour);
            if (1.0 - e.alpha > 0.1) draw_thumbnail_corner_marker(&dc, source.colour, w - 3, h - 3);
        } else if (source.kind == entry_source_mth::picture && source.image.is_valid()) {
            // The square of the shorter side, centred; the picture is stretched to it.
            int side = std::min(w, h);
            // A cell of 120 by 90 gives a side of 90 at x 15 and y 0; one of 90 by 120 gives x 0
            // and y 15.
            int x = w > h ? (w - side) / 2 : 0;
            int y = w > h ? 0 : (h - side) / 2;
            draw_pixels_stretched(&dc, source.image.pixels(), x, y, side, side);
        }
    });
    put_image_mth(thumbnail_image_list, index, bitmap);
    redraw_entry_mth(material_list, e);
}

// A list_index of -1 clears the current material and disables OK. Any other value is not used as a
// row: the row is looked up by the current display name.
void cl_select_material_dlg::select_current_material_in_list(int list_index) {
    HWND ok = m_hWnd ? ::GetDlgItem(m_hWnd, ok_id_mth) : nullptr;
    if (list_index == -1) {
        forget_current_material_mth(*this);
        if (ok) ::EnableWindow(ok, FALSE);
        return;
    }
    if (material_list.m_hWnd && material_list.GetItemCount() > 0) {
        // Row 0 stays the choice when no row carries the current name.
        int chosen = 0;
        for (int i = 0; i < material_list.GetItemCount(); ++i) {
            // The item data leads to the entry, as rows and entries differ once the list is sorted
            // or filtered.
            auto data = static_cast<long long>(material_list.GetItemData(i));
            if (data >= 0 && data < static_cast<long long>(current_material_list.size()) &&
                current_material_list[static_cast<size_t>(data)].display_name == current_display_name) {
                chosen = i;
                break;
            }
        }
        material_list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        material_list.EnsureVisible(chosen, FALSE);
    }
    if (ok) ::EnableWindow(ok, TRUE);
}

void cl_select_material_dlg::fill_replace_list_once() {
    if (replace_list_filled) return;
    // Set before the filling starts, so a call arriving meanwhile returns at once and does not
    // begin a second fill.
    replace_list_filled = true;
    show_replace_list_ctrl();
    update_replace_buttons();
}

// Fills the Replace list in two passes: first all rows with drawing off, then the swatches one by
// one, so the names are there while Ruby still makes thumbnails. Without a list window it returns
// with replace_list_ready left false.
void cl_select_material_dlg::show_replace_list_ctrl() {
    replace_list_ready = false;
    const int n = static_cast<int>(model_material_list.size());
    if (!replace_list.m_hWnd) return;
    set_report_view_mth(replace_list, replace_image_list);
    replace_list.SendMessage(WM_SETREDRAW, FALSE, 0);
    replace_thumbnail_image_list.SetImageCount(0);
    replace_image_list.SetImageCount(0);
    replace_list.DeleteAllItems();
    replace_list.tool_tip_texts.assign(static_cast<size_t>(n), "");
    replace_thumbnail_image_list.SetImageCount(static_cast<unsigned>(n));
    insert_full_width_column(replace_list, "Name");

    // Two counters: i is the entry, j its image. The default material takes no image, so with it
    // at entry 0, entry 1 gets image 0 and entry 2 image 1.
    int j = 0;
    for (int i = 0; i < n; ++i) {
        auto& e = model_material_list[static_cast<size_t>(i)];
        if (e.name == default_material_mth) continue;
        // The row's image is j, but its data is i, which is how rows and tip texts find their
        // entry.
        int item = replace_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, e.display_name.c_str(), 0, 0, j, i);
        e.list_item = item;
        e.image_index = j++;
        replace_list.tool_tip_texts[static_cast<size_t>(i)] = e.display_name;
    }
    // The list's own tips stay off: its tips come from the texts above.
    if (auto tips = reinterpret_cast<HWND>(replace_list.SendMessage(LVM_GETTOOLTIPS, 0, 0))) ::SendMessage(tips, TTM_ACTIVATE, FALSE, 0);
    replace_list.SendMessage(WM_SETREDRAW, TRUE, 0);
    replace_list.Invalidate();

    std::string folder = normalized_path(get_temporary_directory() + "/ZLN_SKP_MATERIAL_THUMBNAIL");
    for (auto& e : model_material_list) {
        if (e.name == default_material_mth) continue;
        // Only a texture gives a thumbnail; a plain colour is drawn as its swatch without asking Ruby.
        if (!e.textured) {
            // Called for each entry shown, in the order in which the image numbers were given out.
            redraw_replace_swatch(e);
            continue;
        }
        // Ruby leaves the colourised thumbnail of one material at a time in the emptied folder.
        zln_mkdir(folder);
        // Emptied for each material, so a file left from the one before cannot be taken for this
        // one's.
        clear_folder(folder, true, "");
        // The Ruby call has no arguments; it gets the material and the folder through these two
        // globals, so they must be set before it runs.
        set_global_String_value("szl_temp_material_name", e.name, 0);
        set_global_String_value("szl_temp_material_folder", folder + "/", 0);
        // The call answers with the name of the file it wrote.
        std::string made = value_to_CString(run_rb_command("save_colorized_texture_thumbnail0()"));
        // With no name or no such file the entry keeps the image it had, and its swatch is drawn
        // all the same.
        if (!made.empty() && does_file_exist(folder + "/" + made, "", true)) e.image.load_file(folder + "/" + made, 0);
        redraw_replace_swatch(e);
    }
    // Up only now, when every row has its image.
    replace_list_ready = true;
}

}  // namespace zln
