// The material style dialog opened by name with the simulated host: the style list and its category
// tree, a style's thumbnails and model picture, and its command's sub-commands driven as the controls
// drive them, with scripted answers to its questions and to the save dialog that renaming opens.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "dialog_runtime/dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "product_dialogs/product_dialog_sources.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "extension/tarn_plan_app.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/zip_archive.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/materials/material_style_files.h"
#include "zln/materials/material_styles.h"
#include "layout_check.h"

namespace zln {
namespace {

namespace fs = std::filesystem;
using zln_test::ruby;

// A picture of that size in two colours: the top rows (or the left square) one, the rest the other.
std::string picture_bytes(int width, int height, bool split_rows, ::platform::image::image_format format) {
    ::platform::image::pixel_image image;
    // The picture has 24 bits per pixel, so no alpha takes part, and the fourth byte of the
    // colours below stays 0.
    image.create(width, height, 24);
    // The colour's fields run blue, green, red: {40, 40, 220, 0} is what the tests later read back
    // as RGB(220, 40, 40), and {220, 80, 40, 0} as RGB(40, 80, 220).
    const ::platform::image::rgb_quad red{40, 40, 220, 0}, blue{220, 80, 40, 0};
    // With split_rows the rows above height / 2 are red. Without it the red part is a square at
    // the left as wide as the shorter side: a 60 by 20 picture is red for x from 0 to 19 and blue
    // from 20 to 59, while a square picture is red throughout.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set_color(x, y, (split_rows ? y < height / 2 : x < std::min(width, height)) ? red : blue);
    std::vector<std::uint8_t> bytes;
    ::platform::image::encode(image, format, bytes);
    // The encoded bytes travel as a std::string because the archive helpers take member contents
    // in that form; it may hold zero bytes, so its length counts and not a terminator.
    return std::string(bytes.begin(), bytes.end());
}

// The red square at the left lets a test tell a thumbnail cut from the picture's top left square
// from one that squeezes in the whole picture, which would bring blue with it.
std::string png(int width, int height) { return picture_bytes(width, height, false, ::platform::image::image_format::png); }
// Red above and blue below show whether a picture arrives upside down. JPEG is lossy, so colours
// read back from it can be compared with thresholds but not for equality.
std::string model_jpg(int width, int height) {
    return picture_bytes(width, height, true, ::platform::image::image_format::jpeg);
}

// The save dialog that renaming opens is described with the style files; where this tree does not hold
// it yet, the tests use a small one of their own binding the same globals.
constexpr const char* save_dialog_fixture =
    "lumetra_save_material_style : dialog { label = \"Save Material Style\";\n"
    "  column {\n"
    "    edit_box { sid = \"category\"; label = \"Category:\"; global = \"slu_material_style_category\"; characters = 40; }\n"
    "    edit_box { sid = \"name\"; label = \"Style name:\"; global = \"slu_material_style_name\"; characters = 40; }\n"
    "  }\n"
    "  ok_cancel_row;\n"
    "}\n";

// Each test gets an application folder made of links and an emptied style folder. Styles are
// written to disk first, then the dialog is opened, and after that the tests act through tree
// selections and run(). What they check lies in the controls, the global variables, the recorded
// message boxes, the traces and the files.
class material_styles_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        // The dialog sources are built after the base fixture is up and dropped in TearDown before
        // the base fixture goes down, which is why they sit in an optional and are not a plain
        // member.
        sources.emplace();
        make_application_folder();
        clear_message_box_record();
        root = get_material_style_folder();
        // The first call supplies the path to wipe, so styles left by an earlier test cannot show
        // up in this one's tree. The folder is asked for again afterwards because it has to exist:
        // python_style writes straight into root and creates no directories.
        fs::remove_all(root);
        root = get_material_style_folder();
    }
    void TearDown() override {
        // Dialogs are closed while the sources they were loaded from still exist, so this has to
        // stay ahead of the reset below.
        close_open_dialogs_last_first();
        sources.reset();
        clear_message_box_record();
        dialog_test::TearDown();
    }

    // The installed descriptions, seen through links, with the save dialog's fixture beside them.
    void make_application_folder() {
        const fs::path source = fs::path(ZLN_SOURCE_DIR) / "appl";
        for (const auto& part : fs::directory_iterator(source)) {
            // The lumetra folder is not linked as a whole. It is rebuilt as a real folder with
            // links to its single files, so that a file added beside them lands in the temporary
            // tree and not in the source tree.
            if (part.path().filename() == "lumetra") continue;
            fs::create_directory_symlink(part.path(), fs::path(application.folder("appl")) / part.path().filename());
        }
        const fs::path lumetra = application.folder("appl/lumetra/dcl");
        for (const auto& file : fs::directory_iterator(source / "lumetra" / "dcl"))
            fs::create_symlink(file.path(), lumetra / file.path().filename());
        // The links are made first, so a description that the source tree does hold is found here
        // and wins over the fixture.
        if (!fs::exists(lumetra / "lumetra_save_material_style.dcl"))
            application.file("appl/lumetra/dcl/lumetra_save_material_style.dcl", save_dialog_fixture);
        point_at_application_folder();
    }
    void point_at_application_folder() {
        const std::string folder = application.root + "/";
        // The lambda keeps its own copy of the path, so the hook does not refer back to the
        // fixture object. The path ends in a slash.
        get_application_hooks().application_folder_override = [folder] { return folder; };
    }

    // A style archive below the style folder holding the members.
    std::string style(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& members = {}) {
        // The members are written as files into a temporary folder of their own, which is then
        // zipped whole. Without members the archive is made from an empty folder, and the tests
        // still expect it to be listed as a style.
        zln_test::temp_tree content;
        for (const auto& [name, bytes] : members) content.file(name, bytes);
        // The relative path decides where the style appears: "Brick/Old/Worn.MatlStyle" becomes
        // the style Worn in the category Brick\Old. Missing category folders are created on the
        // way, and so is the style folder itself if a test has removed it.
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(create_zip_file_from_folder(content.root, path.string())) << relative;
        return path.string();
    }

    static std::string text(const char* name) { return get_global_String_value(name, 0, 0); }
    static void set_text(const char* name, const std::string& value) { set_global_String_value(name, value, 0); }

    static cl_dynamic_dialog* open_styles() {
        // The dialog is handed back still open, so a test can go on working with it; TearDown
        // closes what is left.
        cl_dynamic_dialog* dialog = dlg_load_dialog("lumetra_material_styles", nullptr).dialog;
        EXPECT_NE(nullptr, dialog);
        return dialog;
    }

    static int run(cl_dynamic_dialog* dialog, const std::string& action, const char* command = "dc_material_styles") {
        // This stands in for a control that issues the command: the action becomes parameter 1 and
        // the dialog's first item acts as the sender. The result is the command's own number. A 1
        // does not prove that something was done, since an unknown action gives 1 as well.
        cl_dialog_command_line line(command);
        line.add_parameter(action, 1);
        return cl_dialog_command(&line, dialog, dialog->first_item()).run_command();
    }

    static CTreeCtrl& tree(cl_dynamic_dialog* dialog) { return dialog->get_tree_control("tree_select")->tree; }

    // The tree's items depth-first, each indented by its depth, with its item data.
    static std::vector<std::string> tree_items(cl_dynamic_dialog* dialog) {
        std::vector<std::string> items;
        CTreeCtrl& t = tree(dialog);
        // The walk is held in a std::function because it has to call itself for the children.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
            // A null item ends the loop, so a leaf adds nothing below itself and an empty tree
            // gives an empty list.
            for (; item; item = t.GetNextSiblingItem(item)) {
                // Two dots stand for each level, then come the label, " #" and the data. A
                // category's label starts with a space of its own, so ".. Old #-1" is the category
                // Old one level down, and "....Worn #2" is a style two levels down whose file is
                // entry 2 of the style list.
                items.push_back(std::string(depth * 2, '.') + t.GetItemText(item) + " #" +
                                std::to_string(static_cast<std::intptr_t>(t.GetItemData(item))));
                walk(t.GetChildItem(item), depth + 1);
            }
        };
        walk(t.GetRootItem(), 0);
        return items;
    }

    // The tree item of a style by its category and name, from the records.
    static HTREEITEM style_item(const std::string& category, const std::string& name) {
        // A record keeps its tree item as a number in value and the category with backslashes in
        // text, so a nested style is looked up as "Brick\\Old". If nothing matches the result is
        // null, and selecting null in a tree control clears the selection.
        for (const cl_style_tree_item& record : material_style_tree_items())
            if (record.name == name && record.text == category) return reinterpret_cast<HTREEITEM>(record.value);
        return nullptr;
    }

    static std::string selected_label(cl_dynamic_dialog* dialog) {
        HTREEITEM selected = tree(dialog).GetSelectedItem();
        return selected ? tree(dialog).GetItemText(selected) : "(none)";
    }

    static std::vector<std::string> list_texts(cl_dynamic_dialog* dialog) {
        std::vector<std::string> texts;
        CListCtrl& list = dialog->get_thumbnail_box("thumbnail")->list;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, 0));
        return texts;
    }

    // Both checks ask Windows about the real control and not the dialog's own records.
    // IsWindowVisible also needs every parent window to be visible, so is_visible can be true only
    // while the dialog itself is shown.
    static bool is_enabled(cl_dynamic_dialog* dialog, const char* sid) { return ::IsWindowEnabled(control_of(*dialog, sid)); }
    static bool is_visible(cl_dynamic_dialog* dialog, const char* sid) { return ::IsWindowVisible(control_of(*dialog, sid)); }
    static std::string control_text(cl_dynamic_dialog* dialog, const char* sid) {
        // Text beyond 127 characters would be cut here.
        char text[128] = "";
        ::GetWindowText(control_of(*dialog, sid), text, sizeof text);
        return text;
    }

    static std::string last_message() {
        // Caption and text are joined as "caption: text", so a test compares both at once. With no
        // box recorded the result is empty. The record keeps earlier boxes, so a test that expects
        // silence has to clear it first.
        const auto& boxes = recorded_message_boxes();
        return boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
    }

    // Renames the selected style through the right-click menu, the save dialog answered with the
    // category and name (its OK pressed) or cancelled.
    static int rename_selected(cl_dynamic_dialog* dialog, const std::string& category, const std::string& name,
                               bool ok = true) {
        // Everything is queued before run() because the menu and the save dialog hold up the
        // command until they are answered. Entry 2 of the menu renames; the delete test picks
        // entry 1.
        win::queue_answer(win::answer_kind::popup_menu, 2);
        win::queue_callback("answer the save dialog", [category, name] {
            cl_dynamic_dialog* save = find_open_dialog_exactly("lumetra_save_material_style");
            // A failed ASSERT leaves just this callback and not the test, and the key queued below
            // is still sent.
            ASSERT_NE(nullptr, save);
            set_text("slu_material_style_category", category);
            set_text("slu_material_style_name", name);
            update_disabled_controls(save);
        });
        // The key is queued after the callback, so the globals are filled in before Enter or
        // Escape closes the dialog. On Escape the typed category and name are there too, and the
        // command has to ignore them.
        win::queue_key_press(ok ? VK_RETURN : VK_ESCAPE);
        return run(dialog, "right_click_tree");
    }

    zln_test::temp_tree application;
    std::string root;
    std::optional<product_dialog_sources> sources;
    // The capture spans the whole test and is not emptied between steps, so a check that a line is
    // absent covers everything done up to that point.
    zln_test::trace_capture traces;
};

TEST_F(material_styles_test, the_style_list_walks_every_level_in_any_case_and_never_follows_a_link) {
    // The three spellings of the extension, .MATLSTYLE, .MatlStyle and .matlstyle, must all be
    // accepted.
    const std::string top = style("Top.MATLSTYLE");
    const std::string nested = style("Brick/Old/Worn.MatlStyle");
    const std::string lower = style("Brick/red.matlstyle");
    std::ofstream(root + "/Brick/notes.txt") << "x";
    // The link leads back to the style folder itself, so a walk that followed it would find the
    // same styles again at ever deeper paths.
    fs::create_directory_symlink(root, root + "/Brick/loop");
    // The list is shared by the whole program and is emptied by hand before each walk, so that
    // entries from an earlier walk cannot be taken for results of this one.
    material_style_files().clear();
    get_material_styles(root);
    // Files and subfolders take their turn in one order: Brick comes before Top, and inside Brick
    // the folder Old comes before the file red. These positions matter because the tree stores
    // them as item data.
    EXPECT_EQ((std::vector<std::string>{nested, lower, top}), material_style_files());
    EXPECT_TRUE(traces.has_line("  notes.txt"));
    // A relative path, a bare root and an empty string must each leave the list empty. Walking a
    // root would search the whole disk.
    for (const char* folder : {"relative/Material Styles", "/", "C:\\", ""}) {
        material_style_files().clear();
        get_material_styles(folder);
        EXPECT_TRUE(material_style_files().empty()) << folder;
    }
}

TEST_F(material_styles_test, the_tree_makes_each_category_once_sorted_and_restores_the_selected_style) {
    style("Top.MatlStyle");
    style("Brick/Red.MatlStyle");
    style("Brick/Old/Worn.MatlStyle");
    style("Brick/Blue.MatlStyle");
    style("Alpha/Zinc.MatlStyle");
    // These globals are the remembered selection. They are set before the dialog opens because
    // opening is what reads them and selects the style again.
    set_text("slu_selected_style_name", "Worn");
    set_text("slu_selected_material_style_category", "Brick\\Old");
    // Data and tree position differ on purpose. A category carries -1 and a style its index in the
    // file list, and the leading space in a category's label puts it ahead of the styles beside
    // it: Old stands above Blue although Blue has the lower index.
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    // Files listed: Alpha/Zinc 0, Brick/Blue 1, Brick/Old/Worn 2, Brick/Red 3, Top 4.
    EXPECT_EQ((std::vector<std::string>{" Alpha #-1", "..Zinc #0", " Brick #-1", ".. Old #-1", "....Worn #2",
                                        "..Blue #1", "..Red #3", "Top #4"}),
              tree_items(dialog));
    EXPECT_EQ(8u, material_style_tree_items().size()) << "three categories and five styles";
    EXPECT_TRUE(traces.has_line("icount: 5"));
    EXPECT_TRUE(traces.has_line("scategory: Brick\\Old, style: Worn"));
    EXPECT_TRUE(traces.has_line("scategory: , style: Top"));
    EXPECT_EQ(2, std::count_if(traces.lines.begin(), traces.lines.end(), [](const std::string& line) {
                  return line.find("Found Parent: Brick item: ") != std::string::npos;
              })) << "Worn and Red find Brick, made for Blue";

    // Both start at -1, so values left untouched would fail the checks below.
    int image = -1, selected_image = -1;
    tree(dialog).GetItemImage(tree(dialog).GetRootItem(), image, selected_image);
    EXPECT_EQ(0, image);
    EXPECT_EQ(1, selected_image);

    EXPECT_EQ("Worn", selected_label(dialog));
    EXPECT_EQ("Worn", text("slu_selected_style_name"));
    EXPECT_EQ("Brick\\Old", text("slu_selected_material_style_category"));
    // Restoring a selection must have the same effect as clicking the style, enabling the load
    // button included.
    EXPECT_TRUE(is_enabled(dialog, "load_style"));
}

TEST_F(material_styles_test, a_style_shows_each_material_once_and_in_load_mode_0_only_the_models) {
    // The host's sample model has the materials "Cedar" and "Roof Felt".
    style("Wood.MatlStyle", {{"Cedar.skm", "skm"},
                             {"Cedar.png", png(30, 20)},
                             {"Cedar.jpg", png(30, 20)},
                             {"Roof%20Felt.jpg", png(20, 20)},
                             {"Marble.png", png(20, 20)},
                             {"zln_model_style_image.jpg", model_jpg(60, 40)}});
    // With Marble as its single member this style gives one row in mode 1 and none in mode 0.
    style("Empty.MatlStyle", {{"Marble.png", png(20, 20)}});
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        global_variables().set_global_int("ilu_material_load_mode", mode, 0);
        // The first pass ends with Empty selected. Unless the name is cleared, the second dialog
        // would restore that selection and the check that nothing is selected yet would fail.
        set_text("slu_selected_style_name", "");
        cl_dynamic_dialog* dialog = open_styles();
        ASSERT_NE(nullptr, dialog);
        EXPECT_FALSE(is_enabled(dialog, "load_style")) << "nothing selected yet";
        tree(dialog).SelectItem(style_item("", "Wood"));
        const std::vector<std::string> expected =
            mode ? std::vector<std::string>{"Cedar", "Marble", "Roof Felt"} : std::vector<std::string>{"Cedar", "Roof Felt"};
        EXPECT_EQ(expected, list_texts(dialog));
        EXPECT_TRUE(is_enabled(dialog, "load_style"));
        EXPECT_TRUE(is_visible(dialog, "model_image"));
        EXPECT_EQ("Wood", text("slu_selected_style_name"));
        EXPECT_EQ("", text("slu_selected_material_style_category"));

        tree(dialog).SelectItem(style_item("", "Empty"));
        EXPECT_EQ(mode ? 1u : 0u, list_texts(dialog).size()) << "the model has none of its materials";
        EXPECT_FALSE(is_visible(dialog, "model_image")) << "a style without a model picture";
        // The dialog is closed so that the next pass opens a new one, with its own load mode and
        // an empty selection.
        dialog->DestroyWindow();
    }
    EXPECT_TRUE(traces.has_line("theApp.txtr_array, icnt: 2"));
    EXPECT_TRUE(traces.has_line("draw_material_thumbnail: 1 Roof%20Felt.jpg"));
}

// A style archive made by Python's zipfile: count stored members "m<n>.png" of one byte, then the named
// members; a member given a claimed size has that size written into the central directory instead of its own.
std::string python_style(const std::string& path, int count, const std::vector<std::pair<std::string, std::string>>& members,
                         long long claimed_size = -1) {
    // The script lies beside the archive for the moment and is removed before returning, so it is
    // gone when the dialog lists the folder.
    const std::string script = path + ".py";
    // The search runs backwards for the signature of a central directory entry, so the claimed
    // size goes to the last member written. In such an entry the uncompressed size is the four
    // bytes at offset 24, little-endian, which limits a claim to 4294967295. A negative claim
    // leaves the archive as zipfile wrote it.
    std::ofstream(script) << "import sys, struct, zipfile\n"
                             "path, count, claimed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
                             "with zipfile.ZipFile(path, 'w') as z:\n"
                             "    for i in range(count): z.writestr('m%05d.png' % i, 'x')\n"
                             "    for pair in sys.argv[4:]:\n"
                             "        name, _, data = pair.partition('=')\n"
                             "        z.writestr(name, data)\n"
                             "if claimed >= 0:\n"
                             "    data = bytearray(open(path, 'rb').read())\n"
                             "    at = data.rfind(b'PK\\x01\\x02')\n"
                             "    data[at + 24:at + 28] = struct.pack('<I', claimed)\n"
                             "    open(path, 'wb').write(data)\n";
    // The arguments are put in single quotes for the shell and split at the first '=' by the
    // script, so paths, names and data must not contain a single quote, and a member's name no
    // '='.
    std::string command = "python3 '" + script + "' '" + path + "' " + std::to_string(count) + " " + std::to_string(claimed_size);
    for (const auto& [name, data] : members) command += " '" + name + "=" + data + "'";
    // This needs python3 on the path. If it is missing or fails, the expectation reports the whole
    // command line.
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    fs::remove(script);
    return path;
}

// The member list is read once, so a large style lists in linear time; what a style may hold is capped,
// and a style beyond it is refused with the reason before any member is unpacked.
TEST_F(material_styles_test, a_style_beyond_what_a_style_may_hold_is_refused_before_anything_is_unpacked) {
    global_variables().set_global_int("ilu_material_load_mode", 1, 0);
    global_variables().set_global_int("ilu_material_styles_mode", 0, 0);
    // One member too many is the smallest case that must be refused. The cap is 10001, so 10002
    // members are written, the number the message has to name.
    python_style(root + "/Crowded.MatlStyle", static_cast<int>(max_style_members) + 1, {});
    // The claim lands on the model picture, the last member: 0xC0000000 is 3221225472, and with
    // the one byte of Brick.png the total is the 3221225473 in the message. The archive itself
    // stays tiny, so the refusal has to come from the sizes it declares.
    python_style(root + "/Bomb.MatlStyle", 0, {{"Brick.png", "b"}, {"zln_model_style_image.jpg", "j"}}, 0xC0000000LL);
    // There are 301 members but 300 rows are expected, since the model picture is not a material.
    // That it cannot be decoded must not bring up a message box.
    python_style(root + "/Many.MatlStyle", 300, {{"zln_model_style_image.jpg", "not a picture"}});
    struct refused {
        const char* name;
        const char* why;
    };
    const refused cases[] = {
        {"Crowded", "it holds 10002 members, more than the 10001 a Material Style may hold"},
        {"Bomb", "its members unpack to 3221225473 bytes, more than the limit of 2147483648 bytes"},
    };
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is emptied for each case because exactly one box is expected, and it is read
        // at index 0.
        clear_message_box_record();
        tree(dialog).SelectItem(style_item("", c.name));
        EXPECT_TRUE(list_texts(dialog).empty());
        EXPECT_FALSE(is_visible(dialog, "model_image"));
        ASSERT_EQ(1u, recorded_message_boxes().size());
        EXPECT_EQ("Could not show Material Style:\n\n" + root + "/" + c.name + ".MatlStyle\n\n" + c.why,
                  recorded_message_boxes()[0].text);
        EXPECT_FALSE(traces.has_line("FindFile: file_name: zln_model_style_image.jpg")) << "nothing unpacked";
    }
    // Within the cap, every member is listed once.
    clear_message_box_record();
    tree(dialog).SelectItem(style_item("", "Many"));
    EXPECT_EQ(300u, list_texts(dialog).size());
    EXPECT_TRUE(recorded_message_boxes().empty());
}

TEST_F(material_styles_test, thumbnails_take_the_pictures_top_left_square_framed_on_a_grey_cell) {
    // Neither Long nor Torn is a material of the sample model, so mode 1 is needed for them to be
    // listed.
    global_variables().set_global_int("ilu_material_load_mode", 1, 0);
    global_variables().set_global_int("ilu_material_styles_mode", 1, 0);
    // In the 60 by 20 picture the red part is the left 20 by 20 square. Blue in the thumbnail
    // would mean that more than this square was drawn.
    style("Wood.MatlStyle", {{"Long.png", png(60, 20)}, {"Torn.png", "not a picture"}});
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    tree(dialog).SelectItem(style_item("", "Wood"));
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    ASSERT_EQ(2, box->list.GetItemCount());
    EXPECT_EQ(static_cast<DWORD>(LVS_ICON), box->list.GetStyle() & LVS_TYPEMASK);
    EXPECT_TRUE(box->list.GetExtendedStyle() & LVS_EX_BORDERSELECT);
    // An image list keeps its pictures together in one bitmap, so the coordinates are shifted by
    // the rectangle reported for the index. The bitmap belongs to the image list and is not
    // deleted here. An index without a picture gives CLR_INVALID, which matches none of the
    // expected colours.
    auto pixel = [&box](int index, int x, int y) {
        IMAGEINFO info{};
        if (!box->thumbnails.GetImageInfo(index, &info)) return CLR_INVALID;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, info.hbmImage);
        const COLORREF c = ::GetPixel(dc, info.rcImage.left + x, info.rcImage.top + y) & 0xFFFFFF;
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return c;
    };
    const int side = box->attributes.thumbnail_width;
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), pixel(0, 0, 0)) << "the frame";
    // The second frame sample is on the right edge, halfway down, so a frame drawn just at the top
    // left corner would not pass.
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), pixel(0, side - 1, side / 2));
    // Only the red left square of the wide picture is drawn, over the whole cell inside the frame.
    for (int x : {2, side / 2, side - 3}) EXPECT_EQ(RGB(220, 40, 40), pixel(0, x, side / 2)) << x;
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), pixel(1, side / 2, side / 2)) << "a member without a picture keeps its grey cell";
    EXPECT_EQ(4, traces.error_kind("Cannot get bitmap, sfile_name: Torn.png ")) << "a member that holds no picture";

    global_variables().set_global_int("ilu_material_styles_mode", 0, 0);
    // Changing the global alone does not rebuild the list. Running tree_select again with the same
    // selection does, and the list must change from icons to rows.
    run(dialog, "tree_select");
    EXPECT_EQ(static_cast<DWORD>(LVS_REPORT), box->list.GetStyle() & LVS_TYPEMASK);
    EXPECT_FALSE(box->list.GetExtendedStyle() & LVS_EX_BORDERSELECT);
    char heading[32] = "";
    // GetColumn copies into the caller's buffer, so the mask, the pointer and the buffer size all
    // have to be set before the call.
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = heading;
    column.cchTextMax = sizeof heading;
    ASSERT_TRUE(box->list.GetColumn(0, &column));
    EXPECT_STREQ("Name", heading);
}

TEST_F(material_styles_test, the_model_picture_is_cut_to_3_by_2_and_shown_the_right_way_up) {
    struct picture_case {
        int width, height, shown_width, shown_height;
    };
    // The longer direction gives way until width to height is 3 to 2. 300 by 100 is too wide, so
    // the width becomes 100 * 3 / 2 = 150. 90 by 300 is too tall, so the height becomes 90 * 2 / 3
    // = 60. 60 by 40 already fits and stays whole.
    const picture_case cases[] = {{300, 100, 150, 100}, {90, 300, 90, 60}, {60, 40, 60, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The style folder is removed with the previous case's style in it; style() creates it
        // again for the new archive.
        fs::remove_all(root);
        style("Wood.MatlStyle", {{"zln_model_style_image.jpg", model_jpg(c.width, c.height)}});
        cl_dynamic_dialog* dialog = open_styles();
        ASSERT_NE(nullptr, dialog);
        tree(dialog).SelectItem(style_item("", "Wood"));
        const ::platform::image::pixel_image& shown = dialog->get_image_box("model_image")->source_image.pixels();
        EXPECT_EQ(c.shown_width, shown.width());
        EXPECT_EQ(c.shown_height, shown.height());
        // The picture's upper half is red, its lower half blue; the cut is centred, so both stay.
        const ::platform::image::rgb_quad top = shown.color(shown.width() / 2, 1);
        // The samples lie one row in from the top and bottom edges. In the 90 by 300 case the
        // centred cut keeps rows 120 to 179 and the colours change at 150, so 30 rows of each
        // remain; a cut taken from the top would be all red.
        const ::platform::image::rgb_quad bottom = shown.color(shown.width() / 2, shown.height() - 2);
        // The source is a JPEG, so the channels are held against wide limits: 220 should stay
        // above 150 and 40 below 100.
        EXPECT_GT(top.red, 150);
        EXPECT_LT(top.blue, 100);
        EXPECT_GT(bottom.blue, 150);
        EXPECT_LT(bottom.red, 100);
        dialog->DestroyWindow();
    }
}

TEST_F(material_styles_test, a_category_or_nothing_selected_shows_the_models_materials_and_cannot_be_loaded) {
    style("Brick/Red.MatlStyle", {{"Cedar.png", png(20, 20)}, {"zln_model_style_image.jpg", model_jpg(30, 20)}});
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    // Right after opening nothing is selected, and the command has to notice that itself, since
    // run() does not go through the disabled button.
    EXPECT_EQ(1, run(dialog, "load_style"));
    EXPECT_EQ("Load Material Style: No Material Style is selected to load.", last_message());

    tree(dialog).SelectItem(style_item("Brick", "Red"));
    ASSERT_EQ((std::vector<std::string>{"Cedar"}), list_texts(dialog));
    // The message from the first attempt is cleared, so an empty record shows that this load
    // raised no complaint.
    clear_message_box_record();
    EXPECT_EQ(1, run(dialog, "load_style"));
    EXPECT_TRUE(recorded_message_boxes().empty()) << "a selected style is loaded";

    EXPECT_EQ("Materials", control_text(dialog, "materials_label"));

    // No style chosen: the list shows what a save would keep, the model's own materials, and says so.
    tree(dialog).SelectItem(tree(dialog).GetRootItem());
    EXPECT_EQ((std::vector<std::string>{"Cedar", "Roof Felt"}), list_texts(dialog));
    EXPECT_EQ("Materials in the model", control_text(dialog, "materials_label"));
    EXPECT_FALSE(is_enabled(dialog, "load_style"));
    EXPECT_FALSE(is_visible(dialog, "model_image"));
    // Choosing a category clears both globals, the category included, so the next opening has no
    // style to restore.
    EXPECT_EQ("", text("slu_selected_style_name"));
    EXPECT_EQ("", text("slu_selected_material_style_category"));
    EXPECT_EQ(1, run(dialog, "load_style"));
    EXPECT_EQ("Load Material Style: No Material Style is selected to load.", last_message());
}

TEST_F(material_styles_test, open_all_opens_every_level_and_close_all_leaves_nothing_selected) {
    style("Brick/Old/Worn.MatlStyle", {{"Cedar.png", png(20, 20)}});
    style("Alpha/Zinc.MatlStyle");
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    CTreeCtrl& t = tree(dialog);
    // The item handle is taken once and used through opening, selecting and closing, as none of
    // these steps rebuilds the tree.
    const HTREEITEM worn = style_item("Brick\\Old", "Worn");
    EXPECT_EQ(1, run(dialog, "expand_tree"));
    // Going from Worn up through its parents checks Old and then Brick, so opening just the top
    // level would fail.
    for (HTREEITEM item = t.GetParentItem(worn); item; item = t.GetParentItem(item))
        EXPECT_TRUE(t.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) << t.GetItemText(item);
    t.SelectItem(worn);
    ASSERT_EQ("Worn", text("slu_selected_style_name"));

    EXPECT_EQ(1, run(dialog, "shrink_tree"));
    for (HTREEITEM item = t.GetRootItem(); item; item = t.GetNextSiblingItem(item))
        EXPECT_FALSE(t.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) << t.GetItemText(item);
    // Closing a branch hides the selected style, and a tree control then moves the selection to
    // the closed parent. Whatever the control does, the globals must end up empty and the list
    // must go back to the model's materials.
    EXPECT_EQ("", text("slu_selected_style_name"));
    EXPECT_EQ((std::vector<std::string>{"Cedar", "Roof Felt"}), list_texts(dialog)) << "the model's own";
    EXPECT_FALSE(is_visible(dialog, "model_image"));
}

TEST_F(material_styles_test, the_other_sub_commands_and_the_picker_command) {
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    // The one action here that answers 0 is "xxx"; an unknown one answers 1, and the picker
    // command answers 1 whatever its action is.
    EXPECT_EQ(0, run(dialog, "xxx"));
    EXPECT_EQ(1, run(dialog, "no_such_thing"));
    EXPECT_EQ(1, run(dialog, "anything", "dc_material_picker"));

    // Save runs the save and lists the styles again, so a style saved meanwhile shows.
    style("Saved/New.MatlStyle");
    EXPECT_EQ(1, run(dialog, "save_style"));
    // The tree was empty when the dialog opened, so both items come from the listing done by the
    // save, and the index starts at 0 again.
    EXPECT_EQ((std::vector<std::string>{" Saved #-1", "..New #0"}), tree_items(dialog));

    // Map Materials opens the picker over the style dialog.
    cl_dynamic_dialog* picker_parent = nullptr;
    // The picker holds up map_materials until it is closed, so the look at it and the Escape that
    // closes it are queued beforehand, in that order. The captured variable outlives the callback
    // because run() returns before the test ends.
    win::queue_callback("look at the picker", [&picker_parent] {
        cl_dynamic_dialog* picker = find_open_dialog_exactly("lumetra_material_picker");
        ASSERT_NE(nullptr, picker);
        picker_parent = picker->get_parent_dialog();
    });
    win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(1, run(dialog, "map_materials"));
    EXPECT_EQ(dialog, picker_parent);
}

TEST_F(material_styles_test, delete_asks_then_removes_the_file_and_its_item_and_the_others_keep_their_data) {
    const std::string red = style("Brick/Red.MatlStyle");
    const std::string worn = style("Brick/Worn.MatlStyle", {{"Cedar.png", png(20, 20)}});
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    tree(dialog).SelectItem(style_item("Brick", "Red"));

    // The menu's answer and the message box's answer are both queued before the command runs.
    // Entry 1 deletes, and with IDCANCEL the file has to survive.
    win::queue_answer(win::answer_kind::popup_menu, 1);
    queue_message_box_answer(IDCANCEL);
    EXPECT_EQ(1, run(dialog, "right_click_tree"));
    EXPECT_EQ("Delete Material Style: Material Style: \"Red\"\n\nPermanently delete this Style?", last_message());
    EXPECT_TRUE(fs::exists(red));

    win::queue_answer(win::answer_kind::popup_menu, 1);
    queue_message_box_answer(IDOK);
    EXPECT_EQ(1, run(dialog, "right_click_tree"));
    EXPECT_FALSE(fs::exists(red));
    EXPECT_TRUE(fs::exists(worn));
    // Worn keeps 1 although it is now the one style left. The data is an index into the file list,
    // so Red's path has to stay there as entry 0; taking it out would move Worn's path to 0 and
    // leave its data pointing past the end.
    EXPECT_EQ((std::vector<std::string>{" Brick #-1", "..Worn #1"}), tree_items(dialog));
    EXPECT_EQ((std::vector<std::string>{red, worn}), material_style_files()) << "the path stays listed";
    tree(dialog).SelectItem(style_item("Brick", "Worn"));
    // Showing Cedar proves that index 1 still leads to Worn's file after the deletion.
    EXPECT_EQ((std::vector<std::string>{"Cedar"}), list_texts(dialog));

    // A category selected: no menu.
    tree(dialog).SelectItem(tree(dialog).GetRootItem());
    // Selecting a category must end the right click without a question. No menu answer is queued
    // for this step.
    clear_message_box_record();
    EXPECT_EQ(1, run(dialog, "right_click_tree"));
    EXPECT_TRUE(recorded_message_boxes().empty());

    // The category's last style deleted: the category goes with it, and a style saved into it later
    // makes it anew.
    tree(dialog).SelectItem(style_item("Brick", "Worn"));
    win::queue_answer(win::answer_kind::popup_menu, 1);
    queue_message_box_answer(IDOK);
    EXPECT_EQ(1, run(dialog, "right_click_tree"));
    EXPECT_EQ(std::vector<std::string>{}, tree_items(dialog));
    // The records have to go together with the tree items. A record left for Brick would let a
    // later style be attached to a category item that no longer exists.
    EXPECT_TRUE(material_style_tree_items().empty());
    auto* box = dialog->get_tree_control("tree_select");
    // Worn's path is still entry 1 of the file list, so that index is passed again. The call has
    // to build the category first and then put the style below it.
    ASSERT_NE(nullptr, add_material_style_tree_item(box, 1, "Brick", "Worn"));
    EXPECT_EQ((std::vector<std::string>{" Brick #-1", "..Worn #1"}), tree_items(dialog));
}

TEST_F(material_styles_test, rename_moves_the_file_once_and_selects_it_even_for_a_change_of_letter_case) {
    const std::string red = style("Brick/Red.MatlStyle", {{"Cedar.png", png(20, 20)}});
    // The contents are compared after every rename, to show that the very same archive was moved
    // and not written anew.
    const std::string bytes = zln_test::read_bytes(red);
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    tree(dialog).SelectItem(style_item("Brick", "Red"));

    EXPECT_EQ(1, rename_selected(dialog, "Brick", "red"));
    // That the old spelling is gone can be seen only on a file system that tells upper from lower
    // case, as this check assumes.
    EXPECT_FALSE(fs::exists(red));
    EXPECT_EQ(bytes, zln_test::read_bytes(root + "/Brick/red.MatlStyle"));
    // A rename adds the new path to the end of the file list and leaves the old one in place, so
    // the data goes from 0 to 1 here and to 2 after the next rename.
    EXPECT_EQ((std::vector<std::string>{" Brick #-1", "..red #1"}), tree_items(dialog));
    EXPECT_EQ("red", selected_label(dialog));
    EXPECT_EQ("red", text("slu_selected_style_name"));
    EXPECT_EQ((std::vector<std::string>{"Cedar"}), list_texts(dialog));
    EXPECT_FALSE(fs::exists(get_temporary_directory() + "ZLN_temp_style.matl_style")) << "no copy on the way";

    // Into a new category two levels deep, '/' naming a level; a '/' in the name is no folder. The category
    // it leaves empty goes from the tree.
    EXPECT_EQ(1, rename_selected(dialog, "Stone/Grey", "a/b"));
    // The slash is read differently in the two fields: in the category it separates folders, in
    // the name it turns into '-', so "a/b" is saved as a-b.MatlStyle.
    EXPECT_EQ(bytes, zln_test::read_bytes(root + "/Stone/Grey/a-b.MatlStyle"));
    EXPECT_EQ((std::vector<std::string>{" Stone #-1", ".. Grey #-1", "....a-b #2"}), tree_items(dialog));
    // The category was typed with '/' but is remembered with a backslash, the form used by the
    // records and by the restored selection.
    EXPECT_EQ("Stone\\Grey", text("slu_selected_material_style_category"));

    // Cancelled, unchanged or blank: the file stays.
    EXPECT_EQ(1, rename_selected(dialog, "Stone", "Other", false));
    // Keeping the same category and name counts as done and gives 1 with no question about
    // overwriting, whereas a blank name is refused with 0 and a message.
    EXPECT_EQ(1, rename_selected(dialog, "Stone\\Grey", "a-b"));
    EXPECT_EQ(0, rename_selected(dialog, "Stone", "  "));
    EXPECT_EQ("Save Style error: Could not use blank Style name.", last_message());
    EXPECT_EQ(bytes, zln_test::read_bytes(root + "/Stone/Grey/a-b.MatlStyle"));
    // Stone, Grey and a-b remain, so the three attempts neither added a category nor removed one.
    EXPECT_EQ(3u, tree_items(dialog).size());

    // A category climbing out of the style folder stays inside it.
    EXPECT_EQ(1, rename_selected(dialog, "..\\../Out", "Far"));
    // The ".." parts are dropped whichever slash follows them, so "..\\../Out" comes down to the
    // category Out inside the style folder.
    EXPECT_EQ(bytes, zln_test::read_bytes(root + "/Out/Far.MatlStyle"));
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path() / "Out"));
    EXPECT_EQ("Out", text("slu_selected_material_style_category"));
}

TEST_F(material_styles_test, rename_over_a_style_asks_and_a_failed_move_keeps_the_file_and_says_why) {
    const std::string red = style("Brick/Red.MatlStyle", {{"Red.png", png(20, 20)}});
    const std::string blue = style("Brick/Blue.MatlStyle", {{"Blue.png", png(20, 20)}});
    // Each style has different contents, so comparing bytes tells which archive ends up under
    // which name.
    const std::string red_bytes = zln_test::read_bytes(red), blue_bytes = zln_test::read_bytes(blue);
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    tree(dialog).SelectItem(style_item("Brick", "Red"));
    // The tree is kept as text, data included, and has to be exactly the same after a rename that
    // is declined or fails.
    const std::vector<std::string> before = tree_items(dialog);

    // This answer is for the overwrite question, which comes up after the save dialog has been
    // confirmed. Declining gives 0.
    queue_message_box_answer(IDCANCEL);
    EXPECT_EQ(0, rename_selected(dialog, "Brick", "Blue"));
    EXPECT_EQ("Material Style exists: Material Style: 'Brick\\Blue' already exists. OK to Overwrite?", last_message());
    EXPECT_EQ(red_bytes, zln_test::read_bytes(red));
    EXPECT_EQ(blue_bytes, zln_test::read_bytes(blue));
    EXPECT_EQ(before, tree_items(dialog));

    // A folder where the file would go: the move fails, Red stays listed and on disk.
    fs::create_directories(root + "/Brick/Green.MatlStyle/inside");
    queue_message_box_answer(IDOK);
    EXPECT_EQ(0, rename_selected(dialog, "Brick", "Green"));
    // The text is compared just up to the reason, since finding it at position 0 means that the
    // message starts this way; the reason's own wording is left open.
    EXPECT_EQ(0u, last_message().find("Rename Material Style: Could not rename Material Style:\n\n" + red + "\n\n"))
        << last_message();
    EXPECT_EQ(red_bytes, zln_test::read_bytes(red));
    EXPECT_EQ(before, tree_items(dialog));

    queue_message_box_answer(IDOK);
    EXPECT_EQ(1, rename_selected(dialog, "Brick", "Blue"));
    EXPECT_FALSE(fs::exists(red));
    // Blue's file now holds Red's contents, so the overwrite replaced the file and did not merely
    // drop one of the two names.
    EXPECT_EQ(red_bytes, zln_test::read_bytes(blue));
    EXPECT_EQ("Blue", selected_label(dialog));
}

TEST_F(material_styles_test, the_dialog_shows_a_selected_styles_thumbnails_and_model_picture_as_reviewed) {
    global_variables().set_global_int("ilu_material_load_mode", 1, 0);
    global_variables().set_global_int("ilu_material_styles_mode", 1, 0);
    style("Top.MatlStyle");
    style("Brick/Old/Worn.MatlStyle");
    // The model picture is 90 by 40 and wider than 3 to 2, so it is shown cut to 60 by 40. Both
    // material pictures carry names that the sample model also has.
    style("Brick/Red.MatlStyle", {{"Cedar.png", png(30, 20)},
                                  {"Roof%20Felt.jpg", png(20, 20)},
                                  {"zln_model_style_image.jpg", model_jpg(90, 40)}});
    // The style is chosen through the remembered selection, so the picture shows the dialog as it
    // opens, without a further click.
    set_text("slu_selected_style_name", "Red");
    set_text("slu_selected_material_style_category", "Brick");
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ((std::vector<std::string>{"Cedar", "Roof Felt"}), list_texts(dialog));
    // The bitmap belongs to the test from here on and is deleted after the comparison.
    HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/materials/references/lumetra_material_styles.png"));
    ::DeleteObject(picture);
}

// The list view's pictures are each material's whole thumbnail scaled into 16 by 16, not the corner of a
// large cell; with no style chosen the list shows the model's materials, and no scroll bar while they fit.
TEST_F(material_styles_test, the_list_view_shows_whole_small_pictures_and_the_models_materials_as_reviewed) {
    global_variables().set_global_int("ilu_material_load_mode", 0, 0);
    global_variables().set_global_int("ilu_material_styles_mode", 0, 0);
    // The picture is red above and blue below, so a 16 by 16 copy of its top left corner would be
    // all red and could not pass the check at the end.
    style("Brick/Red.MatlStyle", {{"Cedar.png", picture_bytes(40, 40, true, ::platform::image::image_format::png)}});
    set_text("slu_selected_style_name", "");
    cl_dynamic_dialog* dialog = open_styles();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ((std::vector<std::string>{"Cedar", "Roof Felt"}), list_texts(dialog)) << "the model's, nothing chosen";
    CListCtrl& list = dialog->get_thumbnail_box("thumbnail")->list;
    // The style bits show whether the list view has put up scroll bars itself.
    EXPECT_FALSE(list.GetStyle() & (WS_VSCROLL | WS_HSCROLL)) << "two rows fit";
    EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog->m_hWnd));
    HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/materials/references/lumetra_material_styles_model.png"));
    ::DeleteObject(picture);

    tree(dialog).SelectItem(style_item("Brick", "Red"));
    ASSERT_EQ((std::vector<std::string>{"Cedar"}), list_texts(dialog));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap cell;
    // A new memory device context starts with a bitmap of one monochrome pixel, so a 32-bit bitmap
    // has to be selected before colours can be drawn and read back.
    cell.Attach(::CreateBitmap(16, 16, 1, 32, nullptr));
    CBitmap* old = memory.SelectObject(&cell);
    ASSERT_TRUE(ImageList_Draw(dialog->get_thumbnail_box("thumbnail")->small_images.m_hImageList, 0, memory.m_hDC, 0, 0,
                               ILD_NORMAL));
    // Top half red, bottom half blue: both halves of the picture are in the 16 by 16 one.
    EXPECT_EQ(RGB(220, 40, 40), memory.GetPixel(8, 4));
    // Rows 0 to 7 of the small picture should be red and rows 8 to 15 blue; rows 4 and 11 lie well
    // inside each half, away from the blending at the border.
    EXPECT_EQ(RGB(40, 80, 220), memory.GetPixel(8, 11));
    // The old bitmap goes back in before the end because cell is destroyed ahead of memory, and a
    // bitmap still selected into a device context cannot be deleted.
    memory.SelectObject(old);
}

TEST_F(material_styles_test, the_extensions_script_opens_the_style_dialog_through_the_library) {
    // Defining the library's class connects the application folder of the library's own.
    static bool class_defined = (do_init_tarnplan("ZLN_Tarnplan"), true);
    (void)class_defined;
    // The override is set again on every run, after the class is defined, because the definition
    // puts the library's folder in its place. The definition itself is done once per process.
    point_at_application_folder();
    ruby("ExtensionScripts.library = ZLN_Tarnplan.new");
    style("Brick/Red.MatlStyle");
    ruby("rb_load_material_styles");
    // The script gives the test no dialog pointer, so the open dialog is looked up by its exact
    // name.
    cl_dynamic_dialog* dialog = find_open_dialog_exactly("lumetra_material_styles");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ((std::vector<std::string>{" Brick #-1", "..Red #0"}), tree_items(dialog));
}

}  // namespace
}  // namespace zln
