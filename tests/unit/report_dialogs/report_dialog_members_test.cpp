// The report dialog's members from the globals, and the report fonts made whole.
#include <filesystem>

#include "report_dialog_fixture.h"
#include "zln/report_dialogs/report_font_globals.h"

namespace zln {
namespace {

// Checks how Czlr2pdfDlg takes its members from the globals table and how check_fonts repairs the
// report fonts kept there. The dialog objects are built but not opened as windows, so a test
// writes globals, constructs the dialog, calls a method and reads members or globals back. The
// table outlives a dialog object, so cases run in a loop see what earlier ones left unless they
// clear or overwrite it.
class report_dialog_members : public report_dialog_test {};

// The inputs go into the globals and the expected values are compared with the members. Where the
// two differ, a fallback or a conversion is at work.
struct members_case {
    const char* what;
    int logo_position;
    double logo_height;
    double image_height;
    const char* page_size;
    const char* expected_position;
    double expected_logo_height;
    double expected_image_height;
    const char* expected_page_size;
};

// A Letter page is 11 inches high; with margins of 0.25 an image may be 10.5 inches high.
const members_case members_cases[] = {
    {"logo position 7", 7, 2.0, 3.0, "Letter", "Upper Left", 2.0, 3.0, "Letter"},
    {"logo position 0", 0, 2.0, 3.0, "Letter", "None", 2.0, 3.0, "Letter"},
    {"logo position 4", 4, 2.0, 3.0, "Letter", "Lower Right", 2.0, 3.0, "Letter"},
    {"logo height -1", 1, -1.0, 3.0, "Letter", "Upper Left", 1.0, 3.0, "Letter"},
    {"image height 0", 1, 2.0, 0.0, "Letter", "Upper Left", 2.0, 4.0, "Letter"},
    {"image height 12 on Letter", 1, 2.0, 12.0, "Letter", "Upper Left", 2.0, 4.0, "Letter"},
    {"image height 10.5 on Letter", 1, 2.0, 10.5, "Letter", "Upper Left", 2.0, 10.5, "Letter"},
    {"blank page size", 1, 2.0, 3.0, "  ", "Upper Left", 2.0, 3.0, "Letter"},
    {"page size with blanks", 1, 2.0, 3.0, " Letter ", "Upper Left", 2.0, 3.0, "Letter"},
};

TEST_F(report_dialog_members, the_members_come_from_the_globals_with_their_fallbacks) {
    for (const auto& c : members_cases) {
        SCOPED_TRACE(c.what);
        // Without this, globals stored or declared by the previous case would still be there and
        // could hide a missing fallback.
        global_variables().remove_all();
        set("izlreports_logo_pos", c.logo_position);
        set("zlreports_logo_height", c.logo_height);
        set("rtplan_image_height", c.image_height);
        set("tplan_page_size", c.page_size);
        set("rlu_top_margin", 0.25);
        set("rlu_bottom_margin", 0.25);
        set("tplan_report_title", "Shed");
        set("tplan_report_trailer", "End");
        set("izlreports_page_orientation", 0);
        set("b3dpdf_include_page_data", false);
        // The globals must be in place first, because the constructor itself reads some of them
        // and may correct them before the members are filled.
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.set_dlg_members_from_tplan_globals();
        // The number becomes a name: 0 gives None and 4 gives Lower Right. The unknown number 7
        // ends at Upper Left, the same name as 1.
        EXPECT_EQ(c.expected_position, dialog.m_sLogoPosition);
        EXPECT_DOUBLE_EQ(c.expected_logo_height, dialog.m_dLogoHeight);
        // The limit is inclusive, so 10.5 stays. A height of 12 is not cut down to 10.5 but
        // replaced by 4, and so is 0.
        EXPECT_DOUBLE_EQ(c.expected_image_height, dialog.m_dImageHeight);
        EXPECT_EQ(c.expected_page_size, dialog.m_sPageSize);
        EXPECT_EQ("Shed", dialog.m_sTitle);
        EXPECT_EQ("End", dialog.m_sTrailer);
        EXPECT_TRUE(dialog.m_bIncludePageData) << "always, whatever the 3D-PDF global says";
        EXPECT_TRUE(dialog.m_bLaunchReport);
        EXPECT_TRUE(dialog.m_bUseSketchUpImage);
        EXPECT_FALSE(dialog.m_bLandscape);
    }
}

TEST_F(report_dialog_members, a_background_file_that_is_gone_is_forgotten_whatever_the_flag_says) {
    // Plain text under a picture's name is enough here, since the members depend on the file being
    // there and not on its content.
    const std::string kept = install.file("pictures/wall.png", "not read here");
    const std::string gone = install.path("pictures/gone.png");
    struct background_case {
        const char* what;
        bool on;
        std::string path;
        const char* expected_name;
        bool expected_on;
    } cases[] = {
        {"on, file gone", true, gone, "", false},
        {"off, file gone", false, gone, "", false},
        {"on, file there", true, kept, "wall.png", true},
        {"off, file there", false, kept, "wall.png", false},
        {"no file named", true, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("btplan_background_image", c.on);
        set("tplan_bkgnd_image_file_full", c.path);
        set("itplan_tile_background", 2);
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.set_dlg_members_from_tplan_globals();
        EXPECT_EQ(c.expected_name, dialog.m_sBackgroundFileName);
        // An empty expected name means the full path must be empty as well, so path and name are
        // forgotten together. With the file there, the path comes through unchanged even when the
        // flag is off.
        EXPECT_EQ(*c.expected_name ? c.path : std::string(), dialog.m_sBackgroundFile);
        EXPECT_EQ(c.expected_on, dialog.m_bBackgroundImage != 0);
        // Tiling is independent of the file: the stored 2 reads as true even in the cases where
        // the background was forgotten.
        EXPECT_TRUE(dialog.m_bTileBackground);
    }
}

TEST_F(report_dialog_members, the_two_globals_of_the_pages_are_declared_and_keep_their_values) {
    Czlr2pdfDlg dialog(report_dialog_template, nullptr);
    dialog.set_dlg_members_from_tplan_globals();
    EXPECT_FALSE(global_variables().get_global_bool("blu_apply_metric_25_4_factor", 0, 0));
    EXPECT_EQ(7, global_variables().get_global_save_type("blu_apply_metric_25_4_factor"));
    EXPECT_EQ(2, global_variables().get_global_save_type("qjd_last_skp_file"));
    global_variables().set_global_bool("blu_apply_metric_25_4_factor", true, 0);
    // The second call declares the globals again. The value true set in between must survive, so
    // declaring may not write the default over an existing value.
    dialog.set_dlg_members_from_tplan_globals();
    EXPECT_TRUE(global_variables().get_global_bool("blu_apply_metric_25_4_factor", 0, 0));
}

// The number n picks the font's set of globals. The other plain fields are stored there before
// check_fonts runs, and the expected ones are read back after it.
struct font_case {
    int n;
    const char* face;
    int height, weight, italic;
    int expected_height, expected_weight, expected_italic;
};

// A stored weight of 0 is what makes check_fonts treat a height as a possible size code: 1 becomes
// 8, 4 becomes 14, 5 becomes 16 and 7 becomes 24, while 12 stays. The missing weight becomes 600
// for fonts 0, 1 and 3, and 400 for 2, 4 and 5. Font 7 has a weight, so its height 3 is kept.
TEST_F(report_dialog_members, check_fonts_turns_old_size_codes_into_points_and_leaves_a_font_without_face) {
    const font_case cases[] = {
        {0, "Arial", 5, 0, 0, 16, 600, 0},  // an old size code: bold for the title
        {1, "Arial", 7, 0, 0, 24, 600, 0},
        {2, "Arial", 1, 0, 0, 8, 400, 0},
        {3, "Arial", 4, 0, 0, 14, 600, 0},
        {4, "Arial", 12, 0, 0, 12, 400, 0},  // a size in points: only the weight
        {5, "Times New Roman", 5, 0, 0, 16, 400, 1},  // italic
        {6, "Arial", 0, 700, 0, 12, 700, 0},  // no size: 12 points
        {7, "Arial", 3, 400, 1, 3, 400, 1},  // a weight: the size stays
    };
    for (const auto& c : cases)
        set_globals_from_font_params(c.n, c.face, c.height, c.weight, RGB(10, 20, 30), c.italic);
    set("tplan_font_8_face", "");
    set("itplan_font_8_height", 5);
    set("itplan_font_8_weight", 0);

    Czlr2pdfDlg dialog(report_dialog_template, nullptr);
    // Drops what the set-up and the constructor traced, so the lines checked below come from
    // check_fonts.
    traces.clear();
    dialog.check_fonts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        report_font_values font = get_report_font_globals(c.n);
        EXPECT_EQ(c.face, font.face);
        EXPECT_EQ(c.expected_height, font.height);
        EXPECT_EQ(c.expected_weight, font.weight);
        EXPECT_EQ(c.expected_italic, font.italic);
        EXPECT_EQ(RGB(10, 20, 30), font.color);
    }
    EXPECT_TRUE(traces.has_line("8. font face name is not set"));
    // With a face, height 5 and weight 0 would have become 16 points and a real weight, as for
    // font 0. Without one both stay as stored.
    EXPECT_EQ(5, number("itplan_font_8_height"));
    EXPECT_EQ(0, number("itplan_font_8_weight"));
    EXPECT_EQ(-1, traces.error_kind("Cannot set font face to nil")) << "the empty face is not written back";
}

}  // namespace
}  // namespace zln
