// Metafile pictures in a user's RTF, as word processors store them (a Windows metafile without its
// placeable header, an enhanced metafile), converted by the program: their pages look as reviewed, and
// a picture drawn only with metafile records puts its ink where LibreOffice's rendering of the same RTF
// has it (its page, rendered once and reviewed, is kept beside ours).
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "pdf_tools.h"
#include "png_reference.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::run_tool;

std::string metafile_fixture(const std::string& name) { return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/" + name; }

class MetafilePicturesPdf : public ::testing::Test {
protected:
    int convert(const std::string& rtf) {
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + metafile_fixture(rtf) + "\r\n*@KEY:PDF;" + pdf() +
                                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    // The first page rendered at 50 pixels to the inch.
    HBITMAP page() const {
        const std::string png = folder_ / "page";
        run_tool("pdftoppm -r 50 -png -singlefile -f 1 -l 1 '" + pdf() + "' '" + png + "'");
        return zln::gfx::load_png_bitmap(png + ".png");
    }

    test::temp_folder folder_;
    std::string err_;
};

TEST_F(MetafilePicturesPdf, EachPictureShowsOnItsPageAsReviewed) {
    for (const auto& [rtf, reference] : {std::pair{"shapes_wmf.rtf", "metafile_shapes_wmf.png"},
                                         std::pair{"shapes_emf.rtf", "metafile_shapes_emf.png"},
                                         std::pair{"families.rtf", "metafile_families.png"},
                                         std::pair{"records.rtf", "metafile_records.png"},
                                         std::pair{"bitmaps.rtf", "metafile_bitmaps.png"}}) {
        SCOPED_TRACE(rtf);
        ASSERT_EQ(convert(rtf), 0) << err_;
        EXPECT_EQ(run_tool("qpdf --check '" + pdf() + "'").status, 0);
        const std::string text = run_tool("pdftotext '" + pdf() + "' -").output;
        EXPECT_NE(text.find("After the pictures."), std::string::npos);
        HBITMAP drawn = page();
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(zln::test::matches_reference(drawn, std::string("tests/unit/quillpress/references/") + reference));
        ::DeleteObject(drawn);
    }
}

// The dark pixels of a page (luminance below half).
std::set<std::pair<int, int>> dark_pixels(HBITMAP page) {
    std::set<std::pair<int, int>> dark;
    BITMAP b;
    ::GetObject(page, sizeof b, &b);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, page);
    for (int y = 0; y < b.bmHeight; ++y)
        for (int x = 0; x < b.bmWidth; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 128 * 1000) dark.insert({x, y});
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return dark;
}

// The share of the reference's dark pixels that have a dark pixel of the page within two pixels, once
// the page is moved so that the first ink of each (the first line's first letter) meets: the two
// programs keep different margins.
double share_covered(const std::set<std::pair<int, int>>& page, const std::set<std::pair<int, int>>& reference) {
    if (page.empty() || reference.empty()) return 0;
    auto first_ink = [](const std::set<std::pair<int, int>>& s) {
        int x = s.begin()->first, y = s.begin()->second;
        for (const auto& [px, py] : s) x = std::min(x, px), y = std::min(y, py);
        return std::pair{x, y};
    };
    const auto [px, py] = first_ink(page);
    const auto [rx, ry] = first_ink(reference);
    std::size_t covered = 0;
    for (const auto& [x, y] : reference) {
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx) near = page.count({x - rx + px + dx, y - ry + py + dy}) > 0;
        covered += near;
    }
    return static_cast<double>(covered) / static_cast<double>(reference.size());
}

TEST_F(MetafilePicturesPdf, APictureOfMetafileRecordsHasTheInkLibreOfficeGivesIt) {
    for (const char* kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(convert(std::string("shapes_") + kind + ".rtf"), 0) << err_;
        HBITMAP ours = page();
        HBITMAP theirs = zln::gfx::load_png_bitmap(std::string(ZLN_SOURCE_DIR) +
                                                   "/tests/unit/quillpress/references/libreoffice_shapes_" + kind + ".png");
        ASSERT_TRUE(ours && theirs);
        const auto reference = dark_pixels(theirs);
        // Most of the ink is the picture's: the two lines of text hold far less than half of it.
        EXPECT_GT(reference.size(), 8000u);
        EXPECT_GE(share_covered(dark_pixels(ours), reference), 0.5);
        ::DeleteObject(ours);
        ::DeleteObject(theirs);
    }
}

}  // namespace
}  // namespace quillpress
