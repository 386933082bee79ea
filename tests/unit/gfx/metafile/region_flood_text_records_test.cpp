// Metafile playback of regions (filled, framed, painted, inverted, clipping), flood fills (to a border,
// over a surface, held by the clip), several strings in one record, the short text record, justified
// text, the right-to-left layout, text in reading order and text as glyph numbers.
#include <cairo.h>
#include <gtest/gtest.h>

#include <tuple>

#include "metafile_builder.h"

namespace zln::test::metafile_records {
namespace {

using namespace zln::test::metafile;

// Colours in the form the records take. The expected pixels in the tests are written separately as
// 0xRRGGBB numbers, the form in which a played picture is read back.
constexpr std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255), green = rgb(0, 255, 0);

struct pixel_check {
    int x, y;
    std::uint32_t rrggbb;
};

// 100 by 100 pictures that draw without skipping a record, and their colours at some pixels.
struct picture_case {
    const char* name;
    bytes data;
    std::vector<pixel_check> checks;
};

void expect_drawn_as_checked(const std::vector<picture_case>& cases) {
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A metafile that does not play ends the whole function here, because ASSERT returns from
        // it, and the pictures after it go unchecked. Skipped records and wrong pixels are only
        // reported, so the remaining checks still run.
        const played p = play(c.data, 100, 100);
        ASSERT_TRUE(p.ok);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
        for (const pixel_check& k : c.checks) EXPECT_EQ(p.at(k.x, k.y), k.rrggbb) << "at " << k.x << ", " << k.y;
    }
}

bool same_pixels(const played& a, const played& b) {
    // Two failed playbacks count as different, so a comparison cannot pass because neither picture
    // was drawn. The sizes are compared before the loop, which reads both pictures within the
    // bounds of the first.
    if (!a.ok || !b.ok || a.image.width() != b.image.width() || a.image.height() != b.image.height()) return false;
    for (int y = 0; y < a.image.height(); ++y)
        for (int x = 0; x < a.image.width(); ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

std::string skipped_names(const played& p) {
    // Writes a skipped record as its name, a space, its count and a semicolon, for example
    // "META_FILLREGION 2;". An empty string means that nothing was skipped. The tests compare the
    // whole string, so an unexpected skip fails them as well.
    std::string names;
    for (const auto& [record, count] : p.report.skipped) names += record + " " + std::to_string(count) + ";";
    return names;
}

// The first and last columns with dark ink, -1 when there is none.
std::pair<int, int> ink_span(const played& p) {
    // Columns are taken from left to right and left at their first dark pixel, so first is set
    // once and last moves on with each inked column. Darkness is judged by the lowest byte of
    // 0xRRGGBB, the blue part: black counts as ink and white does not.
    int first = -1, last = -1;
    for (int x = 0; x < p.image.width(); ++x)
        for (int y = 0; y < p.image.height(); ++y)
            if ((p.at(x, y) & 0xFF) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// --- Regions ----------------------------------------------------------------------------------------------

// A 100 by 100 Windows metafile: null pen (0), red brush (1, selected), a region shaped like a gate (2):
// a lintel from y 10 to 40 and two posts, 10..40 and 60..90, down to 90; a blue brush (3).
wmf_builder gate_wmf() {
    // Objects carry no number in this format: each takes the lowest free slot. The order of
    // creation here therefore fixes the numbers 0 to 3 that the tests put into their records.
    wmf_builder w;
    w.record(0x020C, {100, 100});
    w.pen(5, 0, 0).select(0).solid_brush(red).select(1);
    bytes region;
    // The header gives 2 scans, at most 4 edges in a scan, and the bounds 10, 10 to 90, 90. A scan
    // is its edge count, top, bottom, the edges in left and right pairs, and the count again. The
    // posts are therefore 4, rows 40 to 90, edges 10, 40, 60, 90, then 4.
    for (int v : {0, 6, 0, 0, 0, 2, 4, 10, 10, 90, 90}) put16(region, v);
    for (int v : {2, 10, 40, 10, 90, 2}) put16(region, v);
    for (int v : {4, 40, 90, 10, 40, 60, 90, 4}) put16(region, v);
    // Blue is created last and left unselected, so a region filled with the selected brush instead
    // of the named one would show up red.
    return w.record(0x06FF, {}, region).solid_brush(blue);
}

// The same picture as an enhanced metafile: null pen (1), red brush (2, selected), blue brush (3).
emf_builder gate_emf() {
    emf_builder e(100, 100);
    // Here the records name the object numbers themselves, so the order of creation does not
    // matter. Red stays selected and blue is only named, which tells the two brushes apart in the
    // pixels.
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).solid_brush(3, blue);
    return e;
}

bytes gate_region_data() {
    bytes b;
    // A header of 32 bytes, the type 1, 3 rectangles, their 48 bytes (3 times 16) and the bounds,
    // followed by the lintel, the left post and the right post.
    for (std::int64_t v : {32, 1, 3, 48, 10, 10, 90, 90, 10, 10, 90, 40, 10, 40, 40, 90, 60, 40, 90, 90}) put32(b, v);
    return b;
}

// A region record of the gate with the fields before its data.
emf_builder gate_record(emf_builder e, std::uint32_t type, std::initializer_list<std::int64_t> fields) {
    // The builder comes in by value, so the region record is added to a copy and the caller's
    // picture stays unchanged.
    bytes tail;
    // The bounds of the record, then the size of the region data: 20 numbers of 4 bytes make 80.
    // This number has to change together with gate_region_data. The fields that differ between
    // record types go between the size and the data.
    for (std::int64_t v : {0, 0, 99, 99, 80}) put32(tail, v);
    for (std::int64_t f : fields) put32(tail, f);
    const bytes data = gate_region_data();
    tail.insert(tail.end(), data.begin(), data.end());
    e.record(type, {}, tail);
    return e;
}

TEST(MetafileRegions, RegionsAreFilledFramedPaintedInvertedAndClipAsTheirRecordsSay) {
    const std::uint32_t white = 0xFFFFFF, r = 0xFF0000, b = 0x0000FF, cyan = 0x00FFFF;
    std::vector<picture_case> cases;
    cases.push_back({"filled with the brush it names", gate_wmf().record(0x0228, {2, 3}).data(),
                     {{50, 20, b}, {20, 60, b}, {80, 85, b}, {50, 60, white}, {5, 5, white}, {95, 50, white}}});
    // The frame is 5 pixels thick and lies within the region. In the left post, whose right edge
    // is at 40, x 37 is blue and x 25 in the middle stays white; the lintel likewise has blue at y
    // 12 and y 37 but not at y 25.
    cases.push_back({"framed inside its edge", gate_wmf().record(0x0429, {2, 3, 5, 5}).data(),
                     {{50, 12, b}, {12, 60, b}, {37, 60, b}, {50, 37, b}, {50, 25, white}, {25, 60, white}, {50, 60, white}}});
    cases.push_back({"painted with the selected brush", gate_wmf().record(0x012B, {2}).data(), {{50, 20, r}, {50, 60, white}}});
    // The rectangle reaches past the far edges, so the whole picture is red before the inversion.
    // Inverting 0xFF0000 gives 0x00FFFF, which is the cyan expected inside the gate; outside it
    // the red has to survive.
    cases.push_back({"inverted", gate_wmf().rectangle(0, 0, 101, 101).record(0x012A, {2}).data(),
                     {{50, 20, cyan}, {20, 60, cyan}, {50, 60, r}, {5, 5, r}}});
    // The red rectangle covers everything but may only show inside the gate. Slot 0 holds the pen,
    // so choosing it as a clip region ends the clipping, and the blue bar then shows at (50, 60)
    // and (50, 95), both outside the gate.
    cases.push_back({"clipping, ended by region 0 (no region there)",
                     gate_wmf().record(0x012C, {2}).rectangle(0, 0, 101, 101).record(0x012C, {0}).select(3).rectangle(45, 0, 55, 101).data(),
                     {{20, 20, r}, {20, 60, r}, {30, 60, r}, {50, 60, b}, {50, 95, b}, {30, 95, white}, {5, 50, white}}});
    cases.push_back({"clipping when selected as an object", gate_wmf().select(2).rectangle(0, 0, 101, 101).data(),
                     {{20, 60, r}, {50, 60, white}}});
    cases.push_back({"enhanced, filled", gate_record(gate_emf(), 71, {3}).data(), {{50, 20, b}, {20, 60, b}, {50, 60, white}}});
    cases.push_back({"enhanced, framed", gate_record(gate_emf(), 72, {3, 5, 5}).data(),
                     {{50, 12, b}, {37, 60, b}, {50, 25, white}, {50, 60, white}}});
    cases.push_back({"enhanced, painted", gate_record(gate_emf(), 74, {}).data(), {{50, 20, r}, {50, 60, white}}});
    cases.push_back({"enhanced, inverted", gate_record(gate_emf().rectangle(0, 0, 101, 101), 73, {}).data(),
                     {{50, 20, cyan}, {50, 60, r}}});
    // The high bit marks a stock object instead of one made by the picture. The brush is black,
    // hence the expected pixel 0.
    cases.push_back({"enhanced, filled with a stock brush", gate_record(gate_emf(), 71, {0x80000004}).data(),
                     {{50, 20, 0}, {50, 60, white}}});
    expect_drawn_as_checked(cases);
}

TEST(MetafileRegions, RegionsThatDoNotFitTheirRecordsAreSkipped) {
    // A region object whose scan count runs past its record keeps its place as nothing: filling it
    // draws nothing.
    wmf_builder w;
    w.record(0x020C, {100, 100}).pen(5, 0, 0).select(0).solid_brush(red).select(1);
    // The header announces 9 scans, but the data holds just one, covering 0 to 100 both ways. Had
    // that scan been accepted, the fill would have turned (50, 50) red.
    w.record(0x06FF, {0, 6, 0, 0, 0, 9, 2, 0, 0, 100, 100, 2, 0, 100, 0, 100, 2});
    // The first fill names the slot of the malformed region and the second a slot that was never
    // filled. Both are reported under the same name, hence the count of 2.
    w.record(0x0228, {2, 1}).record(0x0228, {7, 1});
    const played p = play(w.data(), 100, 100);
    EXPECT_EQ(skipped_names(p), "META_CREATEREGION (malformed) 1;META_FILLREGION 2;");
    EXPECT_EQ(p.at(50, 50), 0xFFFFFFu);

    emf_builder e = gate_emf();
    bytes tail;
    // The region header claims 1000 rectangles of 16 bytes, 16000 in all, but the record ends
    // after the bounds. The stated size of 80 is also more than the 32 bytes that follow the brush
    // number.
    for (std::int64_t v : {0, 0, 99, 99, 80, 3, 32, 1, 1000, 16000, 0, 0, 9, 9}) put32(tail, v);
    e.record(71, {}, tail);
    const played q = play(e.data(), 100, 100);
    EXPECT_EQ(skipped_names(q), "EMR_FILLRGN (malformed) 1;") << "more rectangles than the record holds";
    EXPECT_EQ(q.at(5, 5), 0xFFFFFFu);
}

// --- Flood fills ------------------------------------------------------------------------------------------

// A 100 by 100 enhanced metafile with a blue outline 3 pixels wide around (20, 20)-(80, 80), then a red brush.
emf_builder outlined() {
    emf_builder e(100, 100);
    // The stock brush selected here leaves the inside unpainted, so the outline encloses white.
    // The 3 pixel pen lies on both sides of its line: x 20 is blue, while (23, 23) is already
    // inside.
    e.pen(1, 0, 3, blue).select(1).select(0x80000005).rectangle(20, 20, 80, 80);
    return e.solid_brush(2, red).select(2);
}

TEST(MetafileFloodFill, FillsSpreadToTheBorderOrOverTheSurfaceAndStopAtTheClip) {
    const std::uint32_t white = 0xFFFFFF, r = 0xFF0000, b = 0x0000FF;
    std::vector<picture_case> cases;
    // The fields are the starting point, a colour and the mode. Mode 0 spreads until it meets the
    // colour, mode 1 spreads for as long as it finds the colour.
    cases.push_back({"to the border", outlined().record(53, {50, 50, blue, 0}).data(),
                     {{50, 50, r}, {23, 23, r}, {77, 77, r}, {20, 50, b}, {10, 10, white}, {90, 50, white}}});
    cases.push_back({"started on the border colour: nothing", outlined().record(53, {20, 50, blue, 0}).data(),
                     {{50, 50, white}, {20, 50, b}}});
    // The fill starts in the corner and goes round the outline, so all of the outside turns red.
    // The inside is white too but is cut off by the blue, so it stays as it was.
    cases.push_back({"over the surface of one colour", outlined().record(53, {5, 5, 0xFFFFFF, 1}).data(),
                     {{5, 5, r}, {95, 95, r}, {50, 5, r}, {50, 50, white}, {20, 50, b}}});
    cases.push_back({"started on another colour than the surface's: nothing", outlined().record(53, {50, 50, green, 1}).data(),
                     {{50, 50, white}}});
    // The clip covers columns 0 to 49, so the fill reaches x 49 and leaves x 50 white although no
    // border colour stands between them.
    cases.push_back({"held by the clip", outlined().record(30, {0, 0, 50, 100}).record(53, {40, 50, blue, 0}).data(),
                     {{40, 50, r}, {25, 25, r}, {49, 50, r}, {50, 50, white}, {75, 75, white}}});
    cases.push_back({"outside the picture: nothing", outlined().record(53, {500, 50, blue, 0}).data(), {{50, 50, white}}});
    wmf_builder border, surface;
    border.record(0x020C, {100, 100}).pen(0, 3, blue).select(0).record(0x012D, {0});
    border.record(0x02FC, {1, 0, 0, 0}).select(1).rectangle(20, 20, 80, 80).solid_brush(red).select(2);
    // The copy is taken after the shared drawing and before either fill, so the two pictures
    // differ in their last record alone.
    surface = border;
    // The colour is split into two 16-bit halves, the low one first. The record below does the
    // same with white, as 0xFFFF and 0xFF, after its mode.
    border.record(0x0419, {static_cast<int>(blue & 0xFFFF), static_cast<int>(blue >> 16), 50, 50});
    surface.record(0x0548, {1, 0xFFFF, 0xFF, 5, 5});
    cases.push_back({"Windows metafile, to the border", border.data(), {{50, 50, r}, {10, 10, white}, {20, 50, b}}});
    cases.push_back({"Windows metafile, over the surface", surface.data(), {{10, 10, r}, {50, 50, white}, {20, 50, b}}});
    expect_drawn_as_checked(cases);
}

TEST(MetafileFloodFill, AFillOverTheLargestPictureReachesItsFarCorner) {
    // Walls of one row with a gap of one pixel, at either end by turns: the fill winds back and forth
    // through every row.
    emf_builder e(4096, 4096);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, blue).select(2);
    for (int y = 2; y < 4096; y += 2) {
        // At y 2 the gap is at x 4094, at y 4 it is at x 1, and so on down to y 4094. The open
        // rows between the walls make one path of more than eight million pixels from the first
        // corner to the last, which the fill has to follow without running out of room.
        const int gap = (y / 2) % 2 ? 4094 : 1;
        e.rectangle(0, y, gap, y + 1).rectangle(gap + 1, y, 4096, y + 1);
    }
    e.solid_brush(3, red).select(3).record(53, {0, 0, blue, 0});
    const played p = play(e.data(), 4096, 4096);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.at(0, 0), 0xFF0000u);
    EXPECT_EQ(p.at(4095, 4095), 0xFF0000u);
    // A pixel of the first wall: the border colour itself must not be painted over.
    EXPECT_EQ(p.at(2000, 2), 0x0000FFu);
}

// --- Text -------------------------------------------------------------------------------------------------

emf_builder& face(emf_builder& e, int index, int height, const std::u16string& name) {
    bytes tail = utf16(name);
    // The name field has a fixed size of 32 characters of 2 bytes, filled up with zeros. A name
    // has to be shorter than that to keep its end mark.
    tail.resize(64, 0);
    return e.record(82, {index, height, 0, 0, 0, 400, 0, 0}, tail).select(index);
}

emf_builder text_picture(const std::u16string& font = u"DejaVu Sans", int width = 200) {
    emf_builder e(width, 40);
    // The background is left unpainted, so the letters are the only ink in the picture. Without
    // this the comparisons would also cover the text boxes.
    e.record(18, {1});
    face(e, 1, -20, font);
    return e;
}

// The width has to be the one given to text_picture; the height of 40 is fixed in both.
played play_text(const emf_builder& e, int width = 200) { return play(e.data(), width, 40); }

TEST(MetafileText, SeveralStringsAndTheShortRecordDrawAsOneStringRecordsDo) {
    // Two strings in one record, each its point, count, offset, options, rectangle and no spacing.
    emf_builder several = text_picture(), one_by_one = text_picture();
    bytes tail;
    // The last number is the count of strings. With the 8 bytes of type and size, these 32 bytes
    // and two entries of 40 bytes, the text begins at 120, the offset given in the first entry.
    for (std::int64_t v : {0, 0, -1, -1, 1, 0, 0, 2}) put32(tail, v);
    for (std::int64_t v : {10, 5, 3, 120, 0, 0, 0, -1, -1, 0}) put32(tail, v);
    for (std::int64_t v : {110, 15, 2, 128, 0, 0, 0, -1, -1, 0}) put32(tail, v);
    const bytes first = utf16(u"Abc"), second = utf16(u"de");
    tail.insert(tail.end(), first.begin(), first.end());
    // Offsets count from the start of the record, but tail lacks its first 8 bytes. "Abc" ends at
    // 126, so two zero bytes bring the second string to its offset of 128.
    tail.resize(128 - 8, 0);
    tail.insert(tail.end(), second.begin(), second.end());
    several.record(97, {}, tail);
    text_record(text_record(one_by_one, 10, 5, u"Abc", {}), 110, 15, u"de", {});
    EXPECT_TRUE(same_pixels(play_text(several), play_text(one_by_one)));
    EXPECT_EQ(skipped_names(play_text(several)), "");

    // The short record: 16-bit characters, or their low bytes alone; no rectangle when the options say so.
    emf_builder wide = text_picture(), small = text_picture(), boxed = text_picture(), plain = text_picture();
    bytes units = utf16(u"Short \u00e9");
    // The text follows the seven fields directly here. In the picture boxed, the options are 0, so
    // the four numbers of a rectangle stand between the fields and the text.
    wide.record(108, {20, 10, 7, 0x100, 1, 0, 0}, units);
    small.record(108, {20, 10, 7, 0x300, 1, 0, 0}, bytes{'S', 'h', 'o', 'r', 't', ' ', 0xE9});
    boxed.record(108, {20, 10, 7, 0, 1, 0, 0, 0, 0, 0, 0}, units);
    text_record(plain, 20, 10, u"Short \u00e9", {});
    EXPECT_TRUE(same_pixels(play_text(wide), play_text(plain)));
    EXPECT_TRUE(same_pixels(play_text(small), play_text(plain)));
    EXPECT_TRUE(same_pixels(play_text(boxed), play_text(plain)));

    emf_builder lying = text_picture();
    lying.record(97, {0, 0, -1, -1, 1, 0, 0, 100000});
    EXPECT_EQ(skipped_names(play_text(lying)), "EMR_POLYTEXTOUTW (malformed) 1;") << "more strings than the record holds";
}

TEST(MetafileText, JustificationSpreadsItsExtraSpaceOverTheBreaksUntilItIsCleared) {
    emf_builder plain = text_picture(), justified = text_picture(), cleared = text_picture(), spaced = text_picture(),
                spaced_justified = text_picture();
    text_record(plain, 10, 10, u"a b c", {});
    // The fields are the extra space and the number of breaks: 40 pixels over the 2 spaces of "a b
    // c" are 20 for each. The "a" stays in place and the "c" moves by the full 40.
    text_record(justified.record(120, {40, 2}), 10, 10, u"a b c", {});
    text_record(cleared.record(120, {40, 2}).record(120, {0, 0}), 10, 10, u"a b c", {});
    text_record(spaced, 10, 10, u"a b c", {12, 12, 12, 12, 12});
    text_record(spaced_justified.record(120, {40, 2}), 10, 10, u"a b c", {12, 12, 12, 12, 12});
    const auto [plain_first, plain_last] = ink_span(play_text(plain));
    const auto [first, last] = ink_span(play_text(justified));
    EXPECT_EQ(first, plain_first);
    EXPECT_NEAR(last - plain_last, 40, 1) << "the last word moves on by the whole extra space";
    EXPECT_TRUE(same_pixels(play_text(cleared), play_text(plain)));
    EXPECT_TRUE(same_pixels(play_text(spaced_justified), play_text(spaced))) << "the record's own spacing stands";

    wmf_builder wmf_plain, wmf_justified;
    for (wmf_builder* w : {&wmf_plain, &wmf_justified}) {
        // Height comes before width in this format: the picture is 200 wide and 40 high.
        w->record(0x020C, {40, 200});
        bytes font;
        for (int v : {-20, 0, 0, 0, 400, 0, 0, 0, 0}) put16(font, v);
        for (char c : std::string("DejaVu Sans")) font.push_back(static_cast<std::uint8_t>(c));
        font.push_back(0);
        w->record(0x02FB, {}, font).select(0).record(0x0102, {1});
    }
    // The fields stand the other way round than in the enhanced record: first the number of
    // breaks, then the extra space. The record must come before the text it acts on, which is why
    // the text is added in a second loop.
    wmf_justified.record(0x020A, {2, 40});
    // The 5 characters are padded with a zero to an even length, and the position follows them as
    // 16-bit numbers, y before x.
    for (wmf_builder* w : {&wmf_plain, &wmf_justified}) w->record(0x0521, {5}, bytes{'a', ' ', 'b', ' ', 'c', 0, 10, 0, 10, 0});
    const played wp = play(wmf_plain.data(), 200, 40), wj = play(wmf_justified.data(), 200, 40);
    EXPECT_NEAR(ink_span(wj).second - ink_span(wp).second, 40, 1) << ink_span(wj).second << " " << ink_span(wp).second;
    EXPECT_EQ(skipped_names(wj), "");
}

TEST(MetafileText, ARightToLeftLayoutMirrorsThePictureAndKeepsTextReadable) {
    emf_builder mirrored(100, 40), text(100, 40), back(100, 40);
    // Columns 0 to 20 from the right edge are columns 80 to 100 of the picture, so x 90 is red and
    // x 10 stays white.
    mirrored.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).record(115, {1}).rectangle(0, 0, 20, 40);
    const played m = play(mirrored.data(), 100, 40);
    EXPECT_EQ(m.at(90, 20), 0xFF0000u);
    EXPECT_EQ(m.at(10, 20), 0xFFFFFFu);
    back.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).record(115, {1}).record(115, {0}).rectangle(0, 0, 20, 40);
    EXPECT_EQ(play(back.data(), 100, 40).at(10, 20), 0xFF0000u) << "the layout set back";

    // Bitmaps are mirrored with the rest, unless the layout keeps their orientation.
    for (const auto& [layout, left, right] : {std::tuple{1, 0x0000FFu, 0xFF0000u}, std::tuple{9, 0xFF0000u, 0x0000FFu}}) {
        SCOPED_TRACE(layout);
        emf_builder pictured(100, 40);
        const bytes red_blue = packed_bitmap(2, 1, {red, blue});
        // The bitmap header starts at 80, after the fixed fields, and its pixels at 120, after 40
        // bytes of header. The target of 0 to 50 is mirrored to 50 to 100, where each of the two
        // source pixels is 25 wide. Layout 1 swaps them, so x 60 is blue; layout 9 moves the
        // bitmap but keeps red on the left.
        pictured.record(115, {layout}).record(81, {0, 0, -1, -1, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 50, 40},
                                              red_blue);
        const played p = play(pictured.data(), 100, 40);
        EXPECT_EQ(p.at(60, 20), left);
        EXPECT_EQ(p.at(90, 20), right);
        EXPECT_EQ(p.at(25, 20), 0xFFFFFFu);
    }

    // Text at x 10 runs towards the picture's left from x 90, its letters in their own order.
    face(text.record(18, {1}).record(115, {1}), 1, -20, u"DejaVu Sans");
    text_record(text, 10, 10, u"Ab", {});
    const played t = play(text.data(), 100, 40);
    const auto [first, last] = ink_span(t);
    EXPECT_LE(last, 90);
    EXPECT_GT(last, 80);
    EXPECT_GT(first, 50);
    emf_builder plain(100, 40);
    face(plain.record(18, {1}), 1, -20, u"DejaVu Sans");
    const auto [plain_first, plain_last] = ink_span(play(text_record(plain, 10, 10, u"Ab", {}).data(), 100, 40));
    // The two texts lie at different places, so the widths of their ink are compared instead of
    // their pixels.
    EXPECT_NEAR(last - first, plain_last - plain_first, 1) << "the same text, not mirrored";
    EXPECT_EQ(skipped_names(t), "");
}

TEST(MetafileText, TextIsShownInReadingOrder) {
    // The expected picture is drawn from a string already in its order on the page, with the
    // option that switches reordering off. The other picture gets the text in the order it is read
    // and has to come out the same.
    constexpr unsigned rtl_reading = 0x80, as_given = 0x1000;
    const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD", reversed = u"\u05DD\u05D5\u05DC\u05E9";
    struct order_case {
        const char* name;
        std::u16string text;
        unsigned options;
        std::u16string shown;
    };
    for (const order_case& c : {
             order_case{"read from the right", shalom, rtl_reading, reversed},
             order_case{"a right-to-left word in a line read from the left", u"ab " + shalom + u" cd", 0,
                        u"ab " + reversed + u" cd"},
             order_case{"a left-to-right word in a line read from the right", shalom + u" ab", rtl_reading,
                        u"ab " + reversed},
             order_case{"brackets mirrored in a right-to-left run", u"(" + shalom + u")", rtl_reading,
                        u"(" + reversed + u")"},
         }) {
        SCOPED_TRACE(c.name);
        emf_builder ordered = text_picture(), given = text_picture();
        text_record(ordered, 10, 10, c.text, {}, c.options);
        text_record(given, 10, 10, c.shown, {}, as_given);
        EXPECT_TRUE(same_pixels(play_text(ordered), play_text(given)));
    }
}

// The glyph numbers of the text in the installed face, as Cairo finds them.
std::u16string glyph_numbers(const char* face_name, const char* utf8) {
    cairo_font_face_t* face = cairo_toy_font_face_create(face_name, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 20, 20);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // The scale of 20 matches the font height of the text pictures. The scaled font keeps what it
    // needs of the face and options, so the order of the releases below does not matter.
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // With a null array Cairo allocates the glyphs itself, and they must be given back with
    // cairo_glyph_free. The length -1 means that the text ends at its zero byte.
    cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, -1, &glyphs, &count, nullptr, nullptr, nullptr);
    std::u16string numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(static_cast<char16_t>(glyphs[i].index));
    cairo_glyph_free(glyphs);
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    return numbers;
}

TEST(MetafileText, GlyphNumbersAreDrawnInTheirOwnFaceOnlyWhenItIsInstalled) {
    constexpr unsigned glyph_index = 0x10;
    emf_builder by_number = text_picture(), by_character = text_picture();
    text_record(by_number, 10, 10, glyph_numbers("DejaVu Sans", "Glyphs"), {}, glyph_index);
    text_record(by_character, 10, 10, u"Glyphs", {});
    const played n = play_text(by_number);
    EXPECT_TRUE(same_pixels(n, play_text(by_character)));
    EXPECT_EQ(skipped_names(n), "");
    // Two empty pictures would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(ink_span(n).first, -1);

    // A face that is not installed, and one that only a substitute stands for, draw nothing.
    for (const std::u16string& missing : {std::u16string(u"No Such Face"), std::u16string(u"Arial")}) {
        emf_builder e = text_picture(missing);
        // A glyph number has a meaning only within its own face, so drawing these with a
        // substitute would show unrelated letters. The record has to be skipped and reported
        // instead.
        text_record(e, 10, 10, u"\x0024\x0025", {}, glyph_index);
        const played p = play_text(e);
        const std::string name(missing.begin(), missing.end());
        EXPECT_EQ(skipped_names(p), "EMR_EXTTEXTOUTW (glyph numbers, face not installed: " + name + ") 1;");
        EXPECT_EQ(ink_span(p).first, -1);
    }
}

}  // namespace
}  // namespace zln::test::metafile_records
