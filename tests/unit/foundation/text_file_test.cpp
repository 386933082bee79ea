#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <thread>

#include "timing.h"
#include "trace_capture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "platform/folders/replace_file.h"
#include "zln/foundation/files/text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int answer_ok = 1;
constexpr int answer_cancel = 2;

class TextFiles : public ::testing::Test {
protected:
    void SetUp() override {
        zln::reset_application_hooks();
        zln::clear_message_box_record();
        tree.folder("app/appl");
        std::string module = tree.path("app/lib.so");
        zln::get_application_hooks().module_file_path = [module] { return module; };
        zln::reset_folder_caches();
    }
    void TearDown() override {
        zln::reset_application_hooks();
        zln::reset_folder_caches();
        zln::clear_message_box_record();
    }
    // Writes through cl_output_file in text mode and closes.
    std::string write_text(const std::string& name, const std::string& text) {
        zln::cl_output_file out;
        EXPECT_TRUE(out.open(name, 1));
        out.write_string(text);
        EXPECT_TRUE(out.close());
        return tree.path("app/" + name);
    }

    zln_test::temp_tree tree;
    zln_test::trace_capture capture;
};

TEST_F(TextFiles, ARelativeNameOpensInTheApplicationFolder) {
    tree.file("app/settings.ini", "[Globals]\r\nx=1\r\n");
    zln::cl_input_file in;
    ASSERT_TRUE(in.open("settings.ini", false, "caller.cpp", 12));
    EXPECT_EQ(in.get_file_path(), tree.path("app/settings.ini"));
    EXPECT_TRUE(capture.has_line("Opening .ini file: " + tree.path("app/settings.ini")));
    std::string line;
    ASSERT_TRUE(in.read_string(line));
    EXPECT_EQ(line, "[Globals]");
}

TEST_F(TextFiles, OpenFailuresAreReportedByModeAndSilentFlag) {
    std::string missing = tree.path("app/none.txt");
    zln::cl_input_file in;
    EXPECT_FALSE(in.open(missing, true, "caller.cpp", 7));
    EXPECT_TRUE(capture.has_line("File not opened: " + missing + ": No such file or directory: caller.cpp 7"));
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_FALSE(in.open(missing, false, "caller.cpp", 7));
    EXPECT_EQ(capture.error_kind("Cannot open file: '" + missing + "' No such file or directory: caller.cpp 7"), 2);
    capture.clear();
    EXPECT_FALSE(in.open_binary(missing, false, "caller.cpp", 8));
    EXPECT_EQ(capture.error_kind("Cannot open file: " + missing + ": No such file or directory 8"), 2);

    std::string in_missing_folder = tree.path("nofolder/out.txt");
    zln::cl_output_file out;
    capture.clear();
    for (int mode : {1, 2, 3}) EXPECT_FALSE(out.open(in_missing_folder, mode));
    EXPECT_FALSE(out.open_for_append(in_missing_folder, true));
    EXPECT_FALSE(out.open_binary(in_missing_folder, true));
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_FALSE(out.open(in_missing_folder, 0));
    EXPECT_EQ(capture.error_kind("Cannot create file: '" + in_missing_folder +
                                 "'. \n\nMake sure that the file path exists and that the file is not in use by another program."),
              2);
    EXPECT_FALSE(fs::exists(tree.path("nofolder")));
}

TEST_F(TextFiles, TextModeWritesCrLfAndReadsBothLineEnds) {
    std::string path = write_text("lines.txt", "one\ntwo\r\nthree");
    EXPECT_EQ(zln_test::read_bytes(path), "one\r\ntwo\r\r\nthree");
    tree.file("app/mixed.txt", "a\r\nb\nc\rd\r\n");
    zln::cl_input_file in;
    ASSERT_TRUE(in.open("mixed.txt", false, "t", 1));
    std::vector<std::string> lines;
    for (std::string line; in.read_string(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\rd"}));
}

TEST_F(TextFiles, ReadWholeFileReturnsFewerBytesThanTheLengthInTextMode) {
    tree.file("app/whole.txt", std::string("ab\r\ncd\r\n", 8));
    zln::cl_input_file text;
    ASSERT_TRUE(text.open("whole.txt", false, "t", 1));
    EXPECT_EQ(text.get_length(), 8u);
    EXPECT_EQ(zln::read_whole_file(text), "ab\ncd\n");
    zln::cl_input_file binary;
    ASSERT_TRUE(binary.open_binary("whole.txt", false, "t", 1));
    EXPECT_EQ(zln::read_whole_file(binary), "ab\r\ncd\r\n");

    tree.file("app/zero.bin", std::string("ab\0cd", 5));
    zln::cl_input_file zero;
    ASSERT_TRUE(zero.open_binary("zero.bin", false, "t", 1));
    EXPECT_EQ(zln::read_whole_file(zero), "ab");
}

TEST_F(TextFiles, AppendAddsAtTheEndAndBinaryWritesBytesUnchanged) {
    std::string path = write_text("log.txt", "first\n");
    zln::cl_output_file append;
    ASSERT_TRUE(append.open_for_append("log.txt", false));
    append.write_format("%s %d\n", "second", 2);
    append.close();
    EXPECT_EQ(zln_test::read_bytes(path), "first\r\nsecond 2\r\n");

    zln::cl_output_file binary;
    ASSERT_TRUE(binary.open_binary("data.bin", false));
    EXPECT_TRUE(binary.write_data("a\nb", 3));
    binary.close();
    EXPECT_EQ(zln_test::read_bytes(tree.path("app/data.bin")), "a\nb");
}

TEST_F(TextFiles, NewContentReplacesTheOldFileOnlyWhenClosed) {
    std::string path = tree.file("app/report.csv", "old");
    chmod(path.c_str(), 0640);
    {
        zln::cl_output_file out;
        ASSERT_TRUE(out.open("report.csv", 1));
        out.write_string("new");
        EXPECT_EQ(zln_test::read_bytes(path), "old");
    }
    EXPECT_EQ(zln_test::read_bytes(path), "new");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    try {
        zln::cl_output_file out;
        ASSERT_TRUE(out.open("report.csv", 1));
        out.write_string("half");
        throw std::runtime_error("the job failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(zln_test::read_bytes(path), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("app")), fs::directory_iterator()), 2);  // appl and report.csv
}

TEST_F(TextFiles, AWriteThroughALinkKeepsTheLink) {
    std::string target = tree.file("real/settings.txt", "old");
    fs::create_symlink(target, tree.path("app/settings.txt"));
    write_text("settings.txt", "new");
    EXPECT_TRUE(fs::is_symlink(tree.path("app/settings.txt")));
    EXPECT_EQ(zln_test::read_bytes(target), "new");
}

// A file that is not a regular one (a FIFO, a device) is written in place or refused, never replaced
// by a regular file; a directory is refused. Both writers keep the rule.
TEST_F(TextFiles, ASpecialFileIsWrittenInPlaceOrRefusedNeverReplaced) {
    std::string fifo_read = tree.path("app/read.fifo");
    std::string fifo_alone = tree.path("app/alone.fifo");
    ASSERT_EQ(::mkfifo(fifo_read.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(fifo_alone.c_str(), 0600), 0);
    std::string regular = tree.file("app/plain.txt", "old");
    std::string linked = tree.file("real/linked.txt", "old");
    fs::create_symlink(linked, tree.path("app/link.txt"));
    tree.folder("app/folder");

    struct row {
        std::string path;
        bool succeeds;
        std::string content_after;  // read back from a regular file; empty: not read
    };
    const row rows[] = {
        {regular, true, "text\r\n"},
        {tree.path("app/link.txt"), true, "text\r\n"},
        {fifo_read, true, ""},
        {fifo_alone, false, ""},  // nobody reads it: refused at once, never waiting
        {"/dev/null", true, ""},
        {"/dev/full", false, ""},  // the device's write error is a failure
        {tree.path("app/folder"), false, ""},
    };
    auto kind_of = [](const std::string& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & S_IFMT;
    };
    for (const auto& r : rows) {
        for (int writer = 0; writer < 2; ++writer) {
            SCOPED_TRACE(r.path + (writer ? " through replace_file_contents" : " through cl_output_file"));
            auto kind_before = kind_of(r.path);
            std::string received;
            std::thread reader;
            if (r.path == fifo_read) {
                int fd = ::open(fifo_read.c_str(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(fd, 0);
                // Reads until the whole text came (end of file before the writer opens is no end here).
                reader = std::thread([fd, &received] {
                    zln_test::wait_until([&] {
                        char buffer[64];
                        ssize_t n = ::read(fd, buffer, sizeof buffer);
                        if (n > 0) received.append(buffer, static_cast<size_t>(n));
                        return received.size() >= 6;
                    });
                    ::close(fd);
                });
            }
            bool ok = false;
            if (writer == 0) {
                zln::cl_output_file out;
                if (out.open_with_flags(r.path, zln::cl_stdio_file::mode_create | zln::cl_stdio_file::mode_write |
                                                    zln::cl_stdio_file::type_text)) {
                    try {
                        out.write_string("text\n");
                        ok = out.close();
                    } catch (const zln::file_error&) {
                    }
                }
            } else {
                ok = zln::platform::replace_file_contents(r.path, "text\r\n");
            }
            if (reader.joinable()) reader.join();
            EXPECT_EQ(ok, r.succeeds);
            EXPECT_EQ(kind_of(r.path), kind_before);
            if (!r.content_after.empty()) {
                EXPECT_EQ(zln_test::read_bytes(r.path), r.content_after);
            }
            if (r.path == fifo_read) {
                EXPECT_EQ(received, "text\r\n");
            }
        }
    }
    EXPECT_TRUE(fs::is_symlink(tree.path("app/link.txt")));
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("app")), fs::directory_iterator()), 6);  // nothing left beside them
}

TEST_F(TextFiles, ModeThreeProvesTheFileAndLeavesItOpenAndEmpty) {
    std::string path = tree.file("app/out.txt", "previous");
    zln::cl_output_file out;
    ASSERT_TRUE(out.open("out.txt", 3));
    EXPECT_EQ(out.get_length(), 0u);
    EXPECT_EQ(zln_test::read_bytes(path), "previous");
    out.write_string("result\n");
    out.close();
    EXPECT_EQ(zln_test::read_bytes(path), "result\r\n");
    EXPECT_TRUE(capture.errors.empty());
}

TEST_F(TextFiles, CsvReaderTakesOneFieldOffTheFront) {
    struct read_case {
        std::string line;
        std::string field;
        std::string rest;
    };
    const read_case cases[] = {
        {"a,b", "a", "b"},
        {"\"x, y\",z", "x, y", "z"},
        {"\"say \"\"hi\"\"\",1", "say \"hi\"", "1"},
        {"", "", ""},
        {"  padded  ,next", "padded", "next"},
        {"last", "last", ""},
        {"a\"\"b,c", "a\"b", "c"},          // a doubled quote outside quotes gives one quote
        {"\"l1\"nl2\",x", "l1\nl2", "x"},  // a quote and n give a line feed
        {"\"a\"rb\",x", "a\rb", "x"},
        {"unquoted\nnext line", "unquoted", "next line"},
        {"\"in\nquotes\",x", "in\nquotes", "x"},  // a line feed inside quotes stays in the field
        {",b", "", "b"},
    };
    zln::cl_input_file reader;
    for (const auto& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(reader.read_field_csv(line, ','), c.field) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
    for (const auto& e : capture.errors) ADD_FAILURE() << e.second;
    std::string bad = "\"a\"x,b";
    EXPECT_EQ(reader.read_field_csv(bad, ','), "ax,b");
    EXPECT_EQ(capture.error_kind("Bad \\ escape character: 120 x (\"a\"x,b)"), 4);

    std::string numbers = "2.5;-3;7;0;12abc";
    EXPECT_EQ(reader.read_field_csv_double(numbers, ';'), 2.5);
    EXPECT_EQ(reader.read_field_csv_int(numbers, ';'), -3);
    EXPECT_TRUE(reader.read_field_csv_bool(numbers, ';'));
    EXPECT_FALSE(reader.read_field_csv_bool(numbers, ';'));
    EXPECT_EQ(reader.read_field_csv_int(numbers, ';'), 12);
}

TEST_F(TextFiles, CsvWriterQuotesOnlyWhatNeedsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {" x", "\" x\""},
        {"x ", "\"x \""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"", ""},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(zln::csv_field_text(text, ','), written) << text;
    EXPECT_EQ(zln::csv_field_text("a,b", ';'), "a,b");

    zln::cl_output_file out;
    ASSERT_TRUE(out.open("fields.csv", 1));
    out.write_field_csv_double(5e-8, true, ',');
    out.write_field_csv_double(0.1, false, ',');
    out.write_field_csv_double(1.0 / 3.0, false, ',');
    out.write_field_csv_double(std::numeric_limits<double>::quiet_NaN(), false, ',');
    out.write_field_csv_double(-2e-8, false, ',');
    out.write_field_csv_int(-42, false, ',');
    out.write_field_csv_byte(200, false, ',');
    out.write_string("\n");
    out.write_csv_line_string("name", " v", ';');
    out.write_csv_line_int("count", 3, ';');
    out.write_csv_line_double("ratio", 0.25, ';');
    out.write_csv_line_byte("b", 255, ';');
    zln::write_csv_field(out, "last", ',');
    out.close();
    EXPECT_EQ(zln_test::read_bytes(tree.path("app/fields.csv")),
              "0,0.1,0.333333333,0,0,-42,200\r\nname;\" v\"\r\ncount;3\r\nratio;0.25\r\nb;255\r\nlast,");
}

TEST_F(TextFiles, CsvRoundTripKeepsMultiLineFields) {
    const std::vector<std::vector<std::string>> rows = {
        {"id", "note", "price"},
        {"1", "first line\nsecond line", "2.5"},
        {"2", "quote \" and, comma", "x"},
        {"3", "windows\r\nline end", ""},
        {"4", "\n\"starts\" on a new line", "tail"},
    };
    zln::cl_output_file out;
    ASSERT_TRUE(out.open("rows.csv", 1));
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) out.write_field_csv(row[i], i == 0, ',');
        out.write_string("\n");
    }
    out.close();

    zln::cl_input_file in;
    ASSERT_TRUE(in.open("rows.csv", false, "t", 1));
    std::vector<std::vector<std::string>> read;
    for (std::string line; in.read_string(line);) {
        std::vector<std::string> row;
        for (size_t i = 0; i < 3; ++i) row.push_back(in.read_field_csv(line, ','));
        read.push_back(row);
    }
    ASSERT_EQ(read.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        auto expected = rows[r];
        if (r == 4) expected[1] = "\"starts\" on a new line";  // fields are trimmed
        EXPECT_EQ(read[r], expected) << r;
    }
}

TEST_F(TextFiles, AnUnclosedQuoteAtTheEndOfTheFileEndsTheField) {
    tree.file("app/open.csv", "\"never closed,\r\nstill\r\n");
    zln::cl_input_file in;
    ASSERT_TRUE(in.open("open.csv", false, "t", 1));
    std::string line;
    ASSERT_TRUE(in.read_string(line));
    EXPECT_EQ(in.read_field_csv(line, ','), "never closed,\nstill");
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in.read_string(line));
}

TEST_F(TextFiles, CheckFileForWriteAsksBeforeOverwritingAndKeepsTheOldFile) {
    std::string path = tree.file("app/Report.pdf", "old report");
    zln::queue_message_box_answer(answer_cancel);
    EXPECT_FALSE(zln::check_file_for_write(path, "PDF", 1, 0, false));
    ASSERT_EQ(zln::recorded_message_boxes().size(), 1u);
    EXPECT_EQ(zln::recorded_message_boxes()[0].caption, "PDF file exists");
    EXPECT_EQ(zln::recorded_message_boxes()[0].text, "File " + path + " already exists. OK to Overwrite?");
    EXPECT_EQ(zln::recorded_message_boxes()[0].flags, 0x1001u) << "OK and Cancel, system-modal: the box has no owner";
    EXPECT_EQ(zln::recorded_message_boxes()[0].owner, nullptr);

    zln::queue_message_box_answer(answer_ok);
    EXPECT_TRUE(zln::check_file_for_write(path, "PDF", 1, 0, false));
    EXPECT_EQ(zln_test::read_bytes(path), "old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("app")), fs::directory_iterator()), 2);

    zln::clear_message_box_record();
    std::string fresh = tree.path("app/new.csv");
    EXPECT_TRUE(zln::check_file_for_write(fresh, "CSV", 1, 0, false));
    EXPECT_TRUE(zln::recorded_message_boxes().empty());
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(TextFiles, CheckFileForWriteRetriesWhileTheUserSaysOk) {
    std::string blocked = tree.path("missing/Report.pdf");
    EXPECT_FALSE(zln::check_file_for_write(blocked, "PDF", 0, 0, false));
    EXPECT_EQ(capture.error_kind("Cannot write to PDF file: " + blocked), 2);
    EXPECT_TRUE(zln::recorded_message_boxes().empty());

    zln::get_application_hooks().translate = [](const std::string& text) {
        return text == "Cannot create %s file" ? std::string("Kann %s nicht anlegen") : text;
    };
    zln::queue_message_box_answer(answer_ok);
    zln::queue_message_box_answer(answer_ok);
    zln::queue_message_box_answer(answer_cancel);
    EXPECT_FALSE(zln::check_file_for_write(blocked, "PDF", 0, 1, false));
    const auto& boxes = zln::recorded_message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Kann PDF nicht anlegen");
    EXPECT_EQ(boxes[0].text, "Cannot write to PDF file: \n\n'" + blocked +
                                 "'\n\nPerhaps the file is already in use.\n\nTry closing the program using it and click OK to retry.");
    EXPECT_EQ(boxes[1].text, "Still cannot write to file: \n\n'" + blocked +
                                 "'. \n\nYou may need to reboot your computer to clear it.\nOr make sure the directory is not "
                                 "read only.\n\nClick OK to retry or Cancel to exit.");
    EXPECT_EQ(boxes[2].text, boxes[1].text);
    for (const auto& box : boxes) EXPECT_EQ(box.flags, 0x1001u);

    zln::clear_message_box_record();
    zln::queue_message_box_answer(answer_ok);  // the user makes the folder, then retries
    zln::set_message_box_handler([&](const zln::message_box_call&) {
        tree.folder("missing");
        return answer_ok;
    });
    EXPECT_TRUE(zln::check_file_for_write(blocked, "PDF", 0, 1, false));
    zln::set_message_box_handler(nullptr);
    EXPECT_FALSE(fs::exists(blocked));
}

TEST_F(TextFiles, AnUnansweredRetryBoxCancels) {
    EXPECT_FALSE(zln::check_file_for_write(tree.path("missing/x.pdf"), "PDF", 0, 1, false));
    EXPECT_EQ(zln::recorded_message_boxes().size(), 1u);
}

}  // namespace
