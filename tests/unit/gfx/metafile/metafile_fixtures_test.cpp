// The metafile fixtures (written by tests/fixtures/metafile/make_metafile_fixtures.py) played at their own
// size, and those of make_record_fixtures.py: each looks like its reviewed picture, and nothing of them is
// skipped but the EMF+ comment and the glyph numbers of a face that is not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "metafile_builder.h"
#include "platform/gfx/png_output.h"
#include "platform/image/image_codec.h"
#include "png_reference.h"

namespace zln::test::metafile {
namespace {

bytes fixture(const std::string& name) {
    bytes data;
    img::read_file(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/" + name, data);
    return data;
}

// The picture as a bitmap of the graphics layer, which the reference comparison reads.
::testing::AssertionResult looks_like(const img::pixel_image& picture, const std::string& reference) {
    const std::string png = (std::filesystem::temp_directory_path() / ("played_" + reference)).string();
    if (!img::save_file(png, img::image_format::png, picture)) return ::testing::AssertionFailure() << "cannot write " << png;
    HBITMAP drawn = zln::gfx::load_png_bitmap(png);
    auto result = zln::test::matches_reference(drawn, "tests/unit/gfx/references/" + reference);
    ::DeleteObject(drawn);
    return result;
}

TEST(MetafileFixtures, EachRecordFamilyIsDrawnAsReviewed) {
    struct fixture_case {
        const char* file;
        const char* reference;
        int width, height;
        std::string skipped;
    };
    for (const auto& [file, reference, width, height, skipped] : {
             fixture_case{"shapes.wmf", "metafile_shapes_wmf.png", 384, 240, ""},
             fixture_case{"shapes.emf", "metafile_shapes_emf.png", 384, 240, ""},
             fixture_case{"families.wmf", "metafile_families_wmf.png", 576, 384, ""},
             fixture_case{"families.emf", "metafile_families_emf.png", 576, 384, "EMR_GDICOMMENT (EMF+) 1"},
             fixture_case{"records.wmf", "metafile_records_wmf.png", 576, 288, ""},
             fixture_case{"records.emf", "metafile_records_emf.png", 576, 288,
                          "EMR_EXTTEXTOUTW (glyph numbers, face not installed: Wingdings) 1"},
             fixture_case{"bitmaps.wmf", "metafile_bitmaps_wmf.png", 384, 288, ""},
             fixture_case{"bitmaps.emf", "metafile_bitmaps_emf.png", 384, 288, ""},
         }) {
        SCOPED_TRACE(file);
        const played p = play_natural(fixture(file));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.image.width(), width);
        EXPECT_EQ(p.image.height(), height);
        EXPECT_FALSE(p.report.cut_short);
        std::string names;
        for (const auto& [record, count] : p.report.skipped) names += record + " " + std::to_string(count);
        EXPECT_EQ(names, skipped);
        EXPECT_TRUE(looks_like(p.image, reference));
    }
}

}  // namespace
}  // namespace zln::test::metafile
