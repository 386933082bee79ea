#pragma once
// The fixture of the converter's tests of costly metafile pictures on a busy machine: conversions of a
// document alone and as copies sharing one processor, their error streams and pictures compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "one_processor.h"
#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {

class PictureLimitsPdf : public ::testing::Test {
protected:
    test::temp_folder folder;

    // Writes the argument file of NAME.rtf into NAME_COPY.pdf and answers its path.
    std::string arguments(const std::string& name, const std::string& copy) {
        const std::string args = folder / (name + "_" + copy + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + folder / (name + ".rtf") + "\r\n*@KEY:PDF;" + folder / (name + "_" + copy + ".pdf") +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return args;
    }
    // The shell command that converts, its standard error into NAME_COPY_err.txt.
    std::string conversion(const std::string& name, const std::string& copy) {
        return "QUILLPRESS_OPENER= " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" + arguments(name, copy) + "' 2>'" +
               folder / (name + "_" + copy + "_err.txt") + "'";
    }
    std::string err(const std::string& name, const std::string& copy) { return test::read_file(folder / (name + "_" + copy + "_err.txt")); }
    // The pictures of the PDF, each as the PNG file pdfimages writes of it.
    std::vector<std::string> pictures(const std::string& name, const std::string& copy) {
        const std::string prefix = folder / (name + "_" + copy + "_picture");
        EXPECT_EQ(testing::run_tool("pdfimages -png '" + folder / (name + "_" + copy + ".pdf") + "' '" + prefix + "'").status, 0);
        std::vector<std::string> found;
        for (int n = 0; std::filesystem::exists(prefix + "-00" + std::to_string(n) + ".png"); ++n)
            found.push_back(test::read_file(prefix + "-00" + std::to_string(n) + ".png"));
        return found;
    }

    // Converts NAME.rtf alone and then as four copies at once on one processor: alone its picture is
    // cut by the work allowed, and each copy says the same and has the same pixels.
    void expect_cut_by_its_work_alone_and_loaded(const std::string& name) { expect_alike_alone_and_loaded(name, false); }
    // The same for a picture drawn whole.
    void expect_whole_alone_and_loaded(const std::string& name) { expect_alike_alone_and_loaded(name, true); }
    void expect_alike_alone_and_loaded(const std::string& name, bool whole) {
        SCOPED_TRACE(name);
        ASSERT_EQ(std::system(("sh -c \"" + conversion(name, "alone") + "\"").c_str()), 0) << err(name, "alone");
        if (whole) EXPECT_EQ(err(name, "alone").find("drawn only in part"), std::string::npos) << err(name, "alone");
        else
            EXPECT_NE(err(name, "alone").find("stopped before its end: its drawing passed the work allowed for one picture"),
                      std::string::npos)
                << err(name, "alone");
        const std::vector<std::string> alone = pictures(name, "alone");
        ASSERT_EQ(alone.size(), 1u);

        std::string together = "taskset -c " + std::to_string(zln_test::one_processor()) + " sh -c \\\"";
        for (int n = 1; n <= 4; ++n) together += conversion(name, std::to_string(n)) + " & ";
        ASSERT_EQ(std::system(("sh -c \"" + together + "wait\\\"\"").c_str()), 0);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(err(name, std::to_string(n)), err(name, "alone"));
            EXPECT_TRUE(pictures(name, std::to_string(n)) == alone) << "the same pixels as the conversion alone";
        }
    }
    // Makes the named fixtures of the metafile scripts in the test's folder.
    void make_fixtures(const std::string& script, const std::string& names) {
        const std::string fixtures = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/";
        ASSERT_EQ(testing::run_tool("python3 '" + fixtures + script + "' '" + folder / "" + "' " + names).status, 0);
    }
};

}  // namespace quillpress
