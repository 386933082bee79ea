// Metafile playback: where the mapping modes and transforms put a figure, the object table, clipping
// with saved states, raster operations and mix modes, text spacing and alignment, bitmaps' rows and
// alpha, records that lie about their sizes, what is counted as skipped, and the picture's size.
#include <gtest/gtest.h>

#include <algorithm>

#include "metafile_builder.h"
#include "platform/image/image_codec.h"

namespace zln::test::metafile {
namespace {

// Each test writes a small metafile in memory record by record, plays it into a picture, usually
// 100 by 100, and compares single pixels with the colour that the drawing rules give there. Pixels
// read as 0xRRGGBB, so a red brush must give 0xFF0000 and untouched ground 0xFFFFFF. Beside the
// pixels the tests read the report, which tells a record that was skipped from playback that was
// cut short. The helpers open pictures with a pen and a brush already in the object table, so the
// numbers later objects are selected by depend on them. The last two tests cover the size a
// picture gives itself and the way through the image decoder.
constexpr std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255), cyan = rgb(0, 255, 255);

// A WMF in the anisotropic mode whose window is the 100 by 100 picture, a null pen and a brush.
wmf_builder window_wmf(std::uint32_t brush) {
    // The null pen takes place 0 of the object table and the brush place 1, so the next brush a
    // test creates lands at 2 and must be selected as 2.
    wmf_builder w;
    w.record(0x020C, {100, 100});  // window extent
    w.pen(5, 0, 0).select(0).solid_brush(brush).select(1);
    return w;
}

emf_builder plain_emf(std::uint32_t brush) {
    // Enhanced records name the place of the object they create. Pen 1 and brush 2 are taken here,
    // so a test that adds an object to this picture gives it 3.
    emf_builder e(100, 100);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, brush).select(2);
    return e;
}

TEST(MetafilePlayback, MappingModesAndTransformsPlaceTheFigure) {
    struct mapping_case {
        const char* name;
        bytes data;
        int mapping_mode;
        int inside_x, inside_y, outside_x, outside_y;
    };
    // Windows records hold their parameters in reverse, y before x, so the isotropic extent {500,
    // 1000} is a window 1000 wide and 500 high. One scale of 0.1 for both axes puts its rectangle
    // at (0, 0)-(100, 50); separate scales would fill the picture and colour (50, 75) too.
    wmf_builder anisotropic, text, metric, isotropic;
    anisotropic.record(0x020C, {1000, 1000}).pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(100, 100, 500, 500);
    text.pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(10, 10, 50, 50);
    // Tenths of a millimetre with y upwards: 100 units are 37.8 pixels at 96 to the inch.
    metric.pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(100, -100, 200, -200);
    isotropic.record(0x020C, {500, 1000}).pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(0, 0, 1000, 500);
    emf_builder world = plain_emf(red), viewport = plain_emf(red);
    // The six numbers are a scale of 2 on both axes and then a shift of 10, so the square from 0
    // to 20 lands at 10 to 50: 30 is inside, 55 outside.
    world.record(35, {}, [] {
        bytes b;
        for (float f : {2.0f, 0.0f, 0.0f, 2.0f, 10.0f, 10.0f}) put_float(b, f);
        return b;
    }());
    world.rectangle(0, 0, 20, 20);
    // A window of 10 units on a viewport of 50 pixels makes each unit 5 pixels, and the viewport
    // starts at 25, so the square from 0 to 10 covers 25 to 75.
    viewport.record(17, {8}).record(9, {10, 10}).record(11, {50, 50}).record(12, {25, 25}).rectangle(0, 0, 10, 10);
    for (const auto& [name, data, mode, ix, iy, ox, oy] : {
             mapping_case{"window to the picture", anisotropic.data(), 8, 30, 30, 60, 60},
             mapping_case{"pixels", text.data(), 1, 30, 30, 60, 60},
             mapping_case{"fixed metric mode", metric.data(), 2, 56, 56, 20, 20},
             mapping_case{"isotropic keeps units square", isotropic.data(), 7, 50, 25, 50, 75},
             mapping_case{"world transform", world.data(), 8, 30, 30, 55, 55},
             mapping_case{"enhanced viewport", viewport.data(), 8, 50, 50, 20, 20},
         }) {
        SCOPED_TRACE(name);
        // The Windows pictures here hold no mapping mode record, so the mode handed to play
        // decides how their units become pixels.
        const played p = play(data, 100, 100, mode);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.at(ix, iy), 0xFF0000u);
        EXPECT_EQ(p.at(ox, oy), 0xFFFFFFu);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
    // No window is set in the records, so the placeable header's bounds serve: 200 units at 200 to
    // the inch are 96 pixels, and the rectangle of 100 units ends at pixel 48, between the two
    // points read.
    wmf_builder boxed;
    boxed.pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(0, 0, 100, 100);
    const played placeable = play_natural(boxed.placeable(0, 0, 200, 200, 200));
    ASSERT_EQ(placeable.image.width(), 96) << "one inch at 96 to the inch";
    EXPECT_EQ(placeable.at(24, 24), 0xFF0000u);
    EXPECT_EQ(placeable.at(72, 72), 0xFFFFFFu);
}

TEST(MetafilePlayback, WindowsObjectsTakeTheLowestFreePlace) {
    wmf_builder w;
    w.record(0x020C, {100, 100}).pen(5, 0, 0);        // 0
    w.solid_brush(red).solid_brush(rgb(0, 255, 0));    // 1, 2
    w.record(0x01F0, {1}).solid_brush(blue);           // deleting 1 frees it for blue
    w.select(0).select(1).rectangle(0, 0, 50, 100);
    w.select(7).select(2).rectangle(50, 0, 100, 100);  // nothing at 7: skipped, the brush stays green
    const played p = play(w.data(), 100, 100);
    EXPECT_EQ(p.at(25, 50), 0x0000FFu);
    EXPECT_EQ(p.at(75, 50), 0x00FF00u);
    // Twelve records are written above and the closing one makes 13; the failed selection still
    // counts among them.
    EXPECT_EQ(p.report.summary(), "13 records, skipped: META_SELECTOBJECT 1");
}

TEST(MetafilePlayback, ClippingIsSavedAndRestoredWithTheState) {
    emf_builder e = plain_emf(red);
    e.record(33, {});                              // save
    e.record(30, {20, 20, 80, 80});                // intersect
    e.record(29, {40, 40, 60, 60});                // exclude
    e.rectangle(0, 0, 100, 100);
    e.record(34, {-1});                            // restore
    // This square lies wholly outside the box from 20 to 80, so it shows only if the restore
    // brought back the clip as it was before the save.
    e.solid_brush(3, blue).select(3).rectangle(0, 0, 10, 10);
    const played p = play(e.data(), 100, 100);
    EXPECT_EQ(p.at(15, 15), 0xFFFFFFu) << "outside the intersected box";
    EXPECT_EQ(p.at(30, 30), 0xFF0000u);
    EXPECT_EQ(p.at(50, 50), 0xFFFFFFu) << "the excluded hole";
    EXPECT_EQ(p.at(5, 5), 0x0000FFu) << "the restored state clips nothing";
}

TEST(MetafilePlayback, AMiterLimitBeyondWhatIsDrawnIsTakenAsTheLargestThatIs) {
    // Lines of a mitred pen 20 units wide, the limit at most a record allows: drawn as with a limit of 10
    // (a line of two points has no join), not left out.
    auto lines = [](int limit) {
        emf_builder e(100, 100);
        // Place 4 gets a solid blue pen with mitred joins, selected before its limit is set. The
        // line of i = 40 runs from (45, 10) to (55, 90) and so passes through (50, 50), the pixel
        // read below.
        e.record(38, {4, 0x2000, 20, 0, static_cast<std::int64_t>(blue)}).select(4).record(58, {limit});
        for (int i = 0; i < 100; ++i) e.record(27, {5 + i % 80, 10}).record(54, {15 + i % 80, 90});  // slanted: no box of Cairo's
        return play(e.data(), 100, 100);
    };
    const played at_most = lines(999'999), usual = lines(10);
    EXPECT_EQ(at_most.report.stopped, "") << at_most.report.summary();
    EXPECT_EQ(at_most.at(50, 50), 0x0000FFu);
    // The pictures have the same size, so a comparison byte by byte shows that the huge limit
    // changed nothing anywhere, not only at the pixel read.
    EXPECT_TRUE(std::equal(at_most.image.bits(), at_most.image.bits() + at_most.image.bits_size(), usual.image.bits()));
}

TEST(MetafilePlayback, RasterOperationsAndMixModesCombineWithTheDestination) {
    // Source magenta FF00FF, destination cyan 00FFFF and pattern red FF0000 make the results easy
    // to work out: source and destination give 0000FF, source or destination FFFFFF, and exclusive
    // or FFFF00.
    const bytes magenta = packed_bitmap(1, 1, {rgb(255, 0, 255)});
    auto stretched = [&](int rop) {
        wmf_builder w = window_wmf(cyan);
        w.rectangle(0, 0, 100, 100).solid_brush(red).select(2);
        // The parameters of a Windows record are 16 bits wide, so the operation is split into its
        // low word and then its high word. The single source pixel is stretched over the whole
        // picture.
        return w.record(0x0B41, {rop & 0xFFFF, rop >> 16, 1, 1, 0, 0, 100, 100, 0, 0}, magenta).data();
    };
    auto pattern = [&](int rop) {
        wmf_builder w = window_wmf(cyan);
        w.rectangle(0, 0, 100, 100).solid_brush(red).select(2);
        return w.record(0x061D, {rop & 0xFFFF, rop >> 16, 100, 100, 0, 0}).data();
    };
    auto mixed = [&](int mode) {
        wmf_builder w = window_wmf(cyan);
        // The mode is set after the cyan ground is drawn, so it acts on the second rectangle
        // alone. Mode 9 joins pen and destination by and: FF0000 and 00FFFF leave 000000.
        w.rectangle(0, 0, 100, 100).solid_brush(red).select(2).record(0x0104, {mode});
        return w.rectangle(0, 0, 100, 100).data();
    };
    struct rop_case {
        const char* name;
        bytes data;
        std::uint32_t expected;
    };
    for (const auto& [name, data, expected] : {
             rop_case{"source copy", stretched(0x00CC0020), 0xFF00FF},
             rop_case{"source and", stretched(0x008800C6), 0x0000FF},
             rop_case{"source paint", stretched(0x00EE0086), 0xFFFFFF},
             rop_case{"source invert", stretched(0x00660046), 0xFFFF00},
             rop_case{"not source copy", stretched(0x00330008), 0x00FF00},
             rop_case{"pattern copy", pattern(0x00F00021), 0xFF0000},
             rop_case{"destination invert", pattern(0x00550009), 0xFF0000},
             rop_case{"blackness", pattern(0x00000042), 0x000000},
             rop_case{"mask pen", mixed(9), 0x000000},
             rop_case{"not destination", mixed(6), 0xFF0000},
             rop_case{"no operation", mixed(11), 0x00FFFF},
         }) {
        SCOPED_TRACE(name);
        const played p = play(data, 100, 100);
        EXPECT_EQ(p.at(50, 50), expected);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
}

// The columns that hold dark pixels, as '#', between from and to.
std::string ink_columns(const played& p, int from, int to) {
    std::string s;
    for (int x = from; x < to; ++x) {
        bool ink = false;
        // The lowest byte, blue, is enough to judge black text on white. A smoothed edge pixel
        // lighter than half does not count as ink.
        for (int y = 0; y < p.image.height(); ++y) ink = ink || (p.at(x, y) & 0xFF) < 128;
        s += ink ? '#' : '.';
    }
    return s;
}

emf_builder& arial(emf_builder& e, int index, int height) {
    // The face name fills a fixed field of 32 UTF-16 units, 64 bytes, so the rest is padded with
    // zeros. The font is selected at once, and the builder comes back ready for the text record.
    bytes face = utf16(u"Arial");
    face.resize(64, 0);
    return e.record(82, {index, height, 0, 0, 0, 400, 0, 0}, face).select(index);
}

TEST(MetafilePlayback, TextFollowsTheRecordsSpacingAndTheAlignment) {
    emf_builder spaced(100, 40);
    spaced.record(22, {24});  // baseline
    text_record(arial(spaced, 1, -20), 10, 30, u"II", {40, 40});
    const played s = play(spaced.data(), 100, 40);
    EXPECT_EQ(ink_columns(s, 0, 10), "..........");
    EXPECT_EQ(ink_columns(s, 20, 48), std::string(28, '.')) << "the second I stands 40 pixels on";
    EXPECT_NE(ink_columns(s, 48, 56).find('#'), std::string::npos);

    emf_builder right(100, 40);
    right.record(22, {2 | 24});  // right, baseline
    text_record(arial(right, 1, -20), 90, 30, u"II", {});
    const played r = play(right.data(), 100, 40);
    EXPECT_EQ(ink_columns(r, 91, 100), ".........") << "nothing right of the reference point";
    EXPECT_NE(ink_columns(r, 70, 90).find('#'), std::string::npos);
    EXPECT_TRUE(s.report.skipped.empty() && r.report.skipped.empty());
}

// An alpha-blending or transparent blit of the whole picture onto the 100 by 100 target.
void blend_record(emf_builder& e, std::uint32_t type, std::uint32_t operation, const bytes& info, const bytes& bits,
                  int width, int height) {
    // The tail follows eleven parameters: 8 bytes of type and size and 44 of parameters make 52,
    // this transform 24 more, and the eight numbers after it 32. That is 108, the offset at which
    // the bitmap header starts; the bits follow it directly. A field added or dropped here would
    // make both offsets wrong.
    bytes tail;
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) put_float(tail, f);
    const auto info_size = static_cast<std::int64_t>(info.size()), bits_size = static_cast<std::int64_t>(bits.size());
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{108}, info_size, 108 + info_size, bits_size,
                           std::int64_t{width}, std::int64_t{height}})
        put32(tail, v);
    tail.insert(tail.end(), info.begin(), info.end());
    tail.insert(tail.end(), bits.begin(), bits.end());
    e.record(type, {0, 0, -1, -1, 0, 0, 100, 100, operation, 0, 0}, tail);
}

TEST(MetafilePlayback, BitmapRowsAlphaAndTransparentColour) {
    // Two rows, red over blue: a stretched bitmap counts its source rows from the bottom, a blit from the top.
    const bytes two_rows = packed_bitmap(1, 2, {red, blue});
    // Both records take a source of one pixel at (0, 0) and stretch it over the picture, so the
    // colour found tells which row was counted as row 0.
    wmf_builder from_bottom = window_wmf(red), from_top = window_wmf(red);
    from_bottom.record(0x0F43, {0x0020, 0x00CC, 0, 1, 1, 0, 0, 100, 100, 0, 0}, two_rows);
    from_top.record(0x0B41, {0x0020, 0x00CC, 1, 1, 0, 0, 100, 100, 0, 0}, two_rows);
    EXPECT_EQ(play(from_bottom.data(), 100, 100).at(50, 50), 0x0000FFu);
    EXPECT_EQ(play(from_top.data(), 100, 100).at(50, 50), 0xFF0000u);

    // One premultiplied pixel, red at half alpha, over white; then green made transparent over blue.
    bytes info;
    // A 40-byte bitmap header for one pixel of 32 bits; the six zeros fill its remaining fields,
    // among them the compression, where 0 means plain rows.
    put32(info, 40), put32(info, 1), put32(info, 1), put16(info, 1), put16(info, 32);
    for (int i = 0; i < 6; ++i) put32(info, 0);
    emf_builder alpha(100, 100);
    // The operation holds a constant alpha of 255 and the flag for alpha in each pixel. The bytes
    // are blue, green, red, alpha, with red already multiplied: 128 + 255 * (127 / 255) is 255 for
    // red, while green gets only the 127 from the white.
    blend_record(alpha, 114, 0x01FF0000, info, {0, 0, 128, 128}, 1, 1);
    const std::uint32_t c = play(alpha.data(), 100, 100).at(50, 50);
    EXPECT_NEAR(static_cast<int>(c >> 16), 255, 2);
    EXPECT_NEAR(static_cast<int>(c >> 8 & 0xFF), 127, 3) << "half of white shows through";

    const bytes pair = packed_bitmap(2, 1, {red, rgb(0, 255, 0)});
    emf_builder keyed = plain_emf(blue);
    keyed.rectangle(0, 0, 101, 101);
    // For this record the operation field carries the transparent colour. The first 40 bytes of
    // the packed bitmap are its header and the rest its pixels; stretched, each of the two pixels
    // is 50 wide, so 25 falls in the red one and 75 in the green.
    blend_record(keyed, 116, rgb(0, 255, 0), bytes(pair.begin(), pair.begin() + 40), bytes(pair.begin() + 40, pair.end()), 2, 1);
    const played transparent = play(keyed.data(), 100, 100);
    EXPECT_EQ(transparent.at(25, 50), 0xFF0000u);
    EXPECT_EQ(transparent.at(75, 50), 0x0000FFu) << "the transparent colour lets the ground show";
}

TEST(MetafilePlayback, RecordsThatLieEndPlaybackOrAreSkippedWithNothingReadOutside) {
    struct lie_case {
        const char* name;
        bytes data;
        bool cut_short;
        std::string skipped;
        std::uint32_t at_drawn;  // the first rectangle, (0, 0)-(50, 100), drawn before the lie
    };
    wmf_builder past_end = window_wmf(red), bad_count = window_wmf(red);
    // The record claims 255 words, 510 bytes, but has only 8. With its size unusable there is no
    // next record to find, so playback ends there.
    past_end.rectangle(0, 0, 50, 100).raw({0xFF, 0, 0, 0, 0x1B, 0x04, 1, 0});
    // The polygon claims 1000 points and holds three, but its own size is right, so playback can
    // step over it and reach the blue rectangle.
    bad_count.rectangle(0, 0, 50, 100).record(0x0324, {1000, 1, 1, 2, 2, 3, 3}).solid_brush(blue).select(2);
    bad_count.rectangle(50, 0, 100, 100);
    emf_builder odd = plain_emf(red), zero = plain_emf(red), bits_outside = plain_emf(red), handle = plain_emf(red),
                long_text = plain_emf(red);
    odd.rectangle(0, 0, 50, 100).raw({43, 0, 0, 0, 27, 0, 0, 0});
    // A size of nothing would never move playback on to another record, so it has to end playback
    // instead of being skipped.
    zero.rectangle(0, 0, 50, 100).raw({43, 0, 0, 0, 0, 0, 0, 0});
    // The record is 80 bytes long, 8 of type and size and 18 parameters of 4, so bits at offset
    // 5000 lie far beyond its end.
    bits_outside.rectangle(0, 0, 50, 100).record(81, {0, 0, -1, -1, 0, 0, 0, 0, 1, 1, 80, 40, 5000, 4, 0, 0x00CC0020, 10, 10});
    handle.rectangle(0, 0, 50, 100).record(39, {5000, 0, 0, 0});
    long_text.rectangle(0, 0, 50, 100);
    text_record(long_text, 0, 0, u"x", {});
    bytes lying_text = long_text.data();
    // The last text record's count: far more characters than its record holds.
    const std::size_t text_at = lying_text.size() - 20 - 80;
    // Counted from the end, the closing record takes 20 bytes and the text record 80. The count
    // sits 44 bytes into the text record, and three bytes of 0xFF make it 16,777,215 where one
    // character is held.
    lying_text[text_at + 44] = 0xFF, lying_text[text_at + 45] = 0xFF, lying_text[text_at + 46] = 0xFF;
    for (const auto& [name, data, cut_short, skipped, at_drawn] : {
             lie_case{"a size past the data", past_end.data(false), true, "", 0xFF0000},
             lie_case{"a count past its record", bad_count.data(), false, "META_POLYGON (malformed) 1", 0xFF0000},
             lie_case{"a size not in whole words", odd.data(), true, "", 0xFF0000},
             lie_case{"a size of nothing", zero.data(), true, "", 0xFF0000},
             lie_case{"bits outside the record", bits_outside.data(), false, "EMR_STRETCHDIBITS (malformed) 1", 0xFF0000},
             lie_case{"an object beyond the table", handle.data(), false, "EMR_CREATEBRUSHINDIRECT (malformed) 1", 0xFF0000},
             lie_case{"more characters than the record", lying_text, false, "EMR_EXTTEXTOUTW (malformed) 1", 0xFF0000},
         }) {
        SCOPED_TRACE(name);
        const played p = play(data, 100, 100);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.report.cut_short, cut_short);
        // The names are joined without a separator, which is enough because a case expects one
        // skipped entry at most.
        std::string names;
        for (const auto& [record, count] : p.report.skipped) names += record + " " + std::to_string(count);
        EXPECT_EQ(names, skipped);
        EXPECT_EQ(p.at(25, 50), at_drawn);
    }
    const played after = play(bad_count.data(), 100, 100);
    EXPECT_EQ(after.at(75, 50), 0x0000FFu) << "the records after a skipped one are drawn";
}

TEST(MetafilePlayback, RecordsNotDrawnAreCountedByName) {
    emf_builder e = plain_emf(red);
    e.record(70, {8, 0x2B464D45, 0x00014001});  // an EMF+ comment
    // Glyph numbers mean something only in the face they were taken from; in a substitute they
    // would pick other shapes, so the text is skipped and the report names the missing face.
    text_record(arial(e, 3, -12), 10, 10, u"\x0033", {}, 0x10);  // glyph numbers of a face only substituted
    const played p = play(e.data(), 100, 100);
    EXPECT_EQ(p.report.summary(),
              "10 records, skipped: EMR_EXTTEXTOUTW (glyph numbers, face not installed: Arial) 1, EMR_GDICOMMENT (EMF+) 1");
    wmf_builder w = window_wmf(red);
    // With the pen at 0 and the brush at 1, the new region can take place 2 at the furthest, so
    // the selection of 3 finds nothing and is the one record counted as skipped.
    w.record(0x06FF, {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}).record(0x012C, {3}).rectangle(0, 0, 100, 100);
    const played regions = play(w.data(), 100, 100);
    EXPECT_EQ(regions.report.summary(), "9 records, skipped: META_SELECTCLIPREGION 1");
    EXPECT_EQ(regions.at(50, 50), 0xFF0000u) << "selecting a region where there is none clips nothing";
}

TEST(MetafilePlayback, PictureSizes) {
    const bytes enhanced = plain_emf(red).rectangle(0, 0, 100, 100).data();
    wmf_builder plain = window_wmf(red);
    const auto emf_size = mf::natural_size(enhanced);
    ASSERT_TRUE(emf_size);
    EXPECT_EQ(emf_size->width, 100) << "the frame at 96 to the inch";
    // 1440 units at 1440 to the inch are one inch, 96 pixels. The window set in the records gives
    // no size, because its units have no length without the header.
    EXPECT_EQ(mf::natural_size(plain.placeable(0, 0, 1440, 720, 1440))->width, 96);
    EXPECT_FALSE(mf::natural_size(plain.data())) << "no size of its own without the placeable header";

    // The wider side is held to 4096, a factor of 0.4096, and the same factor turns 5000 into
    // 2048.
    const played large = play(enhanced, 10000, 5000);
    EXPECT_EQ(large.image.width(), 4096) << "drawn smaller, keeping its shape";
    EXPECT_EQ(large.image.height(), 2048);
    EXPECT_EQ(large.at(2000, 1000), 0xFF0000u);
    EXPECT_FALSE(play(enhanced, 0, 10).ok);
    EXPECT_FALSE(play(bytes(200, 7), 10, 10).ok) << "no metafile";
}

TEST(MetafilePlayback, TheImageDecoderReadsEnhancedAndPlaceableMetafiles) {
    const bytes enhanced = plain_emf(red).rectangle(0, 0, 100, 100).data();
    img::pixel_image picture;
    // Enhanced metafiles are reported under the same format value as Windows ones, so a caller
    // cannot tell the two apart by it.
    EXPECT_EQ(img::detect_format(enhanced), img::image_format::wmf);
    ASSERT_TRUE(img::decode(enhanced, img::image_format::unknown, picture));
    EXPECT_EQ(picture.width(), 100);
    // The fields of the colour run blue, green, red and a spare byte, so the 255 in third place is
    // red; the blue picture below has it in first place.
    EXPECT_EQ(picture.color(50, 50), (img::rgb_quad{0, 0, 255, 0}));

    wmf_builder w;
    w.pen(5, 0, 0).select(0).solid_brush(blue).select(1).rectangle(0, 0, 1440, 720);
    ASSERT_TRUE(img::decode(w.placeable(0, 0, 1440, 720, 1440), img::image_format::unknown, picture));
    EXPECT_EQ(picture.width(), 96);
    EXPECT_EQ(picture.height(), 48);
    EXPECT_EQ(picture.color(48, 24), (img::rgb_quad{255, 0, 0, 0}));
    std::string error;
    // The same records as above, now without the header: the decoder has no caller's size to fall
    // back on, so it must refuse and say why.
    EXPECT_FALSE(img::decode(w.data(), img::image_format::unknown, picture, &error));
    EXPECT_EQ(error, "a Windows metafile without its placeable header has no size");
}

}  // namespace
}  // namespace zln::test::metafile
