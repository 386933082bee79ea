// The converter as a program: started with an argument file, it writes a PDF that the standard PDF
// tools read, and talks to the user only on standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/process/shell_open.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;

// status is the exit code, or -1 when the shell did not exit normally; err is the whole text the
// run left on standard error.
struct program_result {
    int status;
    std::string err;
};

// run and tool_output write to the same stderr.txt and tool.txt on every call, so a test keeps the
// returned text and not the files.
class ConverterProgram : public ::testing::Test {
protected:
    // Runs quillpress with the arguments (single-quoted) and the environment assignments.
    program_result run(const std::string& args, const std::string& env = "QUILLPRESS_OPENER=") {
        const std::string err = folder_ / "stderr.txt";
        // Both strings reach the shell as they stand: callers quote their own paths, and env may
        // carry options of the env command, such as -u, ahead of the assignments. A value passed
        // for env replaces the default, so a test that still wants an empty QUILLPRESS_OPENER has
        // to repeat it.
        std::string command = "env " + env + " " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress " + args + " 2>'" + err + "'";
        int status = std::system(command.c_str());
        // std::system gives back a wait status, not an exit code, so the code has to be taken out
        // with the wait macros.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_file(err)};
    }

    std::string tool_output(const std::string& command) {
        const std::string out = folder_ / "tool.txt";
        // The redirection lands at the end of the text, so of several commands joined by
        // semicolons only the last is caught. The status is dropped; a tool that cannot be started
        // shows as the shell's message in the result.
        std::system((command + " >'" + out + "' 2>&1").c_str());
        return test::read_file(out);
    }

    std::string write_args(const std::string& records) {
        fs::copy_file(test::fixture_path("fonts_and_colours.rtf"), folder_ / "report.rtf",
                      fs::copy_options::overwrite_existing);
        std::string path = folder_ / "ZLN_tplan_args.txt";
        // records is spliced into the middle, so each record in it must bring its own \r\n. TITLE
        // and AUTHOR differ from DOCUMENT_TITLE and DOCUMENT_AUTHOR, which lets a test tell which
        // of them reached the PDF.
        test::write_file(path, "*@KEY:CREATOR;Office (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;A. Writer\r\n"
                               "*@KEY:TITLE;Office furniture\r\n*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n" +
                                   records + "*@KEY:DOCUMENT_TITLE;Furniture\r\n*@KEY:DOCUMENT_AUTHOR;B. Owner\r\n"
                                   "*@KEY:DOCUMENT_SUBJECT;Quantities\r\n\r\n");
        return path;
    }

    test::temp_folder folder_;
};

TEST_F(ConverterProgram, WritesAPdfWithTheDocumentInformation) {
    // The path is given without an extension, while the result is looked for as report.pdf.
    std::string args = write_args("*@KEY:PDF;" + (folder_ / "report") + "\r\n*@KEY:LAUNCH_PDF;0\r\n");
    program_result r = run("'" + args + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(fs::exists(folder_ / "report.pdf"));
    std::string info = tool_output("pdfinfo '" + (folder_ / "report.pdf") + "'");
    EXPECT_NE(info.find("Title:           Furniture\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          B. Owner\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Quantities\n"), std::string::npos) << info;
    // Of the CREATOR record "Office (using ZLN Tarnplan QJ19qjd)" only the words after "using" are
    // expected here; the AUTHOR record opens the Producer line instead.
    EXPECT_NE(info.find("Creator:         ZLN Tarnplan QJ19qjd\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer:        A. Writer; "), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.6\n"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:"), std::string::npos) << info;
    // echo comes last, so its output is what tool_output catches: "0\n" is the exit status of
    // qpdf, whose own report is thrown away.
    EXPECT_EQ(tool_output("qpdf --check '" + (folder_ / "report.pdf") + "' >/dev/null; echo $?"), "0\n");
}

TEST_F(ConverterProgram, OpensThePdfWithTheConfiguredOpener) {
    const std::string stub = folder_ / "opener.sh";
    // printf '%s' adds no newline, so the file holds the first argument exactly and can be
    // compared with the path as it is.
    test::write_file(stub, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (folder_ / "opened") + "\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    std::string args = write_args("*@KEY:PDF;" + (folder_ / "report.pdf") + "\r\n*@KEY:LAUNCH_PDF;1\r\n");
    program_result r = run("'" + args + "'", "QUILLPRESS_OPENER='" + stub + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The file is read as soon as run returns, so the opener must have finished its work by then.
    EXPECT_EQ(test::read_file(folder_ / "opened"), folder_ / "report.pdf");
}

// With no program for PDF files in the desktop's database the opener is not even started, so a slow one
// cannot hide the failure: the run tells on standard error and in its status, and the PDF stays.
TEST_F(ConverterProgram, APdfNoProgramCanShowIsToldAndKept) {
    const std::string bin = folder_ / "bin";
    fs::create_directories(bin);
    const std::string slow_opener = bin + "/xdg-open";
    // The marker file is touched before the sleep, so even an opener that was started and then
    // abandoned would leave its trace.
    test::write_file(slow_opener, "#!/bin/sh\ntouch '" + (folder_ / "opener-started") + "'\nsleep 5\nexit 3\n");
    fs::permissions(slow_opener, fs::perms::owner_all);
    fs::create_directories(folder_ / "no_programs");
    const std::string pdf = folder_ / "report.pdf";
    std::string args = write_args("*@KEY:PDF;" + pdf + "\r\n*@KEY:LAUNCH_PDF;1\r\n");
    // -u removes the variable altogether, unlike the empty value other runs use. Both XDG
    // variables name an empty folder, and bin stands first in PATH so that its xdg-open is found
    // before an installed one.
    program_result r = run("'" + args + "'", "-u QUILLPRESS_OPENER XDG_CONFIG_HOME='" + (folder_ / "no_programs") +
                                                 "' XDG_CONFIG_DIRS='" + (folder_ / "no_programs") + "' PATH='" + bin +
                                                 ":/usr/bin:/bin'");
    EXPECT_EQ(r.status, zln::platform::made_but_not_opened_status);
    EXPECT_EQ(r.err, "ZLN QUILLPRESS Error: The PDF file was made, but no program could show it: " + pdf + "\n");
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(folder_ / "opener-started"));
}

TEST_F(ConverterProgram, MessageBoxesGoToStandardErrorAndTakeAnswersFromTheFile) {
    program_result usage = run("");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.err,
              "QUILLPRESS (Release): ML13R: Usage: quillpress argfile.txt  \n\nArgument file not specified.\n\n"
              "QUILLPRESS (Release): ML13R\n");

    const std::string pdf = folder_ / "missing/report.pdf";
    std::string args = write_args("*@KEY:PDF;" + pdf + "\r\n*@KEY:LAUNCH_PDF;0\r\n");
    // One answer for each box: "retry" leads to the second message, marked "(1) Still", and
    // "cancel" then ends the run with status 1.
    test::write_file(folder_ / "answers.txt", "retry\ncancel\n");
    program_result r = run("'" + args + "'", "QUILLPRESS_OPENER= QUILLPRESS_ANSWERS='" + (folder_ / "answers.txt") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "QUILLPRESS Error: Cannot write to file: " + pdf +
                         "\n\nThe folder does not exist.\nQUILLPRESS Error: (1) Still Cannot write to file: " + pdf +
                         "\n\nThe folder does not exist.\n");
}

}  // namespace
}  // namespace quillpress
