/*
 * Checks a drawn bitmap against a stored PNG in two steps: the sizes must be equal, then the
 * pixels that differ too much are counted and their share of the picture is limited. The result is
 * a gtest assertion result, so a failure carries its reason and the path of the saved drawing.
 */
#pragma once
// Compares a drawing with a reviewed reference picture committed beside the test, with a tolerance
// for smoothed text edges. ZLN_UPDATE_REFERENCES=1 writes the drawing as the new reference instead (to
// be looked at before it is committed). A mismatch leaves the drawing in the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/png_output.h"

namespace zln::test {

// A pixel is off when a channel differs by more than the tolerance: by default 48 passes and 49
// counts. The default share lets 100 pixels of a 100 by 100 picture be off, and 101 fail. The
// drawing stays the caller's and is not deleted here.
inline ::testing::AssertionResult matches_reference(HBITMAP drawing, const std::string& relative_path,
                                                    int channel_tolerance = 48, double share_allowed = 0.01) {
    std::string reference = std::string(ZLN_SOURCE_DIR) + "/" + relative_path;
    const char* update = std::getenv("ZLN_UPDATE_REFERENCES");
    // This comes before the reference is loaded, so a picture that does not exist yet can be
    // written, together with its folder.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        if (!zln::gfx::save_bitmap_png(drawing, reference)) return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess();
    }
    HBITMAP expected = zln::gfx::load_png_bitmap(reference);
    if (!expected) return ::testing::AssertionFailure() << "no reference picture " << reference;
    BITMAP a, b;
    ::GetObject(drawing, sizeof a, &a);
    ::GetObject(expected, sizeof b, &b);
    // Releases the loaded reference as well, so each return after the load must either go through
    // here or delete it itself.
    auto fail = [&](const std::string& why) {
        std::string actual = (std::filesystem::temp_directory_path() /
                              std::filesystem::path(relative_path).filename()).string();
        zln::gfx::save_bitmap_png(drawing, actual);
        ::DeleteObject(expected);
        return ::testing::AssertionFailure() << why << "; the drawing is in " << actual;
    };
    // The loop below reads both pictures at the same coordinates, which needs equal sizes.
    if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight) return fail("the sizes differ");
    HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(da, drawing), ob = SelectObject(db, expected);
    long off = 0;
    for (int y = 0; y < a.bmHeight; ++y)
        for (int x = 0; x < a.bmWidth; ++x) {
            COLORREF p = GetPixel(da, x, y), q = GetPixel(db, x, y);
            // The largest of the three channel differences decides, so a strong change in one
            // colour is not averaged away.
            int d = std::max({std::abs(GetRValue(p) - GetRValue(q)), std::abs(GetGValue(p) - GetGValue(q)),
                              std::abs(GetBValue(p) - GetBValue(q))});
            if (d > channel_tolerance) ++off;
        }
    // The bitmaps are taken out of the contexts before these are deleted and before the reference
    // is, since GDI does not delete a bitmap that is still selected.
    SelectObject(da, oa), SelectObject(db, ob);
    DeleteDC(da), DeleteDC(db);
    double share = double(off) / (double(a.bmWidth) * a.bmHeight);
    if (share > share_allowed) return fail(std::to_string(off) + " pixels differ");
    ::DeleteObject(expected);
    return ::testing::AssertionSuccess();
}

}  // namespace zln::test
