// A rewritten file as other readers of the format see it: rdjpgcom finds the comment, exiftool the two
// dates, and djpeg decodes the same pixels as before.
#include <cerrno>
#include <cstdio>

#include "zln/jpeg_comments/jpeg_sections.h"
#include "jpeg_test_support.h"

namespace zln_test {
namespace {

// Runs a command line of the test's own making (fixed tool names, paths in the test's folder); its
// standard output. The embedded Ruby's signal handlers may interrupt a read: it is taken up again.
std::string run_tool(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
        output.append(buffer, n);
        if (n > 0) continue;
        if (!std::ferror(pipe) || errno != EINTR) break;
        std::clearerr(pipe);
    }
    pclose(pipe);
    return output;
}

using jpeg_outside_tools_test = jpeg_test;

TEST_F(jpeg_outside_tools_test, other_readers_find_the_comment_the_dates_and_the_same_pixels) {
    const std::string capture = "2019:07:14 09:30:05";
    const struct {
        const char* name;
        std::string bytes;
        std::string date;
    } cases[] = {
        {"without EXIF", base, clock_text},
        {"EXIF in II", with_segments(base, {camera_exif(false, capture).app1_segment()}), capture},
        {"EXIF in MM", with_segments(base, {camera_exif(true, capture).app1_segment()}), capture},
    };
    const std::string comment = "*@vYq;View:\r\n*@vYq;Persp: 1\r\n*@vYq;\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("tools.jpg", c.bytes);
        const std::string pixels_before = run_tool("djpeg -pnm '" + path + "'");
        ASSERT_FALSE(pixels_before.empty()) << "djpeg (libjpeg-turbo-progs) is needed";
        captured_streams([&] { zln::write_jpeg_comment(path, comment); });

        // rdjpgcom prints each line end as one newline, and a newline after the comment.
        EXPECT_EQ("*@vYq;View:\n*@vYq;Persp: 1\n*@vYq;\n\n", run_tool("rdjpgcom '" + path + "'"));
        // exiftool calls the main directory's DateTime (0x0132) ModifyDate.
        EXPECT_EQ("ModifyDate: " + c.date + "\nDateTimeOriginal: " + c.date + "\n",
                  run_tool("exiftool -s -s -EXIF:ModifyDate -EXIF:DateTimeOriginal '" + path + "'"));
        EXPECT_EQ(pixels_before, run_tool("djpeg -pnm '" + path + "'"));
    }
}

}  // namespace
}  // namespace zln_test
