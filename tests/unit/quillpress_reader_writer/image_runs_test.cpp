// Image runs: the model image with its 3-D area fitted by the fit modes, picture files of image markers,
// placement with borders and the 3-D annotation, and RTF files embedded in the report.
#include <gtest/gtest.h>

#include "platform/image/image_codec.h"
#include "quillpress/writer/writer_tables_images.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

namespace img = platform::image;
using strings = std::vector<std::string>;
using test::writer_page;

// A picture file of the size, in the test's folder.
std::string picture_file(const test::temp_folder& folder, const std::string& name, int width, int height) {
    img::pixel_image image;
    // No pixel is set, because the tests using this file look at the width and height it gives,
    // never at its colours.
    image.create(width, height, 24);
    img::save_file(folder / name, img::image_format::png, image);
    return folder / name;
}

// One row of the fitting table: what goes into the settings and the writer, and the run size in
// points that must come out. The name doubles as the test's name in gtest, which accepts only
// letters, digits and underscores there.
struct model_case {
    const char* name;
    std::string app, fit_mode;
    double image_width, image_height;  // of the settings
    double width, height;              // of the run
};

class ModelImage : public ::testing::TestWithParam<model_case> {};

// A picture of 450 x 300 points after "%IMAGE%" and a model image of 1000 x 500 pixels.
TEST_P(ModelImage, IsFittedByTheFitMode) {
    const model_case& c = GetParam();
    test::temp_folder folder;
    cl_conversion_settings s;
    s.image_file = picture_file(folder, "model.png", 1000, 500);
    // The backslashes are deliberate: the run is expected to carry this path with forward slashes.
    s.u3d_file = "C:\\models\\model.u3d";
    s.application_name = c.app;
    s.image_width = c.image_width;
    s.image_height = c.image_height;
    writer_page p(s);
    rtf_writer_state& w = writer();
    // This flag is what makes the next image chunk stand for the model image instead of a picture
    // of its own. One chunk uses it up, as the check after the call shows.
    w.await_model_image = true;
    w.fit_mode = c.fit_mode;
    w.fill_to = 100;
    // Text left waiting here must be gone once the model image takes its place, or it would still
    // be printed.
    w.pending_text = "waiting";
    // The last two arguments are in twips, 20 to a point, so 9000 x 6000 is the 450 x 300 box. The
    // placeholder is never written to disk; the run takes its file from the settings.
    add_image_chunk(folder / "placeholder.jpg", 120, 80, 9000, 6000);
    ASSERT_EQ(w.chunks.size(), 1u);
    const cl_paragraph_chunk& run = w.chunks[0];
    EXPECT_EQ(run.image_file, s.image_file);
    EXPECT_DOUBLE_EQ(run.width, c.width);
    EXPECT_DOUBLE_EQ(run.height, c.height);
    EXPECT_EQ(run.justification, rtf_justify::centred);
    EXPECT_TRUE(run.area_3d);
    EXPECT_EQ(run.file_3d, "C:/models/model.u3d");
    EXPECT_FALSE(w.await_model_image);
    EXPECT_EQ(w.pending_text, "");
}

// The image is 2:1 and the text area 540 points wide. With fit_in_space the 3-D area fills its box
// whatever the shape: 450 x 300 from the picture, or 300 x 200 when the settings give a size. The
// other rows keep the shape: expand_height holds the width of 450 and makes the height 225, the
// rows of full width get 540 / 2 = 270, and 3D_PDF turns a box of 400 x 400 into 400 x 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelImage,
    ::testing::Values(model_case{"box_of_the_picture", "Tarnplan", "fit_in_space", 0, 0, 450, 300},
                      model_case{"box_of_the_settings", "Tarnplan", "fit_in_space", 300, 200, 300, 200},
                      model_case{"zlreports_takes_the_picture_height", "ZlReports", "fit_in_space", 0, 0, 540, 270},
                      model_case{"fill_to", "Tarnplan", "fill_to", 0, 0, 540, 270},
                      model_case{"expand_height", "Tarnplan", "expand_height", 0, 0, 450, 225},
                      model_case{"expand_width", "Tarnplan", "expand_width", 0, 0, 540, 270},
                      model_case{"three_d_pdf_keeps_the_image_shape", "3D_PDF", "fit_in_space", 400, 400, 400, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Three inputs go through one writer state, so the wait has to be set again before each call. A
// missing file or a zero width adds no run, while a file that exists but holds no picture still
// gives one.
TEST(ModelImageRefused, WithoutItsFileOrSizeNoRunIsAddedAndTheWaitEnds) {
    test::temp_folder folder;
    cl_conversion_settings s;
    s.image_file = folder / "missing.png";
    writer_page p(s);
    rtf_writer_state& w = writer();
    w.await_model_image = true;
    add_image_chunk("x.jpg", 0, 0, 9000, 6000);
    EXPECT_TRUE(w.chunks.empty());
    EXPECT_FALSE(w.await_model_image);

    // Changing the settings through the page reaches the writer already at work, so no second page
    // is needed. The file is now good, which leaves the zero width as the only reason for refusal.
    p.settings.image_file = picture_file(folder, "model.png", 10, 10);
    w.await_model_image = true;
    add_image_chunk("x.jpg", 0, 0, 0, 6000);
    EXPECT_TRUE(w.chunks.empty()) << "no width";

    // The file exists but has no readable size, so the run keeps the placeholder's box, 9000 / 20
    // = 450 points wide, and is not made a 3-D area.
    test::write_file(folder / "notes.txt", "no picture");
    p.settings.image_file = folder / "notes.txt";
    w.await_model_image = true;
    add_image_chunk("x.jpg", 0, 0, 9000, 6000);
    ASSERT_EQ(w.chunks.size(), 1u);
    EXPECT_FALSE(w.chunks[0].area_3d) << "a file that reads as no picture stays a plain image";
    EXPECT_EQ(w.chunks[0].width, 450);
}

TEST(MarkedPicture, FitsItsBoxAndTakesTheRequestedSide) {
    test::temp_folder folder;
    writer_page p;
    rtf_writer_state& w = writer();
    struct marked_case {
        std::string fit_mode;
        bool right, centre;
        double width, height;
        std::int32_t justification;
    };
    // The box is 200 x 150 points and the picture 2:1. Fitting inside it, or keeping its width,
    // gives 200 x 100; keeping its height gives 150 * 2 = 300 wide. The last row sets both sides
    // at once and shows that centre wins over right.
    for (const auto& c : {marked_case{"fit_in_space", false, false, 200, 100, rtf_justify::none},
                          marked_case{"expand_height", true, false, 200, 100, rtf_justify::right},
                          marked_case{"expand_width", true, true, 300, 150, rtf_justify::centred}}) {
        SCOPED_TRACE(c.fit_mode);
        // The writer state lives through the whole loop, so the run of the case before must go, or
        // the count of one below would fail.
        w.chunks.clear();
        w.picture_path = picture_file(folder, "wide.png", 1000, 500);
        w.await_picture = true;
        w.fit_mode = c.fit_mode;
        w.force_right = c.right;
        w.force_centre = c.centre;
        add_image_chunk("ignored.jpg", 0, 0, 200 * 20, 150 * 20);
        ASSERT_EQ(w.chunks.size(), 1u);
        EXPECT_EQ(w.chunks[0].image_file, w.picture_path);
        EXPECT_DOUBLE_EQ(w.chunks[0].width, c.width);
        EXPECT_DOUBLE_EQ(w.chunks[0].height, c.height);
        EXPECT_EQ(w.chunks[0].justification, c.justification);
        // The side and the wait hold for one picture; left set, they would move the next image as
        // well.
        EXPECT_FALSE(w.force_right || w.force_centre || w.await_picture);
    }
}

// The right edge of the text is at 576 and the paragraph starts at 100. A run 100 wide therefore
// stands at 576 - 100 = 476 on the right and at 100 + (476 - 100) / 2 = 288 in the centre.
TEST(PlacedImage, StandsByItsJustificationWithItsBorderAndArea) {
    struct place_case {
        const char* name;
        std::int32_t justification;
        bool area_3d, no_image_borders, no_drawing_borders;
        double x;
        bool framed;
    };
    // Plain images and 3-D areas obey separate border settings. The last two rows set the two
    // flags against each other, so reading the wrong one would turn the frame on or off.
    for (const auto& c : {place_case{"left, borders off by default", rtf_justify::none, false, true, false, 100, false},
                          place_case{"right, image borders on", rtf_justify::right, false, false, false, 476, true},
                          place_case{"centred 3-D area, framed", rtf_justify::centred, true, true, false, 288, true},
                          place_case{"3-D area without its border", rtf_justify::centred, true, false, true, 288, false}}) {
        SCOPED_TRACE(c.name);
        cl_conversion_settings s;
        s.no_image_borders = c.no_image_borders;
        s.no_drawing_image_borders = c.no_drawing_borders;
        writer_page p(s);
        rtf_writer_state& w = writer();
        cl_paragraph_chunk run;
        run.image = true;
        run.image_file = "/pictures/chair.PNG";
        run.width = 100;
        run.height = 50;
        run.justification = c.justification;
        run.area_3d = c.area_3d;
        run.file_3d = c.area_3d ? "/models/model.u3d" : "";
        w.chunks = {run};
        w.para_left = 100;
        w.para_top = 600;
        draw_image_or_3d_area(0);
        const std::string box = std::to_string(static_cast<int>(c.x)) + ", 142, 100, 50";
        // The calls are compared as a whole list, so order counts: the image first, then the
        // annotation over the same box, and the frame last.
        strings expected = {"AddImageFromFile(1, \"/pictures/chair.PNG\", 6)", "DrawImage(1, " + box + ")"};
        if (c.area_3d) expected.push_back("AddU3DAnnotationFromFile(1, " + box + ", \"/models/model.u3d\", 1)");
        if (c.framed) {
            expected.push_back("SetLineColor(1, 0.5, 0.5, 0.5)");
            expected.push_back("DrawBox(1, " + box + ", 0)");
        }
        EXPECT_EQ(p.recording->calls, expected);
        EXPECT_EQ(w.para_left, c.x + 100) << "text after the image stands to its right";
        EXPECT_EQ(w.cursor_x, w.para_left);
    }
}

TEST(MarkedPicture, ImageMarkersPlaceAWidthPictureAtTheirSide) {
    test::temp_folder folder;
    const std::string picture = picture_file(folder, "chair.png", 200, 100);
    // WIDTH:100 halves the 200 x 100 picture to 100 x 50. From the left margin at 36 it ends at
    // 136, where the next text begins.
    test::writer_run left;
    left.convert(test::rtf_document("\\fs20 %IMAGE_LEFT%" + picture + " WIDTH:100\\par Text beside\\par"));
    EXPECT_EQ(left.calls_of("DrawImage"), strings{"DrawImage(1, 36, 36, 100, 50)"});
    ASSERT_EQ(left.drawn().size(), 1u);
    EXPECT_EQ(left.drawn()[0].x, 136) << "the next paragraph's text starts at the image's right edge";

    test::writer_run right;
    right.convert(test::rtf_document("\\fs20 %IMAGE_RIGHT%" + picture + " WIDTH:100\\par"));
    EXPECT_EQ(right.calls_of("DrawImage"), strings{"DrawImage(1, 476, 36, 100, 50)"}) << "against the right margin";
}

class EmbeddedRtf : public ::testing::Test {
protected:
    // Wraps the body in a small RTF file whose only font is Arial and returns its path. The folder
    // belongs to the fixture, so the file lasts until the test ends.
    std::string embedded(const std::string& name, const std::string& body) {
        test::write_file(folder_ / name, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 " + body + "}");
        return folder_ / name;
    }
    test::temp_folder folder_;
};

TEST_F(EmbeddedRtf, IsDrawnInPlaceAndTheReportGoesOnHalfItsLastSizeLower) {
    // The nested marker names a file that is never created; a marker inside an embedded file is
    // skipped.
    const std::string file = embedded("inside.rtf", "\\fs42 Inside\\par ZLN_rtf_file:nested.rtf\\par");
    std::string windows_path = file;
    for (char& c : windows_path)
        if (c == '/') c = '\\';
    test::writer_run r;
    // The path as the library writes it, with backslashes (escaped in RTF); the word that ends the
    // paragraph's text still acts on the report once the embedded file is done.
    std::string escaped;
    // RTF reads a lone backslash as the start of a control word, so each one in the path is
    // doubled to arrive as a single character.
    for (char c : windows_path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    r.convert(test::rtf_document("\\fs20 ZLN_rtf_file:" + escaped + "\\b after\\par"));
    const auto d = r.drawn();
    ASSERT_EQ(test::texts_of(d), (strings{"Inside", "after"})) << "the nested file's paragraph is left out";
    EXPECT_EQ(d[0].operation, "DrawText") << "embedded text is laid out line by line";
    EXPECT_EQ(d[1].operation, "DrawTextBox");
    // Top margin 36, then the embedded line of 21 points (\fs42 counts half points), then 10, the
    // whole part of half of 21.
    EXPECT_EQ(d[1].y, 36 + 21 + 10);
    EXPECT_EQ(d[1].font, "Arial [Bold]");
    EXPECT_FALSE(writer().in_embedded_rtf);
}

TEST_F(EmbeddedRtf, TextBeforeAnyFontWordIsDrawnInTheFilesDefaultFont) {
    struct case_ {
        const char* name;
        std::string file;
        std::string font;
    };
    // In the report \f0 is Courier New and the current font is Times New Roman, while the embedded
    // files give \f0 or \f3 as Arial. A font number looked up in the wrong table therefore shows
    // up as a wrong name.
    for (const auto& [name, file, font] : std::vector<case_>{
             {"default font word", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\\fs20 words\\par}",
              "Courier New"},
             {"first font of its table", "{\\rtf1\\ansi{\\fonttbl{\\f3\\fswiss Arial;}{\\f4\\fmodern Courier New;}}\\fs20 words\\par}",
              "Arial"},
             {"no font table: the report's font", "{\\rtf1\\ansi\\fs20 words\\par}", "Times New Roman"},
             {"first run before a formatting word", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}words \\b\\f0 bold\\par}",
              "Arial"},
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "piece.rtf", file);
        test::writer_run r;
        r.convert("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}{\\f4\\froman Times New Roman;}}\\f4\\fs24 ZLN_rtf_file:" +
                  (folder_ / "piece.rtf") + "\\par\\fs20 after\\par}");
        const auto d = r.drawn();
        ASSERT_GE(d.size(), 2u);
        EXPECT_TRUE(d.front().text.starts_with("words")) << d.front().text;
        EXPECT_EQ(d.front().font, font);
        EXPECT_EQ(d.back().text, "after");
    }
}

// The library puts a zero-width space before a marker in the user's texts: such a paragraph embeds
// nothing and prints as written, inside an embedded file too.
TEST_F(EmbeddedRtf, AMarkerAfterAZeroWidthSpaceIsPrintedAsWritten) {
    // The secret file really exists, so a marker acted on by mistake would draw "Secret" and break
    // the comparison.
    const std::string secret = embedded("secret.rtf", "Secret\\par");
    const std::string inside = embedded("inside.rtf", "\\u8203?ZLN_rtf_file:" + secret + "\\par");
    test::writer_run r;
    r.convert(test::rtf_document("\\fs20 \\u8203?ZLN_rtf_file:" + secret + "\\par ZLN_rtf_file:" + inside + "\\par"));
    // A long temporary folder wraps the path over lines: the lines together hold both markers as written.
    std::string drawn;
    for (const std::string& line : test::texts_of(r.drawn())) drawn += line;
    EXPECT_EQ("ZLN_rtf_file:" + secret + "ZLN_rtf_file:" + secret, drawn);
}

TEST_F(EmbeddedRtf, AFileThatCannotBeOpenedIsReportedAndSkipped) {
    // Stands before the conversion so that the error box is collected in its list, where exactly
    // one is expected.
    test::conversion_boxes boxes;
    test::writer_run r;
    r.convert(test::rtf_document("\\fs20 ZLN_rtf_file:" + (folder_ / "missing.rtf") + "\\par after\\par"));
    EXPECT_EQ(boxes.shown, strings{"ZLN QUILLPRESS Error: Error opening embedded RTF file:\n\n" + (folder_ / "missing.rtf")});
    EXPECT_EQ(test::texts_of(r.drawn()), strings{"after"});
    // The flag must be down after a failed opening too, or the rest of the report would be treated
    // as embedded text.
    EXPECT_FALSE(writer().in_embedded_rtf);
}

}  // namespace
}  // namespace quillpress
