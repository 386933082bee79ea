// Material styles on disk: the style folder, member counting and names, saving the model's materials
// into a style archive through the save dialog, and loading a style's materials into the model, over the
// sample model "materials" of the simulated host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "file_size_limit.h"
#include "material_browser_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "platform/win/core/scripted_user.h"
#include "product_dialogs/product_dialog_sources.h"
#include "trace_capture.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/materials/material_style_files.h"

namespace zln {
namespace {

namespace fs = std::filesystem;
using zln_test::ruby;
using zln_test::ruby_text;

// The stream is a temporary, so the file is closed and complete when the statement ends. It does
// not create folders; the parent must already exist.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What the command printed. It writes into a file rather than a pipe: a signal of the window system's
// timers would cut a pipe read short.
std::string command_output(const std::string& command) {
    // mkstemp writes the real name over the X's, so this has to be a writable array and not a
    // string literal.
    char path[] = "/tmp/zln_command_output_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    ::close(fd);
    // Error output goes to the same file, so a failing command shows its reason in the test
    // report.
    const int status = std::system((command + " > '" + path + "' 2>&1").c_str());
    std::string out = zln_test::read_bytes(path);
    ::unlink(path);
    // Adds a failure but goes on, so the caller still gets whatever was printed.
    if (status != 0) ADD_FAILURE() << command << " status " << status << ":\n" << out;
    return out;
}

// The member names `unzip -l` lists for the archive, sorted.
std::vector<std::string> unzip_listing(const std::string& zip) {
    // Keeps only lines that start with a number, which drops the heading and the dashes. The
    // closing line, such as "1234 11 files", gets past that test, but its three words are taken as
    // length, date and time, so its name is empty and it is dropped there.
    std::istringstream lines(command_output("unzip -l '" + zip + "'"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        // "  Length      Date    Time    Name": the name starts after the time column.
        std::istringstream fields(line);
        std::string length, date, time, name;
        if (!(fields >> length >> date >> time) || length.find_first_not_of("0123456789") != std::string::npos) continue;
        // Skips the blanks before the name and then takes the rest of the line, so a name with
        // blanks in it stays whole.
        std::getline(fields >> std::ws, name);
        if (!name.empty()) names.push_back(name);
    }
    // Sorted by byte value, so capitals come before small letters and the expected lists below are
    // written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

// A zip archive written by Python's zipfile with the members as named (names are stored as given).
void python_zip(const std::string& zip, const std::map<std::string, std::string>& members) {
    // The script is put beside the archive, so that folder must exist. Each member travels as
    // name=data in single quotes: a name must hold no "=", and neither part a single quote. That
    // is why such characters appear in encoded form in the tests.
    const std::string script = fs::path(zip).parent_path().string() + "/make_zip.py";
    write_file(script,
               "import sys, zipfile\n"
               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
               "    for pair in sys.argv[2:]:\n"
               "        name, _, data = pair.partition('=')\n"
               "        z.writestr(zipfile.ZipInfo(name), data)\n");
    std::string command = "python3 '" + script + "' '" + zip + "'";
    // The map hands out its members in order of name, so that is also their order in the archive,
    // whatever order a test lists them in.
    for (const auto& [name, data] : members) command += " '" + name + "=" + data + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

TEST(material_style_files, the_style_folder_lies_below_the_application_data_and_is_made_and_stored) {
    zln_test::temp_tree tree;
    zln_test::environment_override environment;
    // Points the application data at the temporary tree, so the folder is made there and not among
    // the user's own files.
    environment.set("ZLN_APPDATA", tree.root);
    const std::string folder = get_material_style_folder();
    EXPECT_EQ(tree.root + "/ZLN/Material Styles", folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The call also stores the path in this global, besides returning it.
    EXPECT_EQ(folder, global_variables().get_global_String("slu_material_style_folder", 0, 0));
}

TEST(material_style_files, counting_matches_the_extension_in_any_case_and_skips_folders_and_sub_folders) {
    zln_test::temp_tree tree;
    write_file(tree.path("a.skm"), "x");
    write_file(tree.path("B.SKM"), "x");
    // Ends in .png, so it does not count although .skm is part of the name. The folder.skm below
    // has the right ending but is a folder.
    write_file(tree.path("c.skm.png"), "x");
    std::filesystem::create_directories(tree.path("folder.skm"));
    std::filesystem::create_directories(tree.path("sub"));
    write_file(tree.path("sub/d.skm"), "x");
    EXPECT_EQ(2, count_files_with_extension(tree.root, ".skm"));
    EXPECT_EQ(2, count_files_with_extension(tree.root, ".SKM"));
    // A folder that does not exist counts as empty and does not throw.
    EXPECT_EQ(0, count_files_with_extension(tree.path("missing"), ".skm"));
}

TEST(material_style_files, member_names_by_index_and_empty_past_the_end_or_when_closed) {
    zln_test::temp_tree tree;
    const std::string zip = tree.path("style.MatlStyle");
    // Brick sorts before zln_model_style_image, which gives the indexes 0 and 1 used below.
    python_zip(zip, {{"Brick%20Red.skm", "a"}, {"zln_model_style_image.jpg", "b"}});
    cl_zip_file file;
    EXPECT_EQ("", file.get_member_name(0));
    ASSERT_EQ(0, file.open_zip(zip, true, ""));
    EXPECT_EQ("Brick%20Red.skm", file.get_member_name(0));
    EXPECT_EQ("zln_model_style_image.jpg", file.get_member_name(1));
    // Two members make 2 the first index past the end; a negative index also answers with an empty
    // name.
    EXPECT_EQ("", file.get_member_name(2));
    EXPECT_EQ("", file.get_member_name(-1));
    file.close();
    EXPECT_EQ("", file.get_member_name(0));
}

// Saving and loading with the product's save dialog, the progress window and the host's scripts.
class material_style_test : public zln_test::material_model_fixture {
protected:
    void SetUp() override {
        material_model_fixture::SetUp();
        // Set up after the base fixture and given back before it in TearDown(), so the dialogs'
        // sources exist only while the host does.
        sources.emplace();
        // Must come before get_material_style_folder(), which stores its path as a global;
        // clearing afterwards would lose it.
        global_variables().remove_all();
        style_folder = get_material_style_folder();
        // The product's work folder for unpacking and packing. The tests look into it and expect
        // its path in the scripts' arguments.
        temp_folder = get_temporary_directory() + "ZLN_Material_Style_Temp";
    }
    void TearDown() override {
        // Goes over a copy of the table, so the loop does not depend on what destroying a window
        // does to the table itself.
        for (auto* open : std::vector<cl_dynamic_dialog*>(dialog_table().dialogs))
            if (open->m_hWnd) open->DestroyWindow();
        // Drops answers a failed test left unused, which would otherwise reach the next test's
        // dialogs.
        win::clear_scripted_user();
        clear_message_box_record();
        sources.reset();
        material_model_fixture::TearDown();
    }

    static std::string text(const char* name) { return global_variables().get_global_String(name, 0, 0); }
    static void set_text(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }

    // Runs a save; the dialog is answered with OK unless told otherwise, after the callback (if any)
    // has run inside it.
    static void save(int key = VK_RETURN, std::function<void(cl_dynamic_dialog&)> in_dialog = {}) {
        // The callback is queued before the key, so it still finds the dialog open. A missing
        // dialog ends only the callback, as the ASSERT stands inside it.
        if (in_dialog)
            win::queue_callback("edit the save dialog", [in_dialog] {
                cl_dynamic_dialog* dialog = find_open_dialog_exactly("lumetra_save_material_style");
                ASSERT_NE(nullptr, dialog);
                in_dialog(*dialog);
            });
        win::queue_key_press(key);
        // Returns only after the dialog is closed, so everything the user does has been queued by
        // now.
        save_material_style();
    }

    static std::vector<std::string> message_texts() {
        std::vector<std::string> texts;
        // The caption comes first here, as in "Save Material Style: ...".
        for (const auto& box : recorded_message_boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // The calls the host's scripts recorded of one function, each as its arguments joined by " | ".
    static std::vector<std::string> calls_of(const std::string& function) {
        // Leaves out element 0, the function's name, and puts each call on a line of its own. An
        // argument holding a line break would be split into two calls. With no calls the text is
        // empty and so is the result.
        std::string joined = ruby_text("ExtensionScripts.calls.select { |c| c[0] == :" + function +
                                       " }.map { |c| c[1..].join(' | ') }.join(\"\\n\")");
        std::vector<std::string> calls;
        std::istringstream lines(joined);
        for (std::string line; std::getline(lines, line);) calls.push_back(line);
        return calls;
    }

    // The host's record of started, committed and aborted operations, as Ruby prints it.
    static std::string operation_log() { return ruby_text("Sketchup.active_model.operation_log.inspect"); }

    // Optional, so that SetUp() and TearDown() decide how long it lives and not the fixture's
    // constructor.
    std::optional<product_dialog_sources> sources;
    std::string style_folder;
    std::string temp_folder;
};

TEST_F(material_style_test, a_saved_style_holds_each_material_file_its_thumbnail_and_the_model_picture) {
    // A name that would end the Ruby literal early reaches the scripts whole and is stored encoded.
    ruby("Sketchup.active_model.materials.add(\"Joe's '); $zln_style_hit = 1; ('\")");
    // The selected style and category are what the save dialog proposes, so Return alone accepts
    // them.
    set_text("slu_selected_style_name", "Lobby");
    set_text("slu_selected_material_style_category", "Hotels/Ground floor");
    save(VK_RETURN, [](cl_dynamic_dialog& dialog) {
        EXPECT_EQ("Lobby", dialog.get_control("name")->get_item_text());
        // The picture is taken inside the callback, while the dialog is open, and the bitmap is
        // deleted after the comparison.
        HBITMAP picture = gfx::render_window_to_bitmap(dialog.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/materials/references/lumetra_save_material_style.png"));
        ::DeleteObject(picture);
    });
    // Each level of the category is a folder below the style folder.
    const std::string style = style_folder + "/Hotels/Ground floor/Lobby.MatlStyle";
    ASSERT_TRUE(fs::exists(style)) << ::testing::PrintToString(message_texts());
    // Brick's thumbnail comes from the texture inside its material file, the others' from the host.
    const std::string quoted = "Joe's '); $zln_style_hit = 1; ('";
    // Quote, semicolon, dollar and equals sign become a percent sign and two hex digits in small
    // letters, such as %27 and %3b; blanks and brackets stay as they are.
    const std::string encoded = "Joe%27s %27)%3b %24zln_style_hit %3d 1%3b (%27";
    // Five materials with two files each, and the model's picture: eleven members.
    EXPECT_EQ((std::vector<std::string>{"Brick.png", "Brick.skm", "Chrome.png", "Chrome.skm", "Glass.png", "Glass.skm",
                                        encoded + ".png", encoded + ".skm", "Lamp.png", "Lamp.skm",
                                        "zln_model_style_image.jpg"}),
              unzip_listing(style));
    // Brick is not asked for here. The others follow in the model's order, with Joe's last because
    // it was added last.
    EXPECT_EQ((std::vector<std::string>{"Glass | " + temp_folder, "Chrome | " + temp_folder, "Lamp | " + temp_folder,
                                        quoted + " | " + temp_folder}),
              calls_of("save_model_matl_thumbnail_to_folder"));
    // Every material's own file comes from the host, Brick's included, so there is one call more
    // than for the thumbnails.
    EXPECT_EQ(5u, calls_of("save_model_matl_to_folder").size());
    EXPECT_EQ(quoted + " | " + temp_folder, calls_of("save_model_matl_to_folder").back());
    // The global would be 1 if any part of the name had run as Ruby code.
    EXPECT_EQ("nil", ruby_text("$zln_style_hit.inspect"));
    EXPECT_EQ((std::vector<std::string>{"Save Material Style: Material Style 'Lobby' saved."}), message_texts());
    EXPECT_EQ("Lobby", text("slu_material_style_name"));
    EXPECT_EQ("Hotels/Ground floor", text("slu_material_style_category"));
    EXPECT_TRUE(capture.has_line("smaterial: Lamp"));
}

TEST_F(material_style_test, names_and_categories_become_paths_and_a_blank_name_saves_nothing) {
    // A style name and a category as typed, and the path that must come out of them.
    struct path_case {
        const char* name;
        const char* category;
        const char* expected;  // below the style folder
    };
    // A slash in a name is no folder, so "Blue/Grey" becomes "Blue-Grey", while both kinds of
    // slash separate levels in a category. "  Night: 2  " is trimmed and its colon becomes "@". Of
    // "../..\Up/./In" only Up and In remain, so the file stays below the style folder.
    for (const path_case& c : std::vector<path_case>{
             {"Blue/Grey", "", "Blue-Grey.MatlStyle"},
             {"Warm", "Inside/Wood\\Oak", "Inside/Wood/Oak/Warm.MatlStyle"},
             {"  Night: 2  ", "Outside/", "Outside/Night@ 2.MatlStyle"},
             {"Kept", "../..\\Up/./In", "Up/In/Kept.MatlStyle"},  // no level leaves the style folder
         }) {
        SCOPED_TRACE(c.name);
        set_text("slu_selected_style_name", c.name);
        set_text("slu_selected_material_style_category", c.category);
        save();
        EXPECT_TRUE(fs::exists(style_folder + "/" + c.expected));
        // The name is remembered as typed, with its slash or blanks, and not in the form used for
        // the file.
        EXPECT_EQ(c.name, text("slu_material_style_name")) << "the proposal comes back";
    }

    clear_message_box_record();
    // Counts files and folders at every depth, so a category folder left behind by the refused
    // save would show too.
    const auto before = std::distance(fs::recursive_directory_iterator(style_folder), fs::recursive_directory_iterator());
    // Nothing is left of this name once the blanks and the characters a file name cannot have are
    // gone, so it is refused as blank.
    save(VK_RETURN, [](cl_dynamic_dialog& dialog) { dialog.get_control("name")->set_item_text("  *?  "); });
    EXPECT_EQ((std::vector<std::string>{"Save Style error: Could not use blank Style name."}), message_texts());
    EXPECT_EQ(before, std::distance(fs::recursive_directory_iterator(style_folder), fs::recursive_directory_iterator()));
}

// A name or a category level too long for a file or folder name is refused before anything is written,
// with the limit named; at the limit it saves. The same check stands before a rename.
TEST_F(material_style_test, a_name_or_category_too_long_says_so_and_names_the_limit) {
    const std::string name_refused =
        "Save Style error: The Style name is too long: it may have at most 240 characters (a letter outside plain "
        "ASCII counts as two to four).";
    const std::string level_refused =
        "Save Style error: The category is too long: each of its levels may have at most 240 characters (a letter "
        "outside plain ASCII counts as two to four).";
    const std::string path_refused =
        "Save Style error: The category is too long: the Style's whole path may have at most 4032 characters (a "
        "letter outside plain ASCII counts as two to four).";
    // Twenty levels of 230 letters, each within the limit of 240, but 20 x 231 = 4620 characters
    // with the slashes, which is over the 4032 for the whole path. So the last case can only fail
    // on the path.
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += std::string(230, 'd') + "/";
    struct name_case {
        std::string name, category, message;  // message empty: saved
    };
    // Each limit is tried at 240, which saves, and above it, which is refused with the message for
    // the name, for a level or for the whole path.
    const name_case cases[] = {
        {std::string(240, 'n'), "", ""},
        {std::string(241, 'n'), "", name_refused},
        {std::string(300, 'n'), "Inside", name_refused},
        {std::string(121, 'n') + "\xc3\xa9" + std::string(119, 'n'), "", name_refused},  // 241 bytes
        {"Warm", std::string(240, 'c'), ""},
        {"Warm", "Inside/" + std::string(300, 'c') + "/Oak", level_refused},
        {"Warm", deep, path_refused},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 8) + " in " + c.category.substr(0, 8));
        clear_message_box_record();
        // Starts each case from an empty style folder, so that the count below shows only what
        // this save wrote.
        fs::remove_all(style_folder);
        fs::create_directories(style_folder);
        set_text("slu_selected_style_name", c.name);
        set_text("slu_selected_material_style_category", c.category);
        save();
        const auto files = std::distance(fs::recursive_directory_iterator(style_folder), fs::recursive_directory_iterator());
        if (c.message.empty()) {
            // Asks the product for the path, since this case is about the limit and not about how
            // names become paths.
            EXPECT_TRUE(fs::exists(material_style_path(c.category, c.name)));
        } else {
            EXPECT_EQ(std::vector<std::string>{c.message}, message_texts());
            EXPECT_EQ(0, files) << "nothing written, no category folder made";
        }
    }
}

TEST_F(material_style_test, a_save_proposes_the_selected_style_else_the_last_name_else_the_model_title) {
    // The globals were cleared in SetUp(), so neither a selected style nor a last name exists and
    // the model's title is used. The proposal is stored even though Escape cancels the dialog.
    save(VK_ESCAPE);
    EXPECT_EQ("materials", text("slu_material_style_name"));
    set_text("slu_material_style_name", "Mine");
    save(VK_ESCAPE);
    EXPECT_EQ("Mine", text("slu_material_style_name"));
    ruby("HostSim.load_model('untitled')");
    // The last name would win over the title, so it is emptied before the model without a title is
    // tried.
    set_text("slu_material_style_name", "");
    save(VK_ESCAPE);
    EXPECT_EQ("Untitled", text("slu_material_style_name"));
    // What was typed into a cancelled dialog is not kept as the next proposal.
    save(VK_ESCAPE, [](cl_dynamic_dialog& dialog) { dialog.get_control("name")->set_item_text("Typed"); });
    EXPECT_EQ("Untitled", text("slu_material_style_name"));
    EXPECT_TRUE(message_texts().empty());
    // None of the cancelled dialogs wrote an archive.
    EXPECT_FALSE(fs::exists(style_folder + "/Untitled.MatlStyle"));
}

TEST_F(material_style_test, saving_over_a_style_asks_first_and_keeps_the_members_it_does_not_replace) {
    fs::create_directories(style_folder + "/Old");
    const std::string style = style_folder + "/Old/Kept.MatlStyle";
    // Old Paint is no material of the model, so the save has nothing to replace it with; Brick is
    // one, so its old content must go.
    python_zip(style, {{"Old%20Paint.skm", "old paint"}, {"Old%20Paint.jpg", "old thumbnail"}, {"Brick.skm", "old brick"}});
    const std::string before = zln_test::read_bytes(style);
    set_text("slu_selected_style_name", "Kept");
    set_text("slu_selected_material_style_category", "Old");

    // The question comes after the dialog is accepted with Return. Its answer is queued separately
    // from the keys, so it only has to be there before save().
    queue_message_box_answer(IDCANCEL);
    save();
    EXPECT_EQ("Material Style exists: Material Style: 'Kept' already exists. OK to Overwrite?", message_texts().back());
    // Compared byte by byte: after Cancel the archive has not even been rewritten with the same
    // members.
    EXPECT_EQ(before, zln_test::read_bytes(style));

    queue_message_box_answer(IDOK);
    save();
    EXPECT_EQ("Save Material Style: Material Style 'Kept' saved.", message_texts().back());
    const std::vector<std::string> members = unzip_listing(style);
    // The first two are kept from the old archive, Brick.skm is in both, and the last two come
    // from the model.
    for (const char* member : {"Old%20Paint.skm", "Old%20Paint.jpg", "Brick.skm", "Brick.png", "Lamp.skm"})
        EXPECT_NE(members.end(), std::find(members.begin(), members.end(), member)) << member;
    cl_zip_file zip;
    ASSERT_EQ(0, zip.open_zip(style, true, ""));
    // The listing shows names only, so Brick is opened to see that its content changed as well.
    ASSERT_EQ(0, zip.open_member("Brick.skm", true, ""));
    EXPECT_NE("old brick", std::string(zip.member_data().begin(), zip.member_data().end())) << "the model's Brick replaced it";
}

TEST_F(material_style_test, a_zip_that_fails_keeps_the_old_style_and_says_so) {
    const std::string style = style_folder + "/Kept.MatlStyle";
    python_zip(style, {{"Old.skm", "old"}});
    const std::string before = zln_test::read_bytes(style);
    // A 7z that unpacks but cannot pack.
    const std::string bin = tree.folder("bin");
    // The script fails with status 2 when its first argument is "a", the command that adds to an
    // archive, and hands every other command to 7zz, which must be installed. So the old style can
    // still be unpacked and the failure comes at the packing.
    write_file(bin + "/7z", "#!/bin/sh\n[ \"$1\" = a ] && exit 2\nexec 7zz \"$@\"\n");
    fs::permissions(bin + "/7z", fs::perms::owner_all);
    // Put in front of the old PATH, so this 7z is found first and the other programs are still
    // found.
    environment.set("PATH", bin + ":" + std::getenv("PATH"));
    set_text("slu_selected_style_name", "Kept");
    queue_message_box_answer(IDOK);
    save();
    EXPECT_EQ("Save Material Style: Material Style 'Kept' could not be saved.\n\n"
              "The archive could not be written; the disk may be full.",
              message_texts().back());
    EXPECT_TRUE(capture.has_line("Material Style 'Kept' could not be saved: "));
    // The new archive must not take the old one's place until it is complete, or a failed packing
    // would cost the user the style.
    EXPECT_EQ(before, zln_test::read_bytes(style));
}

// A full disk anywhere along the save (the old style unpacked, the model picture, the new archive): the old
// style stays whole, with the members the save would not have rewritten, and the user is told why. The
// host's picture is cut short by the host itself where the work folder alone would be full.
TEST_F(material_style_test, a_full_disk_keeps_the_old_style_whole_and_says_why) {
    const std::string style = style_folder + "/Kept.MatlStyle";
    // The size is read from the host's own picture file, so the room in the last case still fits
    // if that picture changes.
    const auto host_picture = fs::file_size(fs::path(ZLN_SOURCE_DIR) / "host_sim/models/model_view.jpg");
    // Keeps the host's own function under a second name: the last case calls it, and the end of
    // the test restores it.
    ruby("alias zln_host_save_model_image save_model_image");
    // One place along the save where the disk runs out, with the reason the user must be given for
    // it.
    struct full_disk {
        const char* what;
        std::string old_member;  // bytes of the old style's member the model has no material for
        std::size_t room;        // 0: as much as the disk has
        const char* picture;     // the host's save_model_image for the case
        const char* why;
    };
    // The first case has 30000 bytes of room for a member of 40000, so unpacking fails. The second
    // has no limit, but its picture stops after 4096 bytes. The third has room for the picture and
    // 512 bytes more, so the picture is saved but the archive, which holds it and the materials,
    // does not fit.
    const full_disk cases[] = {
        {"an old member with no room to unpack", std::string(40000, 'o'), 30000, "def save_model_image(path) = false",
         "The old Material Style could not be read: the old style could not be unpacked."},
        {"the model picture cut short", "old paint", 0,
         "def save_model_image(path) = File.binwrite(path, File.binread(File.join(HostSim::MODELS_DIR, "
         "'model_view.jpg'))[0, 4096]).positive?",
         "The model picture SketchUp saved is incomplete; the disk may be full."},
        {"no room for the new archive", "old paint", host_picture + 512,
         "def save_model_image(path) = zln_host_save_model_image(path)",
         "The archive could not be written; the disk may be full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(style);
        // The old style is built before the limit is set, so it is complete at the start of each
        // case.
        python_zip(style, {{"Old%20Paint.skm", c.old_member}, {"Brick.skm", "old brick"}});
        const std::string before = zln_test::read_bytes(style);
        ruby(c.picture);
        set_text("slu_selected_style_name", "Kept");
        clear_message_box_record();
        queue_message_box_answer(IDOK);
        {
            // The limit ends with this block, so reading the archive and building the next one are
            // not held back by it.
            std::optional<zln_test::file_size_limit> disk;
            if (c.room > 0) disk.emplace(c.room);
            save();
        }
        EXPECT_EQ(before, zln_test::read_bytes(style));
        EXPECT_EQ("Save Material Style: Material Style 'Kept' could not be saved.\n\n" + std::string(c.why),
                  message_texts().back());
        // A new archive that was begun and given up must not stay behind in the style folder under
        // its working name.
        for (const auto& entry : fs::directory_iterator(style_folder))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".zln-")) << entry.path();
    }
    ruby("def save_model_image(path) = zln_host_save_model_image(path)");
}

TEST_F(material_style_test, loading_imports_the_models_materials_in_mode_0_and_every_material_otherwise) {
    const std::string style = style_folder + "/Shared.MatlStyle";
    // Brick is in the model, Wood Oak and the third material are not. The thumbnail and the
    // picture must not be imported in either mode.
    python_zip(style, {{"Brick.skm", "b"},
                       {"Wood%20Oak.skm", "w"},
                       {"x%27)%3Bsystem(%27id%27)%3B(%27.skm", "x"},
                       {"Brick.png", "p"},
                       {"zln_model_style_image.jpg", "j"}});
    set_text("slu_selected_style_name", "Shared");
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Loads the model afresh, so that neither the recorded calls nor the imported materials of
        // mode 0 reach the round with mode 1.
        ruby("ExtensionScripts.clear; HostSim.load_model('materials')");
        global_variables().set_global_int("ilu_material_load_mode", mode, 0);
        // The result is false here and also in the tests below where nothing is imported, so the
        // outcome is judged by the calls, the messages and the operation log.
        EXPECT_FALSE(load_material_style(style));
        std::vector<std::string> expected{"Brick"};
        // The names are the decoded ones: %20 is a blank again, %27 a quote and %3B a semicolon.
        if (mode != 0) expected = {"Brick", "Wood Oak", "x');system('id');('"};
        std::vector<std::string> imported;
        for (const std::string& call : calls_of("import_skm")) {
            // Each call reads "path | name". The path must lie in the work folder, and the rest is
            // the name given to the host.
            const std::string path = call.substr(0, call.find(" | "));
            EXPECT_EQ(temp_folder + "/", path.substr(0, temp_folder.size() + 1));
            imported.push_back(call.substr(call.find(" | ") + 3));
        }
        EXPECT_EQ(expected, imported);
        EXPECT_EQ("[[:start, \"ZLN - Load Material Style\"], [:commit]]", operation_log());
    }
    // The model holds a material under the whole name, so its quotes and brackets arrived as text
    // and were not run.
    EXPECT_EQ("true", ruby_text("!Sketchup.active_model.materials[\"x');system('id');('\"].nil?"));
    // On disk the file keeps its encoded name; only the material's name is decoded.
    EXPECT_TRUE(capture.has_line("Load " + temp_folder + "/x%27)%3Bsystem(%27id%27)%3B(%27.skm"));
}

TEST_F(material_style_test, a_style_with_nothing_to_import_still_opens_and_commits_and_a_missing_one_does_nothing) {
    const std::string style = style_folder + "/Foreign.MatlStyle";
    // Mode 0 takes only materials the model has, and Marble is none of them, so the operation is
    // opened and committed around nothing.
    python_zip(style, {{"Marble.skm", "m"}, {"zln_model_style_image.jpg", "j"}});
    global_variables().set_global_int("ilu_material_load_mode", 0, 0);
    EXPECT_FALSE(load_material_style(style));
    EXPECT_TRUE(calls_of("import_skm").empty());
    EXPECT_EQ("[[:start, \"ZLN - Load Material Style\"], [:commit]]", operation_log());

    // Gives an empty operation log again, so "[]" below speaks only for the style that does not
    // exist.
    ruby("HostSim.load_model('materials')");
    // The work folder is there from the load above, so the file can simply be written into it.
    write_file(temp_folder + "/stale.skm", "s");
    EXPECT_FALSE(load_material_style(style_folder + "/None.MatlStyle"));
    EXPECT_EQ("[]", operation_log());
    EXPECT_FALSE(fs::exists(temp_folder + "/stale.skm")) << "the work folder is emptied first";
}

TEST_F(material_style_test, a_style_with_members_outside_its_folder_is_refused_and_imports_nothing) {
    const std::string style = style_folder + "/Evil.MatlStyle";
    // One member leads up out of the folder, one has an absolute path and Brick is an ordinary
    // one. The archive is refused as a whole, so Brick is not imported either.
    python_zip(style, {{"../evil.skm", "e"}, {"/x.skm", "x"}, {"Brick.skm", "b"}});
    global_variables().set_global_int("ilu_material_load_mode", 1, 0);
    EXPECT_FALSE(load_material_style(style));
    EXPECT_TRUE(calls_of("import_skm").empty());
    EXPECT_EQ((std::vector<std::string>{"Load Material Style: Could not load Material Style:\n\n" + style}), message_texts());
    // The work folder lies directly in the temporary directory, so this is where "../evil.skm"
    // would have landed.
    EXPECT_FALSE(fs::exists(get_temporary_directory() + "evil.skm"));
    EXPECT_FALSE(fs::exists("/x.skm"));
    EXPECT_TRUE(fs::is_empty(temp_folder));
    // The operation was already open when the archive was refused, so it is aborted and leaves the
    // user no step to undo.
    EXPECT_EQ("[[:start, \"ZLN - Load Material Style\"], [:abort]]", operation_log());
}

}  // namespace
}  // namespace zln
