// Plot to PDF: the page-size and margin lists in both units, and the dialog's OK with its checks, the
// output file's name, the overwrite and locked-file questions, and the settings it leaves in globals and
// in the registry. The product's own description is opened by name and driven by the scripted user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_runtime/dialog_fixture.h"
#include "platform/win/core/control_constants.h"
#include "platform/win/dialogs/message_box.h"
#include "product_dialogs/product_dialog_sources.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/report_dialogs/plot_to_pdf.h"

namespace zln {
namespace {

// Opens the plot dialog by this name and plays a user against it. A test first sets globals and
// queues its steps, clicks and message box answers, then calls run, during which the queue is
// worked through in order; the results are read afterwards from globals, the registry store, the
// profile and the recorded errors. Helpers that look into the dialog work only while it is open,
// so they are called from queued steps. Because run gives 2 after OK as well as after Cancel, the
// tests tell the two apart by what was stored.
const char* const dialog_name = "zltools_plot_to_pdf";

class plot_to_pdf_test : public dialog_test {
protected:
    // The base sets up first, then the product's dialog descriptions are made available and the
    // globals get a usable start: a bare output name, a model in the models folder, and 24 x 36 in
    // inches. Tests override what they need before run.
    void SetUp() override {
        dialog_test::SetUp();
        sources = std::make_unique<product_dialog_sources>();
        auto& g = global_variables();
        g.set_global_String("sdrolm_pdf_model_fullpath", files.path("models/shed.skp"), 0);
        g.set_global_String("sdrolm_pdf_fullpath", "plan.pdf", 0);
        g.set_global_String("sdrolm_pdf_pagesize", "24 x 36", 0);
        g.set_global_int("idrolm_pdf_units", 0, 0);
        files.folder("models");
    }
    // Undone in reverse order: the descriptions go before the base they were set up on.
    void TearDown() override {
        sources.reset();
        dialog_test::TearDown();
    }

    // Null once the dialog has closed, which is how the tests see whether it stayed open.
    static cl_dynamic_dialog* dialog() { return find_open_dialog(dialog_name); }
    // Dereferences the open dialog, so it may be called only while there is one.
    static HWND control(const std::string& sid) { return control_of(*dialog(), sid); }

    // Reads the list from the control itself, so the tests see what the user would see, in the
    // order shown.
    static std::vector<std::string> entries(const std::string& sid) {
        std::vector<std::string> out;
        HWND box = control(sid);
        for (int i = 0, n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0)); i < n; ++i) {
            // CB_GETLBTEXT takes no buffer length, so an entry has to fit in 63 characters and the
            // closing null.
            char text[64] = {};
            ::SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // CB_GETCURSEL gives -1 when nothing is selected; that becomes "(none)", so a comparison fails
    // with a readable text.
    static std::string selected(const std::string& sid) {
        int at = static_cast<int>(::SendMessage(control(sid), CB_GETCURSEL, 0, 0));
        return at < 0 ? std::string("(none)") : entries(sid)[static_cast<size_t>(at)];
    }
    // Only queues the callback. Locals captured by reference have to live until run has returned.
    static void step(std::function<void()> callback) { win::queue_callback("step", std::move(callback)); }
    static void click_ok() { win::queue_click(win::window_with_sid("plot")); }
    // The text is captured by copy, because the callback runs after this function has returned.
    static void type_page_size(const std::string& text) {
        step([text] { ::SetWindowText(control("page_size"), text.c_str()); });
    }
    // Blocks until the dialog closes, so everything the user does must be queued before it.
    static unsigned run() { return get_skp_dll_app().do_load_dialog(dialog_name, "", ""); }

    std::unique_ptr<product_dialog_sources> sources;
    zln_test::temp_tree files;
};

// One open dialog is refilled for each row, with the stored size and margin set just before.
TEST_F(plot_to_pdf_test, the_lists_translate_a_stored_size_or_margin_into_the_unit_shown_and_insert_it_in_number_order) {
    // A unit with a stored size and left margin, and the entries expected for them with their
    // places in the lists.
    struct row {
        int metric;
        std::string stored_size;
        double stored_left;
        std::string shown_size;
        int size_at;  // where the size stands in the list
        std::string shown_left;
        int left_at;
    };
    // 24 x 36 inches become 24 * 25.4 = 609.6 by 914.4, and a margin of 0.5 becomes 12.7. The
    // stored margin carries no unit: 12.7 under inches turns into 0.5, while 25 under millimetres
    // stays 25. An empty size selects "Auto Size".
    const row rows[] = {
        {0, "A3 (420x297)", 0.25, "Ledger (11x17)", 1, "0.25", 2},
        {1, "24 x 36", 0.5, "609.6x914.4", 10, "12.7", 6},
        {0, "24 x 36", 12.7, "24 x 36", 7, "0.5", 4},
        {1, "Letter (8.5x11)", 0, "A4 (297x210)", 5, "0", 0},
        {1, "Ledger (11x17)", 25, "A3 (420x297)", 4, "25", 10},
        {0, "Auto Size", 0.825, "Auto Size", 0, "0.825", 7},
        {1, "", 0.25, "Auto Size", 0, "6.35", 3},
    };
    step([&] {
        for (const row& r : rows) {
            global_variables().set_global_String("sdrolm_pdf_pagesize", r.stored_size, 0);
            global_variables().set_global_double("rdrolm_pdf_left", r.stored_left, 0);
            fill_combo_boxes(dialog(), r.metric);
            std::vector<std::string> sizes = entries("page_size");
            // An ASSERT, since the next line indexes the list with this place.
            ASSERT_LT(r.size_at, static_cast<int>(sizes.size())) << r.stored_size;
            EXPECT_EQ(r.shown_size, sizes[static_cast<size_t>(r.size_at)]) << r.stored_size;
            EXPECT_EQ(r.shown_size, selected("page_size")) << r.stored_size;
            EXPECT_EQ(r.shown_size, global_variables().get_global_String("sdrolm_pdf_pagesize", 0, 0))
                << "the box hands its selection to its global";
            std::vector<std::string> lefts = entries("left");
            ASSERT_LT(r.left_at, static_cast<int>(lefts.size()));
            EXPECT_EQ(r.shown_left, lefts[static_cast<size_t>(r.left_at)]) << r.stored_left;
            EXPECT_EQ(r.shown_left, selected("left")) << r.stored_left;
        }
        // Rows set the left margin alone; this shows that the same call fills the right one's
        // list.
        EXPECT_EQ(11u, entries("right").size()) << "the other margins are filled too";
    });
    run();
}

// Each fill starts from the size the one before left in the global, so an error in either
// direction would carry on through the four calls.
TEST_F(plot_to_pdf_test, switching_units_there_and_back_keeps_the_page_size) {
    global_variables().set_global_String("sdrolm_pdf_pagesize", "A4 (297x210)", 0);
    std::vector<std::string> seen;
    step([&] {
        for (int metric : {0, 1, 0, 1}) {
            fill_combo_boxes(dialog(), metric);
            seen.push_back(selected("page_size"));
        }
    });
    run();
    EXPECT_EQ((std::vector<std::string>{"Letter (8.5x11)", "A4 (297x210)", "Letter (8.5x11)", "A4 (297x210)"}), seen);
}

// Each row types a size, presses OK, notes whether the dialog is still there and then cancels. The
// globals must hold neither the typed size nor a plot mode of 1.
TEST_F(plot_to_pdf_test, a_page_size_that_does_not_pass_is_reported_and_the_dialog_stays_with_nothing_stored) {
    struct row {
        int units;
        std::string typed;
        std::string error;
    };
    // "a3" is found in small letters too, and its 420 by 297 is then measured as inches. In
    // millimetres 2540.5 is reported as 2541, so the message shows a rounded number.
    const row rows[] = {
        {0, "Auto size", "Page Size: Auto size not yet supported."},
        {0, "A9", "Page Size: A9 not yet supported."},
        {0, "24 36", "Page Size: 24 36\n\nEntered Page Size must contain an 'x'."},
        {0, "0 x 5", "Page Size: 0 x 5\n\nPage Size format not valid."},
        {0, "101 x 36", "Page Size: 101 x 36 is too large."},
        {0, "a3", "Page Size: 420 x 297 is too large."},
        {1, "2541 x 10", "Page Size: 2541 x 10 is too large."},
        {1, "2540.5 x 10", "Page Size: 2541 x 10 is too large."},
    };
    for (const row& r : rows) {
        global_variables().set_global_int("idrolm_pdf_units", r.units, 0);
        global_variables().set_global_double("rdrolm_pdf_left", 0.25, 0);
        traces.errors.clear();
        type_page_size(r.typed);
        click_ok();
        bool stayed = false;
        // Queued between OK and Cancel, the one moment at which an open dialog proves that OK was
        // refused.
        step([&] { stayed = dialog() != nullptr; });
        win::queue_click(win::window_with_sid("IDCANCEL"));
        EXPECT_EQ(2u, run()) << r.typed << ": ended by Cancel";
        EXPECT_TRUE(stayed) << r.typed;
        EXPECT_EQ(2, traces.error_kind(r.error)) << r.typed;
        EXPECT_EQ(0, global_variables().get_global_int("idrolm_plot_mode", 0, 0)) << r.typed;
        EXPECT_NE(r.typed, global_variables().get_global_String("sdrolm_pdf_pagesize", 0, 0)) << r.typed;
        EXPECT_EQ(0.25, global_variables().get_global_double("rdrolm_pdf_left", 0, 0)) << r.typed;
    }
}

// The empty name is refused like a bad page size, so Cancel is needed to end the dialog.
TEST_F(plot_to_pdf_test, ok_without_a_file_name_is_reported) {
    global_variables().set_global_String("sdrolm_pdf_fullpath", "", 0);
    click_ok();
    win::queue_click(win::window_with_sid("IDCANCEL"));
    run();
    EXPECT_EQ(2, traces.error_kind("PDF file name not set"));
}

// The bare plan.pdf from the set-up takes the model's folder and the extension zln_2d_pdf.
TEST_F(plot_to_pdf_test, ok_places_a_bare_name_beside_the_model_stores_the_settings_and_ends_with_two) {
    global_variables().set_global_int("idrolm_pdf_units", 1, 0);
    global_variables().set_global_double("rdrolm_pdf_skpout_val", -3, 0);
    type_page_size("a4 (297x210)");
    // Typed into the control, so the 12.5 found later must have come through the OK.
    step([] { ::SetWindowText(control("left"), "12.5"); });
    click_ok();
    EXPECT_EQ(2u, run());
    auto& g = global_variables();
    EXPECT_EQ(1, g.get_global_int("idrolm_plot_mode", 0, 0));
    EXPECT_EQ("a4 (297x210)", g.get_global_String("sdrolm_pdf_pagesize", 0, 0));
    EXPECT_EQ(12.5, g.get_global_double("rdrolm_pdf_left", 0, 0));
    EXPECT_EQ(1.0, g.get_global_double("rdrolm_pdf_skpout_val", 0, 0)) << "a scale not above 0 is stored as 1";
    EXPECT_EQ(files.path("models/plan.zln_2d_pdf"), g.get_global_String("sdrolm_pdf_with_unique_extension", 0, 0));

    const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\Zelnor Systems\\ZLN Marvoline\\";
    // The smaller side is the width, though the text reads 297x210. The default of -1 would show a
    // value that was never written.
    EXPECT_EQ(210.0, get_double_from_registry(key + "rdrolm_pdf_wid", -1, true));
    EXPECT_EQ(297.0, get_double_from_registry(key + "rdrolm_pdf_hgt", -1, true));
    EXPECT_EQ(12.5, get_double_from_registry(key + "rdrolm_pdf_left", -1, true));
    EXPECT_EQ(1, get_int_from_registry(key + "idrolm_pdf_units", -1, true));
    EXPECT_EQ("a4 (297x210)", get_string_from_ini_file("Common", "sdrolm_pdf_pagesize", "", ""));
    // The values stand in the store in the order they were written.
    std::ifstream in(std::string(std::getenv("ZLN_REGISTRY")) + "/HKEY_CURRENT_USER.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> names;
    std::string line;
    bool in_key = false;
    while (std::getline(text, line)) {
        // A line starting with a bracket opens a key; names are collected while the key is the
        // product's. For "rdrolm_pdf_wid" the closing quote is at 15, so 14 characters are taken.
        if (!line.empty() && line[0] == '[') in_key = line.find("ZLN Marvoline") != std::string::npos;
        else if (in_key && !line.empty() && line[0] == '"') names.push_back(line.substr(1, line.find('"', 1) - 1));
    }
    EXPECT_EQ((std::vector<std::string>{"rdrolm_pdf_wid", "rdrolm_pdf_hgt", "rdrolm_pdf_left", "rdrolm_pdf_right",
                                        "rdrolm_pdf_top", "rdrolm_pdf_bottom", "idrolm_pdf_orientation",
                                        "rdrolm_pdf_prtout_val", "idrolm_pdf_printout", "rdrolm_pdf_skpout_val",
                                        "idrolm_pdf_skpout", "idrolm_pdf_fit_to_page", "idrolm_pdf_window_type",
                                        "idrolm_pdf_origin", "idrolm_pdf_launch_reader", "idrolm_pdf_units",
                                        "idrolm_pdf_include_faces"}),
              names)
        << "the page size text is kept in the profile, as every text under the maker's key";
}

// With the control hidden the size isn't read or checked: both sides are stored as 0, and the text
// in the global stays.
TEST_F(plot_to_pdf_test, with_the_page_size_hidden_the_page_is_written_as_zero_by_zero) {
    step([] { dialog()->hide_control("page_size", true); });
    click_ok();
    EXPECT_EQ(2u, run());
    const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\Zelnor Systems\\ZLN Marvoline\\";
    EXPECT_EQ(0.0, get_double_from_registry(key + "rdrolm_pdf_wid", -1, true));
    EXPECT_EQ(0.0, get_double_from_registry(key + "rdrolm_pdf_hgt", -1, true));
    EXPECT_EQ("24 x 36", global_variables().get_global_String("sdrolm_pdf_pagesize", 0, 0));
}

TEST_F(plot_to_pdf_test, numbered_names_take_the_next_free_number) {
    struct row {
        std::vector<std::string> present;
        std::string name;
        std::string chosen;
    };
    // The number counts up from 1 until a name is free, so with plan and plan#1 taken it gives
    // plan#2. A number already in the name is dropped first: plan#7 gives plan#1. A name that
    // isn't taken gets none.
    const row rows[] = {{{"plan.pdf", "plan#1.pdf"}, "plan.pdf", "plan#2"},
                        {{"plan#7.pdf"}, "plan#7.pdf", "plan#1"},
                        {{}, "fresh.pdf", "fresh"}};
    for (const row& r : rows) {
        // Files of the row before would take numbers, so the folder is emptied by removing it.
        std::filesystem::remove_all(files.path("models"));
        for (const auto& name : r.present) files.file("models/" + name);
        global_variables().set_global_int("idrolm_pdf_make_unique", 1, 0);
        global_variables().set_global_String("sdrolm_pdf_fullpath", files.path("models/" + r.name), 0);
        click_ok();
        EXPECT_EQ(2u, run()) << r.name;
        EXPECT_EQ(files.path("models/" + r.chosen + ".zln_2d_pdf"),
                  global_variables().get_global_String("sdrolm_pdf_with_unique_extension", 0, 0));
    }
}

// Three attempts in one dialog: No keeps the file and the dialog, a path that can't be cleared
// ends in Cancel with the dialog still open, and Yes on the first file replaces it.
TEST_F(plot_to_pdf_test, an_existing_file_is_replaced_only_when_the_user_says_yes_and_can_remove_it) {
    win::clear_message_box_records();
    std::string existing = files.file("models/plan.pdf");
    click_ok();
    win::queue_answer(win::answer_kind::message_box, IDNO);
    bool stayed = false;
    step([&] { stayed = dialog() != nullptr; });
    // A folder in the file's place cannot be removed: the locked-file question, then Cancel.
    std::string blocked = files.folder("models/blocked.pdf/inside");
    step([&] { ::SetWindowText(control("fullpath"), files.path("models/blocked.pdf").c_str()); });
    click_ok();
    win::queue_answer(win::answer_kind::message_box, IDYES);
    // Retry tries the removal again and meets the same folder, so the question comes a second
    // time; that accounts for two error captions in a row.
    win::queue_answer(win::answer_kind::message_box, IDRETRY);
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    bool stayed_again = false;
    step([&] { stayed_again = dialog() != nullptr; });
    // Back to the real file, whose removal can succeed, so the dialog can finish.
    step([&] { ::SetWindowText(control("fullpath"), existing.c_str()); });
    click_ok();
    win::queue_answer(win::answer_kind::message_box, IDYES);
    EXPECT_EQ(2u, run());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(stayed_again);
    EXPECT_FALSE(std::filesystem::exists(existing)) << "the old file goes once the user agreed";
    EXPECT_TRUE(std::filesystem::exists(files.path("models/blocked.pdf")));
    std::vector<std::string> captions;
    for (const auto& box : win::message_box_records()) captions.push_back(box.caption);
    EXPECT_EQ((std::vector<std::string>{"Overwrite Existing File", "Overwrite Existing File", "Plot to PDF Error",
                                        "Plot to PDF Error", "Overwrite Existing File"}),
              captions);
    EXPECT_NE(std::string::npos, win::message_box_records()[0].text.find("already exsts.\n\nOverwrite this file?"));
}

}  // namespace
}  // namespace zln
