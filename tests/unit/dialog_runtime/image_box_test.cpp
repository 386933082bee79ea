// Image boxes: where a name leads, where the picture goes in the box, and how boxes and buttons look in
// their states (reviewed pictures).
#include <gtest/gtest.h>

#include <filesystem>

// Before the Ruby headers, which redefine snprintf.
#include "image/image_test_support.h"

#include "dialog_fixture.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/folders.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// A small icon: light grey ground (the colour the display colours replace) with a dark blue square
// and a red corner, so that mirroring and colour swaps show.
cl_ximage icon_picture(int width, int height) {
    cl_ximage picture(width, height, 24);
    picture.fill_rect_colorref(0, 0, width, height, RGB(192, 192, 192));
    // The square spans the middle half in both directions: 6 to 18 for a 24 pixel icon, 2 to 6 for
    // an 8 pixel one. The red corner is a quarter of each side, and since it sits in one corner
    // alone, a flipped picture looks different.
    picture.fill_rect_colorref(width / 4, height / 4, width * 3 / 4, height * 3 / 4, RGB(20, 40, 140));
    picture.fill_rect_colorref(0, height - height / 4, width / 4, height, RGB(210, 30, 30));
    return picture;
}

// A picture whose alpha fades from opaque on the left to clear on the right.
cl_ximage faded_picture(int width, int height) {
    cl_ximage picture(width, height, 24);
    picture.fill_rect_colorref(0, 0, width, height, RGB(30, 120, 60));
    // The alpha channel has to exist before alpha_set can write to it.
    picture.alpha_create();
    // Dividing by width - 1 makes the last column exactly clear: for a width of 40, column 0 gets
    // 255, column 20 gets 125 and column 39 gets 0. The width must be at least 2, or this divides
    // by zero.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) picture.alpha_set(x, y, static_cast<std::uint8_t>(255 - 255 * x / (width - 1)));
    return picture;
}

// The picture as a PNG file at the path, whatever the path's extension says.
std::string saved(const cl_ximage& picture, const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The picture is written under a .png name in the target's own folder and then renamed, so a
    // name such as "sky.HDR" ends up on a file with PNG contents. The saving works on a copy
    // because the picture passed in is const.
    fs::path png = path.parent_path() / "written.png";
    cl_ximage copy(picture);
    EXPECT_TRUE(copy.save_file(png.string(), 0)) << path;
    fs::rename(png, path);
    return path.string();
}

// Adds a temporary tree of image folders and a fixed edition name to the dialog fixture. The
// edition's folder name is shared by the whole process, so it is saved in SetUp and put back in
// TearDown; otherwise later tests would look for images under "Tarnplan".
class ImageBoxTest : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        // System colours end up in the drawn pictures, so they are put back to their defaults in
        // case an earlier test changed them.
        gfx::reset_system_values();
        images = std::make_unique<image_test::image_environment>();
        saved_edition_folder = current_application().folder_name;
        current_application().folder_name = "Tarnplan";
    }
    void TearDown() override {
        current_application().folder_name = saved_edition_folder;
        images.reset();
        dialog_test::TearDown();
    }
    // An image box of the type in an open dialog of the application "tplan".
    cl_image_box* open_box(int type, const std::string& caption = "", RECT rect = {5, 5, 60, 30}) {
        // The box is added before the dialog opens, so it is created along with the dialog's other
        // controls. Ownership of the dialog passes to open; the fixture and the caller keep plain
        // pointers that are good while the dialog exists.
        auto d = make_dialog("images");
        auto* box = add<cl_image_box>(*d, type, "box", rect, caption);
        dialog = open(std::move(d));
        return box;
    }
    std::string edition_images() const {
        // The path is built from the current folder name on each call, which gives
        // "appl/Tarnplan/images" under the temporary root while this fixture is set up.
        return (images->root / "appl" / current_application().folder_name / "images").string();
    }
    std::unique_ptr<image_test::image_environment> images;
    std::string saved_edition_folder;
    cl_dynamic_dialog* dialog = nullptr;
};

TEST_F(ImageBoxTest, abbreviated_names_lead_to_their_files) {
    cl_ximage picture = icon_picture(8, 8);
    // Trailing slashes are stripped here so that adding "/a.png" gives one slash; the resulting
    // names are compared as exact strings.
    std::string documents = get_my_documents_product_folder();
    while (!documents.empty() && documents.back() == '/') documents.pop_back();
    std::string outside = saved(picture, images->root / "elsewhere" / "abs.png");
    struct name_case {
        std::string name;
        std::string place;  // where the picture is put first, "" for nowhere
        bool result;
        bool loaded;
        std::string file_name;  // what load_image was given, "" when the application's images were used
        std::string traced;     // a trace line part, "" for none of the two texts
    };
    // "comm:" leads to the common images, "shots::" to a folder of that name under the documents,
    // and a bare "::" to the documents folder itself. Other names are found in the application's
    // images, in the edition's images or as a full path. The backslash row finds its file under
    // C:/pics yet keeps the backslashes in file_name. The last row separates the two results: the
    // name leads to a file, so the call returns true, but no picture loads.
    const name_case cases[] = {
        {"comm:arrow.png", (images->root / "appl/comm/images/arrow.png").string(), true, true, "", ""},
        {"shots::a.png", documents + "/shots/a.png", true, true, documents + "/shots/a.png", ""},
        {"::a.png", documents + "/a.png", true, true, documents + "/a.png", ""},
        {"C:\\pics\\a.png", edition_images() + "/C:/pics/a.png", true, true, edition_images() + "/C:\\pics\\a.png", ""},
        {"C:\\pics\\b.png", "", false, false, "", "4:Image not found: C:\\pics\\b.png"},
        {outside, "", true, true, "", ""},
        {"plain.png", (images->root / "appl/tplan/images/plain.png").string(), true, true, "", ""},
        {"edition.png", edition_images() + "/edition.png", true, true, edition_images() + "/edition.png", ""},
        {"Foreground_edges.png", "", false, false, "", ""},
        {"::sky.HDR", documents + "/sky.HDR", true, false, documents + "/sky.HDR", "Could not load image: " + documents + "/sky.HDR"},
    };
    cl_image_box* box = open_box(9);
    // The box's own reports: trace lines, and errors for the kind that reports one.
    auto heard = [&](const std::string& part) {
        for (const auto& e : images->errors)
            if (e.find(part) != std::string::npos) return true;
        return images->traced(part);
    };
    for (const name_case& c : cases) {
        if (!c.place.empty()) saved(picture, c.place);
        images->lines.clear();
        images->errors.clear();
        // Rows whose picture does not come through load_image expect an empty file_name, so the
        // name left by the row before has to be cleared.
        box->file_name.clear();
        EXPECT_EQ(c.result, box->load_from_abbreviated_name(c.name)) << c.name;
        // The saved pictures are 8 pixels wide, so the width tells whether one was loaded. The
        // image is not cleared between rows, which means that a failing row must also get rid of
        // the picture of the row before it.
        EXPECT_EQ(c.loaded, box->image.width() == 8) << c.name;
        EXPECT_EQ(c.file_name, box->file_name) << c.name;
        // Rows with no expected text must produce neither of the two reports. This covers
        // "Foreground_edges.png", which fails without a word although its file is nowhere.
        if (!c.traced.empty()) EXPECT_TRUE(heard(c.traced)) << c.name;
        else EXPECT_FALSE(heard("Image not found: " + c.name) || heard("Could not load image")) << c.name;
    }
}

TEST_F(ImageBoxTest, creation_takes_the_arrow_the_bound_global_or_the_image_name) {
    // The three files differ in width, 8, 6 and 4, so the width of a box's image tells which file
    // it took.
    saved(icon_picture(8, 8), images->root / "appl/comm/images/dropdown.png");
    saved(icon_picture(6, 6), images->root / "appl/tplan/images/from_global.png");
    saved(icon_picture(4, 4), images->root / "appl/tplan/images/named.png");
    // The global is set before the dialog opens because the boxes choose their pictures while they
    // are being created.
    set_global_String_value("simage_choice", "from_global.png", 0);
    auto d = make_dialog("creation");
    auto* cmenu = add<cl_image_box>(*d, 38, "menu", {5, 5, 20, 20});
    // This name is a decoy: a box of type 38 takes the common dropdown.png, as its width of 8
    // shows. The "bound" box below has the same second choice, and there the global wins with a
    // width of 6.
    cmenu->attributes.image_name = "named.png";
    auto* bound = add<cl_image_box>(*d, 9, "bound", {25, 5, 60, 30});
    bound->attributes.global = "simage_choice";
    bound->attributes.image_name = "named.png";
    auto* named = add<cl_image_box>(*d, 9, "named", {65, 5, 100, 30});
    named->attributes.image_name = "named.png";
    auto* nameless = add<cl_image_box>(*d, 9, "nameless", {105, 5, 140, 30});
    dialog = open(std::move(d));
    EXPECT_NE(nullptr, cmenu->m_hWnd);
    EXPECT_EQ(8, cmenu->image.width());
    EXPECT_EQ(6, bound->image.width());
    EXPECT_EQ(4, named->image.width());
    EXPECT_EQ(0, nameless->image.width());
    EXPECT_TRUE(images->traced("No image name: nameless nameless"));
    // The dialog's owner drawing reaches the box: its picture's dark middle shows in the window.
    HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
    RECT r;
    bound->GetWindowRect(&r);
    // The centre is in screen coordinates while the bitmap starts at the window's top left corner,
    // so the window's position is subtracted before the pixel is read. The centre falls in the
    // dark square, which covers 1 to 4 of the picture's 6 pixels.
    POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    RECT window;
    dialog->GetWindowRect(&window);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, picture);
    EXPECT_EQ(RGB(20, 40, 140), GetPixel(probe, middle.x - window.left, middle.y - window.top));
    // The bitmap must be out of the device context before it is deleted, since GDI does not delete
    // a bitmap that is still selected.
    SelectObject(probe, old);
    DeleteDC(probe);
    DeleteObject(picture);
}

TEST_F(ImageBoxTest, a_fast_image_is_copied_the_same_way_up_without_display_colours) {
    cl_fast_image fast(3, 2, 32);
    // This is the grey that the display colours would replace on an ordinary load; finding 192
    // again later shows that this path leaves the colours alone.
    fast.set_pixel(0, 0, RGB(192, 192, 192));
    fast.set_pixel(2, 1, RGB(10, 20, 30));
    cl_image_box* box = open_box(10);
    EXPECT_TRUE(box->set_image_from_fast_image(fast));
    ASSERT_EQ(3, box->image.width());
    // The fast image counts its rows from the top and the copy from the bottom, so row y becomes 1
    // - y in this two-row picture: the pixel at 0,0 is read at 0,1 and the one at 2,1 is read at
    // 2,0.
    auto top_left = box->image.pixel_color(0, 1, false);  // kit rows count from the bottom
    auto bottom_right = box->image.pixel_color(2, 0, false);
    EXPECT_EQ(192, top_left.red) << "light grey is not swapped";
    EXPECT_EQ(10, bottom_right.red);
    EXPECT_EQ(30, bottom_right.blue);
    // The copy is kept as the source image too, not just as the one on display.
    EXPECT_EQ(3, box->source_image.width());
}

TEST(image_box_placement, image_rectangle_by_type_and_attributes) {
    // The rectangle is worked out from the type, the image size and the attributes, so the boxes
    // here need neither a dialog nor a window.
    struct placement_case {
        const char* what;
        int type;
        int image_w, image_h;
        RECT inner;
        std::function<void(cl_image_box&)> set;
        RECT expected;
    };
    // A 24 pixel icon in 60 by 40 starts at (60 - 24) / 2 = 18 and (40 - 24) / 2 = 8. Stretch 2
    // doubles 50 by 40 to 100 by 80 from the corner. The aspect fit takes the smaller scale: 50 by
    // 25 in a 100 square grows by 2 to 100 by 50 and is centred at top 25. With a label on the
    // right the picture is a square of the height, so it starts at 120 - 40 = 80. Button pixels
    // keep 3 from the side, so on the right they start at 100 - 3 - 16 = 81.
    const placement_case cases[] = {
        {"icon, image_pixels_x 0: centred 24 square", 28, 48, 48, {0, 0, 60, 40}, [](cl_image_box&) {}, {18, 8, 42, 32}},
        {"stretch 2", 9, 50, 40, {0, 0, 200, 150}, [](cl_image_box& b) { b.attributes.stretch = 2; }, {0, 0, 100, 80}},
        {"distort fills", 9, 50, 40, {2, 3, 200, 150}, [](cl_image_box& b) { b.attributes.distort = 1; }, {2, 3, 200, 150}},
        {"aspect fit centred", 9, 50, 25, {0, 0, 100, 100}, [](cl_image_box&) {}, {0, 25, 100, 75}},
        {"aspect fit centred sideways", 9, 25, 50, {0, 0, 100, 100}, [](cl_image_box&) {}, {25, 0, 75, 100}},
        {"aspect fit left", 9, 25, 50, {0, 0, 100, 100}, [](cl_image_box& b) { b.attributes.align = "left"; }, {0, 0, 50, 100}},
        {"label right: square of the height", 10, 16, 16, {0, 0, 120, 40},
         [](cl_image_box& b) { b.attributes.label = "Walls", b.attributes.align = "right"; }, {80, 4, 120, 44}},
        {"label bottom: square of the width", 10, 16, 16, {0, 0, 40, 70},
         [](cl_image_box& b) { b.attributes.label = "Walls", b.attributes.align = "bottom"; }, {0, 1, 40, 41}},
        {"button pixels left", 10, 16, 16, {0, 0, 100, 30},
         [](cl_image_box& b) { b.attributes.image_pixels_x = 16, b.attributes.align = "left"; }, {3, 4, 19, 20}},
        {"button pixels, text right", 10, 16, 16, {0, 0, 100, 30},
         [](cl_image_box& b) { b.attributes.image_pixels_x = 16, b.attributes.align = "right", b.caption = "Go"; }, {81, 4, 97, 20}},
    };
    for (const placement_case& c : cases) {
        // A new box for each case keeps one case's attributes from leaking into the next.
        cl_image_box box("box", c.type, nullptr);
        box.image = icon_picture(c.image_w, c.image_h);
        c.set(box);
        RECT t = box.image_rect(c.inner);
        EXPECT_EQ(c.expected.left, t.left) << c.what;
        EXPECT_EQ(c.expected.top, t.top) << c.what;
        EXPECT_EQ(c.expected.right, t.right) << c.what;
        EXPECT_EQ(c.expected.bottom, t.bottom) << c.what;
    }
}

// A sheet of owner drawings, each in its own cell, for a reviewed picture.
class sheet {
public:
    sheet(int columns, int rows, int cell_w, int cell_h) : columns_(columns), cell_w_(cell_w), cell_h_(cell_h) {
        dc_.CreateCompatibleDC(nullptr);
        bitmap_.Attach(CreateBitmap(columns * cell_w, rows * cell_h, 1, 32, nullptr));
        // The bitmap stays selected while cells are being added, and the one it displaced is
        // remembered so that it can be put back.
        old_ = dc_.SelectObject(&bitmap_);
        dc_.FillSolidRect(0, 0, columns * cell_w, rows * cell_h, RGB(255, 255, 255));
    }
    ~sheet() {
        // Needed when finish was not called. Members are destroyed in reverse order, so the bitmap
        // goes before the device context and must not be selected in it by then.
        if (old_) dc_.SelectObject(old_);
    }
    // Paints the box in the next cell with the draw-item state, on a cell of the dialog colour.
    void draw(cl_image_box& box, UINT state, int width, int height) {
        // Each box paints on a small surface of its own, starting at 0,0, so drawing beyond its
        // size cannot spill into a neighbouring cell.
        CDC cell;
        cell.CreateCompatibleDC(nullptr);
        CBitmap picture;
        picture.Attach(CreateBitmap(width, height, 1, 32, nullptr));
        CBitmap* old = cell.SelectObject(&picture);
        cell.FillSolidRect(0, 0, width, height, GetSysColor(COLOR_BTNFACE));
        // The structure starts zeroed, and the device context, the rectangle and the state are the
        // three fields filled in for draw_item.
        DRAWITEMSTRUCT draw{};
        draw.hDC = cell.m_hDC;
        draw.rcItem = {0, 0, width, height};
        draw.itemState = state;
        box.draw_item(nullptr, &draw, 0);
        // Cells fill row by row with a margin of 4 pixels. On a sheet of four columns with cells
        // of 110 by 70, the sixth drawing has next_ at 5 and lands at x = 110 + 4 = 114 and y = 70
        // + 4 = 74.
        int x = (next_ % columns_) * cell_w_ + 4, y = (next_ / columns_) * cell_h_ + 4;
        dc_.BitBlt(x, y, width, height, &cell, 0, 0, SRCCOPY);
        // The local bitmap is destroyed before the device context, so it has to be deselected
        // first.
        cell.SelectObject(old);
        ++next_;
    }
    HBITMAP finish() {
        // A bitmap can be selected into one device context at a time, so it is released here for
        // the comparison to use. Clearing old_ tells the destructor that this is done. The sheet
        // still owns the returned handle: it is good while the sheet lives, and the caller must
        // not delete it.
        dc_.SelectObject(old_);
        old_ = nullptr;
        return bitmap_;
    }

private:
    int columns_, cell_w_, cell_h_;
    int next_ = 0;
    CDC dc_;
    CBitmap bitmap_;
    CBitmap* old_ = nullptr;
};

TEST_F(ImageBoxTest, buttons_and_boxes_look_as_reviewed_in_their_states) {
    std::string icon = saved(icon_picture(24, 24), images->root / "pictures/icon.png");
    std::string wide = saved(icon_picture(40, 20), images->root / "pictures/wide.png");
    std::string faded = saved(faded_picture(40, 20), images->root / "pictures/faded.png");
    // The order of the draw calls decides the cell of each drawing, so adding or moving one shifts
    // those after it in the reference picture. With the 4 pixel margin, the tallest drawing, 66
    // pixels, just fits the 70 pixel cell.
    sheet s(4, 4, 110, 70);

    cl_image_box button("button", 10, nullptr);
    button.caption = "Walls";
    button.attributes.image_pixels_x = 24;
    button.attributes.align = "left";
    button.load_image(icon);
    // One button goes through all four states in turn. The last 0 follows the disabled state to
    // show that the disabled look is undone and does not stay in the box's image.
    for (UINT state : {0u, unsigned(ODS_SELECTED), unsigned(ODS_DISABLED), 0u}) s.draw(button, state, 100, 32);
    // The pixel at 0,0 lies in the icon's light grey ground, which the display colours turn into
    // the button face colour.
    auto p = button.image.pixel_color(0, 0, false);
    EXPECT_EQ(RGB(p.red, p.green, p.blue), GetSysColor(COLOR_BTNFACE)) << "enabled again: the face colour is back";

    cl_image_box right("right", 10, nullptr);
    right.caption = "Roof";
    right.attributes.label = "Roof";
    right.attributes.align = "right";
    right.load_image(icon);
    s.draw(right, 0, 100, 40);
    cl_image_box bottom("bottom", 10, nullptr);
    // The caption holds a backslash and the letter n, not a line break character, and the box is
    // marked multi_line.
    bottom.caption = "Floor\\nslab";
    bottom.attributes.label = "Floor";
    bottom.attributes.align = "bottom";
    bottom.attributes.multi_line = 1;
    bottom.load_image(icon);
    s.draw(bottom, 0, 50, 66);

    cl_image_box focused("focused", 28, nullptr);
    focused.load_image(icon);
    // The command is what sets this icon apart from the next one: both are drawn with the focus
    // state at the same size, so the two cells show what a command changes.
    note(focused, dcl_list::command, "open");
    s.draw(focused, ODS_FOCUS, 32, 32);
    cl_image_box plain_icon("plain", 28, nullptr);
    plain_icon.load_image(icon);
    s.draw(plain_icon, ODS_FOCUS, 32, 32);

    cl_image_box menu("menu", 38, nullptr);
    menu.load_image(icon);
    note(menu, dcl_list::command, "menu");
    s.draw(menu, 0, 20, 20);

    cl_image_box stretched("stretched", 9, nullptr);
    // The 40 by 20 picture doubles to 80 by 40, which leaves part of the 100 by 60 area uncovered;
    // the fitted box after it scales the same picture to its own area.
    stretched.attributes.stretch = 2;
    stretched.load_image(wide);
    s.draw(stretched, 0, 100, 60);
    cl_image_box fitted("fitted", 9, nullptr);
    fitted.load_image(wide);
    s.draw(fitted, 0, 60, 60);
    cl_image_box alpha("alpha", 9, nullptr);
    // The faded picture goes from opaque to clear across its width, so the cell shows how a box
    // with show_alpha treats partly clear pixels.
    alpha.attributes.show_alpha = 1;
    alpha.load_image(faded);
    s.draw(alpha, 0, 80, 40);
    cl_image_box mirrored("mirrored", 9, nullptr);
    mirrored.attributes.reverse_image = 1;
    mirrored.load_image(wide);
    s.draw(mirrored, 0, 80, 40);

    EXPECT_TRUE(test::matches_reference(s.finish(), "tests/unit/dialog_runtime/references/image_boxes.png"));
}

// Swatches in a browser-style list in icon view.
class browser_window : public CWnd, public cl_icon_tool_tip_owner {
public:
    // The tip is never created as a window in this test. The override hands out the member's
    // address, which is good while the browser object lives.
    CToolTipCtrl tip;
    CToolTipCtrl* get_icon_tool_tip() override { return &tip; }
};

TEST_F(ImageBoxTest, a_browser_list_of_swatches_looks_as_reviewed) {
    browser_window browser;
    HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Materials", WS_POPUP | WS_VISIBLE, 40, 40, 260, 150,
                                 win::host_window(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(browser.Attach(hwnd));
    CMyListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, RECT{0, 0, 260, 150}, &browser, 100));
    CImageList swatches;
    // The 32 by 16 size matches the one given to each swatch below. The list starts empty and
    // grows by four images at a time.
    ASSERT_TRUE(swatches.Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    cl_ximage brick = icon_picture(40, 20), slab = icon_picture(16, 16);
    // The three swatches cover a plain colour, a colour with the second picture, and both pictures
    // together. They are added in order, so they take the image indexes 0 to 2.
    add_swatch_to_image_list(&list, &swatches, 0, false, RGB(255, 255, 255), 32, 16, nullptr, nullptr);
    add_swatch_to_image_list(&list, &swatches, 0, false, RGB(180, 60, 40), 32, 16, nullptr, &slab);
    add_swatch_to_image_list(&list, &swatches, 0, false, 0, 32, 16, &brick, &slab);
    list.SetImageList(&swatches, LVSIL_NORMAL);
    const char* names[] = {"White", "Clay", "Brick"};
    // The same number serves as the row and as the image index, which pairs "White" with the plain
    // swatch and "Brick" with the one made from both pictures.
    for (int i = 0; i < 3; ++i) list.InsertItem(i, names[i], i);
    HBITMAP picture = gfx::render_window_to_bitmap(browser.m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/swatch_list.png"));
    ::DeleteObject(picture);
    // The list window goes first, while its parent and the image list it draws from still exist;
    // the image list object is destroyed when the test returns.
    list.DestroyWindow();
    browser.DestroyWindow();
}

}  // namespace
}  // namespace zln
