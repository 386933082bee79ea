// Tree boxes: the tree made over the item's rectangle with the folder pictures, the operations that fill
// it, and its selection changes and right clicks running the item's command lists.
#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/win/core/resources.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/folder_pictures.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Draws the folder pictures, makes the tree over its item's rectangle and passes its events on to
// the item's command lists. The pictures are registered as bitmap resources during static
// initialisation; the two loaders later fetch them by number and cut them into masked image lists.
// The methods that fill the tree first ask tree_defined, so before the window exists they trace an
// error and change nothing. A node carries one number as its data, which for nodes from add_item
// is the number of their value table entry.
constexpr UINT folders_bitmap_id = 5030;
constexpr int folder_size = 16;
constexpr int selected_folder_image = 2;
constexpr int folder_image = 3;
// All bits set: the data of a node that has no value table entry.
constexpr DWORD_PTR no_data = static_cast<DWORD_PTR>(-1);

// FillRect leaves out the right and bottom bounds: 1 to 7 paints columns 1 to 6, so neighbouring
// areas can share a bound.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    RECT r{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// One folder picture at x: a tab and a body; an open one shows its lighter front flap tilted down.
void draw_folder(HDC dc, int x, bool open) {
    const COLORREF edge = RGB(150, 110, 20), back = RGB(230, 180, 60), front = RGB(255, 220, 110);
    fill(dc, x + 1, 2, x + 7, 5, edge);
    fill(dc, x + 2, 3, x + 6, 5, back);
    fill(dc, x + 1, 4, x + 15, 14, edge);
    fill(dc, x + 2, 5, x + 14, 13, back);
    if (open) {
        // The flap's edge ends at x + 16, the bound of the tile: at x = 32 it paints columns 35 to
        // 47 and stays off the next picture, which starts at 48.
        fill(dc, x + 3, 7, x + 16, 14, edge);
        fill(dc, x + 4, 8, x + 15, 13, front);
    } else {
        fill(dc, x + 2, 6, x + 14, 13, front);
    }
}

// Folder pictures on the transparent colour: index 2 for selected items, the others closed.
HBITMAP make_folders_strip(COLORREF transparent) {
    // Four tiles of 16 pixels give a strip 64 wide, enough for the indexes 2 and 3 that the nodes
    // use.
    constexpr int count = 4;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
    // strip without colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, folder_size * count, folder_size);
    HGDIOBJ old = SelectObject(dc, strip);
    fill(dc, 0, 0, folder_size * count, folder_size, transparent);
    for (int i = 0; i < count; ++i) draw_folder(dc, i * folder_size, i == selected_folder_image);
    // The strip has to be out of the DC before the DC is deleted; the returned bitmap then belongs
    // to the caller.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return strip;
}

// The tree boxes' strip is on white; the browsers' on red, the mask colour their trees give.
[[maybe_unused]] const bool folders_registered =
    (win::register_bitmap_resource(folders_bitmap_id, [] { return make_folders_strip(RGB(255, 255, 255)); }),
     win::register_bitmap_resource(browser_tree_bitmap_id, [] { return make_folders_strip(browser_tree_mask); }), true);

bool load_folder_images(CImageList& images) {
    HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(folders_bitmap_id));
    if (!strip) return false;
    // The image list cuts the strip by its own width of 16 and makes the pixels of the mask colour
    // transparent. ImageList_AddMasked returns the first new index, or -1 on failure.
    bool loaded = images.Create(folder_size, folder_size, ILC_COLOR24 | ILC_MASK, 0, 1) &&
                  ImageList_AddMasked(images.m_hImageList, strip, RGB(255, 255, 255)) >= 0;
    // The image list holds its own copy of the pixels, so the strip can go whether or not the
    // adding worked.
    DeleteObject(strip);
    // A list without pictures is dropped, so that GetSafeHandle in create_tree_ctrl_box tells
    // whether there is anything to show.
    if (!loaded) images.DeleteImageList();
    return loaded;
}

}  // namespace

bool load_browser_tree_pictures(CImageList& images) {
    HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(browser_tree_bitmap_id));
    if (!strip) return false;
    // The old list goes only once the new strip is found: a missing bitmap leaves the pictures as
    // they were, while a later failure leaves none.
    if (images.GetSafeHandle()) images.DeleteImageList();
    bool loaded = images.Create(folder_size, folder_size, ILC_COLOR24 | ILC_MASK, 0, 1) &&
                  ImageList_AddMasked(images.m_hImageList, strip, browser_tree_mask) >= 0;
    DeleteObject(strip);
    if (!loaded) images.DeleteImageList();
    return loaded;
}

BOOL cl_tree_ctrl_box::create_tree_ctrl_box(cl_dynamic_dialog* parent_dialog) {
    RECT r = item_pixel_rect(*this, parent_dialog);
    tree.owner = this;
    BOOL made = tree.CreateEx(kind_row ? kind_row->ex_style : 0, window_style, r, parent_dialog, static_cast<UINT>(control_id));
    // Pictures already in place are kept. Otherwise only an item naming IDB_FOLDERS gets them, and
    // the tree is given a null list when there are none.
    if (!images.GetSafeHandle() && attributes.image_name == "IDB_FOLDERS") load_folder_images(images);
    if (tree.m_hWnd) {
        CImageList* list = images.GetSafeHandle() ? &images : nullptr;
        tree.SetImageList(list, TVSIL_NORMAL);
        tree.SetImageList(list, TVSIL_STATE);
        m_hWnd = tree.m_hWnd;
        return made;
    }
    ZLN_TRACE("cl_tree_ctrl_box::create_tree_ctrl_box", 2, 0);
    trace("Tree ctrl is not defined.");
    return made;
}

bool cl_tree_ctrl_box::tree_defined(const char* method) const {
    if (tree.m_hWnd) return true;
    ZLN_TRACE(method, 2, 0);
    trace("Tree ctrl is not defined.");
    return false;
}

// Texts come from model, attribute and file names: the whole text goes in, however long.
HTREEITEM cl_tree_ctrl_box::add_item(const char* method, const std::string& text, HTREEITEM parent,
                                     const std::string& data_text, HTREEITEM after) {
    if (!tree_defined(method)) return nullptr;
    // The text goes into the value table and the node keeps only the entry's number. The entry is
    // made before the node, so it stays even when the insertion fails.
    int entry = add_value_table_entry(cl_dcl_value(data_text));
    HTREEITEM added = tree.InsertItem(text.c_str(), folder_image, selected_folder_image, parent ? parent : TVI_ROOT, after);
    if (added) tree.SetItemData(added, static_cast<DWORD_PTR>(entry));
    tree.SetItemImage(added, folder_image, selected_folder_image);
    return added;
}

HTREEITEM cl_tree_ctrl_box::tree_ctrl_add_item(std::string text, HTREEITEM parent, std::string data_text) {
    return add_item("cl_tree_ctrl_box::tree_ctrl_add_item", text, parent, data_text, TVI_LAST);
}

HTREEITEM cl_tree_ctrl_box::tree_ctrl_add_item_sorted(std::string text, HTREEITEM parent, std::string data_text) {
    return add_item("cl_tree_ctrl_box::tree_ctrl_add_item_sorted", text, parent, data_text, TVI_SORT);
}

// Adds a node in sorted order without a value table entry; its data is no_data, which keeps it
// apart from the nodes of add_item. A null parent puts it at the top level.
HTREEITEM cl_tree_ctrl_box::tree_ctrl_add_parent_sorted(std::string text, HTREEITEM parent) {
    if (!tree_defined("cl_tree_ctrl_box::tree_ctrl_add_parent_sorted")) return nullptr;
    HTREEITEM added = tree.InsertItem(text.c_str(), parent ? parent : TVI_ROOT, TVI_SORT);
    if (added) tree.SetItemData(added, no_data);
    return added;
}

HTREEITEM cl_tree_ctrl_box::tree_ctrl_find_parent(std::string text) {
    if (!tree_defined("cl_tree_ctrl_box::tree_ctrl_find_parent")) return nullptr;
    // Walks the top level only and returns the first node whose text matches exactly, case
    // included; nodes further down are not found.
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text) return item;
    return nullptr;
}

bool cl_tree_ctrl_box::tree_ctrl_set_item_data(HTREEITEM item, int value) {
    if (!tree_defined("cl_tree_ctrl_box::tree_ctrl_set_item_data")) return false;
    // The widening keeps the sign, so a value of -1 becomes all bits set, the same as no_data.
    tree.SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(value)));
    return true;
}

BOOL dlg_tree_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_NOTIFY) return owned_control::OnChildNotify(message, wparam, lparam, result);
    auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
    switch (nmhdr->code) {
    case TVN_SELCHANGEDA: OnSelchanged(nmhdr, result); return TRUE;
    case NM_RCLICK: OnNM_RClick(nmhdr, result); return TRUE;
    case TVN_KEYDOWN:
    case TVN_GETDISPINFOA:
    case TVN_SELCHANGINGA:
        // A zero result lets a selection change go ahead, and TRUE keeps these notifications from
        // owned_control.
        if (result) *result = 0;
        return TRUE;
    default: return owned_control::OnChildNotify(message, wparam, lparam, result);
    }
}

void dlg_tree_ctrl::OnSelchanged(NMHDR*, LRESULT* result) {
    run_item_list(owner, dcl_list::command);
    if (result) *result = 0;
}

void dlg_tree_ctrl::OnNM_RClick(NMHDR* nmhdr, LRESULT* result) {
    ZLN_TRACE("dlg_tree_ctrl::OnNM_RClick", 0, 0);
    trace("dlg_tree_ctrl::OnNM_RClick code: %d ", static_cast<int>(nmhdr->code));
    // The notification header carries no position, so the cursor is asked; HitTest needs the point
    // in client coordinates.
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    UINT flags = 0;
    HTREEITEM hit = HitTest(p, &flags);
    trace("dlg_tree_ctrl::OnNM_RClick hItem: %d uFlags %d", static_cast<int>(reinterpret_cast<std::intptr_t>(hit)),
          static_cast<int>(flags));
    // Selecting notifies at once: the item's command runs before its right-click list.
    if (hit && (flags & TVHT_ONITEM)) SelectItem(hit);
    // Runs wherever the click fell: beside the nodes the selection just stays as it was.
    run_item_list(owner, dcl_list::right_click_command);
    if (result) *result = 0;
}

}  // namespace zln
