// The output and text sub-commands of the report set-up command on pages made by hand: the Create Report
// dialog reached only as the parent, the output file name, the output-format strip's buttons, the 3D
// quality values, the substitution table and the pages they open.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/afx/common_dialogs.h"
#include "platform/win/core/scripted_user.h"
#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Runs single sub-commands on small pages and follows their effect through the global variables: a
// test stores values, runs the sub-command, then reads back variables, control texts or the calls
// a report dialog recorded. The sub-commands return 1 even when a choice is cancelled or there is
// nothing to reach, so the return value alone proves little. Answers for file, font and text
// dialogs are queued before the sub-command that opens them. The derived fixtures fill the font
// and substitution slots with known values first.
class report_output_test : public report_setup_test {
protected:
    static std::string text_of(const std::string& global) {
        return global_variables().get_global_String(global, 0, 0);
    }
    static void set_text(const std::string& global, const std::string& value) {
        global_variables().set_global_String(global, value, 0);
    }
    static int int_of(const char* global) { return global_variables().get_global_int(global, 0, 0); }
    // Passed to the recording report dialog, which appends the name of each call it receives.
    std::vector<std::string> events;
};

TEST_F(report_output_test, the_report_buttons_reach_the_report_dialog_only_as_parent) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open(page("tplan_report_tab", &report));
    // Format 3 and two set flags are the opposite of what create_3dpdf must leave behind, so the
    // checks below cannot pass on values that were there before.
    global_variables().set_global_int("itplan_report_format", 3, 0);
    global_variables().set_global_bool("b3dpdf_is_preview", true, 0);
    global_variables().set_global_bool("b3dpdf_just_save_image", true, 0);
    EXPECT_EQ(1, run_setup(*d, "create_3dpdf", "tplan_report_tab"));
    // create_3dpdf has the controls updated before the report is made.
    EXPECT_EQ((std::vector<std::string>{"update_controls", "make_report"}), events);
    EXPECT_EQ(0, int_of("itplan_report_format"));
    EXPECT_FALSE(global_variables().get_global_bool("b3dpdf_is_preview", 0, 0));
    EXPECT_FALSE(global_variables().get_global_bool("b3dpdf_just_save_image", 0, 0));
    events.clear();
    run_setup(*d, "make_report", "tplan_report_tab");
    run_setup(*d, "preview_3dpdf", "tplan_report_tab");
    // Run directly, make_report does not update the controls first, and the preview is passed on
    // as a single call.
    EXPECT_EQ((std::vector<std::string>{"make_report", "OnBnClickedPreview"}), events);

    events.clear();
    // This page has no parent while the report dialog still exists, so an empty list shows that it
    // is not looked for in another way. The sub-commands still return 1.
    cl_dynamic_dialog* plain = open(page("tplan_other_tab", nullptr));
    for (const char* name : {"make_report", "create_3dpdf", "preview_3dpdf"})
        EXPECT_EQ(1, run_setup(*plain, name, "tplan_other_tab")) << name;
    EXPECT_TRUE(events.empty());
}

// The output path gives the name the extension of the report format ("csv" for format 1); the
// name steps then make a trailing ".csv", in any case, ".pdf", and leave one inside the name.
TEST_F(report_output_test, a_trailing_csv_in_any_case_becomes_pdf) {
    cl_dynamic_dialog* d = open(page("tplan_report_tab", nullptr));
    struct case_row {
        int format;
        const char* stored;
        const char* expected;
    };
    // With format 1, "a.csv.txt" first becomes "a.csv.csv", and then just the last ending turns
    // into ".pdf", giving "a.csv.pdf". With format 0 the ".txt" becomes ".pdf" at once, and the
    // inner ".csv" is again left alone.
    const case_row cases[] = {{1, "Report.CSV", "Report.pdf"}, {1, "x.cSv", "x.pdf"},
                              {0, "Report.CSV", "Report.pdf"}, {0, "out.pdf", "out.pdf"},
                              {0, "a.csv.txt", "a.csv.pdf"},   {1, "a.csv.txt", "a.csv.pdf"}};
    for (const auto& c : cases) {
        // The format is stored for each row because the extension given to the name depends on it.
        global_variables().set_global_int("itplan_report_format", c.format, 0);
        set_text("tplan_report_file_name", c.stored);
        EXPECT_EQ(1, run_setup(*d, "display_file_name", "tplan_report_tab"));
        EXPECT_EQ(c.expected, text_of("tplan_report_file_name")) << c.stored << " format " << c.format;
    }
}

TEST_F(report_output_test, the_chosen_output_file_is_split_and_a_cancelled_choice_changes_nothing) {
    cl_dynamic_dialog* d = open(page("tplan_report_tab", nullptr));
    set_text("tplan_report_output_folder", folder.root);
    set_text("tplan_report_file_name", "old.pdf");
    // The partner edition's document texts replace the product's only when the document defaults run.
    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    set_text("spdf_title", "Tarnplan Report");
    // An answer of 0 is a cancelled picker. The sub-command still returns 1, so the unchanged
    // folder, name and title are what prove the cancel.
    win::queue_answer(win::answer_kind::file_picker, 0);
    EXPECT_EQ(1, run_setup(*d, "browse_for_output_file", "tplan_report_tab"));
    EXPECT_EQ(folder.root, text_of("tplan_report_output_folder"));
    EXPECT_EQ("old.pdf", text_of("tplan_report_file_name"));
    // The edition flag is set, so an unchanged title means that the document defaults did not run
    // after the cancel.
    EXPECT_EQ("Tarnplan Report", text_of("spdf_title"));

    const std::string chosen = folder.folder("sub") + "/Quantities.csv";
    // Accepting with a path in another folder changes both parts: "sub" becomes the output folder
    // and "Quantities.csv" the name "Quantities.pdf".
    win::queue_answer(win::answer_kind::file_picker, 1, chosen);
    EXPECT_EQ(1, run_setup(*d, "browse_for_output_file", "tplan_report_tab"));
    EXPECT_EQ(folder.root + "/sub", text_of("tplan_report_output_folder"));
    EXPECT_EQ("Quantities.pdf", text_of("tplan_report_file_name"));
    // The same flag and title as before the cancel, but now the accepted choice has run the
    // document defaults and the title is exchanged.
    EXPECT_EQ("Qadro 5D Report", text_of("spdf_title"));
    global_variables().set_global_bool("btplan_is_qadro_5d", false, 0);
}

TEST_F(report_output_test, the_strip_buttons_are_labelled_by_the_output_format) {
    auto strip = page("tplan_file_type_subdlg", nullptr);
    // The buttons start as plain "Create" and "Open", texts that no row expects, so the labels
    // checked come from the sub-command.
    cl_dialog_item* create = add(*strip, push_button_type, "create_3dpdf", RECT{4, 20, 80, 34}, "Create");
    cl_dialog_item* open_button = add(*strip, push_button_type, "open", RECT{84, 20, 160, 34}, "Open");
    cl_dynamic_dialog* d = open(std::move(strip));
    struct case_row {
        int mode;
        const char* create;
        const char* open;
        bool enabled;
    };
    // The rows run on one strip, so mode 2 after mode 1 also shows that a disabled Open button is
    // enabled again. Mode 7 has no labels of its own and gets those of PDF.
    const case_row cases[] = {{0, "Create PDF", "Open PDF", true},
                              {1, "Create U3D", "Open PDF", false},
                              {2, "Create HTML", "Open HTML", true},
                              {3, "Create 3JS", "Open HTML", true},
                              {7, "Create PDF", "Open PDF", true}};
    for (const auto& c : cases) {
        global_variables().set_global_int("i3dpdf_create_mode", c.mode, 0);
        EXPECT_EQ(1, run_setup(*d, "init_file_type_subdlg", "tplan_file_type_subdlg"));
        EXPECT_EQ(c.create, get_control_text(d, "create_3dpdf")) << c.mode;
        EXPECT_EQ(c.open, get_control_text(d, "open")) << c.mode;
        EXPECT_EQ(c.enabled, ::IsWindowEnabled(open_button->GetSafeHwnd()) != 0) << c.mode;
    }
    (void)create;

    // From another page the strip is reached when it is open.
    cl_dynamic_dialog* other = open(page("tplan_3dpdf_tab", nullptr));
    // The last row left the strip labelled for PDF, so "Create HTML" below must come from the call
    // made on the other page.
    global_variables().set_global_int("i3dpdf_create_mode", 2, 0);
    EXPECT_EQ(1, run_setup(*other, "3dpdf_file_type", "tplan_3dpdf_tab"));
    EXPECT_EQ("Create HTML", get_control_text(d, "create_3dpdf"));
}

TEST_F(report_output_test, reset_gives_the_factory_quality_values) {
    cl_dynamic_dialog* d = open(page("zl3dpdf_quality", nullptr));
    const char* names[] = {"i3dpdf_jpeg_quality", "i3dpdf_pos_quality", "i3dpdf_tex_quality",
                           "i3dpdf_norm_quality", "i3dpdf_dif_quality", "i3dpdf_spec_quality"};
    // 9 is none of the factory values, so each quality has to be written by the reset to pass.
    for (const char* name : names) global_variables().set_global_int(name, 9, 0);
    EXPECT_EQ(1, run_setup(*d, "reset_pdf_quality", "zl3dpdf_quality"));
    EXPECT_EQ(75, int_of(names[0]));
    // Index 0 is the JPEG quality with its own value, 75; the remaining five share 50.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(50, int_of(names[i])) << names[i];
}

TEST_F(report_output_test, the_page_buttons_open_the_report_pages_by_their_names) {
    cl_dynamic_dialog* d = open(page("tplan_text_tab", nullptr));
    const std::pair<const char*, const char*> cases[] = {{"substitutions", "tplan_substitutions_tab"},
                                                         {"pdf_properties", "tplan_doc_tab"},
                                                         {"u3d_quality", "zl3dpdf_quality"}};
    for (const auto& [subcommand, dialog] : cases) {
        // Emptied for each row, so that a sub-command that requests no dialog cannot pass on the
        // name left by the row before.
        last_requested_dialog_name().clear();
        EXPECT_EQ(1, run_setup(*d, subcommand, "tplan_text_tab"));
        EXPECT_EQ(dialog, last_requested_dialog_name()) << subcommand;
        // This closes the page behind d as well as the dialog just requested, so d must be opened
        // anew before the next row uses it.
        close_open_dialogs_last_first();
        d = open(page("tplan_text_tab", nullptr));
    }
}

// Gives nine numbered fonts the same known values and presses the font buttons of the text page. A
// test changes the font it is about, so that any spill into another number is seen.
class font_test : public report_output_test {
protected:
    // One font is five global variables that share the number at the end of their names; the
    // colour is stored as a COLORREF, the rest as text and integers.
    static void set_font(int n, const std::string& face, int size, int weight, int italic, COLORREF colour) {
        auto& t = global_variables();
        t.set_global_String("s3dpdf_font_face_" + std::to_string(n), face, 0);
        t.set_global_int("i3dpdf_font_size_" + std::to_string(n), size, 0);
        t.set_global_int("i3dpdf_font_weight_" + std::to_string(n), weight, 0);
        t.set_global_int("i3dpdf_font_ital_" + std::to_string(n), italic, 0);
        t.set_global_COLORREF("c3dpdf_font_color_" + std::to_string(n), colour, 0);
    }
    // Face, size, weight, italic and colour of font n, as one text.
    static std::string font(int n) {
        // One text lets a single comparison cover the whole font. Numbers are written in decimal,
        // so the set-up's font reads "Arial/10/400/0/1056816", the last part being 0x102030.
        auto& t = global_variables();
        const std::string k = std::to_string(n);
        return t.get_global_String("s3dpdf_font_face_" + k, 0, 0) + "/" +
               std::to_string(t.get_global_int("i3dpdf_font_size_" + k, 0, 0)) + "/" +
               std::to_string(t.get_global_int("i3dpdf_font_weight_" + k, 0, 0)) + "/" +
               std::to_string(t.get_global_int("i3dpdf_font_ital_" + k, 0, 0)) + "/" +
               std::to_string(t.get_global_COLORREF("c3dpdf_font_color_" + k, 0, 0));
    }
    // Queues an accepted font dialog, so it must be called before press(). The height is in pixels
    // and negative, as Windows gives a character height: at 96 dpi, -16 stands for 12 points.
    static void choose(LONG height, LONG weight, int italic, const char* face) {
        LOGFONT chosen;
        chosen.lfHeight = height;
        chosen.lfWeight = weight;
        chosen.lfItalic = static_cast<std::uint8_t>(italic);
        std::string(face).copy(chosen.lfFaceName, sizeof(chosen.lfFaceName) - 1);
        win::queue_answer(win::answer_kind::font_dialog, 1, win::font_answer_text(chosen));
    }
    void SetUp() override {
        report_output_test::SetUp();
        // The tests count the font dialogs that were opened, so records from earlier ones must not
        // be in the list.
        win::clear_common_dialog_records();
        for (int n = 0; n < 9; ++n) set_font(n, "Arial", 10, 400, 0, 0x102030);
    }
    // Opens a new page for each press and passes the button's name as the control, from which the
    // sub-command finds the font: "button_font" is number 8, "field_font" 7 and "body_font" 4.
    int press(const std::string& sid) {
        cl_dynamic_dialog* d = open(page("tplan_text_tab", nullptr));
        return run_setup(*d, "font", "tplan_text_tab", sid);
    }
};

TEST_F(font_test, the_button_font_is_chosen_alone_at_the_screen_resolution) {
    set_font(8, "Verdana", 11, 700, 1, 0xABCDEF);
    choose(-19, 400, 0, "Georgia");
    EXPECT_EQ(1, press("button_font"));
    const auto records = win::font_dialog_records();
    ASSERT_EQ(1u, records.size());
    // 11 * 96 / 72 is 14.67, rounded to 15 pixels; the minus sign marks a character height.
    EXPECT_EQ(-15, records[0].initial.lfHeight);  // 11 points at 96 dpi
    EXPECT_EQ(700, records[0].initial.lfWeight);
    EXPECT_EQ(1, records[0].initial.lfItalic);
    EXPECT_EQ(1, records[0].initial.lfCharSet);
    EXPECT_STREQ("Verdana", records[0].initial.lfFaceName);
    // Every bit of the mask must be set; bits outside it are not looked at here.
    EXPECT_EQ(0x40803u, records[0].flags & 0x40803u);
    // Without CF_EFFECTS the Windows font dialog offers no colour, which fits the stored colour
    // staying as it was.
    EXPECT_EQ(0u, records[0].flags & CF_EFFECTS);
    EXPECT_EQ(0xABCDEFu, records[0].colour);
    // The chosen -19 pixels are 19 * 72 / 96 = 14.25 points, stored as 14. Face, weight and italic
    // come from the dialog and the colour is kept.
    EXPECT_EQ("Georgia/14/400/0/" + std::to_string(0xABCDEF), font(8));
    // The other eight fonts must still hold the values from SetUp.
    for (int n = 0; n < 8; ++n) EXPECT_EQ("Arial/10/400/0/" + std::to_string(0x102030), font(n)) << n;
    EXPECT_TRUE(traces.has_line("Georgia, weight: 400"));
}

TEST_F(font_test, the_field_font_shares_its_face_with_the_header_font) {
    set_font(7, "Verdana", 9, 400, 0, 0x0000FF);
    // All of the choice differs from what both fonts hold, so each part that is passed on to the
    // second font can be told from the parts that are not.
    choose(-16, 700, 1, "Courier New");
    EXPECT_EQ(1, press("field_font"));
    EXPECT_EQ("Courier New/12/700/1/" + std::to_string(0x0000FF), font(7));
    // The header font, number 6, takes the face and also the weight and italic, but keeps its own
    // size 10 and its own colour.
    EXPECT_EQ("Courier New/10/700/1/" + std::to_string(0x102030), font(6));
}

TEST_F(font_test, blank_settings_open_on_twelve_point_times_and_cancel_or_an_unknown_kind_change_nothing) {
    // A face made of spaces counts as blank, and so does size 0. Both are replaced for the dialog
    // alone: 12 * 96 / 72 gives the 16 pixels checked below.
    set_font(4, "   ", 0, 400, 0, 0);
    win::queue_answer(win::answer_kind::font_dialog, 0);
    EXPECT_EQ(1, press("body_font"));
    auto records = win::font_dialog_records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(-16, records[0].initial.lfHeight);
    EXPECT_STREQ("Times New Roman", records[0].initial.lfFaceName);
    EXPECT_FALSE(records[0].chosen);
    EXPECT_EQ("   /0/400/0/0", font(4));

    // An unknown kind still returns 1, but opens no dialog: the count stays at the one record of
    // the cancelled press.
    EXPECT_EQ(1, press("xyz_font"));
    EXPECT_EQ(1u, win::font_dialog_records().size());
}

// The edit button of a text kind runs the text box on the kind's text control, owned by the open report
// dialog; what the user does in the box runs as the step.
TEST_F(report_output_test, edit_runs_the_text_box_on_the_kinds_control_and_ok_writes_it_back) {
    // Open before the edit runs, because its window is the owner that the first two rows expect
    // for the text box.
    cl_dynamic_dialog* tabs = open(page("tplan_report_tabs", nullptr));
    auto text_page = page("tplan_text_tab", nullptr);
    // The control is found from the button's name: pressing "body_edit" works on "body_text".
    add(*text_page, edit_box_type, "body_text", RECT{4, 20, 200, 34});
    cl_dynamic_dialog* d = open(std::move(text_page));
    set_control_text(d, "body_text", "old body");
    struct case_row {
        const char* subcommand;
        int button;
        const char* title;
        HWND owner;
        const char* after;
    };
    // Cancel comes first, while the control still holds "old body", so that the typed text would
    // show if it were written back. The last sub-command, given the same button, opens a box with
    // another title and without an owner.
    const case_row cases[] = {{"edit", IDCANCEL, "Body Text", tabs->GetSafeHwnd(), "old body"},
                              {"edit", IDOK, "Body Text", tabs->GetSafeHwnd(), "new body"},
                              {"edit_from_subdlg_test", IDOK, "Introduction Text", nullptr, "new body"}};
    for (const auto& c : cases) {
        std::string title, shown;
        // 1 matches no expected owner, not even the null of the last row, so the comparison fails
        // if the callback never runs.
        HWND owner = reinterpret_cast<HWND>(1);
        // The box is open only while run_setup below is running, so the callback has to be queued
        // first. It notes title and owner, types a new text and then presses the row's button,
        // which ends the box.
        win::queue_callback("edit", [&, c] {
            HWND box = ::GetActiveWindow();
            char buffer[256] = "";
            ::GetWindowText(box, buffer, sizeof buffer);
            title = buffer;
            ::GetDlgItemText(box, text_box_list_id, buffer, sizeof buffer);
            shown = buffer;
            owner = ::GetWindow(box, GW_OWNER);
            ::SetDlgItemText(box, text_box_list_id, "new body");
            ::SendMessage(box, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(box, c.button)));
        });
        // Returns once the box has been closed, and gives 1 for Cancel as well as for OK.
        EXPECT_EQ(1, run_setup(*d, c.subcommand, "tplan_text_tab", "body_edit"));
        EXPECT_EQ(c.title, title) << c.subcommand;
        EXPECT_EQ(c.owner, owner) << c.subcommand;
        EXPECT_EQ(c.after, get_control_text(d, "body_text")) << c.subcommand << " " << c.button;
    }
}

// Works on the fifteen numbered pairs of key and value, and on the four report texts in which new
// words are searched.
class substitutions_test : public report_output_test {
protected:
    static std::string key(int k) { return text_of("stp_substitution_key_" + std::to_string(k)); }
    static std::string value(int k) { return text_of("stp_substitution_value_" + std::to_string(k)); }
    // Blanks the pairs and the texts, so that a test's table holds its own pairs and the words of
    // the text it sets.
    void SetUp() override {
        report_output_test::SetUp();
        for (int k = 1; k <= 15; ++k) {
            set_text("stp_substitution_key_" + std::to_string(k), "");
            set_text("stp_substitution_value_" + std::to_string(k), "");
        }
        for (const char* t : {"tplan_report_title", "tplan_report_intro", "tplan_report_caption", "tplan_report_body"})
            set_text(t, "");
    }
    // No key or value boxes are added to this page, so the pairs come straight from the global
    // variables.
    int collect() {
        cl_dynamic_dialog* d = open(page("tplan_substitutions_tab", nullptr));
        return run_setup(*d, "get_substitutions", "tplan_substitutions_tab");
    }
};

TEST_F(substitutions_test, pairs_are_packed_and_new_tokens_follow_them) {
    // The pairs stand in slots 3 and 7 and must move to 1 and 2 in the same order, each value
    // going with its key.
    set_text("stp_substitution_key_3", "CLIENT");
    set_text("stp_substitution_value_3", "Acme");
    set_text("stp_substitution_key_7", "SITE");
    set_text("stp_substitution_value_7", "North");
    // Three kinds of word in one text: PROJECT has no pair and takes the first free slot, 3, with
    // its own name as value; SITE already has one and is not added twice; %date% gets no slot.
    set_text("tplan_report_title", "Quantities for %PROJECT% on %date% at %SITE%");
    EXPECT_EQ(1, collect());
    EXPECT_EQ("CLIENT", key(1));
    EXPECT_EQ("Acme", value(1));
    EXPECT_EQ("SITE", key(2));
    EXPECT_EQ("North", value(2));
    EXPECT_EQ("PROJECT", key(3));
    EXPECT_EQ("PROJECT", value(3));
    // Slot 7 is in this range, so the loop also checks that a pair that moved up is not left
    // behind in its old place.
    for (int k = 4; k <= 15; ++k) {
        EXPECT_EQ("", key(k)) << k;
        EXPECT_EQ("", value(k)) << k;
    }
}

TEST_F(substitutions_test, a_full_table_takes_no_new_token) {
    // The values stay empty, so this also shows that a key alone is enough to hold its slot.
    for (int k = 1; k <= 15; ++k) set_text("stp_substitution_key_" + std::to_string(k), "K" + std::to_string(k));
    set_text("tplan_report_body", "%NEW%");
    EXPECT_EQ(1, collect());
    // NEW finds no free slot and is dropped: no key is overwritten or moved, and the sub-command
    // still returns 1.
    for (int k = 1; k <= 15; ++k) EXPECT_EQ("K" + std::to_string(k), key(k));
}

}  // namespace
}  // namespace zln
