// The report dialog's page size and margins, its drawing support (style button faces, the page's
// background picture) and the embedded page set-up dialog.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "report_dialog_session_fixture.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/report_dialogs/page_setup_dialog.h"
#include "zln/report_dialogs/page_size.h"

namespace zln {
namespace {

// Drives the report dialog's page settings through named globals and the dialog's own members,
// then checks what comes back in both. The fixture's helpers write and compare four values at
// once, in the order left, right, top, bottom that its three name arrays share; those arrays keep
// apart the report's margins, the picture offsets and the working set that the margins tab edits.
// Tests that need no open window build a Czlr2pdfDlg and call its methods directly; the others
// make their checks inside run_session. get_page_size has to run before anything that measures
// against the page.
class page_setup : public report_dialog_session {
protected:
    // Taking a reference to an array of exactly four names makes the compiler refuse a list of
    // another length, so the loop can't run past either array.
    static void set_four(const char* const (&names)[4], double l, double r, double t, double b) {
        const double values[] = {l, r, t, b};
        for (int i = 0; i < 4; ++i) set(names[i], values[i]);
    }
    // Prints the name of the global that differs, since the failing line is the same for all four.
    static void expect_four(const char* const (&names)[4], double l, double r, double t, double b) {
        const double values[] = {l, r, t, b};
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(values[i], global_variables().get_global_double(names[i], 0, 0)) << names[i];
    }
    // A picture file of that size in the temporary folder.
    std::string picture_file(int width, int height) {
        // 24 bits a pixel, with the pixels as the constructor leaves them: the tests look at the
        // size and validity of the picture, not at its colours.
        cl_ximage picture(width, height, 24);
        // The size in the name keeps pictures of different sizes apart; a second call with the
        // same size writes to the same path.
        std::string path = install.path("temp/background_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        // An EXPECT because a function that returns a value can't use ASSERT; after a failed save
        // the path is still returned.
        EXPECT_TRUE(picture.save_file(path, 0));
        return path;
    }
    // The set used while page data is included. check_page_margins measures these and puts them
    // back to 0.5, 0.5, 0.25, 0.25 when they don't fit.
    static constexpr const char* margins[4] = {"rzlreports_left_margin", "rzlreports_right_margin",
                                               "rzlreports_top_margin", "rzlreports_bottom_margin"};
    // The set used while page data is left out. check_page_margins doesn't measure them, yet
    // resets them together with the margins.
    static constexpr const char* offsets[4] = {"rtplan_image_left", "rtplan_image_right", "rtplan_image_top",
                                               "rtplan_image_bottom"};
    // The copy behind the margins tab's fields. SetMarginText fills it from the selected set, and
    // set_margin_globals_from_dialog_values(false) writes it back there.
    static constexpr const char* working[4] = {"rlu_left_margin", "rlu_right_margin", "rlu_top_margin",
                                               "rlu_bottom_margin"};
};

// One page size text with its unit and orientation, and the size expected from it.
struct page_size_case {
    const char* name;
    // An int because it is stored as a global; 1 means millimetres. It matters for bare numbers:
    // 216x356 is 216 / 25.4 inches wide with 1 and 216 inches wide with 0, while A4 gives the same
    // inches either way.
    int metric;
    bool landscape;
    // In inches whatever the unit, and already turned for landscape: A4 lying is 11.69 by 8.27.
    double width, height;
};

// The page before each case is 5 by 6 inches, so that a kept size shows.
const page_size_case page_size_cases[] = {
    {"A4", 0, false, 8.267716535433072, 11.692913385826772},
    {"A4", 0, true, 11.692913385826772, 8.267716535433072},
    {"A4 (297x210)", 1, false, 8.267716535433072, 11.692913385826772},
    {"Letter (8.5x11)", 0, true, 11, 8.5},
    {"216x356", 1, false, 216 / 25.4, 356 / 25.4},
    {"216x356", 0, false, 216, 356},
    {" 8.5 X 14 ", 0, false, 8.5, 14},
    {"letter", 0, false, 5, 6},
    {"letter", 0, true, 5, 6},
    {"ledger (11x17)", 0, false, 8.5, 17},
    {"x11", 0, false, 5, 6},
    {"12,5x20", 0, false, 12, 20},
    {"nanx11", 0, false, 8.5, 11},
    {"infx11", 0, false, 8.5, 11},
    {"1e999x11", 0, false, 8.5, 11},
    {"8x0x1p3", 0, false, 8, 11},
    {"0x0", 0, false, 8.5, 11},
    {"-3x5", 0, false, 8.5, 5},
    {"2e1x1e", 0, false, 20, 1},
};

TEST_F(page_setup, a_page_size_name_gives_width_and_height_in_inches) {
    for (const auto& c : page_size_cases) {
        SCOPED_TRACE(std::string(c.name) + (c.metric ? " metric" : "") + (c.landscape ? " landscape" : ""));
        set("izlreports_page_is_metric", c.metric);
        // Built after the unit is set, so the case's unit is in place both for the constructor and
        // for get_page_size.
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.m_sPageSize = c.name;
        dialog.m_bLandscape = c.landscape;
        dialog.m_dPageWidth = 5, dialog.m_dPageHeight = 6;
        dialog.get_page_size();
        EXPECT_DOUBLE_EQ(c.width, dialog.m_dPageWidth);
        EXPECT_DOUBLE_EQ(c.height, dialog.m_dPageHeight);
        EXPECT_TRUE(std::isfinite(dialog.m_dPageWidth) && std::isfinite(dialog.m_dPageHeight));
    }
}

// The reader takes the longest decimal number at the front, after blanks, and drops the rest:
// 1e2mm is 100, and 1e is 1 because an exponent without digits doesn't count. strtod would read
// 0x10 as 16 and accept nan and INF; here they give 0, as does 1e400, which is beyond a double.
// That 0 is what makes a page side fall back to its default.
TEST_F(page_setup, the_page_size_reader_takes_plain_decimal_numbers_only) {
    const std::pair<const char*, double> cases[] = {{"  12.5", 12.5}, {"+.5", 0.5}, {"-2", -2}, {"1e2mm", 100},
                                                    {"1e", 1},        {"1e+", 1},   {".", 0},   {"0x10", 0},
                                                    {"nan", 0},       {"INF", 0},   {"1e400", 0}, {"", 0}};
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(value, read_page_size_number(text)) << text;
}

// The converter's rule on the points it is given: two margins that reach the page leave no room, and
// the message gives those points, so that its sum holds. A margin below 0 is taken as 0 first, so it
// never pays for a large one beside it.
TEST_F(page_setup, margins_below_zero_are_taken_as_zero_and_margins_that_reach_the_page_are_reset) {
    // Four margins in inches to put into the globals, what the user is told, and what the globals
    // hold after the check.
    struct margins_case {
        const char* name;
        double l, r, t, b;
        const char* below_zero;  // the note of margins taken as 0; null: none
        const char* error;       // null: they fit
        // Left, right, top, bottom again. It differs from the input where a negative became 0 or
        // where an error reset all four.
        std::array<double, 4> kept;
    };
    // Added to the error text of each failing case, so that the table holds just the part that
    // varies.
    constexpr const char* reset = "\nResetting to default margins.";
    // Letter is 612 by 792 points, at 72 an inch, and each margin is rounded to a whole point
    // before the sum. 4.0 and 4.48 inches give 288 + 323 = 611, one short, and pass; 4.2466 is
    // 305.76 points, rounded to 306, and twice that is 612, which fails. 3e7 inches make 2.16e+09
    // points, past the largest 32-bit int, 2147483647.
    const margins_case cases[] = {
        {"a point short of the page", 4.0, 4.48, 5.49, 5.49, nullptr, nullptr, {4.0, 4.48, 5.49, 5.49}},
        {"filling the width", 4.0, 4.5, 0.25, 0.25, nullptr, " Margins too great for page width.  288 324 >= 612 points",
         {0.5, 0.5, 0.25, 0.25}},
        {"filling the height", 0.5, 0.5, 5.5, 5.5, nullptr, " Margins too great for page height.  396 396 >= 792 points",
         {0.5, 0.5, 0.25, 0.25}},
        {"past the width", 4.01, 4.5, 0.25, 0.25, nullptr, " Margins too great for page width.  289 324 >= 612 points",
         {0.5, 0.5, 0.25, 0.25}},
        {"half a point short of the width, which the converter's whole points fill", 4.2466, 4.2466, 0.25, 0.25, nullptr,
         " Margins too great for page width.  306 306 >= 612 points", {0.5, 0.5, 0.25, 0.25}},
        {"top below 0", 0.5, 0.5, -5, 0.25, " Margins below 0 taken as 0.  top -5.000000", nullptr, {0.5, 0.5, 0, 0.25}},
        {"all four below 0", -1, -2, -3, -4, " Margins below 0 taken as 0.  left -1.000000  right -2.000000  top -3.000000  bottom -4.000000",
         nullptr, {0, 0, 0, 0}},
        {"a negative beside one that fills the page", 0.5, 0.5, -3, 11, " Margins below 0 taken as 0.  top -3.000000",
         " Margins too great for page height.  0 792 >= 792 points", {0.5, 0.5, 0.25, 0.25}},
        {"margins beyond 32-bit points, never wrapped to a small sum", 3e7, 1e300, 0.25, 0.25, nullptr,
         " Margins too great for page width.  2.16e+09 7.2e+301 >= 612 points", {0.5, 0.5, 0.25, 0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole error list is compared below, so the messages of the case before have to go
        // first.
        traces.clear();
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        // The page has to be known before the check: the totals 612 and 792 in the messages come
        // from this size.
        dialog.m_sPageSize = "Letter";
        dialog.get_page_size();
        set_four(margins, c.l, c.r, c.t, c.b);
        // 20 inches on each side is more than the page holds, so a check that measured these would
        // fail the cases meant to fit.
        set_four(offsets, 20, 20, 20, 20);  // never tested
        EXPECT_EQ(c.error == nullptr, dialog.check_page_margins()) << "true: the margins fit and are kept";
        std::vector<std::pair<int, std::string>> shown_to_the_user;  // error kind 2 each
        // The order counts: the note on negative margins comes before the error, as in the case
        // with top -3 and bottom 11, which gives both.
        if (c.below_zero) shown_to_the_user.emplace_back(2, c.below_zero);
        if (c.error) shown_to_the_user.emplace_back(2, std::string(c.error) + reset);
        EXPECT_EQ(shown_to_the_user, traces.errors);
        expect_four(margins, c.kept[0], c.kept[1], c.kept[2], c.kept[3]);
        // A failed check resets the offsets too, though they played no part in the failure.
        if (c.error) expect_four(offsets, 0.5, 0.5, 0.25, 0.25);
        else expect_four(offsets, 20, 20, 20, 20);
    }
}

// A page no PDF holds, 3 to 14,400 points a side in the whole points the converter is given, is named
// as the converter names it before any margin is measured against it; the margins, not at fault, stay.
TEST_F(page_setup, a_page_no_pdf_holds_is_named_and_its_margins_kept) {
    // The limits apply after rounding: 200.007 inches is 14400.504 points, so 14401 and refused,
    // while 0.0347 inches is 2.498 points, so 2 and refused. In the last row one side is too large
    // and the other too small, and the large one is named.
    const std::pair<const char*, const char*> cases[] = {
        {"200.0069x11", nullptr},  // 14400.497 points, 14400 whole
        {"200.007x11", "The page of 14401 by 792 points is too large for a PDF, which holds at most 14400 points a side."},
        {"8.5x1e300", "The page of 612 by 7.2e+301 points is too large for a PDF, which holds at most 14400 points a side."},
        {"0.0348x11", nullptr},  // 2.5056 points, 3 whole
        {"0.0347x11", "The page of 2 by 792 points is too small for a PDF, which holds at least 3 points a side."},
        {"1e300x0.01", "The page of 7.2e+301 by 1 points is too large for a PDF, which holds at most 14400 points a side."},
    };
    for (const auto& [size, named] : cases) {
        SCOPED_TRACE(size);
        traces.clear();
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.m_sPageSize = size;
        dialog.get_page_size();
        // Right is -1 so that each case gives the note first: negatives are cleared even when the
        // page itself is refused.
        set_four(margins, 0, -1, 0, 0);
        EXPECT_EQ(named == nullptr, dialog.check_page_margins());
        std::vector<std::pair<int, std::string>> shown_to_the_user = {{2, " Margins below 0 taken as 0.  right -1.000000"}};
        // No line about default margins here: the user is asked for another page size, and the
        // globals keep their four zeros.
        if (named) shown_to_the_user.emplace_back(2, std::string(" ") + named + "\nChoose another page size.");
        EXPECT_EQ(shown_to_the_user, traces.errors);
        expect_four(margins, 0, 0, 0, 0);
    }
}

// Rounding would give 4.57 and 5.00 for the first two heights. A metric height is turned into
// inches before the cut: 116 / 25.4 is 4.5669, stored as 4.56.
TEST_F(page_setup, the_image_height_is_stored_in_inches_cut_to_two_decimals) {
    const std::tuple<double, bool, double> cases[] = {{4.567, false, 4.56}, {4.999, false, 4.99}, {116, true, 4.56}};
    for (const auto& [height, metric, stored] : cases) {
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.m_dImageHeight = height;
        dialog.m_bPageIsMetric = metric;
        dialog.set_image_height_global();
        EXPECT_DOUBLE_EQ(stored, global_variables().get_global_double("rtplan_image_height", 0, 0)) << height;
        // The method has to leave the refresh flag down, also in a dialog that was never opened.
        EXPECT_FALSE(dialog.m_bRefreshing);
    }
}

// Follows one dialog through both directions of the copy. m_bIncludePageData picks the partner of
// the working set: the margins when TRUE, the offsets when FALSE. Each step starts from what the
// step before left, so the steps can't be reordered or run alone.
TEST_F(page_setup, the_margins_tab_edits_the_set_that_page_data_selects) {
    set_four(margins, 1, 1.5, 2, 2.5);
    set_four(offsets, 0.1, 0.2, 0.3, 0.4);
    // 9 is in neither set, so a value that was not copied stands out.
    set_four(working, 9, 9, 9, 9);
    // A failed ASSERT in here leaves the lambda only; it doesn't end the test body around it.
    run_session([this](Czlr2pdfDlg& dialog) {
        // The tab was never shown: the copies still go either way, since the preview edits the working
        // set too.
        ASSERT_FALSE(dialog.m_pPageMarginsTab);
        dialog.m_bIncludePageData = FALSE;
        dialog.SetMarginText();
        expect_four(working, 0.1, 0.2, 0.3, 0.4);
        // A single value changes, so that the write back can be told from the copy made just
        // before.
        set_four(working, 0.15, 0.2, 0.3, 0.4);
        dialog.set_margin_globals_from_dialog_values(false);
        expect_four(offsets, 0.15, 0.2, 0.3, 0.4);
        expect_four(margins, 1, 1.5, 2, 2.5);

        // Shown, the tab holds the margins the report has now, whatever the working set held before.
        dialog.m_bIncludePageData = TRUE;
        // Back to 9, so that the 1.00 and 2.50 read below must have come from the margins.
        set_four(working, 9, 9, 9, 9);
        dialog.show_page("PDF Page Layout");
        dialog.layout_page_tabs(1);
        // Null at the start of the session; the tab exists once the page has been shown and laid
        // out.
        cl_dynamic_dialog* tab = dialog.m_pPageMarginsTab.get();
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ("1.00", get_control_text(tab, "left_margin"));
        EXPECT_EQ("2.50", get_control_text(tab, "bottom_margin"));
        // The user types new margins; the tab hands them to its globals.
        set_control_text(tab, "left_margin", "0.75");
        set_control_text(tab, "top_margin", "1.25");
        // Until here the typed text is in the controls alone. do_getvals moves it into the working
        // set, and the next call copies that to the margins; without this step the old values
        // would be written back.
        tab->do_getvals(DO_DIALOG_ONLY);
        dialog.set_margin_globals_from_dialog_values(false);
        expect_four(margins, 0.75, 1.5, 1.25, 2.5);
        expect_four(offsets, 0.15, 0.2, 0.3, 0.4);
        // A reset shows the defaults.
        dialog.reset_page_margins();
        // The reset happens with page data included, yet the offsets go back to their defaults as
        // well.
        EXPECT_EQ("0.25", get_control_text(tab, "top_margin"));
        expect_four(offsets, 0.5, 0.5, 0.25, 0.25);
        // A refresh first puts the working set back into the fields, over what was typed.
        set_control_text(tab, "left_margin", "3");
        // The 3 was typed but never fetched with do_getvals, so the working set still holds 0.5,
        // and that is what reaches the margins.
        dialog.set_margin_globals_from_dialog_values(true);
        expect_four(margins, 0.5, 0.5, 0.25, 0.25);
        // The preview reads the margins the report uses: a working set left behind does not reach them.
        set_four(working, 7, 7, 7, 7);
        // This call fills the working set from the margins, so the 7s are overwritten instead of
        // being saved.
        dialog.compute_preview_margin_rect();
        expect_four(margins, 0.5, 0.5, 0.25, 0.25);
        expect_four(working, 0.5, 0.5, 0.25, 0.25);
        // The image height refreshes the loaded tabs.
        dialog.layout_page_tabs(2);
        // The images tab is loaded by now, so storing the height also has to rewrite its field,
        // with the cut value.
        dialog.m_dImageHeight = 4.567;
        dialog.set_image_height_global();
        EXPECT_EQ("4.56", get_control_text(dialog.m_pPageImagesTab.get(), "image_height"));
    });
}

// The picture is brought to the page's proportions and kept for one orientation. In portrait the
// width stays 1000 and the height becomes 1000 * 11 / 8.5 = 1294.1, cut to 1294. In landscape the
// height is 1000 and the width 1000 * 8.5 / 11 = 772.7, cut to 772.
TEST_F(page_setup, the_background_picture_is_prepared_for_the_page_orientation) {
    int reads = 0;
    // The count tells a fresh read of the file from a picture that was kept.
    get_report_dialog_hooks().background_picture_read = [&reads](const std::string&) { ++reads; };
    const std::string file = picture_file(1000, 800);
    Czlr2pdfDlg dialog(report_dialog_template, nullptr);
    dialog.m_sBackgroundFile = file;
    dialog.m_bBackgroundImage = TRUE;
    // Without a width there are no proportions to fit to. The count, still 0 further down, shows
    // that the file wasn't read for this call either.
    dialog.m_dPageWidth = 0;
    EXPECT_FALSE(dialog.get_page_background_image().is_valid()) << "no page width";

    // Background off: what is held comes back, whatever orientation it was made for.
    dialog.m_sPageSize = "Letter";
    dialog.get_page_size();
    dialog.m_bBackgroundImage = FALSE;
    // A size unlike the file's, so that the held picture can be recognised.
    dialog.m_BackgroundImage = cl_ximage(10, 20, 24);
    dialog.m_bBackgroundLoaded = true;
    cl_ximage held = dialog.get_page_background_image();
    EXPECT_EQ(10, held.width());
    EXPECT_EQ(0, reads);

    dialog.m_bBackgroundImage = TRUE;
    // Emptied so that the next call can't answer with the 10 by 20 picture and has to read the
    // file.
    dialog.m_BackgroundImage = cl_ximage();
    cl_ximage portrait = dialog.get_page_background_image();
    EXPECT_EQ(1000, portrait.width());
    EXPECT_EQ(1294, portrait.height());
    EXPECT_EQ(1, reads);
    dialog.get_page_background_image();
    EXPECT_EQ(1, reads) << "kept while the orientation stays";
    dialog.m_bLandscape = TRUE;
    // The new orientation reaches width and height through this call. The portrait picture held no
    // longer serves, so the file is read a second time.
    dialog.get_page_size();
    cl_ximage landscape = dialog.get_page_background_image();
    EXPECT_EQ(772, landscape.width());
    EXPECT_EQ(1000, landscape.height());
    EXPECT_EQ(2, reads);
    // A file that cannot be read leaves an empty picture.
    dialog.m_sBackgroundFile = install.path("temp/missing.png");
    // Without this the picture held for the same orientation could be returned, and the missing
    // file would go unnoticed.
    dialog.m_BackgroundImage = cl_ximage();
    EXPECT_FALSE(dialog.get_page_background_image().is_valid());
}

// update_controls reads the picture afresh: after one of 1294 was held, a page of width 0 gives
// 800, the file's own height. When the file can't be read, the report loses both its path and its
// shown name, and the background is switched off.
TEST_F(page_setup, the_page_set_up_dialog_fits_the_background_to_the_page_or_forgets_a_missing_file) {
    const std::string file = picture_file(1000, 800);
    Czlr2pdfDlg report(report_dialog_template, nullptr);
    cl_page_setup_dlg page_setup_dialog(nullptr);
    // A new dialog belongs to no report; m_pReportDlg has to be set before update_controls, which
    // works on that report.
    EXPECT_EQ(nullptr, page_setup_dialog.m_pReportDlg);
    EXPECT_FALSE(page_setup_dialog.m_bEmbedded);
    page_setup_dialog.m_pReportDlg = &report;
    report.m_sPageSize = "Letter";
    report.get_page_size();
    report.m_sBackgroundFile = file;
    // Given a value so that its clearing at the end can be seen.
    report.m_sBackgroundFileName = "background.png";
    report.m_bBackgroundImage = TRUE;
    page_setup_dialog.update_controls();
    EXPECT_EQ(1000, report.m_BackgroundImage.width());
    EXPECT_EQ(1294, report.m_BackgroundImage.height());
    EXPECT_FALSE(report.m_bBackgroundLoaded);
    EXPECT_TRUE(report.m_bBackgroundImage);
    // A page without a size keeps the picture as loaded.
    report.m_dPageWidth = 0;
    page_setup_dialog.update_controls();
    EXPECT_EQ(800, report.m_BackgroundImage.height());

    report.m_sBackgroundFile = install.path("temp/missing.png");
    page_setup_dialog.update_controls();
    EXPECT_EQ("", report.m_sBackgroundFile);
    EXPECT_EQ("", report.m_sBackgroundFileName);
    EXPECT_FALSE(report.m_bBackgroundImage);
}

// A4 and Letter stand for each other, as do A3 and Ledger, without conversion. Other sizes are
// converted, smaller side first: 300x200 becomes 200 / 25.4 = 7.874 by 300 / 25.4 = 11.811, and
// the result takes a name if it has one in that unit. Text without numbers, and a size already in
// the right unit, stays.
TEST_F(page_setup, the_page_size_name_follows_the_unit_system_of_the_page) {
    struct name_case {
        const char* name;
        bool metric;
        const char* expected;
    };
    const name_case cases[] = {
        {"A4 (297x210)", false, "Letter (8.5x11)"},  {"A3 (420x297)", false, "Ledger (11x17)"},
        {"A2 (594x420)", false, "16.535x23.386"},    {"215.9x355.6", false, "Legal (8.5x14)"},
        {"Letter", false, "Letter"},                 {"Custom", false, "Custom"},
        {"Legal (8.5x14)", true, "215.9x355.6"},     {"Letter (8.5x11)", true, "A4 (297x210)"},
        {"Ledger (11x17)", true, "A3 (420x297)"},    {"16.535x23.386", true, "A2 (594x420)"},
        {"Custom", true, "Custom"},                  {"A4 (297x210)", true, "A4 (297x210)"},
        {"300x200", false, "7.874x11.811"},          {"8x10", true, "203.2x254"},
    };
    Czlr2pdfDlg report(report_dialog_template, nullptr);
    cl_page_setup_dlg page_setup_dialog(nullptr);
    page_setup_dialog.m_pReportDlg = &report;
    for (const auto& c : cases) {
        // The method replaces m_sPageSize, so each case sets text and unit again before the call.
        report.m_sPageSize = c.name;
        report.m_bPageIsMetric = c.metric;
        page_setup_dialog.fill_pagesize_combo_box();
        EXPECT_EQ(c.expected, report.m_sPageSize) << c.name << (c.metric ? " metric" : " inches");
    }
    // Legal goes to millimetres and back.
    report.m_sPageSize = "Legal (8.5x14)";
    report.m_bPageIsMetric = TRUE;
    // Leaves 215.9x355.6, with the name gone. The next call has just these numbers to find Legal
    // again, so the decimals must survive the conversion.
    page_setup_dialog.fill_pagesize_combo_box();
    report.m_bPageIsMetric = FALSE;
    page_setup_dialog.fill_pagesize_combo_box();
    EXPECT_EQ("Legal (8.5x14)", report.m_sPageSize);
}

// Ownership and the hidden state are checked before show_page, which makes the embedded dialog
// visible; its place and its drawing are checked after.
TEST_F(page_setup, the_embedded_dialog_sits_in_the_page_frame_and_paints_the_page) {
    set_four(margins, 0.5, 0.5, 0.25, 0.25);
    set_four(working, 0.5, 0.5, 0.25, 0.25);
    run_session([](Czlr2pdfDlg& dialog) {
        cl_page_setup_dlg* embedded = dialog.m_pPageSetupDlg;
        ASSERT_NE(nullptr, embedded);
        EXPECT_EQ(static_cast<CDialog*>(embedded), dialog.page_setup_window());
        EXPECT_EQ(&dialog, embedded->m_pReportDlg);
        EXPECT_TRUE(embedded->m_bEmbedded);
        EXPECT_EQ(-1, embedded->m_nDragHandle);
        EXPECT_TRUE(embedded->GetStyle() & WS_CHILD);
        EXPECT_EQ(dialog.m_hWnd, ::GetParent(embedded->m_hWnd));
        HWND preview = ::GetDlgItem(embedded->m_hWnd, page_setup_preview_id);
        ASSERT_NE(nullptr, preview);
        EXPECT_FALSE(::IsWindowEnabled(preview)) << "the mouse over it reaches the dialog";
        EXPECT_FALSE(::IsWindowVisible(embedded->m_hWnd));

        dialog.show_page("PDF Page Layout");
        // Messages left waiting by the change of page are handled before visibility and position
        // are read.
        win::pump_pending_messages();
        EXPECT_TRUE(::IsWindowVisible(embedded->m_hWnd));
        // The preview right of the tab, inside the frame.
        RECT frame{}, placed{};
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, report_page_group_id), &frame);
        ::GetWindowRect(embedded->m_hWnd, &placed);
        // GetWindowRect gives screen coordinates for both windows, so their edges can be compared
        // directly.
        EXPECT_GT(placed.left, frame.left);
        EXPECT_LT(placed.right, frame.right);
        EXPECT_GT(placed.top, frame.top);
        EXPECT_LT(placed.bottom, frame.bottom);
        // The page drawn keeps the page's aspect; the margin rectangle lies inside it.
        HBITMAP drawing = gfx::render_window_to_bitmap(preview);
        ::DeleteObject(drawing);
        // The bitmap above is thrown away: it was rendered to make the preview paint, so that this
        // rectangle is the page as drawn.
        const RECT page = embedded->m_rcPage;
        const double aspect = static_cast<double>(page.bottom - page.top) / (page.right - page.left);
        // Letter upright is 11 / 8.5 = 1.294; the 0.02 leaves room for sides in whole pixels.
        EXPECT_NEAR(11 / 8.5, aspect, 0.02);
        dialog.compute_preview_margin_rect();
        EXPECT_GT(embedded->m_dPixelsPerUnit, 0);
        // 0.5 is the left margin in inches, scaled to pixels, cut to a whole number and counted
        // from the page's left edge. At 40 pixels an inch it would lie 20 pixels in.
        EXPECT_EQ(page.left + static_cast<int>(embedded->m_dPixelsPerUnit * 0.5), embedded->m_nMarginLeft);
        EXPECT_LT(embedded->m_nMarginTop, embedded->m_nMarginBottom);

        HBITMAP whole = gfx::render_window_to_bitmap(dialog.m_hWnd);
        EXPECT_TRUE(test::matches_reference(whole, "tests/unit/report_dialogs/references/report_dialog_page_setup.png"));
        ::DeleteObject(whole);
    });
}

// Each button is drawn before, during and after a press, and the last drawing is held against the
// same reference as the first, so a face that stayed pressed would show.
TEST_F(page_setup, the_style_buttons_show_their_faces_pressed_and_released) {
    run_session([this](Czlr2pdfDlg& dialog) {
        const std::pair<int, const char*> buttons[] = {{report_load_style_button_id, "load"},
                                                       {report_save_style_button_id, "save"}};
        for (const auto& [id, name] : buttons) {
            SCOPED_TRACE(name);
            HWND button = ::GetDlgItem(dialog.m_hWnd, id);
            ASSERT_NE(nullptr, button);
            const std::string base = std::string("tests/unit/report_dialogs/references/style_button_") + name;
            HBITMAP normal = gfx::render_window_to_bitmap(button);
            EXPECT_TRUE(test::matches_reference(normal, base + ".png"));
            ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            // SendMessage returns once the button has handled the press, so it is still held down
            // while it is drawn.
            HBITMAP pressed = gfx::render_window_to_bitmap(button);
            EXPECT_TRUE(test::matches_reference(pressed, base + "_pressed.png"));
            ::SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            win::pump_pending_messages();
            // Drawn after the waiting messages, so that whatever the release has posted is done.
            HBITMAP released = gfx::render_window_to_bitmap(button);
            EXPECT_TRUE(test::matches_reference(released, base + ".png", 48, 0.05));
            // The bitmaps are the caller's to free; a failed EXPECT doesn't leave the loop, so
            // this line is still reached.
            for (HBITMAP b : {normal, pressed, released}) ::DeleteObject(b);
        }
    });
}

}  // namespace
}  // namespace zln
