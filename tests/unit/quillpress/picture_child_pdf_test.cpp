// The converter's metafile pictures played in a child process within limits of the system (pictures
// written by tests/fixtures/metafile/make_child_limit_fixtures.py): a picture that the child's memory
// limit stops is named and the document completes; a document's pictures past its budget are named and
// left out, the rest of the document whole; a converter that itself fails says so with a failing status
// and keeps the old PDF.
#include <gtest/gtest.h>

#include <chrono>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::run_tool;

struct conversion {
    int status = -1;
    std::string err;
    double seconds = 0;
};

// A sanitizer's build reserves terabytes of address space when a program starts, so no limit of it holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_can_be_limited = false;
#else
constexpr bool address_space_can_be_limited = true;
#endif

class PictureChildPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_child_limit_fixtures.py";
        ASSERT_EQ(run_tool("python3 '" + script + "' '" + folder() / "" + "'").status, 0);
    }
    static test::temp_folder& folder() {
        static test::temp_folder f;
        return f;
    }
    std::string pdf(const std::string& name) { return folder() / (name + ".pdf"); }

    // Converts NAME.rtf to NAME.pdf with the environment's additions, after the shell's commands.
    conversion convert(const std::string& name, const std::string& environment, const std::string& shell = "") {
        const std::string args = folder() / (name + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + folder() / (name + ".rtf") + "\r\n*@KEY:PDF;" + pdf(name) +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        const std::string err_file = folder() / (name + "_err.txt");
 const std::string command = shell + "env QUILLPRESS_OPENER= " + environment + " timeout 120 " + std::string(ZLN_BINARY_DIR) +
                                    "/bin/quillpress '" + args + "' 2>'" + err_file + "'";
        conversion c;
        const auto started = std::chrono::steady_clock::now();
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        c.err = test::read_file(err_file);
        return c;
    }
};

TEST_F(PictureChildPdf, APictureStoppedByTheChildsMemoryLimitIsNamedAndTheDocumentCompletes) {
    if (!address_space_can_be_limited) GTEST_SKIP() << "a sanitizer's build reserves more address space than the limit";
    const conversion c = convert("memory_picture", "ZLN_TEST_METAFILE_CHILD_LIMITS=memory_mb=160");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(c.err.find("Metafile picture 1 is drawn only in part: it needed more memory than one picture is allowed"),
              std::string::npos)
        << c.err;
    const std::string text = testing::page_text(pdf("memory_picture"), 1);
    EXPECT_NE(text.find("After the pictures."), std::string::npos) << text;
    EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf("memory_picture") + "'").output).size(), 3u)
        << "what was drawn is in the PDF";
}

TEST_F(PictureChildPdf, PicturesPastTheDocumentsBudgetAreNamedAndLeftOutAndTheRestIsWhole) {
    const conversion c = convert("budget_pictures", "");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_LT(c.seconds, 40) << "three pictures' budgets, then nothing more is played";
    const auto lines = testing::lines_of(c.err);
    ASSERT_EQ(lines.size(), 100u) << c.err;
    for (int n = 1; n <= 100; ++n) {
        const std::string name = "Metafile picture " + std::to_string(n);
        const std::string& line = lines[static_cast<std::size_t>(n - 1)];
        if (n <= 3) {
            EXPECT_EQ(line.rfind(name + " is drawn only in part: ", 0), 0u) << line;
        } else {
            EXPECT_EQ(line.rfind(name + " is left out: the document's pictures have spent their budget (3 cut, ", 0), 0u)
                << line;
        }
    }
    const std::string text = run_tool("pdftotext '" + pdf("budget_pictures") + "' -").output;
    for (const char* part : {"Picture 1 follows.", "Picture 4 follows.", "Picture 100 follows.", "After the pictures."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf("budget_pictures") + "'").output).size(), 5u)
        << "the three pictures drawn in part, below the list's two heading lines";
}

TEST_F(PictureChildPdf, AConverterThatRunsOutOfMemoryFailsAndKeepsTheOldPdf) {
    if (!address_space_can_be_limited) GTEST_SKIP() << "a sanitizer's build reserves more address space than the limit";
    // The converter's own memory (not a picture's: it starts in under 60 MB) cannot hold a paragraph of
    // 16 MB, which takes some 120 MB.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\f0\\fs20 ";
    const std::string line(1000, 'x');
    while (rtf.size() < (std::size_t{16} << 20)) rtf += line + " ";
    test::write_file(folder() / "long_paragraph.rtf", rtf + "\\par}");
    test::write_file(pdf("long_paragraph"), "the old PDF");
    const conversion c = convert("long_paragraph", "", "ulimit -v 100000; ");
    EXPECT_NE(c.status, 0) << c.err;
    EXPECT_NE(c.err.find("RichText Table Error: Out of memory reading file: "), std::string::npos) << c.err;
    EXPECT_EQ(test::read_file(pdf("long_paragraph")), "the old PDF");
}

}  // namespace
}  // namespace quillpress
