// The converter as a program: started with an argument file, it writes a PDF that the standard PDF
// tools read, and talks to the user only on standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/process/shell_open.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;

// What a run left behind; status is -1 when the command did not exit by itself, for example when a
// signal ended it.
struct program_result {
    int status;
    std::string err;
};

class ConverterProgram : public ::testing::Test {
protected:
    // Runs quillpress with the arguments (single-quoted) and the environment assignments; a run that
    // hangs is ended, and fails the test, instead of holding it.
    program_result run(const std::string& args, const std::string& env = "QUILLPRESS_OPENER=") {
        const std::string err = folder_ / "stderr.txt";
        // The assignments reach timeout as well as the converter, so a case that replaces PATH
        // must keep the folders where timeout is found. A run stopped after 300 seconds gives the
        // status 124.
        std::string command = "env " + env + " timeout 300 " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress " + args +
                              " 2>'" + err + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_file(err)};
    }

    std::string tool_output(const std::string& command) {
        const std::string out = folder_ / "tool.txt";
        // The redirection is put after the whole text, so in a command of several parts it catches
        // the output of the last part only.
        std::system((command + " >'" + out + "' 2>&1").c_str());
        return test::read_file(out);
    }

    // Puts the caller's records between the creator, author, title and RTF records and the
    // document's own information, and answers the path of the argument file. The report is copied
    // over an earlier copy, so a test may call this again for each of its cases.
    std::string write_args(const std::string& records) {
        fs::copy_file(test::fixture_path("fonts_and_colours.rtf"), folder_ / "report.rtf",
                      fs::copy_options::overwrite_existing);
        std::string path = folder_ / "ZLN_tplan_args.txt";
        test::write_file(path, "*@KEY:CREATOR;Office (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;A. Writer\r\n"
                               "*@KEY:TITLE;Office furniture\r\n*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n" +
                                   records + "*@KEY:DOCUMENT_TITLE;Furniture\r\n*@KEY:DOCUMENT_AUTHOR;B. Owner\r\n"
                                   "*@KEY:DOCUMENT_SUBJECT;Quantities\r\n\r\n");
        return path;
    }

    test::temp_folder folder_;
};

TEST_F(ConverterProgram, WritesAPdfWithTheDocumentInformation) {
    // The path is given without an extension; the file looked for below is report.pdf.
    std::string args = write_args("*@KEY:PDF;" + (folder_ / "report") + "\r\n*@KEY:LAUNCH_PDF;0\r\n");
    program_result r = run("'" + args + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(fs::exists(folder_ / "report.pdf"));
    std::string info = tool_output("pdfinfo '" + (folder_ / "report.pdf") + "'");
    // DOCUMENT_TITLE and DOCUMENT_AUTHOR fill these fields, not TITLE and AUTHOR; the plain AUTHOR
    // turns up at the start of the producer instead.
    EXPECT_NE(info.find("Title:           Furniture\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          B. Owner\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Quantities\n"), std::string::npos) << info;
    // Taken from the brackets of the CREATOR record, without "Office" and "using".
    EXPECT_NE(info.find("Creator:         ZLN Tarnplan QJ19qjd\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer:        A. Writer; "), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.6\n"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:"), std::string::npos) << info;
    // Only the echo is redirected into the file, so the answer is just the status of qpdf, while
    // its complaints still show up in the output of the test.
    EXPECT_EQ(tool_output("qpdf --check '" + (folder_ / "report.pdf") + "' >/dev/null; echo $?"), "0\n");
}

TEST_F(ConverterProgram, OpensThePdfWithTheConfiguredOpener) {
    const std::string stub = folder_ / "opener.sh";
    // Writes its first argument with no newline after it, so the file can be compared with the
    // bare path.
    test::write_file(stub, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (folder_ / "opened") + "\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    std::string args = write_args("*@KEY:PDF;" + (folder_ / "report.pdf") + "\r\n*@KEY:LAUNCH_PDF;1\r\n");
    program_result r = run("'" + args + "'", "QUILLPRESS_OPENER='" + stub + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(folder_ / "opened"), folder_ / "report.pdf");
}

// With no program for PDF files in the desktop's database the opener is not even started, so a slow one
// cannot hide the failure: the run tells on standard error and in its status, and the PDF stays.
TEST_F(ConverterProgram, APdfNoProgramCanShowIsToldAndKept) {
    // This folder goes to the front of PATH, so a search for xdg-open finds the script here before
    // an installed one.
    const std::string bin = folder_ / "bin";
    fs::create_directories(bin);
    const std::string slow_opener = bin + "/xdg-open";
    // The marker file is made before the sleep, so it would betray a start even if the run did not
    // wait for the script to end.
    test::write_file(slow_opener, "#!/bin/sh\ntouch '" + (folder_ / "opener-started") + "'\nsleep 5\nexit 3\n");
    fs::permissions(slow_opener, fs::perms::owner_all);
    fs::create_directories(folder_ / "no_programs");
    const std::string pdf = folder_ / "report.pdf";
    std::string args = write_args("*@KEY:PDF;" + pdf + "\r\n*@KEY:LAUNCH_PDF;1\r\n");
    // The option -u has to stand before the assignments, as env takes what follows them for the
    // command. The variable is removed, not emptied, because empty means that no opener is wanted.
    // Both configuration paths lead to an empty folder, which keeps the settings of the machine
    // out of the result.
    program_result r = run("'" + args + "'", "-u QUILLPRESS_OPENER XDG_CONFIG_HOME='" + (folder_ / "no_programs") +
                                                 "' XDG_CONFIG_DIRS='" + (folder_ / "no_programs") + "' PATH='" + bin +
                                                 ":/usr/bin:/bin'");
    EXPECT_EQ(r.status, zln::platform::made_but_not_opened_status);
    EXPECT_EQ(r.err, "ZLN QUILLPRESS Error: The PDF file was made, but no program could show it: " + pdf + "\n");
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(folder_ / "opener-started"));
}

// Whatever the opening of the finished PDF meets, the PDF stays made: the run tells that it was not
// shown, in its box and by its status, and neither hangs nor fails as a conversion.
TEST_F(ConverterProgram, APdfMadeButNotShownIsToldWhateverTheOpeningMet) {
    const std::string bin = folder_ / "bin";
    fs::create_directories(bin);
    test::write_file(bin + "/xdg-open", "#!/bin/sh\ntouch '" + (folder_ / "opener-started") + "'\nexit 4\n");
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    // Set as QUILLPRESS_OPENER in the first case, where it takes the place of xdg-open; it starts
    // properly and then fails.
    const std::string failing = folder_ / "failing-opener";
    test::write_file(failing, "#!/bin/sh\nexit 3\n");
    fs::permissions(failing, fs::perms::owner_all);
    const std::string fixture = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/desktop";
    // A copy of the tests' desktop database, whose files the cases replace.
    auto database = [&](const std::string& name) {
        const fs::path share = folder_ / name;
        fs::create_directories(share / "mime");
        fs::create_directories(share / "applications");
        fs::copy_file(fixture + "/share/mime/globs2", share / "mime/globs2");
        fs::copy_file(fixture + "/share/applications/zln-stand-in-viewer.desktop",
                      share / "applications/zln-stand-in-viewer.desktop");
        return share;
    };
    const fs::path fifo_globs = database("fifo_globs");
    // Opening a FIFO for reading waits until somebody writes to it, and here nobody does, so a
    // plain open of this file would hold the run until the timeout.
    fs::remove(fifo_globs / "mime/globs2");
    ASSERT_EQ(::mkfifo((fifo_globs / "mime/globs2").c_str(), 0600), 0);
    const fs::path random_entry = database("random_entry");
    // The link leads to a file without an end, so reading the entry to its end would never finish.
    fs::remove(random_entry / "applications/zln-stand-in-viewer.desktop");
    fs::create_symlink("/dev/urandom", random_entry / "applications/zln-stand-in-viewer.desktop");
    // Home and system data folders are the same one, so programs installed on the machine cannot
    // answer in place of the case's database.
    auto desktop = [&](const fs::path& share) {
        return "-u QUILLPRESS_OPENER XDG_DATA_HOME='" + share.string() + "' XDG_DATA_DIRS='" + share.string() + "' PATH='" +
               bin + ":/usr/bin:/bin'";
    };
    // The last field says whether the xdg-open script is reached. Only the intact database leads
    // to it; the configured opener goes round it, and the FIFO and the endless entry stop the
    // opening earlier.
    struct {
        const char* what;
        std::string env;
        bool opener_starts;
    } cases[] = {
        {"the configured opener ends failing", "QUILLPRESS_OPENER='" + failing + "'", false},
        {"xdg-open ends failing", desktop(database("viewer")), true},
        {"globs2 is a FIFO", desktop(fifo_globs), false},
        {"the viewer's entry is /dev/urandom", desktop(random_entry), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker left by the case before would otherwise count as a start in this one.
        fs::remove(folder_ / "opener-started");
        const std::string pdf = folder_ / "report.pdf";
        std::string args = write_args("*@KEY:PDF;" + pdf + "\r\n*@KEY:LAUNCH_PDF;1\r\n");
        program_result r = run("'" + args + "'", c.env);
        EXPECT_EQ(r.status, zln::platform::made_but_not_opened_status);
        EXPECT_EQ(r.err, "ZLN QUILLPRESS Error: The PDF file was made, but no program could show it: " + pdf + "\n");
        // A failure to show the file must not harm it, so it has to pass as a complete PDF in each
        // case.
        EXPECT_EQ(tool_output("qpdf --check '" + pdf + "' >/dev/null; echo $?"), "0\n");
        EXPECT_EQ(fs::exists(folder_ / "opener-started"), c.opener_starts);
    }
}

TEST_F(ConverterProgram, MessageBoxesGoToStandardErrorAndTakeAnswersFromTheFile) {
    program_result usage = run("");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.err,
              "QUILLPRESS (Release): ML13R: Usage: quillpress argfile.txt  \n\nArgument file not specified.\n\n"
              "QUILLPRESS (Release): ML13R\n");

    // The folder is never made, so the retry meets the same obstacle: the first box takes "retry",
    // the second, marked (1), takes "cancel", and the run ends with 1.
    const std::string pdf = folder_ / "missing/report.pdf";
    std::string args = write_args("*@KEY:PDF;" + pdf + "\r\n*@KEY:LAUNCH_PDF;0\r\n");
    test::write_file(folder_ / "answers.txt", "retry\ncancel\n");
    program_result r = run("'" + args + "'", "QUILLPRESS_OPENER= QUILLPRESS_ANSWERS='" + (folder_ / "answers.txt") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "QUILLPRESS Error: Cannot write to file: " + pdf +
                         "\n\nThe folder does not exist.\nQUILLPRESS Error: (1) Still Cannot write to file: " + pdf +
                         "\n\nThe folder does not exist.\n");
}

}  // namespace
}  // namespace quillpress
