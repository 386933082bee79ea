// Hostile metafile pictures, each a few kilobytes to a few megabytes of RTF that would ask for minutes
// and gigabytes if played without bounds (written by tests/fixtures/metafile/make_hostile_metafiles.py),
// converted by the program: each picture is in the PDF, drawn as far as its budget allows, and one that
// was stopped is named on the standard error stream with the reason.
#include <gtest/gtest.h>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::run_tool;

TEST(MetafileBudgetPdf, HostilePicturesAreDrawnAsFarAsTheirBudgetAllows) {
    test::temp_folder folder;
    const std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_hostile_metafiles.py";
    ASSERT_EQ(run_tool("python3 '" + script + "' '" + std::string(folder / "") + "'").status, 0);
    struct hostile_case {
        const char* name;
        const char* why;  // what the standard error stream says stopped it; null: drawn to its end
        bool may_stop = false;  // drawn to its end on a quiet machine, and maybe stopped by the time on a slow one
    };
    for (const auto& [name, why, may_stop] : {
             hostile_case{"saved_clip_path", "it needed more than 256 MB of memory"},
             hostile_case{"saved_region_stripes", "a region passed 100000 rectangles"},
             hostile_case{"xor_regions", "a region passed 100000 rectangles"},
             hostile_case{"path_text", nullptr},
             // The work allowed, or the processor time: whichever a machine passes first.
             hostile_case{"raster_work", ""},
             hostile_case{"object_table", nullptr},
             hostile_case{"rle8_brushes", "", true},
             hostile_case{"png_stretch", "", true},
         }) {
        SCOPED_TRACE(name);
        const std::string pdf = folder / (std::string(name) + ".pdf");
        const std::string args = folder / (std::string(name) + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + std::string(folder / (std::string(name) + ".rtf")) + "\r\n*@KEY:PDF;" + pdf +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        std::string err;
        ASSERT_EQ(testing::run_converter(args, folder / "err.txt", err), 0) << err;
        EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
        const auto images = testing::lines_of(run_tool("pdfimages -list '" + pdf + "'").output);
        EXPECT_EQ(images.size(), 3u) << "the picture is in the PDF, below the list's two heading lines";
        const std::size_t named = err.find("Metafile picture 1 is drawn only in part: ");
        if (may_stop) {
            // Drawn to its end, or stopped by the processor time or the work allowed: never by another bound.
            const bool by_time_or_work =
                err.find("stopped before its end: it passed the processor time allowed for one picture") != std::string::npos ||
                err.find("stopped before its end: its drawing passed the work allowed") != std::string::npos ||
                err.find("is drawn only in part: it passed the processor time allowed for one picture") != std::string::npos;
            EXPECT_TRUE(named == std::string::npos || by_time_or_work) << err;
            continue;
        }
        if (!why) {
            EXPECT_EQ(named, std::string::npos) << err;
            continue;
        }
        EXPECT_NE(named, std::string::npos) << err;
        EXPECT_NE(err.find(std::string("stopped before its end: ") + why), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace quillpress
