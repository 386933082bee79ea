// Pictures in the RTF report: hexadecimal data, the pre-scan of a picture group with its metafile sizes,
// the walk over metafile records to the bitmap, and pictures handed to the writer as JPEG files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/image/image_codec.h"
#include "quillpress/conversion_failure.h"
#include "quillpress/images/metafile_bitmap.h"
#include "quillpress/images/picture_files.h"
#include "quillpress/reader/rtf_picture.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
namespace img = platform::image;
using bytes = std::vector<int>;

// The braces make a string of exactly two characters, low byte first, so zero bytes are kept; a C
// string would end at the first one.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(long v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>((v >> 16) & 0xFFFF)); }

// A record's length counts 16-bit words and includes its head: two words for the length and one
// for the function. A record without parameters therefore has length 3. The parameters must have
// an even number of bytes, or the length comes out short.
std::string record(int function, const std::string& params) {
    return le32(3 + static_cast<long>(params.size()) / 2) + le16(function) + params;
}

// A packed 24-bit bitmap of one colour (red, green, blue).
std::string packed_bitmap(int width, int height, int red, int green, int blue) {
    // Rows are padded to a multiple of four bytes: 4 pixels take 12 bytes and need no padding, 6
    // pixels take 18 and are padded to 20.
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        // Bitmap pixels are stored blue first, the reverse of this function's parameters.
        for (int x = 0; x < width; ++x) pixels += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
        pixels.append(static_cast<std::size_t>(stride - width * 3), '\0');
    }
    // The header is 40 bytes long, with one plane and 24 bits per pixel. No colour table follows
    // at this depth, so the pixels come directly after it.
    return le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + le32(0) + le32(static_cast<long>(pixels.size())) +
           le32(0) + le32(0) + le32(0) + le32(0) + pixels;
}

// A stretched-bitmap record of either kind, its source size in the record.
std::string bitmap_record(int function, int width, int height, const std::string& dib) {
    const std::string rop = le32(0x00CC0020);
    // Heights come before widths in both kinds. The second kind has one more word after the raster
    // operation, which moves the source size on by two bytes. Source and target get the same size
    // here.
    if (function == 0x0B41)
        return record(function, rop + le16(height) + le16(width) + le16(0) + le16(0) + le16(height) + le16(width) +
                                    le16(0) + le16(0) + dib);
    return record(function, rop + le16(0) + le16(height) + le16(width) + le16(0) + le16(0) + le16(height) +
                                le16(width) + le16(0) + le16(0) + dib);
}

// The header takes 18 bytes, which are 9 words, and its length field counts the whole file in
// words. Without the closing record of function 0 the data simply stops after the last record.
std::string metafile(const std::string& records, bool end_record = true) {
    const std::string body = records + (end_record ? record(0, "") : "");
    return le16(1) + le16(9) + le16(0x0300) + le32(static_cast<long>(9 + body.size() / 2)) + le16(0) + le32(0) +
           le16(0) + body;
}

std::string hex(const std::string& data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A line break follows every 64 bytes, that is 128 digits, so longer data also takes the
        // decoder across line ends.
        if (i && i % 64 == 0) out += "\r\n";
        out += digits[static_cast<unsigned char>(data[i]) >> 4];
        out += digits[static_cast<unsigned char>(data[i]) & 15];
    }
    return out;
}

// The colour of a pixel as "r g b".
std::string colour_at(const img::pixel_image& image, int x, int y) {
    const img::rgb_quad c = image.color(x, y);
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

struct hex_case {
    const char* name;
    std::string text;
    bytes decoded;
};

class DecodeHexBuffer : public ::testing::TestWithParam<hex_case> {};

TEST_P(DecodeHexBuffer, TakesDigitPairsOnly) {
    std::string buffer = GetParam().text;
    // The string is decoded in place: afterwards it holds the bytes themselves, and the returned
    // count equals its new length.
    const std::size_t n = decode_hex_buffer(buffer);
    bytes got;
    // Without the cast a byte such as 0xFF could turn up as -1, since plain char may be signed.
    for (char c : buffer) got.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(n, buffer.size());
    EXPECT_EQ(got, GetParam().decoded);
}

// A first digit waits for its partner over any other characters, so "1g2" gives 0x12 and a line
// end may split a pair. A digit that is still waiting when the text ends is dropped, as the c of
// "abc" is.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeHexBuffer,
                         ::testing::Values(hex_case{"both_cases", "0a1BfF", {0x0A, 0x1B, 0xFF}},
                                           hex_case{"line_ends_between_pairs", "01\r\n02\n", {1, 2}},
                                           hex_case{"line_end_inside_a_pair", "0\r\n1", {1}},
                                           hex_case{"a_pair_across_another_byte", "1g2", {0x12}},
                                           hex_case{"odd_digit_at_the_end_dropped", "abc", {0xAB}},
                                           hex_case{"other_characters_passed_over", "zz12 g34", {0x12, 0x34}},
                                           hex_case{"empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the buffer decoder, which passes over other characters, a pair has fixed places: a
// character that is no digit counts as 0 there. G and 1 give 1, while 1 and G give 16.
TEST(DecodeHexPair, OtherCharactersCountAsNothing) {
    EXPECT_EQ(decode_hex_pair('f', 'F'), 255);
    EXPECT_EQ(decode_hex_pair('G', '1'), 1);
    EXPECT_EQ(decode_hex_pair('1', 'G'), 16);
}

// The pictures of one document, played by one child as the converter plays them.
cl_document_pictures& test_pictures() {
    // Being static, the object is shared by all tests of this process that call the converter
    // directly.
    static cl_document_pictures pictures;
    return pictures;
}

// Takes the metafile as raw bytes, which the true flag says; hexadecimal text goes with false. The
// converter may change the size it is given, and that change is dropped here, so callers look at
// the bitmap's own size.
std::optional<img::pixel_image> walk(const std::string& data, int width = 7, int height = 5) {
    cl_metafile_picture size{width, height};
    return convert_metafile_to_bitmap(data, true, size, test_pictures());
}

TEST(MetafileBitmap, TheLastStretchedBitmapRecordFillsThePicture) {
    const std::string blue = bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 0, 0, 255));
    const std::string red = bitmap_record(0x0F43, 6, 3, packed_bitmap(6, 3, 255, 0, 0));
    // Both orders of the two record kinds are tried, so it is the position that decides which
    // bitmap shows, not the kind or the size.
    for (const auto& [records, width, height, colour] :
         {std::tuple{blue, 4, 2, "0 0 255"}, std::tuple{blue + red, 6, 3, "255 0 0"}, std::tuple{red + blue, 4, 2, "0 0 255"}}) {
        // The starting size differs from both bitmaps, so 4 by 2 or 6 by 3 afterwards must come
        // from the record.
        cl_metafile_picture size{100, 100};
        const auto bitmap = convert_metafile_to_bitmap(hex(metafile(records)), false, size, test_pictures());
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(size.width, width);
        EXPECT_EQ(size.height, height);
        EXPECT_EQ(bitmap->width(), width);
        // The corner furthest from the origin shows that the bitmap fills the picture to its
        // edges.
        EXPECT_EQ(colour_at(*bitmap, width - 1, height - 1), colour);
    }
}

TEST(MetafileBitmap, RecordsThatCannotBeWalkedEndTheWalk) {
    const std::string dib = bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 0, 0, 255));
    struct walk_case {
        const char* name;
        std::string data;
        int width, height;  // the picture's own 7 by 5 unless a bitmap record was reached
    };
    // In the first three cases a good blue bitmap stands behind or inside the broken record; had
    // the walk gone on, the picture would be blue and 4 by 2. A length of 0 would also never move
    // the walk forward. In the last case the record is whole, so its size counts, but 30 bytes are
    // less than the bitmap's header of 40 and nothing can be drawn.
    for (const auto& [name, data, width, height] : {
             walk_case{"record of length 0", metafile(le32(0) + le16(0x0103) + dib), 7, 5},
             walk_case{"record shorter than its head", metafile(le32(2) + le16(0x0103) + dib), 7, 5},
             walk_case{"record past the end", metafile(record(0x0103, le16(8)) + le32(1000) + le16(0x0B41) + dib, false), 7, 5},
             walk_case{"header only", metafile("", false), 7, 5},
             walk_case{"bitmap cut short", metafile(bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 0, 0, 255).substr(0, 30))), 4, 2},
         }) {
        SCOPED_TRACE(name);
        const auto bitmap = walk(data);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width(), width);
        EXPECT_EQ(bitmap->height(), height);
        EXPECT_EQ(colour_at(*bitmap, 0, 0), "255 255 255") << "no bitmap drawn: white";
    }
    // A bitmap record whose source has no size gives the picture 100 by 100, and draws nothing.
    cl_metafile_picture size{7, 5};
    const auto flat = convert_metafile_to_bitmap(metafile(bitmap_record(0x0B41, 0, 2, packed_bitmap(4, 2, 0, 0, 255))),
                                                 true, size, test_pictures());
    ASSERT_TRUE(flat);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 100);
    EXPECT_EQ(flat->width(), 100);
    EXPECT_EQ(colour_at(*flat, 3, 1), "255 255 255");
    // The width of 100000 is brought down to 4096 and the height by the same factor: 300 * 4096 /
    // 100000 is 12.3, hence 12.
    const auto blank = walk(metafile(""), 100000, 300);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width(), 4096) << "a very large picture is drawn smaller, keeping its shape";
    EXPECT_EQ(blank->height(), 12);
    EXPECT_FALSE(walk(metafile(""), -5, 10)) << "no size, no picture";
    // The length is given because the second byte is zero and would otherwise end the string.
    EXPECT_FALSE(walk(std::string("\x01\x00", 2))) << "less than a header is no metafile";
}

// Scans a picture group's rest (after "\pict") as the reader would.
cl_picture_scan scan(std::string group) {
    // The stream reads straight from the string's memory, so the string must stay alive until the
    // stream is closed. The backslash after \pict is passed on as already read, which is why the
    // groups in these tests start with a bare word such as wmetafile8.
    std::FILE* in = ::fmemopen(group.data(), group.size(), "rb");
    cl_picture_scan result = process_rtf_picture_words(in, '\\');
    std::fclose(in);
    return result;
}

TEST(PictureScan, MetafileSizesFollowTheMappingMode) {
    // This metafile holds its closing record and nothing else, so the bitmap stays white and the
    // sizes are all that differs between the cases.
    const std::string empty = hex(metafile("")) + "}";
    struct scan_case {
        std::string words;
        int width, height;
        // Rows that leave these out expect the bitmap at the pixel size; rows with a goal size
        // give their own.
        int bitmap_width = width, bitmap_height = height;
    };
    // Goal sizes are in twips, 1440 to the inch: 1134 / 1440 * 300 is 236.25, so the bitmap is 236
    // wide. The physical modes are turned into pixels at 96 to the inch: 254 tenths of a
    // millimetre are one inch and give 96. With a goal size alone the pixel size follows from it,
    // and with no size at all it is 100 by 100.
    for (const auto& [words, width, height, bitmap_width, bitmap_height] : {
             // A picture shown at a goal size is drawn at 300 pixels to the inch of it, in its shape,
             // however many pixels it gives: small pictures as sharp as large ones. Without a goal size,
             // at its pixel size.
             scan_case{"wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567 ", 2000, 1000, 236, 118},
             scan_case{"wmetafile8\\picw10160\\pich6350\\picwgoal5760\\pichgoal3600 ", 10160, 6350, 1200, 750},
             scan_case{"wmetafile8\\picw2000\\pich1000\\picwgoal1440\\pichgoal1440 ", 2000, 1000, 300, 300},
             scan_case{"wmetafile8\\picw200\\pich100\\picwgoal14400\\pichgoal7200 ", 200, 100, 3000, 1500},
             scan_case{"wmetafile2\\picw254\\pich127 ", 96, 48},     // tenths of a millimetre
             scan_case{"wmetafile3\\picw2540\\pich1270 ", 96, 48},   // hundredths of a millimetre
             scan_case{"wmetafile4\\picw100\\pich50 ", 96, 48},      // hundredths of an inch
             scan_case{"wmetafile5\\picw1000\\pich500 ", 96, 48},    // thousandths of an inch
             scan_case{"wmetafile6\\picw1440\\pich720 ", 96, 48},    // twips
             scan_case{"wmetafile9\\picw50\\pich40 ", 50, 40},       // out of range: pixels
             scan_case{"wmetafile\\picwgoal1440\\pichgoal720 ", 96, 48, 300, 150},
             scan_case{"wmetafile8 ", 100, 100},
             scan_case{"wmetafile8{\\*\\blipuid 0123}\\picw10\\pich20\n", 10, 20},
         }) {
        SCOPED_TRACE(words);
        const cl_picture_scan s = scan(words + empty);
        ASSERT_TRUE(s.bitmap);
        EXPECT_EQ(s.pixel_width, width);
        EXPECT_EQ(s.pixel_height, height);
        EXPECT_EQ(s.bitmap->width(), bitmap_width);
        EXPECT_EQ(s.bitmap->height(), bitmap_height);
        EXPECT_EQ(colour_at(*s.bitmap, bitmap_width / 2, bitmap_height / 2), "255 255 255") << "nothing drawn: white";
    }
    const cl_picture_scan s = scan("wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567 " + empty);
    EXPECT_EQ(s.goal_width, 1134);
    EXPECT_EQ(s.goal_height, 567);
    // The words are kept in the order read, each with its number: the metafile word, two pixel
    // sizes and two goal sizes.
    ASSERT_EQ(s.words.size(), 5u);
    EXPECT_EQ(s.words[0].word, "wmetafile");
    EXPECT_EQ(s.words[0].value, 8);
}

// The writer's entry points that take the caller's settings, the conversion and the footers drawn after
// it, let go of them when they return: a picture read afterwards, outside any document, is drawn at its
// own goal size (3,000 by 1,500 pixels), neither fitted to the page of settings still alive nor sized by
// settings that are gone.
TEST(PictureScan, APictureReadAfterAConversionAndItsFootersIsSizedByItsOwnGoal) {
    // The goal of 14400 by 7200 twips is 10 by 5 inches, which at 300 pixels to the inch gives the
    // 3,000 by 1,500 expected below.
    const std::string picture = "wmetafile8\\picw2000\\pich1000\\picwgoal14400\\pichgoal7200 " + hex(metafile("")) + "}";
    auto expect_own_size = [&](const char* when) {
        SCOPED_TRACE(when);
        const cl_picture_scan s = scan(picture);
        ASSERT_TRUE(s.bitmap);
        EXPECT_EQ(s.bitmap->width(), 3000);
        EXPECT_EQ(s.bitmap->height(), 1500);
    };
    cl_conversion_settings small_page;  // a page of one square inch would fit the picture to 300 pixels
    // Margins of 36 on both sides leave 72 of the 144 points, which is the one inch meant above.
    small_page.page_width = small_page.page_height = 144;
    small_page.has_footer = true;
    small_page.footer_text = "Page %PAGE%";
    // The run owns the settings that the conversion works with. Holding it by pointer lets the
    // test destroy them at a chosen moment and scan once more afterwards.
    auto run = std::make_unique<writer_run>(small_page);
    run->convert(rtf_document("\\pard\\fs20 Text\\par"));
    expect_own_size("after the conversion, its settings alive");
    draw_footers(run->kit, 1, run->settings);
    expect_own_size("after the footers, their settings alive");
    run.reset();
    expect_own_size("after the settings went");
}

TEST(PictureScan, OnlyAMetafileGivesABitmap) {
    const std::string bitmap = metafile(bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 0, 160, 0)));
    // The scan plays metafiles only: a PNG gives no bitmap here, but its words are still read to
    // the end.
    const cl_picture_scan png = scan("picwgoal1440\\pichgoal720\\pngblip 89504e47}");
    EXPECT_FALSE(png.bitmap);
    EXPECT_EQ(png.goal_width, 1440) << "the goal sizes come back all the same";
    EXPECT_FALSE(scan("wmetafile8 0100zz}").bitmap) << "a byte that fits no rule ends the scan";
    EXPECT_FALSE(scan("wmetafile8\\picw10\\pich10}").bitmap) << "no data";

    // The number after \bin is the count of raw bytes that follow its single space. They are taken
    // by count, so a brace or backslash among them does not end the group.
    const cl_picture_scan raw = scan("wmetafile8\\bin" + std::to_string(bitmap.size()) + " " + bitmap + "}");
    ASSERT_TRUE(raw.bitmap) << "raw data after bin";
    EXPECT_EQ(colour_at(*raw.bitmap, 3, 1), "0 160 0");
}

// The recording kit, keeping the bytes of every picture it is given (the files go with the run).
struct picture_kit : cl_recording_kit {
    using cl_recording_kit::cl_recording_kit;
    struct loaded {
        std::string path, data;
        unsigned folder_mode = 0;
    };
    std::vector<loaded> pictures;
    // The file and its folder are looked at during the call, because both are gone once the
    // conversion has ended. The base class then logs the call and answers it as usual.
    int AddImageFromFile(int instance, const std::string& path, int options) override {
        struct stat st {};
        ::stat(fs::path(path).parent_path().c_str(), &st);
        // A path with no file behind it is kept with empty data, which is how a test can tell that
        // nothing was written.
        pictures.push_back({path, test::read_file(path), st.st_mode & 0777u});
        return cl_recording_kit::AddImageFromFile(instance, path, options);
    }
};

// Converts the document in its constructor, so a test finds the finished log and pictures, or gets
// the exception the conversion threw.
struct picture_run {
    explicit picture_run(std::string rtf) {
        struct input_scope {
            std::FILE* in;
            // Runs on an exception as well. The reader lets go of the stream before it is closed,
            // so no closed file stays behind as its input.
            ~input_scope() {
                set_rtf_input_file(nullptr);
                std::fclose(in);
            }
        } input{::fmemopen(rtf.data(), rtf.size(), "rb")};
        convert_rtf_to_pdf(input.in, kit, 1, settings);
    }
    // The recording must be declared before the kit: members are initialised in this order, and
    // the kit is built from it.
    std::shared_ptr<cl_kit_recording> recording = std::make_shared<cl_kit_recording>();
    picture_kit kit{recording};
    cl_conversion_settings settings;
};

img::pixel_image decoded(const std::string& data) {
    img::pixel_image image;
    // The format is given as unknown, so it has to be told from the bytes. The result of decoding
    // is not checked here; callers look at the image instead.
    img::decode({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, img::image_format::unknown, image);
    return image;
}

// Near enough for a JPEG of a flat area.
void expect_colour(const img::pixel_image& image, int x, int y, int red, int green, int blue) {
    const img::rgb_quad c = image.color(x, y);
    EXPECT_NEAR(c.red, red, 24) << x << "," << y;
    EXPECT_NEAR(c.green, green, 24) << x << "," << y;
    EXPECT_NEAR(c.blue, blue, 24) << x << "," << y;
}

TEST(RtfPicture, APngAfterAnUnknownWordDecodesWhole) {
    const std::string png = test::read_file(test::fixture_path("quadrants.png"));
    // The goal of 1440 by 720 twips is 72 by 36 points, the size in the DrawImage call below. The
    // picture stands at the page's margins of 36.
    picture_run r(test::rtf_document("\\fs20 before {\\pict\\picwgoal1440\\pichgoal720\\pngblip " + hex(png) + "}\\par"));
    ASSERT_EQ(r.kit.pictures.size(), 1u);
    const auto& picture = r.kit.pictures[0];
    EXPECT_TRUE(picture.path.ends_with("/ZLN_temp_rtf_image_0.jpg")) << picture.path;
    EXPECT_EQ(picture.folder_mode, 0700u);
    const img::pixel_image image = decoded(picture.data);
    // The original is 40 pixels wide. The three points checked lie well inside three differently
    // coloured quarters, away from the edges that JPEG blurs.
    ASSERT_EQ(image.width(), 40);
    expect_colour(image, 5, 5, 255, 0, 0);
    expect_colour(image, 35, 5, 0, 160, 0);
    expect_colour(image, 5, 15, 0, 0, 255);
    EXPECT_EQ(r.recording->calls_of("DrawImage"), std::vector<std::string>{"DrawImage(1, 36, 36, 72, 36)"});
    EXPECT_EQ(test::texts_of(test::drawn_texts(*r.recording)), std::vector<std::string>{"before "})
        << "the text before the picture is its own run";
    EXPECT_FALSE(fs::exists(fs::path(picture.path).parent_path())) << "the run's picture folder is gone";
}

TEST(RtfPicture, PicturesAreNumberedAndOnesWithoutGoalSizesAreDropped) {
    const std::string png = hex(test::read_file(test::fixture_path("quadrants.png")));
    const std::string jpeg = test::read_file(test::fixture_path("photo.jpg"));
    picture_run r(test::rtf_document("\\fs20 {\\pict\\pngblip " + png + "}{\\pict\\picwgoal600\\pichgoal300\\pngblip " +
                                     png + "}{\\pict\\picw64\\pich48\\picwgoal960\\pichgoal720\\jpegblip\\bin" +
                                     std::to_string(jpeg.size()) + " " + jpeg + "}{\\pict\\wmetafile8\\picwgoal20"
                                     "\\pichgoal20 " + hex(metafile(bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 9, 9, 9)))) +
                                     "}\\par after\\par"));
    // The first picture has neither a goal size nor a pixel size and never reaches the kit, yet it
    // uses up number 0, so the files that do arrive are numbered from 1.
    ASSERT_EQ(r.kit.pictures.size(), 3u);
    EXPECT_TRUE(r.kit.pictures[0].path.ends_with("_1.jpg"));
    EXPECT_TRUE(r.kit.pictures[1].path.ends_with("_2.jpg"));
    EXPECT_TRUE(r.kit.pictures[2].path.ends_with("_3.jpg"));
    EXPECT_EQ(decoded(r.kit.pictures[1].data).width(), 64) << "raw JPEG bytes after bin";
    expect_colour(decoded(r.kit.pictures[2].data), 1, 1, 9, 9, 9);
    // Twips divided by 20 give points: 30 by 15, 48 by 36 and 1 by 1. Each x is the one before
    // plus its width: 36, 66, 114. The tallest picture puts the row's lower edge at 72, so the
    // tops are 72 less each height: 57, 36 and 71.
    EXPECT_EQ(r.recording->calls_of("DrawImage"),
              (std::vector<std::string>{"DrawImage(1, 36, 57, 30, 15)", "DrawImage(1, 66, 36, 48, 36)",
                                        "DrawImage(1, 114, 71, 1, 1)"}))
        << "side by side, standing on the row's lower edge";
    EXPECT_EQ(test::texts_of(test::drawn_texts(*r.recording)), std::vector<std::string>{"after"});
}

// Readings that keep a picture as writers mean it: a digit pair broken by a line end still makes its
// byte, and a picture sized in pixels only is shown at 96 pixels to the inch.
TEST(RtfPicture, DigitPairsAcrossLineEndsAndSizesInPixelsOnly) {
    struct case_ {
        const char* name;
        std::string words;
        std::string data;
        std::string drawn;
    };
    const std::string png = hex(test::read_file(test::fixture_path("quadrants.png")));
    // In the first case the break comes right after the first digit; losing that digit would shift
    // every later pair. In the second, 40 pixels at 96 to the inch are 30 points, and 20 pixels
    // are 15.
    for (const auto& [name, words, data, drawn] : std::vector<case_>{
             {"a line end inside a digit pair", "\\picwgoal1440\\pichgoal720", png.substr(0, 1) + "\r\n" + png.substr(1),
              "DrawImage(1, 36, 36, 72, 36)"},
             {"pixels only", "\\picw40\\pich20", png, "DrawImage(1, 36, 36, 30, 15)"},
             {"the goal size before the pixels", "\\picw40\\pich20\\picwgoal600\\pichgoal300", png,
              "DrawImage(1, 36, 36, 30, 15)"},
         }) {
        SCOPED_TRACE(name);
        picture_run r(test::rtf_document("\\fs20 {\\pict\\pngblip" + words + " " + data + "}\\par"));
        ASSERT_EQ(r.kit.pictures.size(), 1u);
        EXPECT_EQ(decoded(r.kit.pictures[0].data).width(), 40) << "the PNG decoded whole";
        EXPECT_EQ(r.recording->calls_of("DrawImage"), std::vector<std::string>{drawn});
    }
}

TEST(RtfPicture, DataThatIsNoPictureStillTakesItsPlace) {
    // The place comes from the goal size alone, 400 by 200 twips or 20 by 10 points, so the layout
    // does not depend on whether the data can be decoded.
    picture_run r(test::rtf_document("\\fs20 {\\pict\\picwgoal400\\pichgoal200\\emfblip 0100000044}\\par"));
    ASSERT_EQ(r.kit.pictures.size(), 1u);
    EXPECT_EQ(r.kit.pictures[0].data, "") << "no file";
    EXPECT_EQ(r.recording->calls_of("DrawImage"), std::vector<std::string>{"DrawImage(1, 36, 36, 20, 10)"});
}

// A metafile of a header, a footer or a note is played only where it is shown: it is drawn from the
// file playing made, never from a name with no file behind it.
TEST(RtfPicture, AMetafileShownLaterIsDrawnFromItsPlayedFile) {
    // The window has the bitmap's own size, 4 by 2, with the height written first as in the bitmap
    // records.
    const std::string picture = "{\\pict\\wmetafile8\\picwgoal400\\pichgoal200 " +
                                hex(metafile(record(0x020C, le16(2) + le16(4)) +  // the window: the bitmap fills the picture
                                             bitmap_record(0x0B41, 4, 2, packed_bitmap(4, 2, 0, 160, 0)))) + "}";
    struct case_ {
        const char* where;
        std::string rtf;
    };
    for (const auto& [where, rtf] : {
             case_{"note", "\\fs20 Text{\\chftn{\\footnote\\pard\\fs20 The note. " + picture + "}}\\par"},
             case_{"header", "{\\header\\pard " + picture + "\\par}\\pard\\fs20 Text\\par"},
             case_{"footer", "{\\footer\\pard " + picture + "\\par}\\pard\\fs20 Text\\par"},
         }) {
        SCOPED_TRACE(where);
        picture_run r(test::rtf_document(rtf));
        // One picture loaded and one drawn: playing it where it is shown must not produce a second
        // file or a second call.
        ASSERT_EQ(r.kit.pictures.size(), 1u);
        const img::pixel_image image = decoded(r.kit.pictures[0].data);
        // An image with content proves that the file existed when the kit was given its name.
        ASSERT_FALSE(image.empty()) << "the played picture's file";
        expect_colour(image, image.width() / 2, image.height() / 2, 0, 160, 0);
        EXPECT_EQ(r.recording->calls_of("DrawImage").size(), 1u);
    }
}

TEST(RtfPicture, WithoutAFolderForItsFileAPictureEndsTheConversionNamingWhy) {
    struct temp_scope {
        // The member is initialised before the constructor's body runs, so it holds the old value
        // for the destructor to put back. The variable must be set beforehand, as a string cannot
        // be built from a null pointer.
        const std::string temp = std::getenv("ZLN_TEMP");
        // The null device is no folder, so making one below it fails with ENOTDIR, the reason
        // expected in the message.
        temp_scope() { ::setenv("ZLN_TEMP", "/dev/null/pictures", 1); }
        ~temp_scope() { ::setenv("ZLN_TEMP", temp.c_str(), 1); }
    };
    std::optional<cl_conversion_failure> failure;
    {
        // The inner block ends the changed environment before the checks, so a failed assertion
        // cannot leave it to later tests.
        temp_scope no_folder;
        try {
            picture_run r(test::rtf_document("\\fs20 {\\pict\\picwgoal400\\pichgoal200\\pngblip 89504e47}after\\par"));
        } catch (const cl_conversion_failure& f) {
            // The failure is copied out, because the caught object does not outlive its handler.
            failure = f;
        }
    }
    ASSERT_TRUE(failure) << "a report without its pictures would pass for whole";
    EXPECT_EQ(failure->caption(), "RichText Error");
    EXPECT_EQ(std::string(failure->what()), "Error opening image file for writing - ZLN_temp_rtf_image_0.jpg\n"
                                            "No folder for pictures can be made in /dev/null/pictures: " +
                                                std::string(std::strerror(ENOTDIR)));
}

TEST(RtfPicture, APictureFileThatCannotTakeItsNameEndsTheConversionNamingWhy) {
    // The file is written beside its name and then renamed: a folder of that name refuses the rename.
    const std::string folder = get_picture_temp_folder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "ZLN_temp_rtf_image_0.jpg";
    // The folder is given content of its own, and a file cannot be renamed onto a folder: the
    // rename fails with EISDIR, whose text ends the message.
    fs::create_directories(path + "/inside");
    std::optional<cl_conversion_failure> failure;
    try {
        picture_run r(test::rtf_document("\\fs20 " + test::picture_group("quadrants.png", "pngblip", 400, 200) + "after\\par"));
    } catch (const cl_conversion_failure& f) {
        failure = f;
    }
    ASSERT_TRUE(failure) << "a report without its picture would pass for whole";
    EXPECT_EQ(std::string(failure->what()),
              "Error opening image file for writing - " + path + "\n" + std::string(std::strerror(EISDIR)));
    // The cleaning up also happens when the conversion ends by an exception, and it takes the
    // folder made by this test along with its content.
    EXPECT_FALSE(fs::exists(folder)) << "the run's picture files go with it";
}

}  // namespace
}  // namespace quillpress
