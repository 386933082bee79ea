// The browsers' list view: the icon tool-tip lookup, info tips, label-only hit tests and owner drawing;
// and the list swatches, read back through the image list.
#include <gtest/gtest.h>

#include "platform/gfx/system_values.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_system.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"

namespace zln {
namespace {

TEST(my_list_ctrl, icon_tool_tip_point_moves_the_cursor_onto_the_cell_grid) {
    struct grid_case {
        RECT view;
        POINT cursor;
        POINT expected;
    };
    // Cells of 66 plus a spacing of 2 give a pitch of 68. Cursor x 100 lies in column 1, whose
    // middle is 68 + 34 = 102; y 70 lies in row 1, giving 68 + 64 = 132. A view whose top is at
    // -30 moves row 0 to 64 - 30 = 34.
    const grid_case cases[] = {
        {{0, 0, 500, 400}, {100, 10}, {102, 64}},
        {{0, 0, 500, 400}, {10, 70}, {34, 132}},
        {{0, -30, 500, 400}, {140, 0}, {170, 34}},
    };
    for (const grid_case& c : cases) {
        POINT p = icon_tool_tip_point(c.view, c.cursor, 2, 66, 66);
        EXPECT_EQ(c.expected.x, p.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(c.expected.y, p.y) << c.cursor.x << "," << c.cursor.y;
    }
}

// A browser stand-in: it owns the tool-tip control that its icon list fills.
class browser_stand_in : public CWnd, public cl_icon_tool_tip_owner {
public:
    CToolTipCtrl tip;
    // The list reaches the tool tip through this interface of its parent. A plain CWnd does not
    // have it, which is the difference the tool-tip test looks at.
    CToolTipCtrl* get_icon_tool_tip() override { return &tip; }
};

class MyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        win::clear_scripted_user();
        gfx::reset_system_values();
    }
    void TearDown() override {
        // The list goes before its parents, because destroying a parent takes the child window
        // with it. The handles are tested since some tests destroy their windows themselves.
        if (list.m_hWnd) list.DestroyWindow();
        for (CWnd* w : {static_cast<CWnd*>(&browser), &plain})
            if (w->m_hWnd) w->DestroyWindow();
        win::clear_scripted_user();
        // Undoes the window colour that a swatch test sets, which is shared by the tests that
        // follow.
        gfx::reset_system_values();
        win::reset_window_system();
    }
    void make_parent(CWnd& parent) {
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Browser", WS_POPUP | WS_VISIBLE, 50, 50, 600, 400,
                                     win::host_window(), nullptr, nullptr, nullptr);
        // An assertion in a helper leaves only the helper; the test itself runs on.
        ASSERT_TRUE(parent.Attach(hwnd));
    }
    void make_list(CWnd& parent, DWORD view) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | view, RECT{0, 0, 500, 300}, &parent, 100));
    }
    browser_stand_in browser;
    CWnd plain;
    CMyListCtrl list;
};

TEST_F(MyListTest, cells_scale_and_creation_turns_on_info_tips_and_dropped_files) {
    // The sizes are there before any window is made, so they come with the object and not from its
    // creation.
    EXPECT_EQ(66, list.icon_cell_width);
    EXPECT_EQ(66, list.icon_cell_height);
    EXPECT_EQ(2, list.icon_spacing);
    make_parent(plain);
    make_list(plain, LVS_REPORT);
    EXPECT_TRUE(list.GetExStyle() & WS_EX_ACCEPTFILES);
    // Frees the object for a second window, as SubclassWindow needs a CMyListCtrl that holds none.
    list.DestroyWindow();
    // Subclassed onto a list of a dialog's template.
    HWND made = ::CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100, plain.m_hWnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.SubclassWindow(made));
    // A subclassed list gets no creation call through this class, so the style has to be set on
    // this path as well.
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_INFOTIP);
}

TEST_F(MyListTest, the_icon_tool_tip_shows_the_text_of_the_cell_under_the_cursor_for_browsers_only) {
    for (bool is_browser : {true, false}) {
        CWnd& parent = is_browser ? static_cast<CWnd&>(browser) : plain;
        make_parent(parent);
        make_list(parent, LVS_ICON);
        // The 66 pixel cell plus the spacing of 2, so that the icons lie on the same grid that
        // icon_tool_tip_point computes with.
        list.SetIconSpacing(68, 68);
        CImageList icons;  // previews that fill the 66 x 66 cells
        icons.Create(66, 66, ILC_COLOR24, 0, 4);
        list.SetImageList(&icons, LVSIL_NORMAL);
        list.tool_tip_texts = {"Oak", "Brick", "Glass"};
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, ("item " + std::to_string(i)).c_str());
            // The data runs against the item order: items 0, 1, 2 carry 2, 1, 0. The cursor at
            // (100, 10) is in column 1 of the 68 pixel grid, over item 1, whose data is 2 - 1 = 1,
            // and text 1 is "Brick".
            list.SetItemData(i, static_cast<DWORD_PTR>(2 - i));
        }
        // The tool tip exists in the round with the plain parent too, so an empty text there means
        // that the list did not fill it, not that there was nothing to fill.
        ASSERT_TRUE(browser.tip.m_hWnd || browser.tip.Create(&browser));
        browser.tip.AddTool(&list, "", nullptr, 0);
        POINT at{100, 10};
        list.ClientToScreen(&at);
        // The cursor has to be in place before the request is sent, because the notification
        // carries no position; the loop below plays the queued move to its end.
        win::queue_mouse_move(at);
        while (win::perform_next_action()) win::pump_pending_messages();
        NMHDR request{list.m_hWnd, 7, TTN_NEEDTEXTA};
        list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        std::string text;
        browser.tip.GetText(text, &list, 0);
        EXPECT_EQ(is_browser ? "Brick" : "", text) << (is_browser ? "browser" : "plain parent");
        // The same objects serve both rounds, so the windows go here, the list ahead of its
        // parent.
        list.DestroyWindow();
        parent.DestroyWindow();
        if (browser.tip.m_hWnd) browser.tip.DestroyWindow();
    }
}

TEST_F(MyListTest, info_tips_give_a_cells_text_and_nothing_off_an_item) {
    make_parent(plain);
    make_list(plain, LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Material", LVCFMT_LEFT, 120);
    list.InsertItem(0, "Wall");
    list.SetItemText(0, 1, "Brick, red, rough");
    struct tip_case {
        int item, sub_item;
        std::string expected;
    };
    // The last two rows have no item or no sub-item; the buffer then stays as it was, an empty
    // string.
    for (const tip_case& c : {tip_case{0, 1, "Brick, red, rough"}, tip_case{0, 0, "Wall"}, tip_case{-1, 1, ""},
                              tip_case{0, -1, ""}}) {
        char buffer[80] = "";
        NMLVGETINFOTIPA tip{};
        tip.hdr = {list.m_hWnd, 100, LVN_GETINFOTIPA};
        tip.pszText = buffer;
        tip.cchTextMax = sizeof buffer;
        tip.iItem = c.item;
        tip.iSubItem = c.sub_item;
        LRESULT result = 0;
        // The text is filled in although the result is false, so the parent still gets the
        // notification and can replace the text.
        EXPECT_FALSE(list.OnChildNotify(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&tip), &result)) << "left for the parent";
        EXPECT_EQ(c.expected, std::string(buffer)) << c.item << "," << c.sub_item;
    }
    RECT label;
    list.GetSubItemRect(0, 1, LVIR_LABEL, label);
    LVHITTESTINFO on{};
    on.pt = {label.left + 5, (label.top + label.bottom) / 2};
    // Five pixels into the label of column 1: the item is returned and the sub-item is written
    // into the structure.
    EXPECT_EQ(0, list.SubItemHitTest(&on));
    EXPECT_EQ(1, on.iSubItem);
    // The tool under the message's cursor: item x 1000 + sub-item, over the whole list, text by callback.
    for (bool on_label : {true, false}) {
        // The columns end at 100 + 120 = 220, so x 400 is in the row but beside every label.
        POINT at = on_label ? on.pt : POINT{400, on.pt.y};
        list.ClientToScreen(&at);
        win::queue_mouse_move(at);
        while (win::perform_next_action()) win::pump_pending_messages();
        TOOLINFOA ti;
        // The point passed in is not what counts: (0, 0) is given both times and the answer
        // follows the cursor. Item 0, sub-item 1 gives 0 x 1000 + 1 = 1.
        INT_PTR id = list.OnToolHitTest(CPoint(0, 0), &ti);
        EXPECT_EQ(on_label ? 1 : -1, id);
        // With -1 there is no tool, and ti must not be read: it was not initialised before the
        // call.
        if (!on_label) continue;
        EXPECT_EQ(list.m_hWnd, ti.hwnd);
        EXPECT_EQ(LPSTR_TEXTCALLBACK, ti.lpszText);
        RECT client;
        list.GetClientRect(&client);
        EXPECT_EQ(client.right, ti.rect.right);
    }
    LVHITTESTINFO beside{};
    beside.pt = {400, (label.top + label.bottom) / 2};
    // The miss shows both in the return value and in iItem, so callers may test either one.
    EXPECT_EQ(-1, list.SubItemHitTest(&beside));
    EXPECT_EQ(-1, beside.iItem);
}

TEST_F(MyListTest, an_owner_drawn_item_is_a_black_frame_one_pixel_inside) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmap(20, 12, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 12, RGB(255, 255, 255));
    DRAWITEMSTRUCT draw{};
    draw.hDC = dc.m_hDC;
    draw.rcItem = {0, 0, 20, 12};
    // No window has been made for the list: the drawing needs just the device context and
    // rectangle handed in.
    list.DrawItem(&draw);
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(1, 1));
    // The frame's far corner: 20 - 1 - 1 = 18 across and 12 - 1 - 1 = 10 down. The pixel at (5, 5)
    // below shows that the inside is not filled.
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(18, 10));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(5, 5));
    // The bitmap has to leave the device context before it is deleted.
    dc.SelectObject(old);
}

// A swatch drawn from the image list onto a marker background, read top-down.
struct swatch_reader {
    swatch_reader(CImageList& images, int index) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.Attach(CreateBitmap(32, 16, 1, 32, nullptr));
        old = dc.SelectObject(&bitmap);
        // Where the image is transparent this colour stays, so a pixel equal to the marker means
        // see-through.
        dc.FillSolidRect(0, 0, 32, 16, marker);
        images.Draw(&dc, index, CPoint(0, 0), ILD_TRANSPARENT);
    }
    // Runs before the members are destroyed, so the bitmap is no longer selected when it is
    // deleted.
    ~swatch_reader() { dc.SelectObject(old); }
    // x and y of the picture counted from the bottom, as the swatch is made.
    COLORREF at(int x, int y_from_bottom) { return dc.GetPixel(x, 15 - y_from_bottom); }
    static constexpr COLORREF marker = RGB(1, 2, 3);
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

cl_ximage two_colour_picture(int width, int height, COLORREF left, COLORREF right) {
    cl_ximage picture(width, height, 24);
    // The split is at half the width; passing one colour twice gives a plain picture.
    picture.fill_rect_colorref(0, 0, width / 2, height, left);
    picture.fill_rect_colorref(width / 2, 0, width, height, right);
    return picture;
}

TEST_F(MyListTest, swatches_keep_white_visible_and_only_the_window_colour_transparent) {
    make_parent(plain);
    make_list(plain, LVS_ICON);
    CImageList images;
    // A swatch is two 16 pixel halves side by side, and the mask is what lets the window colour
    // become transparent.
    ASSERT_TRUE(images.Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    ASSERT_TRUE(add_swatch_to_image_list(&list, &images, 0, false, RGB(255, 255, 255), 32, 16, nullptr, nullptr));
    {
        swatch_reader s(images, 0);
        // The window colour is white here and is the transparent one, so an untouched white swatch
        // would vanish; red drops from 255 to 254.
        EXPECT_EQ(RGB(254, 255, 255), s.at(5, 5)) << "white is put one step off";
        EXPECT_EQ(RGB(0, 0, 0), s.at(0, 5));
        EXPECT_EQ(RGB(0, 0, 0), s.at(14, 5)) << "the left frame's right line at half - 2";
        EXPECT_EQ(RGB(254, 255, 255), s.at(20, 5)) << "the background, one off the window colour";
    }
    // With a window colour of its own, a swatch of exactly that colour is see-through, one step off is not.
    COLORREF window = RGB(200, 180, 160);
    int index = COLOR_WINDOW;
    SetSysColors(1, &index, &window);
    list.SetBkColor(window);
    // Without replace the index 0 has no effect: these two become images 1 and 2, behind the white
    // one.
    add_swatch_to_image_list(&list, &images, 0, false, window, 32, 16, nullptr, nullptr);
    add_swatch_to_image_list(&list, &images, 0, false, RGB(201, 180, 160), 32, 16, nullptr, nullptr);
    swatch_reader same(images, 1), near(images, 2);
    EXPECT_EQ(swatch_reader::marker, same.at(5, 5));
    // The empty right half is filled with the background moved one step, 200 - 1 = 199 in red, so
    // it stays opaque although the left half is see-through.
    EXPECT_EQ(RGB(199, 180, 160), same.at(20, 5));
    EXPECT_EQ(RGB(201, 180, 160), near.at(5, 5));
}

TEST_F(MyListTest, swatch_pictures_use_a_scaled_square_and_stay_as_the_caller_gave_them) {
    make_parent(plain);
    make_list(plain, LVS_ICON);
    list.SetBkColor(RGB(0, 0, 0));
    CImageList images;
    ASSERT_TRUE(images.Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    // Twice as wide as high, with the colours split at x = 20, so the left 20 x 20 square is red
    // alone and blue would betray a squeezed picture.
    cl_ximage first = two_colour_picture(40, 20, RGB(200, 0, 0), RGB(0, 0, 200));
    cl_ximage second = two_colour_picture(10, 30, RGB(0, 150, 0), RGB(0, 150, 0));
    add_swatch_to_image_list(&list, &images, 0, false, RGB(9, 9, 9), 32, 16, &first, &second);
    EXPECT_EQ(40, first.width());
    EXPECT_EQ(20, first.height());
    // A point in the blue half, which the swatch leaves out: the cropping and scaling must work on
    // a copy.
    auto p = first.pixel_color(30, 10, false);
    EXPECT_EQ(200, p.blue) << "the caller's pixels are untouched";
    swatch_reader s(images, 0);
    // The inside of the left frame, whose lines stand at x 0 and 14.
    for (int i = 1; i < 14; ++i) EXPECT_EQ(RGB(200, 0, 0), s.at(i, 7)) << "only the left 20 x 20 square: " << i;
    // Column 24 is the middle of the right half, where the second picture goes.
    EXPECT_EQ(RGB(0, 150, 0), s.at(16 + 1 + 7, 7));
    EXPECT_EQ(RGB(0, 0, 0), s.at(17, 7)) << "the right frame at half + 1";
    EXPECT_EQ(RGB(0, 0, 0), s.at(31, 7));
    // Replacing puts the new swatch at the index.
    add_swatch_to_image_list(&list, &images, 0, true, RGB(10, 120, 30), 32, 16, nullptr, nullptr);
    // The count stays at 1, so the swatch was exchanged in place and not appended.
    EXPECT_EQ(1, images.GetImageCount());
    swatch_reader replaced(images, 0);
    EXPECT_EQ(RGB(10, 120, 30), replaced.at(5, 5));
}

// The long form draws the left part as a material swatch: each flag shows its mark where a plain swatch
// shows the colour, and the frame stays on top. Points are counted from the top.
TEST_F(MyListTest, the_long_swatch_marks_reflective_transparent_and_glowing_materials) {
    make_parent(plain);
    make_list(plain, LVS_REPORT);
    list.SetBkColor(RGB(0, 0, 0));
    // For each channel, light has a third of the colour's distance to white, in whole numbers: 255
    // - 215 / 3 = 184, 255 - 175 / 3 = 197 and 255 - 95 / 3 = 224.
    const COLORREF colour = RGB(40, 80, 160), light = RGB(184, 197, 224);
    struct mark_case {
        const char* name;
        double transparency, highlight, glow;
        POINT at;
        COLORREF expected;
    };
    // Each mark is read at a point where a plain row shows the bare colour, which proves that the
    // flag made the difference. In the last row all three flags are on, and x 14 is the frame's
    // right line, half - 2.
    const mark_case cases[] = {
        {"plain", 0, 0, 0, {5, 4}, colour},
        // White, the window colour: the list's background shows through.
        {"reflective dot", 0, 0.5, 0, {5, 4}, swatch_reader::marker},
        {"plain corner", 0, 0, 0, {13, 13}, colour},
        {"transparent corner", 0.5, 0, 0, {13, 13}, light},
        {"plain bulb foot", 0, 0, 0, {5, 10}, colour},
        {"glowing bulb foot", 0, 0, 1, {5, 10}, RGB(0, 0, 0)},
        {"frame over the marks", 0.5, 0.5, 1, {14, 14}, RGB(0, 0, 0)},
    };
    CImageList images;
    ASSERT_TRUE(images.Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    for (const mark_case& c : cases) {
        add_swatch_to_image_list(nullptr, &list, &images, -1, false, colour, c.transparency, c.highlight, 32, 16, c.glow,
                                 false, false, true, false, nullptr, nullptr);
        // Each round appends, so its swatch is the last image.
        swatch_reader s(images, images.GetImageCount() - 1);
        // Read from the device context directly, because at() counts y from the bottom.
        EXPECT_EQ(c.expected, s.dc.GetPixel(c.at.x, c.at.y)) << c.name;
    }
    EXPECT_EQ(static_cast<int>(std::size(cases)), images.GetImageCount()) << "-1 appends";

    // A left picture keeps its pixels under the marks; replace puts the swatch at its index.
    cl_ximage left = two_colour_picture(20, 20, RGB(0, 150, 0), RGB(0, 150, 0));
    cl_ximage right = two_colour_picture(20, 20, RGB(200, 0, 0), RGB(200, 0, 0));
    // Image 2 exists, so it is exchanged and the count stays at seven. The highlight of 0.5 asks
    // for the reflective dot over the left picture.
    add_swatch_to_image_list(nullptr, &list, &images, 2, true, colour, 0, 0.5, 32, 16, 0, false, false, true, false, &left, &right);
    EXPECT_EQ(static_cast<int>(std::size(cases)), images.GetImageCount());
    swatch_reader s(images, 2);
    EXPECT_EQ(swatch_reader::marker, s.dc.GetPixel(5, 4)) << "the reflective dot over the picture";
    // Away from the dot the picture shows unchanged, and not the colour argument, which a left
    // picture replaces.
    EXPECT_EQ(RGB(0, 150, 0), s.dc.GetPixel(10, 10));
    EXPECT_EQ(RGB(200, 0, 0), s.dc.GetPixel(24, 8)) << "the right picture";
    // An index past the end appends even with replace.
    add_swatch_to_image_list(nullptr, &list, &images, 99, true, colour, 0, 0, 32, 16, 0, false, false, true, false, nullptr, nullptr);
    // Index 99 has nothing to replace, so the seven images become eight.
    EXPECT_EQ(static_cast<int>(std::size(cases)) + 1, images.GetImageCount());
}

}  // namespace
}  // namespace zln
