// The report RTF skeleton: golden skeletons for each logo position and title case, the image-area
// piece and its width goal, failures, and the page-size table it shares with the argument file.
#include <cmath>
#include <filesystem>

#include "extension/report_docs/report_folders.h"
#include "extension/report_docs/report_page_size.h"
#include "extension/report_docs/report_rtf_writer.h"
#include "file_size_limit.h"
#include "report_docs_fixture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/imaging/ximage.h"
#include "zln/report_dialogs/report_font_globals.h"

namespace zln {
namespace {

using zln_test::read_bytes;

// These tests compare written RTF byte for byte, so the set-up fixes everything that goes into it:
// nine fonts that differ from each other and known margins. The page size, image area and logo are
// set in the tests that need them.
class report_rtf_writer : public zln_test::report_docs_test {
protected:
    void SetUp() override {
        report_docs_test::SetUp();
        // The writer puts the logo picture into the work folder, so the folder has to exist first.
        // A failed assertion in SetUp makes GoogleTest skip the test's body.
        ASSERT_TRUE(get_report_work_folder());
        const char* faces[] = {"Arial", "Arial", "Times New Roman", "Arial", "Courier New", "Arial", "Arial", "Arial", ""};
        // The fonts differ on purpose, so a skeleton that picks the wrong one no longer matches.
        // Font 3, for example, is Arial, height 13, weight 700, colour 0x030609. The setter
        // refuses an empty face, so font 8 is stored with the face "x" first, which gives it its
        // other globals, and is emptied just below.
        for (int n = 0; n < 9; ++n)
            set_globals_from_font_params(n, faces[n][0] ? faces[n] : "x", 10 + n, n % 2 ? 700 : 400,
                                         static_cast<COLORREF>(0x010203 * n), n == 5 ? 1 : 0);
        // An empty face stays empty in the table.
        global_variables().set_global_String("tplan_font_8_face", "", 0);
        set("rzlreports_left_margin", 0.5);
        set("rzlreports_right_margin", 0.5);
    }
    static void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, const char* value) { set(name, std::string(value)); }
    static void set(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
    // The type of the argument picks the overload and with it the type of the stored global, so
    // lengths are written as 1.0 or 0.5 and not as whole numbers.
    static void set(const char* name, double value) { global_variables().set_global_double(name, value, 0); }

    // The title is switched apart from the other texts because the skeleton is laid out
    // differently with and without one; the others are filled so that their parts appear.
    void set_all_texts(bool with_title) {
        for (const char* name : {"tplan_report_heading_substituted", "tplan_report_intro_substituted",
                                 "tplan_report_caption_substituted", "tplan_report_body_substituted",
                                 "tplan_report_trailer_substituted"})
            set(name, "text");
        set("tplan_report_title_substituted", with_title ? "Title" : "");
    }
    std::string logo_file(int width, int height) {
        std::string path = tree.path("logo.png");
        cl_ximage picture(width, height, 24);
        EXPECT_TRUE(picture.save_file(path, 4));
        return path;
    }
    std::string temp_logo() const { return report_work_folder() + "zln_TEMP_LOGO.png"; }
    // The written skeleton with the report's work folder as "@WORK@".
    std::string written(const std::string& path) const {
        std::string text = read_bytes(path);
        // The work folder differs from run to run, so its path is replaced before a comparison
        // with a stored skeleton. The path ends in a separator, which is why the replacement ends
        // in one too.
        replace_in_text(text, report_work_folder(), "@WORK@/");
        return text;
    }
};

TEST_F(report_rtf_writer, skeletons_for_each_logo_position_and_title_case) {
    set("tplan_logo_image_file", logo_file(200, 100));
    set("zlreports_logo_height", 1.0);
    set("izlreports_page_image_type", 1);
    set("tplan_page_size", "Letter");
    // The order of the names follows the value of the position setting, because the loop uses its
    // counter both as the setting and as the index here.
    const char* positions[] = {"none", "upper_left", "upper_right", "lower_left", "lower_right"};
    for (int position = 0; position < 5; ++position) {
        for (bool with_title : {true, false}) {
            set("izlreports_logo_pos", position);
            // Set in each round, since the title left by the round before would otherwise carry
            // over into the untitled skeleton.
            set_all_texts(with_title);
            std::string path = tree.path("skeleton.rtf");
            ASSERT_EQ(write_tplan_rtf_file(path), 1);
            std::string name = std::string("skeleton_") + positions[position] + (with_title ? "_title" : "_untitled") + ".rtf";
            expect_golden(name, written(path));
            // A second reader, independent of the writer, checks that the file is readable RTF.
            // The comparison above would also accept a broken skeleton that had been stored as the
            // expected one.
            auto reader = unrtf_text(path);
            EXPECT_TRUE(reader.quiet) << name;
            EXPECT_NE(reader.output.find("%TABLE BODY%"), std::string::npos) << name;
            EXPECT_EQ(reader.output.find("%TITLE%") != std::string::npos, with_title) << name;
        }
    }
    // The logo is handed over as a PNG of the work folder, 1 inch high and twice as wide.
    EXPECT_EQ(cl_ximage(temp_logo()).width(), 200);
    // The file left by the loop is that of the last position, lower_right, hence the right-hand
    // image. The width follows from the picture's shape: 200 / 100 x 1 inch = 2 inches, which is
    // 144 points.
    EXPECT_NE(written(tree.path("skeleton.rtf")).find("%IMAGE_RIGHT% @WORK@/zln_TEMP_LOGO.png WIDTH: 144"),
              std::string::npos);
}

TEST_F(report_rtf_writer, bare_skeleton_without_texts_logo_or_image_area) {
    set("izlreports_logo_pos", 0);
    set("izlreports_page_image_type", 0);
    std::string path = tree.path("bare.rtf");
    ASSERT_EQ(write_tplan_rtf_file(path), 1);
    // No text, title or page size is set here, so this is what the writer produces when the
    // globals are missing.
    expect_golden("skeleton_bare.rtf", written(path));
}

TEST_F(report_rtf_writer, a_logo_that_cannot_be_read_leaves_no_stale_picture) {
    set("izlreports_logo_pos", 1);
    set("zlreports_logo_height", 0.5);
    set("tplan_logo_image_file", logo_file(10, 10));
    ASSERT_EQ(write_tplan_rtf_file(tree.path("a.rtf")), 1);
    // The first skeleton must really have left a picture, or its absence after the second would
    // show nothing.
    ASSERT_TRUE(std::filesystem::exists(temp_logo()));
    set("tplan_logo_image_file", "use_appl_logo");
    ASSERT_EQ(write_tplan_rtf_file(tree.path("b.rtf")), 1);
    EXPECT_FALSE(std::filesystem::exists(temp_logo()));
    // The image line is still written when no picture could be read. Its width is then that of a
    // square: 0.5 inch x 72 = 36 points.
    EXPECT_NE(written(tree.path("b.rtf")).find("%IMAGE_LEFT% @WORK@/zln_TEMP_LOGO.png WIDTH: 36"), std::string::npos);
}

TEST_F(report_rtf_writer, image_area_width_goal_follows_the_page_size_and_orientation) {
    // The goal is ten times the page width in points less both margins, with the fraction cut off
    // and not rounded: landscape A4 gives 7698.89 and is written as 7698, and 210 mm gives 5232.8
    // and is written as 5232. Landscape uses the longer side as the width.
    struct {
        const char* size;
        int metric, orientation;
        double margin;
        int goal;
    } cases[] = {
        {"A4", 0, 1, 0.5, 7698},        // landscape A4: (841.889 - 36 - 36) x 10
        {"Ledger", 0, 0, 0.25, 7560},   // (792 - 18 - 18) x 10
        {"210 x 297", 1, 0, 0.5, 5232}, // A4 in millimetres: (595.28 - 72) x 10
        {"Letter", 0, 1, 1.0, 6480},    // landscape Letter: (792 - 144) x 10
    };
    set("izlreports_page_image_type", 1);
    for (const auto& c : cases) {
        set("tplan_page_size", c.size);
        set("izlreports_page_is_metric", c.metric);
        set("izlreports_page_orientation", c.orientation);
        set("rzlreports_left_margin", c.margin);
        set("rzlreports_right_margin", c.margin);
        std::string path = tree.path("goal.rtf");
        ASSERT_EQ(write_tplan_rtf_file(path), 1);
        std::string text = read_bytes(path);
        // The height that follows is part of the searched text, so a number that merely begins
        // with the right digits does not match. It is the same 2160 for every page.
        EXPECT_NE(text.find("\\picwgoal" + std::to_string(c.goal) + "\\pichgoal2160"), std::string::npos) << c.size;
    }
}

TEST_F(report_rtf_writer, failures_give_2_with_an_error_and_leave_no_partial_file) {
    set("izlreports_page_image_type", 1);
    // The missing piece is one the skeleton needs in mid-document, so this covers a failure after
    // the writing has been asked for; the half-made report must not be left under its name.
    std::filesystem::remove(application_folder + "/quillpress/skp_image_area_rtf.txt");
    std::string path = tree.path("report.rtf");
    EXPECT_EQ(write_tplan_rtf_file(path), 2);
    EXPECT_EQ(capture.error_kind("Cannot open SKP image space file: " + application_folder +
                                 "/quillpress/skp_image_area_rtf.txt"),
              2);
    EXPECT_FALSE(std::filesystem::exists(path));

    capture.clear();
    // The folder in this path was not created, so opening the file fails before anything is
    // written.
    std::string unwritable = tree.path("missing_folder/report.rtf");
    EXPECT_EQ(write_tplan_rtf_file(unwritable), 2);
    EXPECT_EQ(capture.error_kind("Cannot open RTF file for writing: " + unwritable), 2);

    // A disk that fills while the skeleton is written.
    capture.clear();
    set("izlreports_page_image_type", 0);
    {
        // The limit of 100 bytes is far below the length of a skeleton, so the file opens but
        // cannot be completed. The braces lift the limit before the checks that follow.
        zln_test::file_size_limit full_disk(100);
        EXPECT_EQ(write_tplan_rtf_file(path), 2);
    }
    EXPECT_EQ(capture.error_kind("Cannot write report file: " + path), 2);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(report_page_size, page_sizes_by_name_and_custom_sizes) {
    // One millimetre in inches, the unit in which the sizes are returned.
    constexpr double mm = 1 / 25.4;
    // An unknown name or a width that is not positive falls back to Letter, 8.5 x 11. "Letter
    // (8.5x11)" is split at its "x", and the text before it does not start with a number, so the
    // width reads as 0 and gives the same fallback. Blanks and a capital "X" are accepted in a
    // custom size.
    struct {
        const char* size;
        int metric;
        double width, height;
    } cases[] = {
        {"Legal", 0, 8.5, 14},
        {"Ledger", 0, 11, 17},
        {"A2", 0, 420 * mm, 594 * mm},
        {"A3", 0, 297 * mm, 420 * mm},
        {"A4", 0, 210 * mm, 297 * mm},
        {"Letter", 0, 8.5, 11},
        {"a4", 0, 8.5, 11},               // names match exactly
        {"Letter (8.5x11)", 0, 8.5, 11},  // a custom size whose width reads as 0
        {"210 x 297", 1, 210 * mm, 297 * mm},
        {" 8 X 10 ", 0, 8, 10},
        {"-5x7", 0, 8.5, 11},
        {"x7", 0, -1, -1},  // the caller's values stay
    };
    zln_test::trace_capture capture;
    // This test has no fixture, so it clears the global table itself, here and again at its end.
    global_variables().remove_all();
    for (const auto& c : cases) {
        global_variables().set_global_String("tplan_page_size", c.size, 0);
        global_variables().set_global_int("izlreports_page_is_metric", c.metric, 0);
        // Starting from -1, which no page has, shows when the function leaves the caller's values
        // untouched.
        double width = -1, height = -1;
        get_report_page_size_inches(width, height);
        EXPECT_NEAR(width, c.width, 1e-9) << c.size;
        EXPECT_NEAR(height, c.height, 1e-9) << c.size;
    }
    global_variables().set_global_String("tplan_page_size", "Legal", 0);
    // Orientation 1 swaps the two sides, so Legal, 8.5 x 14, comes back as 14 wide and 8.5 high.
    global_variables().set_global_int("izlreports_page_orientation", 1, 0);
    page_size_inches page = get_report_page_inches();
    EXPECT_EQ(page.width, 14);
    EXPECT_EQ(page.height, 8.5);
    global_variables().remove_all();
}

}  // namespace
}  // namespace zln
