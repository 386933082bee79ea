// A session on the images tab (made by hand with the page set-up tabs' sids) under the recording stand-in
// for the Create Report dialog, with the file pickers answered by the scripted user: the logo chosen,
// removed and lost, the background chosen and cleared, and the page image type with its file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/window_painting.h"
#include "platform/win/afx/common_dialogs.h"
#include "png_reference.h"
#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/imaging/ximage.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Runs the images tab's sub-commands through run_setup against a hand-built page and checks three
// things after each: the globals, the events the report dialog recorded, and the pictures in the
// image boxes. SetUp points the application folder at a temporary one holding a blank picture 6
// pixels wide, so a box of width 6 has fallen back to the blank. A test opens the page with
// open_images_tab, queues the picker's answer and then runs the command. The queued answers,
// picker records and globals are shared by the whole process, so the order of these steps matters.
class page_images_test : public report_setup_test {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the lines below already use the fixture's
        // folder.
        report_setup_test::SetUp();
        // The blank picture, of a size no other picture here has: the application's and the plain one.
        const std::string application = folder.folder("application");
        // The hooks are shared by the process, so the previous override is kept here and put back
        // in TearDown. The lambda captures the path by value because the local string is gone once
        // SetUp returns.
        saved_application_folder = get_application_hooks().application_folder_override;
        get_application_hooks().application_folder_override = [application] { return application; };
        cl_ximage white(6, 4, 24);
        white.fill_rect_colorref(0, 0, 6, 4, 0xFFFFFF);
        // The same picture goes to both places, so a lookup in either one gives width 6.
        for (const char* at : {"/appl/Tarnplan/images", "/images"}) {
            fs::create_directories(application + at);
            // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown
            // still runs and restores the override saved above.
            ASSERT_TRUE(white.save_file(application + at + "/white.png", 0));
        }
        // Copies are used because a test deletes the logo file later; the installed pictures must
        // stay as they are.
        logo = copy_installed("logo.png");
        paper = copy_installed("paper.png");
        // The picker records outlive a test. Without this the counts of 1 and 2 checked below
        // would include pickers opened by earlier tests.
        win::clear_common_dialog_records();
    }
    void TearDown() override {
        get_application_hooks().application_folder_override = saved_application_folder;
        report_setup_test::TearDown();
    }

    // copy_file throws when the target exists, so each name can be copied only once into a test's
    // folder.
    std::string copy_installed(const std::string& name) {
        const std::string path = folder.folder("pictures") + "/" + name;
        fs::copy_file(std::string(ZLN_SOURCE_DIR) + "/extension/install/" + name, path);
        return path;
    }
    // Items are added while the page is still held here, since open takes it over. The plain
    // pointers kept in the members are used after that move, and a second call makes them point at
    // the newer page. Without the logo box, logo_box stays null.
    cl_dynamic_dialog* open_images_tab(CWnd* parent, bool with_logo_box = true) {
        auto d = page("tplan_page_images_tab", parent);
        if (with_logo_box) logo_box = add<cl_image_box>(*d, image_box_type, "attribute_logo_file", RECT{4, 20, 84, 80});
        background_box = add<cl_image_box>(*d, image_box_type, "background_image_file", RECT{90, 20, 170, 80});
        model_box = add<cl_image_box>(*d, image_box_type, "model_image_file", RECT{176, 20, 256, 80});
        height = add(*d, edit_box_type, "image_height", RECT{4, 86, 60, 98});
        height->attributes.decimal_places = 2;
        position = add(*d, combo_box_type, "logo_position", RECT{66, 86, 140, 140});
        return open(std::move(d), RECT{0, 0, 264, 150});
    }
    void fill_positions() {
        int value = 0;
        // The values count up from 0 in list order: None is 0, Top left is 1 and Top right is 2.
        // Selecting value 0 therefore means "None".
        for (const char* text : {"None", "Top left", "Top right"}) position->add_value_table_entry(cl_dcl_value(text, value++));
        position->update_combo_box();
    }
    // Pictures are told apart by their width alone, read afresh from the file, so the file must
    // still exist when this is called.
    static int width_of(const std::string& path) { return cl_ximage(path).width(); }
    static std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }
    // The value starts at -1, so an item that delivers no number fails the comparison instead of
    // passing by chance.
    static double height_shown(cl_dialog_item* item) {
        double value = -1;
        item->get_item_value(value);
        return value;
    }

    std::function<std::string()> saved_application_folder;
    // Kept in the fixture so that it outlives the report dialog which each test declares locally
    // and which writes into it.
    std::vector<std::string> events;
    std::string logo, paper;
    cl_image_box *logo_box = nullptr, *background_box = nullptr, *model_box = nullptr;
    cl_dialog_item *height = nullptr, *position = nullptr;
};

TEST_F(page_images_test, the_logo_is_chosen_removed_and_lost_and_the_background_chosen_and_cleared) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open_images_tab(&report);
    fill_positions();
    const std::string logo_global = "tplan_logo_image_file";

    // Clearing stores the marker text "no_logo_image" and not an empty string, and the box changes
    // to the blank picture in the same step.
    EXPECT_EQ(1, run_setup(*d, "clear_logo_image"));
    EXPECT_EQ("no_logo_image", text_of("tplan_logo_image_file"));
    EXPECT_EQ(6, logo_box->source_image.width()) << "the application's blank picture";

    // A logo chosen: shown, with a zero height and the position "None" put right.
    height->set_item_value(0.0);
    position->select_combo_box_by_value(0);
    // The answer has to be queued before the command that opens the picker. Here 1 stands for a
    // file chosen, with its path; the 0 used further down is a cancelled picker.
    win::queue_answer(win::answer_kind::file_picker, 1, logo);
    EXPECT_EQ(1, run_setup(*d, "image", "attribute_logo_file", "Logo Image", logo_global));
    EXPECT_EQ(logo, text_of("tplan_logo_image_file"));
    EXPECT_EQ(width_of(logo), logo_box->source_image.width());
    // The height was 0 and the position "None", which would leave the chosen logo invisible, so
    // the command moves them to 1.0 and to the entry with value 1.
    EXPECT_DOUBLE_EQ(1.0, height_shown(height));
    EXPECT_EQ("Top left", position->get_text_from_combo_box());
    ASSERT_EQ(1u, win::file_picker_records().size());
    EXPECT_EQ("Logo Image", win::file_picker_records()[0].title);

    // Cancelled: the global stays, so the box is not touched; another box's button does nothing.
    logo_box->set_image_from_application("", paper);
    win::queue_answer(win::answer_kind::file_picker, 0);
    EXPECT_EQ(1, run_setup(*d, "image", "attribute_logo_file", "Logo Image", logo_global));
    // The box was given paper.png by hand while the global still names the logo. Had the cancelled
    // command reloaded the box from the global, the logo's width would be back.
    EXPECT_EQ(width_of(paper), logo_box->source_image.width());
    // The sid passed in does not match the logo box, so no picker opens: no answer is queued, and
    // the record count stays at 2, one chosen and one cancelled.
    EXPECT_EQ(1, run_setup(*d, "image", "other_image", "Logo Image", logo_global));
    EXPECT_EQ(2u, win::file_picker_records().size());
    logo_box->set_image_from_application("", logo);

    // The background chosen: the globals, the report dialog and the background box follow.
    events.clear();
    win::queue_answer(win::answer_kind::file_picker, 1, paper);
    EXPECT_EQ(1, run_setup(*d, "browse_for_background_image_file"));
    EXPECT_EQ("Background Image File", win::file_picker_records().back().title);
    EXPECT_EQ(paper, text_of("tplan_bkgnd_image_file_full"));
    EXPECT_EQ("paper.png", text_of("tplan_bkgnd_image_file_name"));
    EXPECT_TRUE(global_variables().get_global_bool("btplan_background_image", 0, 0));
    // Just the first two events and the last one are pinned down; what the refresh records in
    // between is left open.
    EXPECT_EQ((std::vector<std::string>{"set_background_file " + paper, "update_controls"}),
              std::vector<std::string>(events.begin(), events.begin() + 2));
    EXPECT_EQ("show_logo_position", events.back());
    EXPECT_EQ(width_of(paper), background_box->source_image.width());

    // Drawn at this point because the logo and the background are both in their boxes; the next
    // step clears the background. The bitmap belongs to the test, which deletes it after the
    // comparison.
    HBITMAP picture = gfx::render_window_to_bitmap(d->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/report_setup/references/page_images_tab.png"));
    ::DeleteObject(picture);

    // Cleared: the globals emptied, the box and the report dialog's preview white.
    events.clear();
    EXPECT_EQ(1, run_setup(*d, "clear_background_image_file"));
    EXPECT_EQ("", text_of("tplan_bkgnd_image_file_full"));
    EXPECT_EQ("", text_of("tplan_bkgnd_image_file_name"));
    EXPECT_FALSE(global_variables().get_global_bool("btplan_background_image", 0, 0));
    // The first entry ends in a space because the event is the name followed by the path, and the
    // path is now empty.
    EXPECT_EQ((std::vector<std::string>{"set_background_file ", "set_background_image 0", "whiten_background_preview",
                                        "update_controls"}),
              std::vector<std::string>(events.begin(), events.begin() + 4));
    EXPECT_EQ(6, background_box->source_image.width());

    // A logo file deleted since: the blank picture, the path kept.
    fs::remove(logo);
    // The global still names the deleted file, so init has a path but nothing to load. It shows
    // the blank and still returns 1, which lets the event list go on.
    EXPECT_EQ(1, run_setup(*d, "init", "tplan_page_images_tab"));
    EXPECT_EQ(logo, text_of("tplan_logo_image_file"));
    EXPECT_EQ(6, logo_box->source_image.width());

    events.clear();
    EXPECT_EQ(1, run_setup(*d, "tile_image"));
    EXPECT_EQ((std::vector<std::string>{"set_dlg_members_from_tplan_globals", "update_controls"}), events);
}

TEST_F(page_images_test, without_the_logo_box_the_logo_steps_stop_the_event_list) {
    cl_dynamic_dialog* d = open_images_tab(nullptr, false);
    // The result -1 stops the event list. The global is written all the same, so the missing box
    // is noticed only after the logo has been cleared.
    EXPECT_EQ(-1, run_setup(*d, "clear_logo_image"));
    EXPECT_EQ("no_logo_image", text_of("tplan_logo_image_file"));
    EXPECT_EQ(-1, run_setup(*d, "init", "tplan_page_images_tab"));
}

TEST_F(page_images_test, init_shows_the_background_only_while_it_is_switched_on) {
    recording_report_dialog report(events);
    report.saved_model_image = logo;
    // The path alone does not show the background: btplan_background_image is still off, so the
    // first init leaves the box with the 6-pixel blank.
    global_variables().set_global_String("tplan_bkgnd_image_file_full", paper, 0);
    global_variables().set_global_String("tplan_logo_image_file", logo, 0);
    cl_dynamic_dialog* d = open_images_tab(&report);
    EXPECT_EQ(1, run_setup(*d, "init", "tplan_page_images_tab"));
    EXPECT_EQ(6, background_box->source_image.width());
    EXPECT_EQ(width_of(logo), model_box->source_image.width()) << "the model view the report dialog saved";
    EXPECT_EQ(width_of(logo), logo_box->source_image.width());

    global_variables().set_global_bool("btplan_background_image", true, 0);
    // With type 2 the model box takes the file built from the folder and the name, here paper.png
    // in the pictures folder, in place of the view saved by the report dialog.
    global_variables().set_global_int("izlreports_page_image_type", 2, 0);
    global_variables().set_global_String("tplan_report_image_folder", folder.path("pictures"), 0);
    global_variables().set_global_String("tplan_report_image_file_name", "paper.png", 0);
    EXPECT_EQ(1, run_setup(*d, "init", "tplan_page_images_tab"));
    EXPECT_EQ(width_of(paper), background_box->source_image.width());
    EXPECT_EQ(width_of(paper), model_box->source_image.width());
}

TEST_F(page_images_test, the_page_image_type_takes_the_last_file_or_asks_and_falls_back_when_cancelled) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open_images_tab(&report);
    auto& table = global_variables();
    const std::string pictures = folder.path("pictures");

    // Type 2 with only a last file: it becomes current without a chooser.
    table.set_global_int("izlreports_page_image_type", 2, 0);
    table.set_global_String("tplan_report_image_folder_last", pictures, 0);
    table.set_global_String("tplan_report_image_file_name_last", "paper.png", 0);
    // No answer is queued, since the last folder and name are enough: they are copied to the
    // current pair and the reload flag is set.
    EXPECT_EQ(1, run_setup(*d, "page_image_type"));
    EXPECT_EQ(pictures, text_of("tplan_report_image_folder"));
    EXPECT_EQ("paper.png", text_of("tplan_report_image_file_name"));
    EXPECT_TRUE(table.get_global_bool("bzlreports_reload_page_image", 0, 0));
    EXPECT_TRUE(win::file_picker_records().empty());
    EXPECT_EQ(width_of(paper), model_box->source_image.width());

    // Neither file there: the chooser opens in the documents folder's samples; cancelled, type 1.
    fs::create_directories(get_my_documents_product_folder() + "/Duskmark");
    // Both pairs have to be emptied, because a usable current or last file would be taken without
    // asking.
    for (const char* name : {"tplan_report_image_folder", "tplan_report_image_file_name",
                             "tplan_report_image_folder_last", "tplan_report_image_file_name_last"})
        table.set_global_String(name, "", 0);
    // Reset so that the check after the cancelled chooser proves that this path sets the flag too.
    table.set_global_bool("bzlreports_reload_page_image", false, 0);
    win::queue_answer(win::answer_kind::file_picker, 0);
    EXPECT_EQ(1, run_setup(*d, "page_image_type"));
    ASSERT_EQ(1u, win::file_picker_records().size());
    EXPECT_EQ("Report Image File", win::file_picker_records()[0].title);
    EXPECT_EQ(get_my_documents_product_folder() + "/Duskmark/", win::file_picker_records()[0].initial_folder);
    EXPECT_EQ(1, table.get_global_int("izlreports_page_image_type", 0, 0));
    EXPECT_TRUE(table.get_global_bool("bzlreports_reload_page_image", 0, 0));

    // Chosen: current and last file, type 2.
    win::queue_answer(win::answer_kind::file_picker, 1, logo);
    // The type is 1 after the fallback, so the 2 checked below comes from this choice. The chosen
    // path is split at its last part: the pictures folder goes to the folder globals and logo.png
    // to the name globals.
    EXPECT_EQ(1, run_setup(*d, "browse_for_page_image_file"));
    EXPECT_EQ(pictures, text_of("tplan_report_image_folder"));
    EXPECT_EQ("logo.png", text_of("tplan_report_image_file_name"));
    EXPECT_EQ(pictures, text_of("tplan_report_image_folder_last"));
    EXPECT_EQ("logo.png", text_of("tplan_report_image_file_name_last"));
    EXPECT_EQ(2, table.get_global_int("izlreports_page_image_type", 0, 0));
    EXPECT_EQ(width_of(logo), model_box->source_image.width());

    // Cancelled with a file to show: the type stays.
    win::queue_answer(win::answer_kind::file_picker, 0);
    // The earlier cancel dropped the type from 2 to 1 because there was no file to show. Now
    // logo.png is current, so a cancel changes nothing.
    EXPECT_EQ(1, run_setup(*d, "browse_for_page_image_file"));
    EXPECT_EQ(2, table.get_global_int("izlreports_page_image_type", 0, 0));
}

}  // namespace
}  // namespace zln
