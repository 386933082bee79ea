/*
 * Feeds literal argument-file text to the reader and compares the settings that come out. A table
 * of named cases pairs each text with a check on the settings it fills, and two plain tests cover
 * list indexes that must throw and one long file with CRLF line ends. Each parse starts from a
 * default-constructed settings object, so an expected value such as 612 or 36 may be a default
 * that the records left alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quillpress/argument_file.h"

namespace quillpress {
namespace {

using S = cl_conversion_settings;

// One row of the table. The check is a callable, so each row can look at whichever fields its
// records touch. The name becomes part of the test name, so it must be unique and hold only
// letters, digits and underscores.
struct argument_case {
    const char* name;
    std::string data;
    std::function<void(const S&)> check;
};

// The plain tests below can share this name because googletest registers the parameterized suite
// with its prefix, as Cases/ArgumentFile.
class ArgumentFile : public ::testing::TestWithParam<argument_case> {};

TEST_P(ArgumentFile, Reads) {
    S settings;
    // The text this call returns is not looked at here; the long-file test at the end expects it
    // to be empty.
    read_argument_settings(GetParam().data, settings);
    GetParam().check(settings);
}

// The final lambda turns each row's name into the test name. In the CSV index case, CSV, CSV1 and
// CSVX all write the first entry and the last one wins, while CSV2 writes the second. Text keys
// behave differently: a repeated TITLE is joined to the earlier value with a blank, whatever the
// letter case of the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentFile,
    ::testing::Values(
        argument_case{"repeated_text_keys_append_with_a_blank", "*@KEY:title;A\n*@KEY:TITLE;B\n",
                      [](const S& s) { EXPECT_EQ(s.title_text, "A B"); }},
        argument_case{"csv_entries_by_index", "*@KEY:CSV;a.csv\n*@KEY:CSV1;b.csv\n*@KEY:CSV2;c.csv\n*@KEY:CSVX;d.csv\n",
                      [](const S& s) { EXPECT_EQ(s.csv_files, (std::vector<std::string>{"d.csv", "c.csv"})); }},
        argument_case{"csv_gaps_stay_empty", "*@KEY:CSV3;c.csv\n",
                      [](const S& s) { EXPECT_EQ(s.csv_files, (std::vector<std::string>{"", "", "c.csv"})); }},
        argument_case{"page_size_only_when_positive_margins_below_0_as_0",
                      "*@KEY:PAGE_WIDTH;0\n*@KEY:PAGE_HEIGHT;-5\n*@KEY:LEFT_MARGIN;0\n*@KEY:RIGHT_MARGIN;-3.5\n",
                      [](const S& s) {
                          // Neither 0 nor -5 is a usable page size, so the defaults of 612 by 792
                          // stay. A margin of 0 is a real value and is taken, and -3.5 is raised
                          // to 0.
                          EXPECT_EQ(s.page_width, 612);
                          EXPECT_EQ(s.page_height, 792);
                          EXPECT_EQ(s.left_margin, 0);
                          EXPECT_EQ(s.right_margin, 0);
                          // The image width follows from the page and its side margins: 612 - 0 -
                          // 0 = 612.
                          EXPECT_EQ(s.image_width, 612);
                      }},
        argument_case{"a_negative_footer_height_takes_no_room_from_the_bottom_margin",
                      "*@KEY:FOOTER;Page %PAGE%\n*@KEY:FOOTER_HEIGHT;-50\n*@KEY:BOTTOM_MARGIN;40\n",
                      [](const S& s) {
                          // The height is raised to 0 before it is added to the margin: 40 + 0 =
                          // 40. Adding the raw -50 would give a margin of -10.
                          EXPECT_EQ(s.footer_height, 0);
                          EXPECT_EQ(s.bottom_margin, 40);
                      }},
        argument_case{"fit_tables_on_whatever_the_value", "*@KEY:FIT_TABLES_TO_WIDTH;0\n",
                      [](const S& s) { EXPECT_TRUE(s.fit_tables_to_width); }},
        argument_case{"fit_tables_on_without_a_value", "*@KEY:FIT_TABLES_TO_WIDTH;\n",
                      [](const S& s) { EXPECT_TRUE(s.fit_tables_to_width); }},
        argument_case{"footer_grows_the_bottom_margin", "*@KEY:FOOTER;Page %PAGE%\n*@KEY:FOOTER_HEIGHT;18\n",
                      [](const S& s) {
                          EXPECT_TRUE(s.has_footer);
                          // The default bottom margin of 36 grows by the footer height: 36 + 18 =
                          // 54.
                          EXPECT_EQ(s.bottom_margin, 54);
                      }},
        argument_case{"empty_footer_takes_no_room", "*@KEY:FOOTER;\n",
                      [](const S& s) {
                          EXPECT_FALSE(s.has_footer);
                          // The footer height defaults to 18, yet it is not added, because a
                          // footer without text does not count as one.
                          EXPECT_EQ(s.bottom_margin, 36);
                      }},
        argument_case{"inner_line_breaks_kept_trailing_dropped",
                      "*@KEY:TITLE;  Line one\r\nLine two \r\n\r\n*@KEY:AUTHOR;x",
                      [](const S& s) {
                          // Leading blanks stay, the inner CRLF becomes a single line feed, and
                          // the blank and line breaks at the end go.
                          EXPECT_EQ(s.title_text, "  Line one\nLine two");
                          // The last record has no line end and must still be read.
                          EXPECT_EQ(s.author, "x");
                      }},
        argument_case{"record_mark_inside_a_value_is_part_of_it",
                      "*@KEY:TITLE;Plan *@KEY:PDF;/tmp/x\n*@KEY:CAPTION;a\n *@KEY:CSV;/etc/passwd\n",
                      [](const S& s) {
                          // A record starts only where its mark stands at the very start of a
                          // line. The first mark here follows text and the second follows a single
                          // blank, so neither one may set a path.
                          EXPECT_EQ(s.title_text, "Plan *@KEY:PDF;/tmp/x");
                          EXPECT_EQ(s.caption_text, "a\n *@KEY:CSV;/etc/passwd");
                          EXPECT_EQ(s.pdf_path, "");
                          EXPECT_TRUE(s.csv_files.empty());
                      }},
        argument_case{"records_without_a_name_or_semicolon_set_nothing",
                      "preamble\n*@KEY:;x\n*@KEY:TITLE\n*@KEY:TITLE ;x\n*@KEY:",
                      [](const S& s) { EXPECT_EQ(s.title_text, ""); }},
        argument_case{"value_split_at_the_first_semicolon", "*@KEY:RJUST;Net; Price\n*@KEY:RJUST;QTY\n",
                      [](const S& s) {
                          // Only the semicolon after the key separates, so the value keeps its
                          // own. Each RJUST record adds an entry, stored in lower case for
                          // comparison with table headers.
                          EXPECT_EQ(s.right_justified_columns, (std::vector<std::string>{"net; price", "qty"}));
                      }},
        argument_case{"font_lists_by_index_from_the_name",
                      "*@KEY:FONT-FACE_2;Arial\n*@KEY:FONT-WEIGHT_1;700\n*@KEY:FONT-ITAL_0;1\n"
                      "*@KEY:FONT-SIZE_3;18\n*@KEY:FONT-COLOR_1;16711680\r\n#;COLOR_1;0,0,255\r\n",
                      [](const S& s) {
                          // Font indexes count from zero, so index 2 makes a list of three whose
                          // gaps are empty strings; in the number lists the gaps are 0.
                          EXPECT_EQ(s.font_faces, (std::vector<std::string>{"", "", "Arial"}));
                          EXPECT_EQ(s.font_weights, (std::vector<std::int32_t>{0, 700}));
                          EXPECT_EQ(s.font_italics, (std::vector<std::int32_t>{1}));
                          EXPECT_EQ(s.font_sizes, (std::vector<std::int32_t>{0, 0, 0, 18}));
                          // The colour keeps red in its lowest byte: 16711680 is 255 * 65536,
                          // which is the 0,0,255 of the line below the record. That line must not
                          // change the number.
                          EXPECT_EQ(s.font_colors, (std::vector<std::uint32_t>{0, 16711680}));
                      }},
        argument_case{"column_widths_first_definition_wins",
                      "*@KEY:COLWIDTH; Name ; 120;\n*@KEY:COLWIDTH;Name;99\n*@KEY:COLWIDTH;;5\n"
                      "*@KEY:COLWIDTH;Empty;\n*@KEY:COLUMN_WIDTH;0;55\n",
                      [](const S& s) {
                          // Names and widths lose their outer blanks, and the width its closing
                          // semicolon. The later 99 for Name is ignored, and so are the records
                          // without a name or a width. COLUMN_WIDTH goes by position and is stored
                          // in the same map under a key made of *@ and the index.
                          EXPECT_EQ(s.column_widths, (std::map<std::string, std::string>{{"Name", "120"}, {"*@0", "55"}}));
                      }},
        argument_case{"image_width_between_the_margins", "*@KEY:LEFT_MARGIN;36\n",
                      [](const S& s) {
                          // The right margin keeps its default of 36, so 612 - 36 - 36 = 540.
                          EXPECT_EQ(s.image_width, 540);
                          EXPECT_EQ(s.image_height, 0);
                      }},
        argument_case{"flags_and_numbers_read_like_atoi",
                      "*@KEY:LAUNCH_PDF; 0x\n*@KEY:EMBED_FONTS;no\n*@KEY:M_BHIDETOOLBAR;+7 tools\n"
                      "*@KEY:SKP_IMAGE_WIDTH;12.5e1mm\n*@KEY:USE_U3D;-1\n*@KEY:BG_TILED;99999999999\n",
                      [](const S& s) {
                          // Reading skips leading blanks and stops at the first character that is
                          // no part of a number: " 0x" gives 0, and "no", without any digit, gives
                          // 0 as well.
                          EXPECT_FALSE(s.launch_pdf);
                          EXPECT_FALSE(s.embed_fonts);
                          EXPECT_EQ(s.hide_toolbar, 7);
                          // This length is read with its fraction and exponent, 12.5e1 = 125, and
                          // replaces the width worked out from the margins.
                          EXPECT_EQ(s.image_width, 125);
                          EXPECT_TRUE(s.use_u3d);
                          // The number is too large for 32 bits but must still count as nonzero.
                          EXPECT_TRUE(s.background_tiled);
                      }},
        argument_case{"defaults_without_records", "",
                      [](const S& s) {
                          // The baseline for the other cases: a changed default here also shifts
                          // the margins and widths they expect.
                          EXPECT_TRUE(s.launch_pdf);
                          EXPECT_TRUE(s.embed_fonts);
                          EXPECT_TRUE(s.embed_subset);
                          EXPECT_TRUE(s.no_image_borders);
                          EXPECT_FALSE(s.no_drawing_image_borders);
                          EXPECT_EQ(s.footer_height, 18);
                          EXPECT_EQ(s.rtf_path, "");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A list holds at most 64 entries. Font indexes run from 0 to 63 and CSV indexes from 1 to 64, so
// font index 64 and CSV65 are the first ones refused.
TEST(ArgumentFile, ListIndexesOutsideTheCapAreErrors) {
    struct bad {
        const char* record;
        const char* key;
    };
    // The expected key is in upper case even where the record is not, as font-face_64 shows.
    // 2000000000 fits a 32-bit integer, so it is the cap that must refuse it, before a list is
    // grown to that size.
    for (auto [record, key] : {bad{"*@KEY:FONT-SIZE_-1;12\n", "FONT-SIZE_-1"}, bad{"*@KEY:font-face_64;A\n", "FONT-FACE_64"},
                               bad{"*@KEY:FONT-COLOR_2000000000;1\n", "FONT-COLOR_2000000000"},
                               bad{"*@KEY:CSV65;x\n", "CSV65"}, bad{"*@KEY:CSV-2;x\n", "CSV-2"}}) {
        S settings;
        try {
            parse_argument_file(record, settings);
            ADD_FAILURE() << record << " was taken";
        } catch (const argument_file_error& e) {
            EXPECT_EQ(e.key, key);
            EXPECT_EQ(std::string(e.what()),
                      "Unknown Error reading argument file. skey: : " + std::string(key) + " sdata: " + e.value);
        }
    }
    // The highest index of each kind is accepted, and both lists end with 64 entries: 63 counted
    // from zero, 64 counted from one.
    S settings;
    parse_argument_file("*@KEY:FONT-SIZE_63;9\n*@KEY:CSV64;z\n", settings);
    EXPECT_EQ(settings.font_sizes.size(), 64u);
    EXPECT_EQ(settings.csv_files.size(), 64u);
}

TEST(ArgumentFile, ReadsTheFileTheLibraryWrites) {
    const std::string data =
        "*@KEY:CREATOR;Office (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;A. Writer\r\n"
        "*@KEY:TITLE;Office furniture\r\n*@KEY:HEADER;\r\n*@KEY:CAPTION;Ground floor\r\n"
        "*@KEY:BODY;ZLN_rtf_file:/work/PDF_Data/tplan_report_body.rtf\r\n*@KEY:TRAILER;\r\n"
        "*@KEY:EMBED_FONTS;1\r\n*@KEY:EMBED_SUBSET;0\r\n*@KEY:FONT-FACE_0;Arial\r\n*@KEY:FONT-ITAL_0;0\r\n"
        "*@KEY:FONT-WEIGHT_0;700\r\n*@KEY:FONT-SIZE_0;18\r\n*@KEY:FONT-COLOR_0;255\r\n#;COLOR_0;255,0,0\r\n"
        "*@KEY:RJUST;Count\r\n*@KEY:NOWRAP;Count\r\n*@KEY:COLUMN_WIDTH;0;40\r\n*@KEY:MULTI_LINE;0;1\r\n"
        "*@KEY:SKP_IMAGE_WIDTH;468\r\n*@KEY:SKP_IMAGE_HEIGHT;300\r\n*@KEY:PAGE_WIDTH;842\r\n*@KEY:PAGE_HEIGHT;595\r\n"
        "*@KEY:LEFT_MARGIN;54\r\n*@KEY:RIGHT_MARGIN;54\r\n*@KEY:TOP_MARGIN;54\r\n*@KEY:BOTTOM_MARGIN;54\r\n"
        "*@KEY:APP;Tarnplan\r\n*@KEY:RTF;/work/PDF_Data/ZLN_tplan_temp.rtf\r\n*@KEY:PDF;/work/out/report.pdf\r\n"
        "*@KEY:CSV;/work/PDF_Data/ZLN_tplan_report_attrs.csv\r\n*@KEY:DOCUMENT_TITLE;Furniture\r\n"
        "*@KEY:DOCUMENT_AUTHOR;A. Writer\r\n*@KEY:DOCUMENT_SUBJECT;Quantities\r\n*@KEY:M_BHIDEMENUBAR;1\r\n"
        "*@KEY:M_BHIDETOOLBAR;0\r\n*@KEY:M_BHIDESIDEBAR;1\r\n*@KEY:NO_IMAGE_BORDERS;0\r\n"
        "*@KEY:NO_DRAWING_IMAGE_BORDERS;1\r\n*@KEY:INTRO;ZLN_rtf_file:/work/PDF_Data/tplan_report_intro.rtf\r\n"
        "*@KEY:SKP_IMAGE;/work/PDF_Data/ZLN_pdf_report_files/ZLN_pdf_report.png\r\n"
        "*@KEY:BACKGROUND;/work/bg.jpg\r\n*@KEY:BG_TILED;0\r\n*@KEY:LAUNCH_PDF;1\r\n\r\n";
    S s;
    EXPECT_EQ(read_argument_settings(data, s), "") << "nothing to say of lengths the library writes";
    EXPECT_EQ(s.creator, "Office (using ZLN Tarnplan QJ19qjd)");
    EXPECT_EQ(s.heading_text, "");
    // The ZLN_rtf_file: prefix stays in the value; reading the settings does not replace it with
    // the contents of the file.
    EXPECT_EQ(s.body_text, "ZLN_rtf_file:/work/PDF_Data/tplan_report_body.rtf");
    EXPECT_FALSE(s.embed_subset);
    EXPECT_EQ(s.font_colors, (std::vector<std::uint32_t>{255}));
    EXPECT_EQ(s.right_justified_columns, (std::vector<std::string>{"count"}));
    // The explicit width wins over the space between the margins, which would be 842 - 54 - 54 =
    // 734.
    EXPECT_EQ(s.image_width, 468);
    EXPECT_EQ(s.page_width, 842);
    // There is no FOOTER record, so the margin stays as written and does not become 54 + 18 = 72.
    EXPECT_EQ(s.bottom_margin, 54);
    EXPECT_EQ(s.application_name, "Tarnplan");
    EXPECT_EQ(s.rtf_path, "/work/PDF_Data/ZLN_tplan_temp.rtf");
    EXPECT_EQ(s.pdf_path, "/work/out/report.pdf");
    EXPECT_EQ(s.csv_files, (std::vector<std::string>{"/work/PDF_Data/ZLN_tplan_report_attrs.csv"}));
    EXPECT_EQ(s.hide_menubar, 1);
    EXPECT_EQ(s.hide_sidebar, 1);
    EXPECT_FALSE(s.no_image_borders);
    EXPECT_EQ(s.image_file, "/work/PDF_Data/ZLN_pdf_report_files/ZLN_pdf_report.png");
    EXPECT_EQ(s.background_path, "/work/bg.jpg");
    EXPECT_TRUE(s.launch_pdf);
}

}  // namespace
}  // namespace quillpress
