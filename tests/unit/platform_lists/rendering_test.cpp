// List views and trees as the screen shows them, compared with reviewed pictures.
#include "list_test_support.h"
#include "png_reference.h"

#include "platform/gfx/window_painting.h"

namespace zln::win::testing {
namespace {

// A strip of size x size pictures: a folder (closed, open), a page, a swatch per colour.
HBITMAP picture_strip(int size, const std::vector<COLORREF>& colours) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    auto n = static_cast<int>(colours.size());
    // The strip is made compatible with the screen, not with the memory context: a new memory
    // context holds a 1 by 1 monochrome bitmap, and a strip made to match it would lose the
    // colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, size * n, size);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, size * n, size};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // A new bitmap's contents are undefined, so the whole strip is painted. White is the colour
    // fill_images later masks out, which leaves the area around each shape transparent.
    FillRect(dc, &all, white);
    DeleteObject(white);
    for (int i = 0; i < n; ++i) {
        int x = i * size;
        HBRUSH fill = CreateSolidBrush(colours[static_cast<size_t>(i)]);
        HPEN outline = CreatePen(PS_SOLID, 1, RGB(80, 60, 0));
        HGDIOBJ ob = SelectObject(dc, fill), op = SelectObject(dc, outline);
        // GDI leaves out the right and bottom edges of a rectangle. At size 16 the body of the
        // first picture covers columns 2 to 13 and rows 4 to 13. The tab below covers rows 2 to 4,
        // so its lower outline falls on the body's top line and the two join without a gap.
        Rectangle(dc, x + size / 8, size / 4, x + size - size / 8, size - size / 8);
        Rectangle(dc, x + size / 8, size / 8, x + size / 2, size / 4 + 1);
        // The old brush and pen go back first, because a GDI object must not be deleted while it
        // is selected into a device context.
        SelectObject(dc, ob), SelectObject(dc, op);
        DeleteObject(fill), DeleteObject(outline);
    }
    // The strip must leave this context before it is returned: a bitmap can be selected into one
    // context at a time, and adding it to an image list needs it free.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return strip;
}

// An image list of those pictures, white transparent.
void fill_images(CImageList& list, int size, const std::vector<COLORREF>& colours) {
    list.Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 1);
    HBITMAP strip = picture_strip(size, colours);
    // The image list cuts the strip by its own image width, so four colours at size 16 give a 64
    // pixel strip and images 0 to 3. The pixels are copied, so the strip is still ours to delete.
    ImageList_AddMasked(list, strip, RGB(255, 255, 255));
    DeleteObject(strip);
}

// Adds the picture comparison to the list fixture. Each test builds a control, lets its pending
// messages run and then passes the window here, so the picture shows the settled state.
class ListRenderingTest : public ListTest {
protected:
    void expect_picture(HWND window, const char* name) {
        HBITMAP picture = zln::gfx::render_window_to_bitmap(window);
        // A fatal failure in a helper leaves the helper and not the test that called it. The
        // comparison below is an EXPECT, so the bitmap is deleted after a mismatch too.
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(zln::test::matches_reference(picture, std::string("tests/unit/platform_lists/references/") + name));
        DeleteObject(picture);
    }
};

TEST_F(ListRenderingTest, ReportViewsWithHeaderImagesChecksGridLinesAndSelectedRowsLookAsReviewed) {
    SetWindowPos(top, nullptr, 0, 0, 560, 200, SWP_NOMOVE | SWP_NOZORDER);
    // Declared outside the loop because both headers are given its handle and still draw from it
    // when the picture is taken.
    CImageList header_images;
    fill_images(header_images, 16, {RGB(250, 210, 80), RGB(120, 200, 120)});
    HWND lists[2];
    for (int k = 0; k < 2; ++k) {
        // The rectangles come to {10, 10, 270, 150} and {280, 10, 540, 150}, side by side within
        // the 560 set above.
        HWND list = lists[k] = make_list(LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, {10 + k * 270, 10, 270 + k * 270, 150}, 5 + k);
        // A zero mask in wParam means that lParam replaces the whole extended style. The check
        // boxes have to be on before SetCheck is used below.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        fill_report(list, 4);
        SendMessage(reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)), HDM_SETIMAGELIST, 0,
                    reinterpret_cast<LPARAM>(header_images.GetSafeHandle()));
        for (int c = 0; c < 2; ++c) {
            LVCOLUMNA col;
            // The mask names these two fields alone, so the columns keep the text and width they
            // already have and the rest of the structure may stay unfilled.
            col.mask = LVCF_FMT | LVCF_IMAGE;
            col.fmt = (c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT) | LVCFMT_IMAGE;
            col.iImage = c;
            SendMessage(list, LVM_SETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        // The object is attached for one pass of the loop, while the window outlives it and is
        // used again through lists.
        attached<CListCtrl> ctrl_object(list);
    auto* ctrl = ctrl_object.get();
        ctrl->SetCheck(0, TRUE);
        ctrl->SetCheck(2, TRUE);
        ctrl->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SetFocus(lists[0]);  // the left list shows its selection focused, the right one unfocused
    pump_pending_messages();
    expect_picture(top, "report_views.png");
}

TEST_F(ListRenderingTest, IconViewWithImagesAndLabelsLooksAsReviewed) {
    HWND list = make_list(LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS | WS_BORDER, {10, 10, 300, 180});
    CImageList icons;
    fill_images(icons, 32, {RGB(250, 210, 80), RGB(120, 170, 230), RGB(230, 120, 120), RGB(160, 160, 160)});
    attached<CListCtrl> ctrl_object(list);
    auto* ctrl = ctrl_object.get();
    ctrl->SetImageList(&icons, LVSIL_NORMAL);
    ctrl->SetIconSpacing(70, 64);
    const char* names[] = {"Walls", "Windows", "Roof tiles", "Doors", "Floor boards", "Stairs"};
    // Six items share four images: items 4 and 5 wrap round to images 0 and 1.
    for (int i = 0; i < 6; ++i) ctrl->InsertItem(i, names[i], i % 4);
    ctrl->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    pump_pending_messages();
    expect_picture(list, "icon_view.png");
}

TEST_F(ListRenderingTest, TreeWithFolderImagesExpandedAndCollapsedLooksAsReviewed) {
    HWND tree = make_tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER, {10, 10, 210, 170});
    CImageList folders;
    fill_images(folders, 16, {RGB(250, 210, 80), RGB(255, 235, 150), RGB(120, 170, 230), RGB(250, 210, 80)});
    attached<CTreeCtrl> ctrl_object(tree);
    auto* ctrl = ctrl_object.get();
    ctrl->SetImageList(&folders, TVSIL_NORMAL);
    // Image 3 is shown while an item is not selected and image 2 while it is, so the selected item
    // differs in colour from the rest.
    HTREEITEM library = ctrl->InsertItem("Library", 3, 2);
    HTREEITEM doors = ctrl->InsertItem("Doors", 3, 2, library);
    ctrl->InsertItem("Panel door", 3, 2, doors);
    HTREEITEM windows = ctrl->InsertItem("Windows", 3, 2, library);
    ctrl->InsertItem("Casement", 3, 2, windows);
    ctrl->InsertItem("Sash", 3, 2, windows);
    HTREEITEM model = ctrl->InsertItem("In Model", 3, 2);
    ctrl->InsertItem("Roof", 3, 2, model);
    // Library and Windows are opened while Doors and In Model stay closed with a child each, so
    // the picture holds both kinds of button.
    ctrl->Expand(library, TVE_EXPAND);
    ctrl->Expand(windows, TVE_EXPAND);
    ctrl->SetItemState(model, TVIS_BOLD, TVIS_BOLD);
    ctrl->SelectItem(windows);
    pump_pending_messages();
    expect_picture(tree, "tree.png");
}

TEST_F(ListRenderingTest, AnInfoTipShowsBelowItsItemAsReviewed) {
    HWND list = make_list(LVS_REPORT | WS_BORDER, {10, 10, 330, 150});
    fill_report(list, 4);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT,
                LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    // The hover time is 100 ms, and the script below lets 150 ms pass with the mouse at rest,
    // enough for the tip to come up.
    SendMessage(list, LVM_SETHOVERTIME, 0, 100);
    answer = [](NMHDR* nm) -> LRESULT {
        if (nm->code == LVN_GETINFOTIPA)
            copy_info_tip_text(*reinterpret_cast<NMLVGETINFOTIPA*>(nm), "Row 1: size 1, kind 1");
        return 0;
    };
    RECT cell{};
    // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: top is the subitem, here 1,
    // and left is the part wanted. The row, also 1, goes in wParam, and the answer overwrites both
    // fields.
    cell.top = 1, cell.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
    POINT p{cell.left + 10, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, &p);
    queue_mouse_move(p);
    queue_advance_time(150);
    act();
    HWND tip = shown_tool_tip_window();
    ASSERT_NE(nullptr, tip);

    // The top window's picture with the tip drawn where the screen shows it.
    HBITMAP picture = zln::gfx::render_window_to_bitmap(top);
    HBITMAP tip_picture = zln::gfx::render_window_to_bitmap(tip);
    ASSERT_TRUE(picture && tip_picture);
    RECT origin{}, at{};
    GetWindowRect(top, &origin);
    GetWindowRect(tip, &at);
    HDC screen = CreateCompatibleDC(nullptr), source = CreateCompatibleDC(nullptr);
    HGDIOBJ old_screen = SelectObject(screen, picture), old_source = SelectObject(source, tip_picture);
    // Both window rectangles are in screen coordinates, so their difference is the tip's place in
    // the top window's picture. With the top window at 100, 50 and the tip at 130, 90, it is drawn
    // at 30, 40.
    BitBlt(screen, at.left - origin.left, at.top - origin.top, at.right - at.left, at.bottom - at.top, source, 0, 0, SRCCOPY);
    // Both bitmaps are taken out of their contexts before one is compared and both are deleted.
    SelectObject(screen, old_screen), SelectObject(source, old_source);
    DeleteDC(screen), DeleteDC(source);
    EXPECT_TRUE(zln::test::matches_reference(picture, "tests/unit/platform_lists/references/info_tip.png"));
    DeleteObject(picture), DeleteObject(tip_picture);
}

}  // namespace
}  // namespace zln::win::testing
