// Bitmap records of the player: old device-dependent bitmaps in their pixel formats, pattern brushes of
// them and of bitmaps larger than the picture, colours read through the selected palette, bits set to
// the device in bands at their own pixel size, masked and parallelogram blits.
#include <gtest/gtest.h>

#include "metafile_builder.h"
#include "platform/image/image_codec.h"

namespace zln::test::metafile {
namespace {

constexpr std::uint32_t red_ink = rgb(255, 0, 0), blue_ink = rgb(0, 0, 255), cyan_ground = rgb(0, 255, 255),
                        green_ink = rgb(0, 255, 0), magenta_ink = rgb(255, 0, 255);

// A WMF whose window is the 100 by 100 picture, with a null pen.
wmf_builder bare_window_wmf() {
    wmf_builder w;
    w.record(0x020C, {100, 100});
    w.pen(5, 0, 0).select(0);
    return w;
}

// An old device-dependent bitmap: its header (type, width, height, bytes a row, planes, bits a pixel),
// then its rows from the top.
bytes device_bitmap(int width, int height, int planes, int bits_per_pixel, const bytes& rows) {
    bytes b;
    put16(b, 0), put16(b, width), put16(b, height), put16(b, ((width * bits_per_pixel + 15) >> 4) << 1);
    b.push_back(static_cast<std::uint8_t>(planes));
    b.push_back(static_cast<std::uint8_t>(bits_per_pixel));
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A 1-bit info header (rows from the bottom) and its colour table as given (RGB quads or 16-bit palette
// indexes), then the rows.
bytes one_bit_dib(int width, int height, const bytes& colour_table, const bytes& rows, int colours = 2) {
    bytes b;
    put32(b, 40), put32(b, width), put32(b, height), put16(b, 1), put16(b, 1), put32(b, 0), put32(b, 0);
    put32(b, 0), put32(b, 0), put32(b, colours), put32(b, 0);
    b.insert(b.end(), colour_table.begin(), colour_table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

bytes quads(std::initializer_list<std::uint32_t> colours) {
    bytes b;
    for (std::uint32_t c : colours) b.insert(b.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                                       static_cast<std::uint8_t>(c), 0});
    return b;
}

// A logical palette's entries: red, green, blue, flags.
bytes palette_entries(std::initializer_list<std::uint32_t> colours) {
    bytes b;
    for (std::uint32_t c : colours) b.insert(b.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                                       static_cast<std::uint8_t>(c >> 16), 0});
    return b;
}

TEST(BitmapRecords, DeviceDependentBitmapsAreReadInTheirPixelFormats) {
    struct format_case {
        const char* name;
        bytes bitmap;  // two pixels in a row
        std::uint32_t left, right;
    };
    for (const auto& [name, bitmap, left, right] : {
             // A 0 bit takes the text colour, a 1 bit the background colour.
             format_case{"monochrome", device_bitmap(2, 1, 1, 1, {0x40, 0}), 0xFF0000, 0x0000FF},
             // Each plane gives one bit of the colour index: 9 is bright red, 12 bright blue.
             format_case{"four planes", device_bitmap(2, 1, 4, 1, {0x80, 0, 0, 0, 0x40, 0, 0xC0, 0}), 0xFF0000, 0x0000FF},
             format_case{"four bits", device_bitmap(2, 1, 1, 4, {0x94, 0}), 0xFF0000, 0x000080},
             format_case{"eight bits", device_bitmap(2, 1, 1, 8, {249, 4}), 0xFF0000, 0x000080},
             format_case{"16 bits", device_bitmap(2, 1, 1, 16, {0x00, 0x7C, 0x1F, 0x00}), 0xFF0000, 0x0000FF},
             format_case{"24 bits", device_bitmap(2, 1, 1, 24, {0, 0, 255, 255, 0, 0, 0, 0}), 0xFF0000, 0x0000FF},
         }) {
        SCOPED_TRACE(name);
        wmf_builder stretched = bare_window_wmf();
        stretched.colour_record(0x0209, red_ink).colour_record(0x0201, blue_ink);
        stretched.record(0x0B23, {0x0020, 0x00CC, 1, 2, 0, 0, 100, 100, 0, 0}, bitmap);
        const played p = play(stretched.data(), 100, 100);
        EXPECT_EQ(p.at(25, 50), left);
        EXPECT_EQ(p.at(75, 50), right);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
    // Copied at its own size; then a bitmap whose rows are not all there is skipped as malformed.
    wmf_builder copied = bare_window_wmf();
    copied.colour_record(0x0209, red_ink).colour_record(0x0201, blue_ink);
    copied.record(0x0922, {0x0020, 0x00CC, 0, 0, 1, 2, 10, 10}, device_bitmap(2, 1, 1, 1, {0x40, 0}));
    copied.record(0x0922, {0x0020, 0x00CC, 0, 0, 1, 2, 10, 10}, device_bitmap(2, 50, 1, 1, {0x40, 0}));
    const played p = play(copied.data(), 100, 100);
    EXPECT_EQ(p.at(10, 10), 0xFF0000u);
    EXPECT_EQ(p.at(11, 10), 0x0000FFu);
    EXPECT_EQ(p.at(12, 10), 0xFFFFFFu);
    EXPECT_EQ(p.report.summary(), "8 records, skipped: META_BITBLT 1");
}

TEST(BitmapRecords, PatternBrushesOfOldBitmapsAndOfBitmapsLargerThanThePicture) {
    // An 8 by 8 monochrome pattern, its left half 0 bits: text colour there, background colour beside.
    const bytes header = device_bitmap(8, 8, 1, 1, {});
    bytes record(header.begin(), header.end());
    record.resize(10 + 4 + 18, 0);
    for (int y = 0; y < 8; ++y) record.insert(record.end(), {0x0F, 0});
    wmf_builder old = bare_window_wmf();
    old.colour_record(0x0209, red_ink).colour_record(0x0201, blue_ink);
    old.record(0x01F9, {}, record).select(1).rectangle(0, 0, 100, 100);
    const played o = play(old.data(), 100, 100);
    EXPECT_EQ(o.at(1, 1), 0xFF0000u);
    EXPECT_EQ(o.at(5, 1), 0x0000FFu);
    EXPECT_EQ(o.at(9, 9), 0xFF0000u) << "the pattern repeats";
    EXPECT_TRUE(o.report.skipped.empty()) << o.report.summary();

    // A 160 by 160 pattern on a 100 by 100 picture, its left 64 columns red: filled, and copied by an
    // operation on the brush alone, it shows its own pixels, not repeated.
    std::vector<std::uint32_t> colours(160 * 160);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = i % 160 < 64 ? red_ink : blue_ink;
    bytes dib_brush;
    put16(dib_brush, 5), put16(dib_brush, 0);
    const bytes packed = packed_bitmap(160, 160, colours);
    dib_brush.insert(dib_brush.end(), packed.begin(), packed.end());
    for (const bool by_operation : {false, true}) {
        SCOPED_TRACE(by_operation ? "pattern copy" : "filled");
        wmf_builder large = bare_window_wmf();
        large.record(0x0142, {}, dib_brush).select(1);
        if (by_operation) large.record(0x061D, {0x0021, 0x00F0, 100, 100, 0, 0});
        else large.rectangle(0, 0, 101, 101);
        const played l = play(large.data(), 100, 100);
        EXPECT_EQ(l.at(10, 50), 0xFF0000u);
        EXPECT_EQ(l.at(63, 50), 0xFF0000u);
        EXPECT_EQ(l.at(64, 50), 0x0000FFu);
        EXPECT_EQ(l.at(99, 99), 0x0000FFu);
        EXPECT_TRUE(l.report.skipped.empty()) << l.report.summary();
    }
}

TEST(BitmapRecords, PaletteColoursAreReadThroughTheSelectedPalette) {
    // Two pixels whose colour table names palette entries 1 and 0, in that order.
    bytes indexes;
    put16(indexes, 1), put16(indexes, 0);
    const bytes dib = one_bit_dib(2, 1, indexes, {0x40, 0, 0, 0});
    bytes info(dib.begin(), dib.begin() + 44), bits(dib.begin() + 44, dib.end());
    const bytes entries = palette_entries({green_ink, magenta_ink});

    wmf_builder selected = bare_window_wmf(), default_palette = bare_window_wmf();
    selected.record(0x00F7, {0x0300, 2}, entries).record(0x0234, {1});
    for (wmf_builder* w : {&selected, &default_palette})
        w->record(0x0F43, {0x0020, 0x00CC, 1, 1, 2, 0, 0, 100, 100, 0, 0}, dib);

    bytes palette_record;
    put16(palette_record, 0x0300), put16(palette_record, 2);
    palette_record.insert(palette_record.end(), entries.begin(), entries.end());
    emf_builder enhanced(100, 100);
    enhanced.record(49, {1}, palette_record).record(48, {1});
    enhanced.record(81, {0, 0, -1, -1, 0, 0, 0, 0, 2, 1, 80, static_cast<std::int64_t>(info.size()),
                         80 + static_cast<std::int64_t>(info.size()), static_cast<std::int64_t>(bits.size()), 1,
                         0x00CC0020, 100, 100},
                    [&] {
                        bytes tail = info;
                        tail.insert(tail.end(), bits.begin(), bits.end());
                        return tail;
                    }());
    struct palette_case {
        const char* name;
        played p;
        std::uint32_t left, right;
    };
    for (const auto& [name, p, left, right] : {
             palette_case{"a Windows palette", play(selected.data(), 100, 100), 0xFF00FF, 0x00FF00},
             palette_case{"an enhanced palette", play(enhanced.data(), 100, 100), 0xFF00FF, 0x00FF00},
             // Entries 1 and 0 of the default palette: dark red and black.
             palette_case{"the default palette", play(default_palette.data(), 100, 100), 0x800000, 0x000000},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p.at(25, 50), left);
        EXPECT_EQ(p.at(75, 50), right);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
}

TEST(BitmapRecords, BitsSetToTheDeviceKeepTheirPixelSizeAndOnlyTheirBand) {
    // A 20 by 12 bitmap of which the record holds rows 3 to 8 counted from the bottom: three red, then
    // three blue.
    std::vector<std::uint32_t> band(20 * 6);
    for (std::size_t i = 0; i < band.size(); ++i) band[i] = i < 60 ? blue_ink : red_ink;
    bytes dib = packed_bitmap(20, 6, band);
    dib[8] = 12;  // the whole bitmap's height
    const bytes info(dib.begin(), dib.begin() + 40), bits(dib.begin() + 40, dib.end());

    wmf_builder w = bare_window_wmf();
    w.record(0x0D33, {0, 6, 3, 0, 0, 12, 20, 10, 10}, dib);
    bytes tail = info;
    tail.insert(tail.end(), bits.begin(), bits.end());
    emf_builder e(100, 100);
    e.record(80, {0, 0, -1, -1, 10, 10, 0, 0, 20, 12, 76, 40, 116, static_cast<std::int64_t>(bits.size()), 0, 3, 6}, tail);
    struct band_case {
        const char* name;
        played p;
        int scale;  // target pixels to a reference pixel
    };
    for (const auto& [name, p, scale] : {
             band_case{"Windows", play(w.data(), 100, 100), 1},
             band_case{"enhanced", play(e.data(), 100, 100), 1},
             band_case{"enhanced, drawn twice its size", play(e.data(), 200, 200), 2},
         }) {
        SCOPED_TRACE(name);
        const int x = 15 * scale;
        EXPECT_EQ(p.at(x, 11 * scale), 0xFFFFFFu) << "rows 9 to 11 are not in the record";
        EXPECT_EQ(p.at(x, 14 * scale), 0x0000FFu);
        EXPECT_EQ(p.at(x, 17 * scale), 0xFF0000u);
        EXPECT_EQ(p.at(x, 20 * scale), 0xFFFFFFu) << "nor are rows 0 to 2";
        EXPECT_EQ(p.at(35 * scale, 14 * scale), 0xFFFFFFu) << "20 pixels wide";
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
}

TEST(BitmapRecords, AFarLargerPictureIsReadReducedAndItsSourceRectangleStillFits) {
    // A 400 by 200 PNG, its left half red and its right half blue; the left half is drawn 50 pixels wide.
    img::pixel_image picture;
    ASSERT_TRUE(picture.create(400, 200, 24));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) picture.set_color(x, y, x < 200 ? img::rgb_quad{0, 0, 255, 0} : img::rgb_quad{255, 0, 0, 0});
    bytes png;
    ASSERT_TRUE(img::encode(picture, img::image_format::png, png));
    bytes tail;
    put32(tail, 40), put32(tail, 400), put32(tail, -200), put16(tail, 1), put16(tail, 0), put32(tail, 5);
    put32(tail, static_cast<std::int64_t>(png.size())), put32(tail, 0), put32(tail, 0), put32(tail, 0), put32(tail, 0);
    tail.insert(tail.end(), png.begin(), png.end());
    emf_builder e(100, 100);
    e.record(81, {0, 0, -1, -1, 0, 0, 0, 0, 200, 200, 80, 40, 120, static_cast<std::int64_t>(png.size()), 0, 0x00CC0020, 50, 50},
             tail);
    const played p = play(e.data(), 100, 100);
    for (int x : {1, 25, 48}) EXPECT_EQ(p.at(x, 25), 0xFF0000u) << x;
    EXPECT_EQ(p.at(60, 25), 0xFFFFFFu);
    EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
}

// A masked (78) or parallelogram (79) blit of a 2 by 1 bitmap, red then blue, over a cyan ground, with
// the mask's bits given (none: no mask).
played masked_blit(std::uint32_t type, int mask_bits) {
    emf_builder e(100, 100);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, cyan_ground).select(2).rectangle(0, 0, 101, 101);
    const bytes source = packed_bitmap(2, 1, {red_ink, blue_ink});
    const bytes mask = one_bit_dib(2, 1, quads({0x000000, 0xFFFFFF}), {static_cast<std::uint8_t>(mask_bits), 0, 0, 0});
    const std::int64_t fixed = type == 78 ? 128 : 140;
    const std::int64_t source_size = static_cast<std::int64_t>(source.size()), mask_size = mask_bits < 0 ? 0 : static_cast<std::int64_t>(mask.size());
    const std::int64_t mask_at = fixed + source_size;
    std::vector<std::int64_t> fields{0, 0, 99, 99};
    // The source's transform: its logical units are 50 to a pixel across, 100 down.
    bytes xform;
    for (float f : {0.02f, 0.0f, 0.0f, 0.01f, 0.0f, 0.0f}) put_float(xform, f);
    if (type == 78) {
        fields.insert(fields.end(), {0, 0, 100, 100, static_cast<std::int64_t>(0xAACC0020), 0, 0});
    } else {
        // Upper-left, upper-right and lower-left corners: the bitmap turned a quarter clockwise.
        fields.insert(fields.end(), {100, 0, 100, 100, 0, 0, 0, 0, 100, 100});
    }
    bytes tail;
    for (std::size_t i = 0; i < 6; ++i) tail.insert(tail.end(), xform.begin() + static_cast<std::ptrdiff_t>(4 * i),
                                                    xform.begin() + static_cast<std::ptrdiff_t>(4 * i + 4));
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, fixed, std::int64_t{40}, fixed + 40, source_size - 40,
                           std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, mask_bits < 0 ? 0 : mask_at,
                           mask_bits < 0 ? 0 : std::int64_t{48}, mask_bits < 0 ? 0 : mask_at + 48,
                           mask_bits < 0 ? 0 : mask_size - 48})
        put32(tail, v);
    tail.insert(tail.end(), source.begin(), source.end());
    if (mask_bits >= 0) tail.insert(tail.end(), mask.begin(), mask.end());
    e.record(type, {}, [&] {
        bytes all;
        for (std::int64_t f : fields) put32(all, f);
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    }());
    return play(e.data(), 100, 100);
}

TEST(BitmapRecords, MaskedAndParallelogramBlits) {
    struct blit_case {
        const char* name;
        played p;
        int ax, ay, bx, by;  // where the bitmap's first and second pixel land
        std::uint32_t a, b;
    };
    for (const auto& [name, p, ax, ay, bx, by, a, b] : {
             // Mask bit 1: the foreground operation (source copy); 0: the background one (leave the target).
             blit_case{"masked", masked_blit(78, 0x80), 25, 50, 75, 50, 0xFF0000, 0x00FFFF},
             blit_case{"masked, no mask: foreground only", masked_blit(78, -1), 25, 50, 75, 50, 0xFF0000, 0x0000FF},
             blit_case{"parallelogram", masked_blit(79, -1), 50, 25, 50, 75, 0xFF0000, 0x0000FF},
             blit_case{"parallelogram through a mask", masked_blit(79, 0x80), 50, 25, 50, 75, 0xFF0000, 0x00FFFF},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p.at(ax, ay), a);
        EXPECT_EQ(p.at(bx, by), b);
        EXPECT_TRUE(p.report.skipped.empty()) << p.report.summary();
    }
}

}  // namespace
}  // namespace zln::test::metafile
