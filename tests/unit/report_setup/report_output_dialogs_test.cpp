// The output strips, the 3D quality dialog and the report pages as the product describes them, opened by
// name under the stand-in report dialog and clicked as a user clicks them: the strips' buttons labelled by
// the output format and reaching the report dialog, Reset in the quality dialog, the output name's
// Browse and its two boxes, the substitution table shown after Collect, the document page's edition
// texts, the strip's Open button, and the 3D-PDF page's format, background, preview and tutorial buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/gfx/window_painting.h"
#include "platform/process/shell_open.h"
#include "platform/win/core/scripted_user.h"
#include "png_reference.h"
#include "process/process_test_support.h"
#include "report_setup/report_setup_fixture.h"
#include "timing.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/net/php_call.h"

namespace zln {
namespace {

// Loads product dialogs by name under a report dialog that records its calls, clicks their buttons
// and compares control texts, global variables and recorded calls. A test first stores the global
// variables that a dialog reads as it loads, then loads it, queues answers for dialogs a click
// will open, and clicks. The two derived fixtures also register small programs for PDF files and
// web addresses, and read from a record file what those programs were given.
class output_dialogs_test : public report_setup_test {
protected:
    // The base set-up comes first, and the report dialog is made last, so that it exists before a
    // test loads a dialog under it.
    void SetUp() override {
        report_setup_test::SetUp();
        report.emplace(events);
    }
    // The reverse of SetUp: loaded dialogs have the report dialog as their parent, so they are
    // closed before it is destroyed, and the base clean-up comes last.
    void TearDown() override {
        close_open_dialogs_last_first();
        report.reset();
        report_setup_test::TearDown();
    }

    // A strip or page of the product, loaded under the report dialog as the report dialog loads it.
    cl_dynamic_dialog& load(const char* name) {
        cl_dynamic_dialog* d = dlg_load_dialog_ex(name, &*report, "", 0, 0, true).dialog;
        // Throwing ends the test with the name of the dialog that failed, so callers can use the
        // reference without a null check. The reference must not be used after
        // close_open_dialogs_last_first().
        if (!d) throw std::runtime_error(std::string(name) + " does not open");
        return *d;
    }
    // SendMessage returns only after the button has handled the click, so a test can check the
    // effects on its next line. For the same reason, answers to a dialog the click opens must be
    // queued beforehand.
    static void click(cl_dynamic_dialog& d, const char* sid) { ::SendMessage(control_of(d, sid), BM_CLICK, 0, 0); }
    static std::string shown(cl_dynamic_dialog& d, const std::string& sid) { return get_control_text(&d, sid); }
    static bool enabled(cl_dynamic_dialog& d, const char* sid) { return ::IsWindowEnabled(control_of(d, sid)) != 0; }
    static void set_text(const std::string& global, const std::string& value) {
        global_variables().set_global_String(global, value, 0);
    }
    static std::string text_of(const std::string& global) { return global_variables().get_global_String(global, 0, 0); }
    static void set_int(const std::string& global, int value) { global_variables().set_global_int(global, value, 0); }
    static int int_of(const std::string& global) { return global_variables().get_global_int(global, 0, 0); }
    // What a stand-in program wrote into its record, once it has written it.
    static std::string recorded(const std::string& record) {
        // The program runs as a process of its own, so its record may appear some time after the
        // click has returned. A record that cannot be opened reads as an empty text.
        zln_test::wait_until([&] { return std::filesystem::exists(record); });
        std::ifstream in(record);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Filled through the report dialog, which is built on this vector. It is declared before the
    // dialog so that it outlives it, and tests clear it to look at one click alone.
    std::vector<std::string> events;
    // Optional because the dialog is made in SetUp and must be gone before the base TearDown runs,
    // earlier than a plain member would be destroyed.
    std::optional<recording_report_dialog> report;
};

TEST_F(output_dialogs_test, the_type_strip_is_labelled_by_the_output_format_as_it_loads) {
    struct case_row {
        int mode;
        const char* create;
        bool open_enabled;
        const char* reference;
    };
    // Mode 1 changes the create button's label and disables Open, whose label still reads "Open
    // PDF".
    const case_row cases[] = {
        {0, "Create PDF", true, "tests/unit/report_setup/references/file_type_strip_pdf.png"},
        {1, "Create U3D", false, "tests/unit/report_setup/references/file_type_strip_u3d.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode must be stored before the load, since the strip takes its labels from it while
        // loading.
        set_int("i3dpdf_create_mode", c.mode);
        cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
        EXPECT_EQ(c.create, shown(strip, "create_3dpdf"));
        EXPECT_EQ("Open PDF", shown(strip, "open"));
        EXPECT_EQ(c.open_enabled, enabled(strip, "open"));
        EXPECT_TRUE(enabled(strip, "create_3dpdf"));
        // The bitmap belongs to this test, which deletes it after the comparison.
        HBITMAP picture = gfx::render_window_to_bitmap(strip.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, c.reference));
        ::DeleteObject(picture);
        // Closing the strip makes the next row load a new one, which reads that row's mode.
        close_open_dialogs_last_first();
    }
}

TEST_F(output_dialogs_test, create_makes_a_pdf_report_and_3d_quality_opens_the_quality_dialog_whose_reset_is_shown) {
    cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
    // Format 2 and a set preview flag differ from the values expected below, so 0 and false can
    // only come from the click.
    set_int("itplan_report_format", 2);
    global_variables().set_global_bool("b3dpdf_is_preview", true, 0);
    click(strip, "create_3dpdf");
    // The whole list is compared, so the order counts too: update_controls has to be called before
    // make_report, and each of them once.
    EXPECT_EQ((std::vector<std::string>{"update_controls", "make_report"}), events);
    EXPECT_EQ(0, int_of("itplan_report_format"));
    EXPECT_FALSE(global_variables().get_global_bool("b3dpdf_is_preview", 0, 0));

    const char* names[] = {"i3dpdf_jpeg_quality", "i3dpdf_pos_quality", "i3dpdf_tex_quality",
                           "i3dpdf_norm_quality", "i3dpdf_dif_quality", "i3dpdf_spec_quality"};
    const char* boxes[] = {"jpeg_quality", "pos_quality", "tex_quality", "norm_quality", "dif_quality", "spec_quality"};
    // 9 is neither 75 nor 50, so a box showing 9 has read its global variable, and a later 75 or
    // 50 comes from Reset.
    for (const char* name : names) set_int(name, 9);
    std::vector<std::string> before, after;
    bool rendered = false;
    // Queued before the click because the quality dialog is open only while that click is being
    // handled. The callback writes into locals of the test, which are checked once the click has
    // returned.
    win::queue_callback("reset the quality", [&] {
        cl_dynamic_dialog& quality = open_dialog("zl3dpdf_quality");
        for (const char* box : boxes) before.push_back(shown(quality, box));
        click(quality, "reset");
        for (const char* box : boxes) after.push_back(shown(quality, box));
        HBITMAP picture = gfx::render_window_to_bitmap(quality.m_hWnd);
        // The picture has to be compared while the dialog is still open; the result is kept and
        // checked afterwards.
        rendered = test::matches_reference(picture, "tests/unit/report_setup/references/zl3dpdf_quality.png");
        ::DeleteObject(picture);
        // OK closes the dialog and lets the click below return. The values checked after it are
        // those in the global variables, not those in the boxes.
        quality.OnOK();
    });
    click(strip, "u3d_quality");
    EXPECT_EQ((std::vector<std::string>(6, "9")), before);
    EXPECT_EQ((std::vector<std::string>{"75", "50", "50", "50", "50", "50"}), after);
    EXPECT_TRUE(rendered);
    EXPECT_EQ(75, int_of(names[0]));
    // Only the first name, the JPEG quality, goes back to 75; the other five go back to 50.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(50, int_of(names[i])) << names[i];
}

TEST_F(output_dialogs_test, the_name_strip_shows_a_csv_name_as_pdf_and_browse_shows_the_chosen_name) {
    set_text("tplan_report_output_folder", folder.root);
    // The upper-case ending shows that case does not matter: the strip shows "Report.pdf" as soon
    // as it is loaded.
    set_text("tplan_report_file_name", "Report.CSV");
    cl_dynamic_dialog& strip = load("tplan_file_name_subdlg");
    EXPECT_EQ("Report.pdf", shown(strip, "report_file_name"));

    // The picker opens inside the click, so its answer is queued first. The chosen path is split
    // at its last slash: "out" becomes the output folder, and "Quantities.csv" is shown as
    // "Quantities.pdf".
    win::queue_answer(win::answer_kind::file_picker, 1, folder.folder("out") + "/Quantities.csv");
    click(strip, "browse");
    EXPECT_EQ(folder.root + "/out", text_of("tplan_report_output_folder"));
    EXPECT_EQ("Quantities.pdf", shown(strip, "report_file_name"));
}

// The output name prepared on a page that has no name box of its own (the page's own box would pass
// the name on as it changes) is shown in both boxes that show it, so that neither, collected last,
// takes the name back.
TEST_F(output_dialogs_test, the_name_prepared_on_another_page_is_shown_on_the_document_page_and_the_strip) {
    set_text("tplan_report_output_folder", folder.root);
    set_text("tplan_report_file_name", "Shed.pdf");
    // Both dialogs are loaded while the name is still "Shed.pdf", so a new name in their boxes
    // must have been sent to them after loading.
    cl_dynamic_dialog& document = load("tplan_doc_tab");
    cl_dynamic_dialog& strip = load("tplan_file_name_subdlg");
    cl_dynamic_dialog* other = open(page("tplan_report_tab", &*report));
    // The name goes straight into the global variable, past both boxes. The sub-command then turns
    // it into "Quantities.pdf" and has to refresh the two boxes itself.
    set_text("tplan_report_file_name", "Quantities.CSV");
    EXPECT_EQ(1, run_setup(*other, "display_file_name", "tplan_report_tab"));
    EXPECT_EQ("Quantities.pdf", text_of("tplan_report_file_name"));
    EXPECT_EQ("Quantities.pdf", shown(document, "report_file_name"));
    EXPECT_EQ("Quantities.pdf", shown(strip, "report_file_name"));
}

TEST_F(output_dialogs_test, collect_shows_the_packed_pairs_with_a_typed_word_and_the_texts_new_words) {
    // All fifteen slots are blanked, and so are the three texts below, so that the pairs compared
    // at the end come from this test alone.
    for (int k = 1; k <= 15; ++k) {
        set_text("stp_substitution_key_" + std::to_string(k), "");
        set_text("stp_substitution_value_" + std::to_string(k), "");
    }
    for (const char* t : {"tplan_report_intro", "tplan_report_caption", "tplan_report_body"}) set_text(t, "");
    // Slots 3 and 7 leave gaps on purpose, so that packing has something to close.
    set_text("stp_substitution_key_3", "CLIENT");
    set_text("stp_substitution_value_3", "Acme");
    set_text("stp_substitution_key_7", "SITE");
    set_text("stp_substitution_value_7", "North");
    set_text("tplan_report_title", "%PROJECT% for %CLIENT% on %date%");
    cl_dynamic_dialog& page = load("tplan_substitutions_tab");
    // Loading does not pack the table: the pair is still in box 3 until Collect is clicked.
    EXPECT_EQ("CLIENT", shown(page, "key_3"));
    ::SetWindowText(control_of(page, "key_9"), "OWNER");
    ::SetWindowText(control_of(page, "value_9"), "Ann");
    click(page, "collect");
    std::vector<std::string> pairs;
    for (int k = 1; k <= 15; ++k) {
        const std::string key = shown(page, "key_" + std::to_string(k));
        // The slot number is part of the text, so the comparison checks where each pair stands as
        // well as what it holds.
        if (!key.empty()) pairs.push_back(std::to_string(k) + " " + key + "=" + shown(page, "value_" + std::to_string(k)));
    }
    // Slots 3, 7 and the typed 9 move up to 1, 2 and 3. PROJECT is new in the title, so it takes
    // slot 4 with its own name as value; CLIENT already has a pair, and %date% gets none.
    EXPECT_EQ((std::vector<std::string>{"1 CLIENT=Acme", "2 SITE=North", "3 OWNER=Ann", "4 PROJECT=PROJECT"}), pairs);
    // The typed pair has moved to slot 3, so slot 9 must be empty in the global variables too, not
    // just on the page.
    EXPECT_EQ("", text_of("stp_substitution_key_9"));
}

TEST_F(output_dialogs_test, the_document_page_opens_on_the_editions_texts_and_browse_shows_the_folder) {
    // The flag has to be set before the page loads, because the texts are exchanged on loading.
    // The product's own title is replaced, while an author that someone has entered stays.
    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    set_text("spdf_title", "Tarnplan Report");
    set_text("spdf_author", "Someone Else");
    cl_dynamic_dialog& page = load("tplan_doc_tab");
    EXPECT_EQ("Qadro 5D Report", shown(page, "pdf_title"));
    EXPECT_EQ("Someone Else", shown(page, "pdf_author"));

    // Both parts of the chosen path must reach the page's boxes: the folder without a trailing
    // slash, and the bare file name.
    win::queue_answer(win::answer_kind::file_picker, 1, folder.folder("reports") + "/Site.pdf");
    click(page, "browse");
    EXPECT_EQ(folder.root + "/reports", shown(page, "report_output_folder"));
    EXPECT_EQ("Site.pdf", shown(page, "report_file_name"));
    // Turned off again so that the edition is not left set in the global variables.
    global_variables().set_global_bool("btplan_is_qadro_5d", false, 0);
}

// The type strip's open button with a stand-in viewer as the PDF files' program: each start adds the
// path it was given to the record, which it replaces whole, so a reader never sees it half written.
class open_button_test : public output_dialogs_test {
protected:
    void SetUp() override {
        output_dialogs_test::SetUp();
        record = folder.path("opened.txt");
        // printf repeats its format for each argument, so one path gives one bracketed line and
        // two arguments would give two. The first start has no record to copy, hence the silenced
        // cat, and mv runs only if the new file was written.
        const std::string viewer = "{ cat '" + record + "' 2>/dev/null; printf '[%s]\\n' \"$@\"; } > '" + record +
                                   ".part' && mv '" + record + ".part' '" + record + "'\n";
        platform::set_association(".pdf", process_test::write_program(folder.path("bin/viewer"), viewer));
        set_text("tplan_report_output_folder", folder.folder("out"));
        set_int("itplan_report_format", 0);
    }
    void TearDown() override {
        // The viewer lies in the test's folder, so the association is changed before the base
        // clean-up runs.
        platform::set_association(".pdf", "");
        output_dialogs_test::TearDown();
    }
    std::string record;
};

TEST_F(open_button_test, open_opens_the_reports_output_file_and_a_missing_one_is_the_one_error) {
    const std::string made = folder.file("out/Shed.pdf", "%PDF-1.4\n");
    // This file exists, so if mode 1 opened its report after all, the viewer would start and leave
    // a line in the record, with no error to show it.
    folder.file("out/Other.pdf", "%PDF-1.4\n");
    struct case_row {
        int mode;
        const char* name;
        const char* error;  // the one error shown, "" for none
    };
    // Mode 1 leaves the button disabled: its sub-command, run all the same, opens nothing.
    const case_row cases[] = {{1, "Other.pdf", ""},
                              {0, "Missing.pdf", "'PDF file' does not exist: "},
                              {2, "Missing.pdf", "'HTML file' does not exist: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        set_int("i3dpdf_create_mode", c.mode);
        set_text("tplan_report_file_name", c.name);
        cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
        // Cleared after the load, so that the errors counted below come from opening alone.
        traces.clear();
        if (enabled(strip, "open")) click(strip, "open");
        else EXPECT_EQ(1, run_setup(strip, "open_report_file", "tplan_file_type_subdlg"));
        if (*c.error) {
            // ASSERT stops the test here if the count is wrong, before the message is looked up.
            // The message ends with the full path, for example the out folder followed by
            // "/Missing.pdf".
            ASSERT_EQ(1u, traces.errors.size());
            EXPECT_EQ(2, traces.error_kind(std::string(c.error) + folder.path("out/Missing.pdf")));
        } else {
            EXPECT_TRUE(traces.errors.empty());
        }
        close_open_dialogs_last_first();
    }

    // The made report opens; a program started by the cases above, earlier, would have recorded first.
    set_int("i3dpdf_create_mode", 0);
    set_text("tplan_report_file_name", "Shed.pdf");
    cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
    traces.clear();
    click(strip, "open");
    EXPECT_EQ("[" + made + "]\n", recorded(record));
    EXPECT_TRUE(traces.errors.empty());
}

// With unique names the output path names the next free file; Open shows the report made last.
TEST_F(open_button_test, open_shows_the_report_made_last_when_names_are_made_unique) {
    const std::string made = folder.file("out/Shed.pdf", "%PDF-1.4\n");
    set_int("i3dpdf_create_mode", 0);
    set_text("tplan_report_file_name", "Shed.pdf");
    global_variables().set_global_bool("btplan_make_name_unique", true, 0);
    // The path of the last report made is stored by hand, as no report is made here. Open has to
    // use it instead of the path built from the folder and name.
    set_text("spdf_full_path", made);
    cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
    traces.clear();
    click(strip, "open");
    EXPECT_EQ("[" + made + "]\n", recorded(record));
    EXPECT_TRUE(traces.errors.empty());
    global_variables().set_global_bool("btplan_make_name_unique", false, 0);
    set_text("spdf_full_path", "");
}

class three_d_page_test : public output_dialogs_test {
protected:
    void SetUp() override {
        output_dialogs_test::SetUp();
        record = tree.path("browser.txt");
        platform::set_association("https", process_test::write_argv_recorder(tree.path("browser"), record));
        // The page's address starts with this text; the button adds the path of the tutorial below
        // it.
        set_text(server_address_global, "https://www.maker.example/");
    }
    void TearDown() override {
        platform::set_association("https", "");
        output_dialogs_test::TearDown();
    }
    // The address the stand-in browser was given, once it has written it.
    std::string opened() const { return recorded(record); }

    // Holds the browser program and its record. As a member it is destroyed after TearDown has
    // changed the association that points into it.
    zln_test::temp_tree tree;
    std::string record;
};

TEST_F(three_d_page_test, its_buttons_relabel_the_strip_clear_the_background_preview_and_open_the_tutorial) {
    // Starting from the PDF mode, the strip loads with PDF labels, so the U3D labels checked below
    // come from the click on the other page.
    set_int("i3dpdf_create_mode", 0);
    cl_dynamic_dialog& strip = load("tplan_file_type_subdlg");
    cl_dynamic_dialog& page = load("tplan_3dpdf_tab");
    click(page, "mode_u3d");
    EXPECT_EQ(1, int_of("i3dpdf_create_mode"));
    EXPECT_EQ("Create U3D", shown(strip, "create_3dpdf"));
    EXPECT_FALSE(enabled(strip, "open"));

    // Set after the page has loaded, so that the false expected below is the work of the click.
    global_variables().set_global_bool("b3dpdf_transparent_background", true, 0);
    update_disabled_controls(&page);
    // The earlier click may have recorded calls of its own; they are dropped so that index 0 is
    // the first call of the next click.
    events.clear();
    click(page, "opaque_background");
    EXPECT_FALSE(global_variables().get_global_bool("b3dpdf_transparent_background", 0, 0));
    // The check box has to follow the global variable, so both are checked.
    EXPECT_EQ(BST_UNCHECKED, ::SendMessage(control_of(page, "transparent_background"), BM_GETCHECK, 0, 0));
    // Only the first call is fixed here, and at() throws if there was none. The preview below is
    // stricter and allows exactly one call.
    EXPECT_EQ("update_controls", events.at(0));

    events.clear();
    click(page, "preview_3dpdf");
    EXPECT_EQ((std::vector<std::string>{"OnBnClickedPreview"}), events);

    click(page, "help_3dpdf");
    EXPECT_EQ("[https://www.maker.example/tutorials/3dpdf.htm]\n", opened());
}

}  // namespace
}  // namespace zln
