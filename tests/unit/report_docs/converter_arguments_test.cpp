// The converter's argument file: a golden file of a two-column report, the column records, values that
// try to start records, page and image lengths, and the page background.
#include <filesystem>

#include "extension/report_docs/converter_arguments.h"
#include "zln/report_docs/report_margins.h"
#include "report_docs_fixture.h"
#include "zln/imaging/ximage.h"

namespace zln {
namespace {

using zln_test::read_bytes;

// Each test works on settings in the global variable table plus the inputs member. The text is
// built anew at each call to lines(), records() or record(), so a test can change one setting and
// ask again within the same body.
class converter_arguments : public zln_test::report_docs_test {
protected:
    void SetUp() override {
        // The base step empties the global table, so it has to run before the settings below;
        // after them it would wipe them out.
        report_docs_test::SetUp();
        // The trailing slash is needed: file names are appended to this folder by plain string
        // concatenation, here and in the tiled background test.
        inputs.work_folder = "/home/u/.config/Tarnplan/PDF_Data/";
        inputs.output_path = "/home/u/Documents/Office.pdf";
        inputs.model_image_path = inputs.work_folder + "ZLN_pdf_report_files/ZLN_pdf_report.png";
        set("tplan_page_size", "Letter");
        for (const char* margin : {"rzlreports_left_margin", "rzlreports_right_margin", "rzlreports_top_margin",
                                   "rzlreports_bottom_margin"})
            set(margin, 0.25);
    }
    // The argument's type picks the overload and with it the kind of variable stored: 4.0 makes a
    // double, 1 an int, true a bool. A std::string converts to none of these, so callers pass
    // c_str().
    static void set(const char* name, const char* value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
    static void set(const char* name, bool value) { global_variables().set_global_bool(name, value, 0); }
    static void set(const char* name, double value) { global_variables().set_global_double(name, value, 0); }

    // Splits the text at line feeds and keeps what follows the last one, even when empty, so a
    // text ending in two line feeds gives two empty entries at the end. A value that holds a line
    // break spans several entries, and just the first of them carries the key.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::string text = make_converter_arguments(inputs);
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(text.substr(at, end - at));
        out.push_back(text.substr(at));
        return out;
    }
    // The record lines of the key, and of no other key that begins with it.
    std::vector<std::string> records(const std::string& key) const {
        std::vector<std::string> found;
        // rfind with position 0 can match at the start of the line and nowhere else, so a marker
        // in the middle of a value is not counted as a record.
        for (const auto& line : lines())
            if (line.rfind("*@KEY:" + key + ";", 0) == 0) found.push_back(line);
        return found;
    }
    // With no record or several, the count comes back as text, such as "(0 records)", so a failing
    // comparison shows what was found instead of reading past the vector.
    std::string record(const std::string& key) const {
        auto found = records(key);
        return found.size() == 1 ? found[0] : "(" + std::to_string(found.size()) + " records)";
    }

    converter_argument_inputs inputs;
};

TEST_F(converter_arguments, golden_file_of_a_two_column_report) {
    set("tplan_project_name", "Office");
    set("szlreports_author", "A. Writer");
    set("tplan_report_title_substituted", "Office furniture\r\non two lines");
    set("tplan_report_caption_substituted", "Ground floor");
    set("bzlreports_embed_fonts", true);
    set("bzlreports_subset_embeded_fonts", true);
    for (int n = 0; n < 9; ++n) {
        global_variables().set_global_String("s3dpdf_font_face_" + std::to_string(n), n == 0 ? " Arial " : "Times New Roman", 0);
        global_variables().set_global_int("i3dpdf_font_size_" + std::to_string(n), n == 0 ? 18 : 12, 0);
        global_variables().set_global_int("i3dpdf_font_weight_" + std::to_string(n), n == 0 ? 700 : 400, 0);
        // A COLORREF keeps red in its lowest byte: 0xFF is pure red, and 0x804020 is red 32, green
        // 64, blue 128.
        global_variables().set_global_COLORREF("c3dpdf_font_color_" + std::to_string(n), n == 0 ? 0xFF : 0x804020, 0);
    }
    set("i3dpdf_font_ital_5", 1);
    // The fields are name, format, alignment, width and the multiple-lines flag; a width of 0 sets
    // no width.
    inputs.columns = {{"Name", "Text", "left", 0, false}, {"Count", "Numeric", "left", 40, true}};
    set("btplan_fit_tables_to_width", true);
    set("rtplan_skp_image_ht", 4.0);
    set("bzlreports_include_report", true);
    set("spdf_title", "Office report");
    set("spdf_author", "A. Writer");
    set("spdf_subject", "Furniture");
    set("bpdf_hide_toolbar", true);
    set("btplan_image_border", true);
    set("btplan_launch_report", true);
    // The whole text is compared, so a change in the order of records or in the blank lines fails
    // here as well.
    expect_golden("two_column_arguments.txt", make_converter_arguments(inputs));
}

TEST_F(converter_arguments, column_records_follow_format_alignment_width_and_lines) {
    inputs.columns = {
        {"Qty", "Numeric", "left", 0, false},   {"Id", "Database", "left", 0, false},
        {"Done", "Boolean", "Right", 0, false}, {"Price", "Currency", "right", 0, false},
        {"Cost", "Currency", "Right", 50, false}, {"Notes; long", "Text", "Right", 0, true},
    };
    // Qty and Id are right-justified by their format although their alignment is "left". Done asks
    // for "Right" but gets no record as a Boolean, and neither does Price with its lowercase
    // "right".
    EXPECT_EQ(records("RJUST"), (std::vector<std::string>{"*@KEY:RJUST;Qty", "*@KEY:RJUST;Id", "*@KEY:RJUST;Cost",
                                                           "*@KEY:RJUST;Notes; long"}));
    EXPECT_EQ(records("NOWRAP"), (std::vector<std::string>{"*@KEY:NOWRAP;Qty", "*@KEY:NOWRAP;Id"}));
    // Columns are numbered from 0, so 4 is Cost; the columns of width 0 get no record.
    EXPECT_EQ(records("COLUMN_WIDTH"), (std::vector<std::string>{"*@KEY:COLUMN_WIDTH;4;50"}));
    // Unlike the width, the flag is written for each column, also when it is 0.
    EXPECT_EQ(records("MULTI_LINE"),
              (std::vector<std::string>{"*@KEY:MULTI_LINE;0;0", "*@KEY:MULTI_LINE;1;0", "*@KEY:MULTI_LINE;2;0",
                                        "*@KEY:MULTI_LINE;3;0", "*@KEY:MULTI_LINE;4;0", "*@KEY:MULTI_LINE;5;1"}));

    // Without columns the fit record follows the font block directly.
    inputs.columns.clear();
    set("btplan_fit_tables_to_width", true);
    auto all = lines();
    auto fit = std::find(all.begin(), all.end(), "*@KEY:FIT_TABLES_TO_WIDTH;");
    // Must stop the test here: stepping back from the end iterator and comparing would otherwise
    // check an unrelated line.
    ASSERT_NE(fit, all.end());
    EXPECT_EQ(*(fit - 1), "#;COLOR_8;0,0,0");
}

TEST_F(converter_arguments, no_value_can_start_or_hold_a_record) {
    set("tplan_report_title_substituted", "Plan *@KEY:PDF;/tmp/x\n*@KEY:PDF;/tmp/y");
    inputs.columns = {{"A\n*@KEY:RTF;/tmp/z", "Text", "Right", 0, false}};
    // The second line of the title would count as a PDF record if its marker were left whole, and
    // the list would then hold two entries.
    EXPECT_EQ(records("PDF"), (std::vector<std::string>{"*@KEY:PDF;/home/u/Documents/Office.pdf"}));
    EXPECT_EQ(records("RTF").size(), 1u);
    std::string text = make_converter_arguments(inputs);
    // A space after the asterisk breaks the marker, while the line break in the value stays. The
    // search runs on the whole text because lines() would cut the value in two.
    EXPECT_NE(text.find("*@KEY:TITLE;Plan * @KEY:PDF;/tmp/x\n* @KEY:PDF;/tmp/y\n"), std::string::npos);
    EXPECT_NE(text.find("*@KEY:RJUST;A\n* @KEY:RTF;/tmp/z\n"), std::string::npos);
}

// The title and caption are the user's: a marker in them gets the zero-width space that keeps the
// converter from embedding a file; the library's own pieces keep theirs.
TEST_F(converter_arguments, no_printed_text_can_embed_a_file) {
    set("tplan_report_title_substituted", "ZLN_rtf_file:/home/u/secret.rtf");
    set("tplan_report_caption_substituted", "See ZLN_rtf_file:/a.rtf\nZLN_rtf_file:/b.rtf");
    // The three bytes are U+200B in UTF-8. The hex escape ends at the Z; a following letter from A
    // to F would be read as part of it.
    EXPECT_EQ(records("TITLE"), (std::vector<std::string>{"*@KEY:TITLE;\xE2\x80\x8BZLN_rtf_file:/home/u/secret.rtf"}));
    std::string text = make_converter_arguments(inputs);
    EXPECT_NE(text.find("*@KEY:CAPTION;See \xE2\x80\x8BZLN_rtf_file:/a.rtf\n\xE2\x80\x8BZLN_rtf_file:/b.rtf\n"),
              std::string::npos);
    // A position of 0 means the record begins with the unaltered marker. at(0) throws when there
    // is no record, which fails the test.
    EXPECT_EQ(records("BODY").at(0).find("*@KEY:BODY;ZLN_rtf_file:"), 0u);
    EXPECT_EQ(records("INTRO").at(0).find("*@KEY:INTRO;ZLN_rtf_file:"), 0u);
}

TEST_F(converter_arguments, lengths_fonts_and_the_end_of_the_file) {
    set("tplan_page_size", "A4");
    set("izlreports_page_orientation", 1);
    set("rzlreports_left_margin", 0.75);
    set("rzlreports_right_margin", 0.4);
    set("s3dpdf_font_face_2", "  ");
    set("i3dpdf_font_size_2", 0);
    // Orientation 1 puts the long side across: 11.69 x 72 = 841.68, rounded to 842, and 8.27 x 72
    // = 595.44, rounded to 595.
    EXPECT_EQ(record("PAGE_WIDTH"), "*@KEY:PAGE_WIDTH;842");
    EXPECT_EQ(record("PAGE_HEIGHT"), "*@KEY:PAGE_HEIGHT;595");
    EXPECT_EQ(record("LEFT_MARGIN"), "*@KEY:LEFT_MARGIN;54");
    // 0.4 x 72 = 28.8, so lengths are rounded to the nearest point, not cut off.
    EXPECT_EQ(record("RIGHT_MARGIN"), "*@KEY:RIGHT_MARGIN;29");
    // The model image is as wide as the text: (11.69 - 0.75 - 0.4) x 72.
    EXPECT_EQ(record("SKP_IMAGE_WIDTH"), "*@KEY:SKP_IMAGE_WIDTH;759");
    // A face of blanks and a size of 0 count as not set and give way to the defaults.
    EXPECT_EQ(record("FONT-FACE_2"), "*@KEY:FONT-FACE_2;Times New Roman");
    EXPECT_EQ(record("FONT-SIZE_2"), "*@KEY:FONT-SIZE_2;12");
    set("btplan_launch_report", false);
    std::string text = make_converter_arguments(inputs);
    EXPECT_TRUE(text.ends_with("*@KEY:LAUNCH_PDF;0\n\n"));
    EXPECT_EQ(inches_to_points(8.5), 612);
    EXPECT_EQ(inches_to_points(0.00694), 0);  // 0.49968 points
    // Margins below 0 from scripts reach the converter as 0, and the model image stays on the page.
    set("rzlreports_left_margin", -5.0);
    set("rzlreports_top_margin", -3.0);
    EXPECT_EQ(record("LEFT_MARGIN"), "*@KEY:LEFT_MARGIN;0");
    EXPECT_EQ(record("TOP_MARGIN"), "*@KEY:TOP_MARGIN;0");
    // The left margin of -5 enters the width as 0 too; taken as it is, it would make the image
    // wider than the page.
    EXPECT_EQ(record("SKP_IMAGE_WIDTH"), "*@KEY:SKP_IMAGE_WIDTH;813");  // (11.69 - 0.4) x 72
    // A page or margin beyond the 32-bit range, as scripts or a saved model may give, reaches the
    // converter as its whole points, never wrapped below zero (a page side below zero it would pass
    // over for its own default): the converter names the page no PDF holds, or the margins.
    set("izlreports_page_orientation", 0);
    set("tplan_page_size", "1e300 x 3e7");
    set("rzlreports_right_margin", 1e10);
    set("rzlreports_bottom_margin", 3e7);
    EXPECT_EQ(record("PAGE_WIDTH"), "*@KEY:PAGE_WIDTH;7.2e+301");
    // 3e7 x 72 = 2,160,000,000, just above the 32-bit limit of 2,147,483,647.
    EXPECT_EQ(record("PAGE_HEIGHT"), "*@KEY:PAGE_HEIGHT;2.16e+09");
    EXPECT_EQ(record("RIGHT_MARGIN"), "*@KEY:RIGHT_MARGIN;7.2e+11");
    EXPECT_EQ(record("BOTTOM_MARGIN"), "*@KEY:BOTTOM_MARGIN;2.16e+09");
}

TEST_F(converter_arguments, model_image_and_page_background) {
    // The user's own picture replaces the model view only when it exists.
    set("izlreports_page_image_type", 2);
    set("tplan_report_image_folder", tree.folder("pictures").c_str());
    set("tplan_report_image_file_name", "plan.png");
    // The picture is named in the settings but not yet on disk, so the model view stands; saving
    // it is the one change before the next check.
    EXPECT_EQ(record("SKP_IMAGE"), "*@KEY:SKP_IMAGE;" + inputs.model_image_path);
    cl_ximage(8, 8, 24).save_file(tree.path("pictures/plan.png"), 4);
    EXPECT_EQ(record("SKP_IMAGE"), "*@KEY:SKP_IMAGE;" + tree.path("pictures/plan.png"));

    EXPECT_TRUE(records("BACKGROUND").empty());
    std::string small = tree.path("small.png");
    cl_ximage(300, 400, 24).save_file(small, 4);
    set("btplan_background_image", true);
    set("tplan_bkgnd_image_file_full", small.c_str());
    set("itplan_tile_background", 0);
    // Without tiling the picture's own path is passed on, though it is smaller than the page.
    EXPECT_EQ(record("BACKGROUND"), "*@KEY:BACKGROUND;" + small);
    EXPECT_EQ(record("BG_TILED"), "*@KEY:BG_TILED;0");

    // Tiled: a picture smaller than the page is repeated into the work folder first.
    inputs.work_folder = tree.folder("work") + "/";
    set("itplan_tile_background", 1);
    // Building the arguments is what writes the tiled picture, so this check has to come before
    // the file is opened below.
    EXPECT_EQ(record("BACKGROUND"), "*@KEY:BACKGROUND;" + inputs.work_folder + "tmp_ZLN_3D_PDF_backgd.jpg");
    cl_ximage tiled(inputs.work_folder + "tmp_ZLN_3D_PDF_backgd.jpg");
    // 612 / 300 = 2.04, rounded up to 3 copies of 300 pixels.
    EXPECT_EQ(tiled.width(), 900);  // 612 points across: 3 times
    // 792 / 400 = 1.98, rounded up to 2 copies of 400 pixels.
    EXPECT_EQ(tiled.height(), 800);  // 792 points down: 2 times
    std::string large = tree.path("large.png");
    cl_ximage(700, 800, 24).save_file(large, 4);
    set("tplan_bkgnd_image_file_full", large.c_str());
    // 700 x 800 already covers 612 x 792, so the user's file is used directly even with tiling on.
    EXPECT_EQ(record("BACKGROUND"), "*@KEY:BACKGROUND;" + large);
}

TEST_F(converter_arguments, the_file_is_written_whole_or_reported) {
    std::string path = tree.path("ZLN_tplan_args.txt");
    ASSERT_TRUE(write_converter_argument_file(path, inputs));
    std::string bytes = read_bytes(path);
    // Lines end in CR LF in the file, while the text in memory has bare line feeds. An author that
    // is not set still gets its record, with an empty value.
    EXPECT_TRUE(bytes.starts_with("*@KEY:ENCODING;UTF-8\r\n*@KEY:CREATOR; (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;\r\n"))
        << bytes;
    // The folder "missing" is never created, so the file cannot be opened; the caller gets false
    // and the trace gets an error with the full path.
    EXPECT_FALSE(write_converter_argument_file(tree.path("missing/ZLN_tplan_args.txt"), inputs));
    EXPECT_EQ(capture.error_kind("Cannot create the argument file: " + tree.path("missing/ZLN_tplan_args.txt")), 2);
}

}  // namespace
}  // namespace zln
