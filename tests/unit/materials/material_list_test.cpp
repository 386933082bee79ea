// The browser's material list: refilling it (search, labels, item data, tool tips, reselection), the
// entries' images in both views, the information panel and the Ruby calls of each kind of entry, the
// model texture snapshot, the image packs, and the Replace list with its swatches.
#include <filesystem>
#include <fstream>

#include "extension/tarn_plan_app.h"
#include "material_browser_fixture.h"
#include "png_reference.h"
#include "platform/gfx/window_painting.h"
#include "ruby_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/materials/select_material_dlg.h"

namespace {

namespace fs = std::filesystem;
using zln::cl_material_libtree_material;
using zln::cl_select_material_dlg;

// Builds an entry whose name and display name agree. What file holds decides the kind of entry: a
// decimal colour, a picture path, a material file name joined with folder, or a word such as
// "generic:3".
cl_material_libtree_material entry(const std::string& display, const std::string& file, const std::string& folder = "") {
    cl_material_libtree_material e;
    e.name = e.display_name = display;
    e.file_name = file;
    e.folder = folder;
    return e;
}

// Reads one pixel of one image. An image list keeps its images together in a larger bitmap, so x
// and y are counted from the image's own rectangle.
COLORREF pixel_at(CImageList& images, int index, int x, int y) {
    IMAGEINFO info{};
    // An index without an image gives CLR_INVALID, which equals no colour the tests expect.
    if (!images.GetImageInfo(index, &info)) return CLR_INVALID;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmImage);
    COLORREF c = dc.GetPixel(info.rcImage.left + x, info.rcImage.top + y);
    // The bitmap belongs to the image list and can be selected into only one device context at a
    // time, so it has to be released before the list is used again.
    SelectObject(dc, old);
    return c;
}

// Tests the real browser dialog over the sample model "materials". show() puts entries into
// current_material_list and refills the list control with nothing selected. A test then calls
// on_material_selected with a row, or refills with a search text or a current name. Rows and
// entries are numbered apart, because the control sorts its labels and a search leaves entries
// out: item data leads from a row to its entry, and list_item leads back.
class material_list_test : public zln_test::material_model_fixture {
protected:
    void SetUp() override {
        material_model_fixture::SetUp();
        // Cleared before the dialog is created, so that it does not start with a material name
        // left over from an earlier test.
        zln::set_global_String_value("sff_material_display_name", "", 0);
        dlg = std::make_unique<cl_select_material_dlg>();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the
        // dialog and its controls without checking them.
        ASSERT_TRUE(dlg->Create(zln::select_material_template));
        zln_test::ruby("ExtensionScripts.clear; $zln_sketchup_support_folder = nil");
    }
    void TearDown() override {
        // The window is destroyed while its C++ object still exists, since messages sent during
        // destruction are handled by that object. The check on m_hWnd covers a Create that failed.
        if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
        dlg.reset();
        material_model_fixture::TearDown();
    }

    // The entries in the list view with nothing current; the Ruby calls so far are forgotten.
    void show(std::vector<cl_material_libtree_material> entries, int model_list = 0) {
        dlg->model_list_shown = model_list;
        dlg->thumbnail_view = 0;
        dlg->current_material_list = std::move(entries);
        dlg->current_display_name.clear();
        // The last shown name is cleared with the current one, so that the next selection counts
        // as a change even if it picks the same material as before.
        dlg->last_shown_display_name.clear();
        dlg->show_current_list_ctrl(-2);
        // The refill may itself call Ruby, so the record is emptied last.
        zln_test::ruby("ExtensionScripts.clear");
    }
    // Finds the row by way of its item data, since sorting and searching make the row differ from
    // the entry's index. A result of -1 means the entry has no row.
    int item_of(const std::string& display) {
        for (int i = 0; i < dlg->material_list.GetItemCount(); ++i)
            if (dlg->current_material_list[dlg->material_list.GetItemData(i)].display_name == display) return i;
        return -1;
    }
    int selected_item() { return dlg->material_list.GetNextItem(-1, LVNI_SELECTED); }
    static std::string ruby_calls() {
        return zln_test::ruby_text("ExtensionScripts.calls.map(&:first).reject { |n| n == :rb_eval }.join(' ')");
    }
    static int ruby_int(const std::string& code) { return NUM2INT(zln_test::ruby(code)); }
    static std::string text(const char* name) { return zln::get_global_String_value(name, 0, 0); }
    std::string control(int id) {
        char buffer[512] = "";
        ::GetDlgItemText(dlg->m_hWnd, id, buffer, sizeof buffer);
        return buffer;
    }
    bool enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, id)); }
    static std::string fixture(const std::string& name) {
        return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/materials/" + name;
    }
    // A 300 x 200 picture, left half red, right half blue, written where the test says.
    std::string picture(const std::string& relative, int width = 300, int height = 200) {
        zln::cl_ximage image(width, height, 24);
        image.fill_rect_colorref(0, 0, width / 2, height, RGB(220, 0, 0));
        image.fill_rect_colorref(width / 2, 0, width, height, RGB(0, 0, 220));
        std::string path = tree.path(relative);
        // tree.path only names the place, so the folders above the file are made here.
        fs::create_directories(fs::path(path).parent_path());
        image.save_file(path, 4);
        return path;
    }

    std::unique_ptr<cl_select_material_dlg> dlg;
};

TEST_F(material_list_test, a_refill_filters_labels_and_keeps_entry_indexes_as_item_data_and_tips) {
    show({entry("Oak Floor", "oak_floor.skm", "/lib/Wood"), entry("Maple", "maple.skm", "/lib/Wood"),
          entry("Dark Oak", "Dark_Oak_2.skm", "/lib/Wood"), entry("Dark Oak Plain", "4210752")});
    // The search ignores case: "oak" finds "Dark Oak Plain", whose name holds only "Oak" and whose
    // file is a number.
    dlg->search_text = "oak";
    dlg->show_current_list_ctrl(-1);
    auto& list = dlg->material_list;
    ASSERT_EQ(3, list.GetItemCount()) << "Maple holds no oak";
    const std::pair<const char*, int> expected[] = {{"oak_floor", 0}, {"Dark_Oak_2", 2}, {"Dark Oak Plain", 3}};
    for (const auto& [label, index] : expected) {
        // Goes from the entry to its row through list_item; the item data check below goes the
        // other way. Both links must agree after each refill.
        int item = dlg->current_material_list[static_cast<size_t>(index)].list_item;
        ASSERT_GE(item, 0) << label;
        EXPECT_EQ(label, list.GetItemText(item, 0)) << ".skm entries show their file name";
        EXPECT_EQ(index, static_cast<int>(list.GetItemData(item)));
        // The list's tips are looked up by item data: each item finds its own label.
        EXPECT_EQ(label, list.tool_tip_texts[list.GetItemData(item)]);
    }
    // An entry the search left out must lose its row number, or later code would reach another
    // entry's row through it.
    EXPECT_EQ(-1, dlg->current_material_list[1].list_item);

    // Thumbnail view carries the same names below the pictures, in the same order; the tips name them too.
    dlg->thumbnail_view = 1;
    // Both views are filled by the same call, so switching the view needs a refill, and the row
    // numbers are read anew from the entries.
    dlg->show_current_list_ctrl(-1);
    for (const auto& [label, index] : expected) {
        int item = dlg->current_material_list[static_cast<size_t>(index)].list_item;
        ASSERT_GE(item, 0) << label;
        EXPECT_EQ(label, list.GetItemText(item, 0));
        EXPECT_EQ(index, static_cast<int>(list.GetItemData(item)));
        EXPECT_EQ(label, list.tool_tip_texts[list.GetItemData(item)]);
    }
}

TEST_F(material_list_test, a_refill_reselects_the_current_material_or_row_zero_and_minus_two_leaves_none) {
    // The colours are decimal COLORREF values: 255 is red, 65280 (0xFF00) is green and 16711680
    // (0xFF0000) is blue.
    show({entry("Red", "255"), entry("Green", "65280"), entry("Blue", "16711680")});
    dlg->current_display_name = "Green";
    // With -1 the refill looks for current_display_name among the new rows; with -2, used further
    // down, it selects nothing and clears the panel.
    dlg->show_current_list_ctrl(-1);
    EXPECT_EQ(item_of("Green"), selected_item());
    EXPECT_EQ("Green", control(31018)) << "the reselected material is shown, though its item sent no change";

    // No entry of that name: row 0 (the list sorts its labels: Blue) is selected and shown from scratch.
    dlg->current_display_name = "Missing";
    dlg->part_number_text = "Missing";
    dlg->show_current_list_ctrl(-1);
    EXPECT_EQ(0, selected_item());
    // This index counts rows, not entries: Blue is row 0 after sorting but entry 2 in
    // current_material_list.
    EXPECT_EQ(0, dlg->current_list_index);
    EXPECT_EQ("Blue", dlg->current_display_name) << "row 0 became the material shown";
    EXPECT_EQ("Blue", control(31018));

    dlg->show_current_list_ctrl(-2);
    EXPECT_EQ("", dlg->current_display_name);
    EXPECT_EQ("", control(31018));
    EXPECT_FALSE(enabled(31020)) << "Place";
    EXPECT_FALSE(enabled(31063)) << "Edit";
}

TEST_F(material_list_test, list_images_show_the_colour_inside_a_grey_line_and_pictures_stretched) {
    // The picture is 32 x 16 and the list image 16 x 16, so the width is squeezed to half and the
    // red and blue halves meet at column 8. Columns 2 and 13 stay clear of the blended edge.
    std::string image = picture("images/plank.png", 32, 16);
    auto transparent = entry("Missing picture", tree.path("images/none.png"));
    transparent.alpha = 0.5;
    show({entry("Red", "255"), entry("Plank", image), transparent});
    auto& images = dlg->small_image_list;
    // The images follow the order of the entries, not of the sorted rows: 0 is Red, 1 is Plank and
    // 2 is the missing picture.
    ASSERT_EQ(3, images.GetImageCount());
    EXPECT_EQ(RGB(128, 128, 128), pixel_at(images, 0, 0, 8)) << "grey line on the left";
    EXPECT_EQ(RGB(128, 128, 128), pixel_at(images, 0, 8, 0)) << "grey line at the top";
    EXPECT_EQ(RGB(255, 0, 0), pixel_at(images, 0, 1, 1));
    // The colour reaches the last column and row, so the grey line is drawn only on the left and
    // at the top.
    EXPECT_EQ(RGB(255, 0, 0), pixel_at(images, 0, 15, 15));
    EXPECT_EQ(RGB(220, 0, 0), pixel_at(images, 1, 2, 8));
    EXPECT_EQ(RGB(0, 0, 220), pixel_at(images, 1, 13, 8));
    EXPECT_EQ(RGB(255, 255, 255), pixel_at(images, 2, 2, 2)) << "a missing picture leaves white";
    EXPECT_EQ(RGB(128, 128, 128), pixel_at(images, 2, 14, 14)) << "with the transparency mark's outline";
}

// The name file writes folders below SketchUp's materials folder relative to it: they are read there.
TEST_F(material_list_test, a_relative_library_folder_is_read_below_sketchups_materials_folder) {
    std::string base = tree.folder("skp/Materials");
    tree.folder("skp/Materials/Wood");
    fs::copy_file(fixture("oak.skm"), base + "/Wood/oak.skm");
    zln::set_global_String_value("sff_skp_materials_folder", base, 0);
    // Both entries name the same file, and only the folder "Wood" holds it. The second one shows
    // that the file is looked for in the entry's own folder and nowhere else.
    show({entry("Oak", "oak.skm", "Wood"), entry("Elsewhere", "oak.skm", "Stone")});
    EXPECT_EQ(RGB(0, 0, 255), pixel_at(dlg->small_image_list, 0, 8, 8)) << "the file's blue thumbnail";
    EXPECT_EQ(RGB(255, 255, 255), pixel_at(dlg->small_image_list, 1, 8, 8));
    // Globals outlive the test, so the folder is emptied again; otherwise later relative folders
    // would be looked for in a temporary tree that is gone.
    zln::set_global_String_value("sff_skp_materials_folder", "", 0);
}

TEST_F(material_list_test, a_thumbnail_lands_in_the_square_of_the_shorter_side_centred) {
    // A 96 x 64 cell: the 200 x 100 picture is stretched into the 64 x 64 square at x = 16.
    dlg->material_list.icon_cell_width = 96;
    // The control's cell size and the size of the image list have to agree, so the list is made
    // anew for 96 x 64. With 24 bits a pixel the colours come back exactly.
    dlg->material_list.icon_cell_height = 64;
    dlg->thumbnail_image_list.DeleteImageList();
    dlg->thumbnail_image_list.Create(96, 64, ILC_COLOR24, 0, 1);
    auto tinted = entry("Tinted", "8421631");
    tinted.alpha = 0.5;
    std::vector entries{entry("Wide", picture("images/wide.png", 200, 100)), tinted};
    // The steps of show() are written out here because show() always switches to the list view.
    dlg->model_list_shown = 0;
    dlg->current_material_list = entries;
    dlg->thumbnail_view = 1;
    dlg->show_current_list_ctrl(-2);
    auto& images = dlg->thumbnail_image_list;
    ASSERT_EQ(2, images.GetImageCount());
    // The square begins at (96 - 64) / 2 = 16 and ends before 16 + 64 = 80. Its middle is 16 + 32
    // = 48, so column 47 is the last red one and column 48 the first blue one.
    const std::pair<POINT, COLORREF> points[] = {
        {{15, 30}, RGB(255, 255, 255)}, {{16, 30}, RGB(220, 0, 0)}, {{47, 0}, RGB(220, 0, 0)},
        {{48, 63}, RGB(0, 0, 220)},     {{79, 30}, RGB(0, 0, 220)}, {{80, 30}, RGB(255, 255, 255)},
    };
    for (const auto& [p, colour] : points) EXPECT_EQ(colour, pixel_at(images, 0, p.x, p.y)) << p.x << "," << p.y;
    // A colour fills the inner rectangle inside grey, its transparency mark lighter in the corner.
    EXPECT_EQ(RGB(128, 128, 128), pixel_at(images, 1, 0, 0));
    // 8421631 is 0x8080FF, so red is 255 and the other two are 128. In the mark they become 255 -
    // (255 - 128) / 3 = 213 in whole numbers.
    EXPECT_EQ(RGB(255, 128, 128), pixel_at(images, 1, 1, 1));
    EXPECT_EQ(RGB(128, 128, 128), pixel_at(images, 1, 94, 62)) << "outside the inner rectangle";
    EXPECT_EQ(RGB(255, 213, 213), pixel_at(images, 1, 85, 55)) << "the lighter corner";
}

TEST_F(material_list_test, renderer_thumbnail_names_come_from_the_path_below_the_materials_folder) {
    // The folder below "materials" and the file name are joined by an underscore, in lower case,
    // with .jpg as the extension. Either slash and any case are accepted. Without a materials
    // folder in the path there is no name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Lib\\Vantorel Libraries\\Materials\\Wood\\Oak.ovmaterial", "wood_oak.jpg"},
        {"/lib/vantorel libraries/materials/Stone/Slate.OVMATERIAL", "stone_slate.jpg"},
        {"D:\\Mine\\Materials\\Glass\\Blue.ovmaterial", "glass_blue.jpg"},
        {"D:\\Mine\\Stuff\\Blue.ovmaterial", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(name, cl_select_material_dlg::renderer_thumbnail_name(path)) << path;
}

// Each kind of entry: what the panel shows, what reaches Ruby and in which globals.
TEST_F(material_list_test, each_kind_of_entry_shows_itself_and_reaches_ruby_as_its_kind_does) {
    std::string library = tree.folder("SketchUp/Materials/Wood");
    fs::copy_file(fixture("oak.skm"), library + "/oak.skm");
    std::string image = picture("images/plank.png");
    auto red = entry("Red.ovmaterial", "255");
    // Alpha 0.75 is shown as 25% transparency, and the intensity 0.333 set next as 33%
    // reflectivity.
    red.alpha = 0.75;
    red.highlight_intensity = 0.333;
    auto plank = entry("Plank", image);
    // The extension is put at the end of the text on purpose: the panel has to drop it, as the
    // check on control 31019 shows.
    plank.info_text = "Texture: 2  x  3.ovmaterial";
    plank.color = RGB(10, 20, 30);
    plank.x_scale = 2;
    show({red, plank, entry("Oak", "oak.skm", library), entry("Relative", "oak.skm", "Wood"),
          entry("GENERIC:3", "generic:3"), entry("Default", "*Default Material")});

    dlg->on_material_selected(item_of("Red.ovmaterial"));
    EXPECT_EQ("", ruby_calls()) << "a colour calls no Ruby";
    EXPECT_EQ("Red", control(31018));
    EXPECT_EQ("Color - RGB: 255, 0, 0", dlg->material_info_text);
    EXPECT_EQ("Reflectivity: 33%", dlg->reflectivity_text);
    EXPECT_EQ("Transparency:  25%", dlg->transparency_text);
    // A colour has no file, so its number stands in the full path global.
    EXPECT_EQ("255", text("sff_material_selected_fullpath"));
    EXPECT_TRUE(enabled(31020));
    EXPECT_TRUE(enabled(31022)) << "Pick, without a search text";

    dlg->on_material_selected(item_of("Red.ovmaterial"));
    dlg->on_material_selected(item_of("Plank"));
    // A picture makes six calls, against four for the relative and the generic entry further down.
    EXPECT_EQ("set_material_globals place_selected_material set_material_globals place_selected_material "
              "set_material_globals place_selected_material", ruby_calls());
    EXPECT_EQ(image, text("sff_material_path"));
    EXPECT_EQ("Texture: 2  x  3", control(31019));
    EXPECT_EQ(10, zln::get_global_int_value("iff_material_red", 0, 0));
    EXPECT_EQ(30, zln::get_global_int_value("iff_material_blu", 0, 0));
    EXPECT_EQ(2.0, zln::get_global_double_value("rff_material_xml_scale_x", 0, 0));
    // This is the entry's index and not its row: "Default" and "GENERIC:3" sort before "Plank", so
    // its row is a later one.
    EXPECT_EQ(1, zln::get_global_int_value("izl_cur_select_matl_index", 0, 0));
    // The preview is read in the left half of the picture, whose red is 220 and not the full 255
    // of a colour entry.
    EXPECT_EQ(220, dlg->preview_image.pixel_color(10, 10, false).red);

    zln_test::ruby("ExtensionScripts.clear");
    // The search text is set without a refill, so the rows stay as they are and only the state of
    // the Pick button changes.
    dlg->search_text = "o";
    dlg->on_material_selected(item_of("Oak"));
    EXPECT_FALSE(enabled(31022)) << "Pick, with a search text";
    EXPECT_EQ(library + "/oak.skm", text("sff_skm_fullpath"));
    EXPECT_EQ("oak", text("sff_skm_material"));
    EXPECT_EQ(library + "/oak.skm", text("sff_material_selected_fullpath"));
    // The global held 10 from "Plank", so 200 can only come from the material file.
    EXPECT_EQ(200, zln::get_global_int_value("iff_material_red", 0, 0)) << "the file's own colour: it was read";

    // A relative folder ends after the Ruby calls of every entry, without reading the file.
    zln_test::ruby("ExtensionScripts.clear");
    // Emptied first, since the entry before left its path here; only then does an empty value show
    // that no file was read.
    zln::set_global_String_value("sff_skm_fullpath", "", 0);
    dlg->on_material_selected(item_of("Relative"));
    EXPECT_EQ("", text("sff_skm_fullpath"));
    EXPECT_EQ(4, ruby_int("ExtensionScripts.calls.count { |c| c[0] != :rb_eval }"));

    zln_test::ruby("ExtensionScripts.clear");
    dlg->on_material_selected(item_of("GENERIC:3"));
    EXPECT_EQ("set_material_globals place_selected_material set_material_globals place_selected_material", ruby_calls());

    zln_test::ruby("ExtensionScripts.clear");
    dlg->on_material_selected(item_of("Default"));
    EXPECT_EQ("", ruby_calls()) << "the default material is shown, not placed";
    EXPECT_EQ("Color - RGB: 255, 255, 255", dlg->material_info_text) << "the model's face front colour";
}

// A renderer material hands Ruby its file and is no model material; its part number loses the
// extension in any case.
TEST_F(material_list_test, a_renderer_material_hands_its_file_to_ruby) {
    std::string folder = tree.folder("Renderer/Materials/Wood");
    std::string file = tree.file("Renderer/Materials/Wood/Oak.ovmaterial", "<material/>");
    // The display name and the file name differ in case, so the extension must be recognised in
    // both spellings.
    auto oak = entry("OAK.OVMATERIAL", "Oak.ovmaterial", folder);
    oak.base_material = "Wood";
    show({oak, entry("Gone.ovmaterial", "Gone.ovmaterial", folder)});
    // What Ruby's first "set_material_globals" saw.
    auto seen = [](const char* name) {
        return zln_test::ruby_text("ExtensionScripts.calls.find { |c| c[0] == :set_material_globals }[1]['" +
                                   std::string(name) + "'].to_s");
    };
    dlg->on_material_selected(item_of("OAK.OVMATERIAL"));
    EXPECT_EQ("OAK", control(31018));
    EXPECT_EQ(file, seen("sff_material_path"));
    EXPECT_EQ("false", seen("bff_is_model_material"));
    EXPECT_EQ("Wood", seen("sff_material_base_name"));
    EXPECT_EQ(file, text("sff_skm_fullpath")) << "then read as a library file";

    // Without this the search for the first call would find the one made for the entry before.
    zln_test::ruby("ExtensionScripts.clear");
    dlg->on_material_selected(item_of("Gone.ovmaterial"));
    EXPECT_EQ("", seen("sff_material_path")) << "a missing file leaves a model material";
    EXPECT_EQ("true", seen("bff_is_model_material"));
}

TEST_F(material_list_test, a_moved_sketchup_materials_folder_is_found_in_sketchups_own) {
    std::string support = tree.folder("support");
    tree.folder("support/Materials/Wood");
    fs::copy_file(fixture("oak.skm"), support + "/Materials/Wood/oak.skm");
    zln_test::ruby("$zln_sketchup_support_folder = '" + support + "'");
    // Neither folder exists. The first has "SketchUp/Materials" in its path, so the part after it,
    // "Wood", is looked for below the Materials folder of SketchUp's support folder. The second
    // has no such part and has to fail.
    show({entry("Gone", "oak.skm", tree.path("Old/SketchUp/Materials/Wood")),
          entry("Gone elsewhere", "oak.skm", tree.path("Old/Other/Wood"))});
    dlg->on_material_selected(item_of("Gone"));
    EXPECT_EQ(support + "/Materials/Wood/oak.skm", text("sff_skm_fullpath"));

    zln::set_global_String_value("sff_skm_fullpath", "", 0);
    capture.clear();
    dlg->on_material_selected(item_of("Gone elsewhere"));
    EXPECT_EQ("", text("sff_skm_fullpath")) << "only a SketchUp materials folder is looked for elsewhere";
    // Either form of the trace will do, a plain line or an error with a kind, as long as the
    // folder is reported.
    EXPECT_TRUE(capture.has_line("Material folder") || capture.error_kind("Material folder") >= 0);
}

TEST_F(material_list_test, a_model_texture_becomes_a_square_jpeg_snapshot_named_safely) {
    // The 1 marks the list as the model's own. Such entries have their texture fetched from the
    // model through Ruby, and the number given as file name is replaced by the snapshot's path.
    show({entry("Brick", "11186346"), entry("../Brick", "4210752")}, 1);
    dlg->current_material_list[1].name = "../Brick";
    // The second material borrows the texture of "Brick", because only a textured material gets a
    // snapshot file.
    zln_test::ruby("m = Sketchup.active_model.materials; m.add('../Brick').texture = m['Brick'].texture");
    dlg->on_material_selected(item_of("Brick"));
    const auto& brick = dlg->current_material_list[0];
    std::string folder = zln::get_temporary_directory() + "MODEL_MATERIAL_IMAGES";
    EXPECT_EQ(folder + "/Brick.png", brick.file_name);
    // The text keeps the texture's real size, 300 x 200, while the snapshot is a square of the
    // shorter side, 200.
    EXPECT_EQ("Texture: 300  x  200", brick.info_text);
    EXPECT_EQ("", brick.folder);
    zln::cl_ximage snapshot(brick.file_name);
    EXPECT_EQ(200, snapshot.width());
    EXPECT_EQ(200, snapshot.height());
    // JPEG data starts with the bytes FF D8. The file is opened in binary mode so that the bytes
    // arrive unchanged.
    std::ifstream file(brick.file_name, std::ios::binary);
    EXPECT_EQ(0xFF, file.get()) << "JPEG data under the .png name";
    EXPECT_EQ(0xD8, file.get());
    EXPECT_NE(std::string::npos, ruby_calls().find("rb_save_image_for_model_material"));

    // A name with separators stays one file inside the folder.
    dlg->on_material_selected(item_of("../Brick"));
    const auto& other = dlg->current_material_list[1];
    // If the name were used as it stands, "../Brick" would put the file one folder higher, and the
    // parent would differ.
    EXPECT_EQ(fs::path(folder), fs::path(other.file_name).parent_path());
    EXPECT_TRUE(fs::exists(other.file_name));
}

TEST_F(material_list_test, item_minus_one_is_traced_and_out_of_range_items_are_quietly_refused) {
    show({entry("Red", "255")});
    capture.clear();
    // Row -1 is what a list search returns for nothing found. It is refused like the others but
    // also leaves a trace line.
    EXPECT_EQ(0, dlg->OnMaterialListCheckbox(-1, 0));
    EXPECT_TRUE(capture.has_line("Index not set for materials data, Cannot select material."));
    EXPECT_EQ(0, dlg->OnMaterialListCheckbox(1, 0));
    // The row exists, but its item data points past the single entry. The index has to be checked
    // against the vector, not just against the number of rows.
    dlg->material_list.SetItemData(0, 7);
    EXPECT_EQ(0, dlg->OnMaterialListCheckbox(0, 0));
    dlg->on_material_selected(0);
    // The name is still empty from show(), so the refused selection changed nothing.
    EXPECT_EQ("", dlg->current_display_name);
}

TEST_F(material_list_test, clearing_the_panel_whitens_the_preview_and_disables_place_and_edit) {
    show({entry("Red", "255")});
    dlg->on_material_selected(0);
    ASSERT_TRUE(enabled(31020));
    ASSERT_EQ(255, dlg->preview_image.pixel_color(3, 3, false).red);
    // Blue is the telling channel: red is 255 both in the red swatch and in white, while blue goes
    // from 0 to 255 when the panel is cleared.
    ASSERT_EQ(0, dlg->preview_image.pixel_color(3, 3, false).blue);
    dlg->clear_material_info();
    EXPECT_EQ("", dlg->current_display_name);
    EXPECT_EQ("", dlg->part_number_text);
    EXPECT_EQ("", control(31018));
    EXPECT_FALSE(enabled(31020));
    EXPECT_FALSE(enabled(31063));
    EXPECT_EQ(255, dlg->preview_image.pixel_color(3, 3, false).blue);
}

TEST_F(material_list_test, file_ages_and_image_packs) {
    std::string old_file = tree.file("old.txt"), new_file = tree.file("new.txt");
    // A whole hour lies between the two files, so the result does not depend on how finely the
    // file system stores times.
    fs::last_write_time(old_file, fs::last_write_time(new_file) - std::chrono::hours(1));
    EXPECT_TRUE(cl_select_material_dlg::is_file_newer(new_file, old_file));
    EXPECT_FALSE(cl_select_material_dlg::is_file_newer(old_file, new_file));
    // A missing file counts as older than one that exists, so a picture not made yet counts as out
    // of date. The other way round, a missing file is not newer.
    EXPECT_TRUE(cl_select_material_dlg::is_file_newer(new_file, tree.path("missing.txt")));
    EXPECT_FALSE(cl_select_material_dlg::is_file_newer(tree.path("missing.txt"), new_file));

    const std::string pack = fixture("thumbnail_pack.zip");
    const std::string other = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/image_packs/comm_images.zpl";
    struct pack_case {
        std::string pack, member;
        bool loaded;
    };
    // The first pack comes back after the second, so a pack kept open from the call before must be
    // changed when the path changes. An empty member name, a member without a usable picture, an
    // unknown member and a missing pack all give false.
    const pack_case cases[] = {
        {pack, "wood_oak.png", true}, {other, "common.png", true}, {pack, "wood_oak.png", true},
        {pack, "", false}, {pack, "empty.png", false}, {pack, "missing.png", false},
        {tree.path("missing.zip"), "wood_oak.png", false},
    };
    for (const auto& c : cases) {
        // Each case starts with a fresh image, so a picture from the case before cannot pass for a
        // successful load.
        zln::cl_ximage image;
        EXPECT_EQ(c.loaded, cl_select_material_dlg::load_image_from_pack(c.pack, c.member, image, "")) << c.member;
        EXPECT_EQ(c.loaded, image.is_valid()) << c.member;
    }
}

// The Replace list: made when its page is first shown, with the model's materials but the default one,
// each with its 32 x 16 swatch; a textured material's swatch shows the thumbnail the extension's Ruby
// made, and only a textured one asks Ruby for it.
TEST_F(material_list_test, the_replace_list_shows_the_models_materials_with_their_swatches_once_its_page_shows) {
    auto& list = dlg->replace_list;
    EXPECT_EQ(0, list.GetItemCount()) << "the browser opened on the Place page";
    auto show_page = [this](int page) {
        // TCM_SETCURSEL changes the tab but sends no TCN_SELCHANGE, so the notification is sent by
        // hand below, as a click would cause it.
        HWND tabs = ::GetDlgItem(dlg->m_hWnd, 45075);
        ::SendMessage(tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
        NMHDR change{tabs, 45075, static_cast<UINT>(TCN_SELCHANGE)};
        // SendMessage returns only after the dialog has handled the change, so the list can be
        // checked at once.
        dlg->SendMessage(WM_NOTIFY, 45075, reinterpret_cast<LPARAM>(&change));
    };
    show_page(1);
    ASSERT_EQ(4, list.GetItemCount());
    const char* names[] = {"Brick", "Glass", "Chrome", "Lamp"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(names[i], list.GetItemText(i, 0));
        // Entry 0 of model_material_list is the default material, which gets no row, so row 0
        // leads to entry 1.
        EXPECT_EQ(i + 1, static_cast<int>(list.GetItemData(i))) << "the entry index, past the default material";
        // The swatches are counted without the default material as well: entry 1 has image 0 and
        // entry 4 has image 3.
        EXPECT_EQ(i, dlg->model_material_list[static_cast<size_t>(i + 1)].image_index);
        EXPECT_EQ(names[i], list.tool_tip_texts[list.GetItemData(i)]);
    }
    EXPECT_EQ(4, dlg->replace_image_list.GetImageCount());
    // Only "Brick" has a texture, so Ruby is asked for one thumbnail, and the other three swatches
    // are painted from their colours.
    EXPECT_EQ(1, ruby_int("ExtensionScripts.calls.count { |c| c[0] == :save_colorized_texture_thumbnail0 }"));
    EXPECT_EQ("Brick", zln_test::ruby_text("ExtensionScripts.calls.find { |c| c[0] == :save_colorized_texture_thumbnail0 }[1]"));
    EXPECT_TRUE(dlg->model_material_list[1].image.is_valid()) << "Brick's thumbnail from Ruby";
    EXPECT_FALSE(dlg->model_material_list[2].image.is_valid());
    EXPECT_EQ(RGB(255, 250, 200), pixel_at(dlg->replace_image_list, 3, 2, 8)) << "Lamp's swatch in its colour";
    EXPECT_TRUE(dlg->replace_list_ready);
    // Leaving the page and coming back must not fill the list a second time, or the count of
    // thumbnail calls would rise to 2.
    show_page(0);
    show_page(1);
    EXPECT_EQ(1, ruby_int("ExtensionScripts.calls.count { |c| c[0] == :save_colorized_texture_thumbnail0 }"))
        << "made once";

    RECT r{};
    ::GetWindowRect(list.m_hWnd, &r);
    // The caller owns the returned bitmap, so it is deleted once it has been compared.
    HBITMAP drawing = zln::gfx::render_window_to_bitmap(list.m_hWnd);
    ASSERT_NE(nullptr, drawing);
    EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/replace_list.png"));
    ::DeleteObject(drawing);
}

}  // namespace
