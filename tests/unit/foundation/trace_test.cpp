#include "zln/foundation/trace/trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "zln/foundation/ui/message_box_hook.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("ZLN_APPDATA")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_);
        trace_state() = trace_output_state{};
        get_trace_hooks() = trace_hooks{};
        auto& hooks = get_trace_hooks();
        hooks.debugger_sink = [this](const std::string& line) { debugger_.push_back(line); };
        hooks.ruby_puts = [this](const std::string& line) { console_.push_back(line); };
        hooks.clock = [this] { return now_; };
        hooks.appdata_folder = [this] { return folder_.string(); };
        hooks.edition_display_name = [] { return std::string("Tarnplan Pro"); };
        hooks.application_code = [] { return std::string("TP20"); };
        hooks.sketchup_version = [] { return std::string("20.0.363"); };
        hooks.model_path = [] { return std::string("/models/house.skp"); };
        hooks.windows_version_text = [] { return std::string("Linux test"); };
        clear_message_box_record();
        reset_trace_log_for_new_process();
        set_library_started(true);
    }
    void TearDown() override {
        set_library_started(false);
        get_trace_hooks() = trace_hooks{};
        trace_state() = trace_output_state{};
        reset_trace_log_for_new_process();
    }

    fs::path folder_;
    double now_ = 1700000000.0;
    std::vector<std::string> debugger_;
    std::vector<std::string> console_;
};

TEST_F(TraceTest, NothingIsWrittenBeforeTheLibraryStarts) {
    set_library_started(false);
    cl_trace trace("zln/x.cpp", 5, "cl_x::f", 0, 1);
    trace("hello");
    EXPECT_TRUE(debugger_.empty());
    EXPECT_TRUE(console_.empty());
    EXPECT_EQ("", trace.last_text());
}

TEST_F(TraceTest, LineFormsAndLocations) {
    struct {
        std::string file;
        int line;
        int kind;
        std::string expected;
    } cases[] = {
        {"zln/x.cpp", 12, 0, "zln/x.cpp(12):: value 2.5\n"},
        {"zln/x.cpp", 12, 1, "zln/x.cpp(12):: REPORT: value 2.5\n"},
        {"zln/x.cpp", 12, 10, "zln/x.cpp(12):: LOG: value 2.5\n"},
        {"zln/x.cpp", 12, 16, "zln/x.cpp(12):: value 2.5\n"},
        {"scripts/tools.rbs", 0, 0, "scripts/tools.rb:: value 2.5\n"},
        {"C:\\Program Files\\Zelnor Systems\\plugin\\ruby\\a.rb", 3, 0, "C:\\zln_dev\\\\ruby\\a.rb(3):: value 2.5\n"},
    };
    for (const auto& c : cases) {
        debugger_.clear();
        cl_trace trace(c.file, c.line, "cl_x::f", c.kind, 2);
        trace("value %g", 2.5);
        ASSERT_EQ(1u, debugger_.size()) << c.file;
        EXPECT_EQ(c.expected, debugger_[0]);
    }
}

TEST_F(TraceTest, ASecondCallThroughTheSameObjectHasAnEmptyLocation) {
    cl_trace trace("zln/x.cpp", 12, "cl_x::f", 0, 2);
    trace("first");
    trace("second");
    ASSERT_EQ(2u, debugger_.size());
    EXPECT_EQ(":: second\n", debugger_[1]);
}

TEST_F(TraceTest, PercentGPrintsSixSignificantDigits) {
    cl_trace trace("f", 1, "m", 0, 2);
    trace("%g", 3.14159265);
    EXPECT_EQ("f(1):: 3.14159\n", debugger_.at(0));
}

TEST_F(TraceTest, ValuesLongerThan1024BytesAreCutWithTheirLength) {
    const std::string at_limit(1024, 'a');
    const std::string huge = std::string(1024, 'b') + std::string(1048576 - 1024, 'c');
    struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {at_limit, at_limit},
        {at_limit + "x", at_limit + "... (1025 bytes)"},
        {huge, std::string(1024, 'b') + "... (1048576 bytes)"},
    };
    for (const auto& c : cases) {
        debugger_.clear();
        cl_trace trace("f", 1, "m", 0, 2);
        trace("[%s] [%s] %d", c.value, std::string_view(c.value), 7);
        ASSERT_EQ(1u, debugger_.size());
        EXPECT_EQ("f(1):: [" + c.shown + "] [" + c.shown + "] 7\n", debugger_[0]);
    }
    trace_state().use_log_file = true;
    get_trace_hooks().sketchup_version = [&] { return huge; };
    get_trace_hooks().notice_box = [](const std::string&, const std::string&) {};
    cl_trace trace("f", 1, "m", 0, 2);
    trace("%s", huge.c_str());
    std::string log = read_file(trace_log_path());
    EXPECT_LT(log.size(), 3000u);
    EXPECT_NE(log.find("SU Version: " + std::string(1024, 'b') + "... (1048576 bytes)"), std::string::npos);
}

TEST_F(TraceTest, BadFormatGivesTheErrorLine) {
    cl_trace trace("f", 1, "m", 0, 2);
    trace("count %s", 5);
    ASSERT_EQ(1u, debugger_.size());
    EXPECT_EQ("f(1):: Cannot process vida TRACE - bad format: count %s\n", debugger_[0]);
}

TEST_F(TraceTest, ConsoleModesDecideTheRubyConsole) {
    struct {
        int mode;
        bool traces_in_ruby;
        bool closing;
        bool reaches_console;
    } cases[] = {
        {0, false, false, false}, {0, true, false, true},  {1, false, false, true}, {1, false, true, false},
        {1, true, true, true},    {2, true, false, false}, {2, false, false, false},
    };
    for (const auto& c : cases) {
        console_.clear();
        trace_state().traces_in_ruby = c.traces_in_ruby;
        get_trace_hooks().is_closing = [&] { return c.closing; };
        cl_trace trace("f", 1, "m", 0, c.mode);
        trace("x");
        EXPECT_EQ(c.reaches_console, !console_.empty()) << "mode " << c.mode;
    }
}

TEST_F(TraceTest, KindRouting) {
    std::vector<std::pair<std::string, int>> errors;
    get_trace_hooks().error_out = [&](const std::string& text, int kind) { errors.emplace_back(text, kind); };
    std::vector<std::string> error_list;
    get_trace_hooks().append_error_list_line = [&](const std::string& line) { error_list.push_back(line); };

    for (int kind : {2, 3, 4, 5, 6, 7, 8}) {
        cl_trace trace("f", 1, "m", kind, 2);
        trace("failure %d", kind);
    }
    ASSERT_EQ(7u, errors.size());
    EXPECT_EQ("failure 8", errors.back().first);
    EXPECT_TRUE(debugger_.empty());

    errors.clear();
    trace_state().error_list.is_active = true;
    {
        cl_trace trace("f", 1, "m", 8, 2);
        trace("listed");
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(std::vector<std::string>{"listed"}, error_list);

    // Kind 9 writes only with the log file switch on, and then to every output in console mode 0.
    cl_trace quiet("f", 1, "m", 9, 1);
    quiet("silent");
    EXPECT_TRUE(debugger_.empty());
    EXPECT_TRUE(console_.empty());
}

TEST_F(TraceTest, ErrorsWithoutADialogWriteTheErrorLineAndFatalThrows) {
    {
        cl_trace trace("f", 1, "m", 4, 2);
        trace("disk full");
    }
    ASSERT_EQ(1u, debugger_.size());
    EXPECT_EQ("f(1):: *** ERROR: disk full\n", debugger_[0]);
    cl_trace fatal("f", 1, "m", 5, 2);
    EXPECT_THROW(fatal("cannot go on"), fatal_error);
}

TEST_F(TraceTest, DelayStampAfterMoreThanTwoSeconds) {
    trace_state().show_time = true;
    get_trace_hooks().clock = [this] { return now_; };
    auto line_after = [&](double delay) {
        reset_trace_clock();
        now_ += delay;
        debugger_.clear();
        cl_trace trace("f", 1, "m", 0, 2);
        trace("x");
        return debugger_.at(0);
    };
    EXPECT_NE(std::string::npos, line_after(2.0).find(" (T: ")) << line_after(2.0);
    EXPECT_NE(std::string::npos, line_after(2.0).find(": 2.00)"));
    std::string delayed = line_after(2.01);
    EXPECT_NE(std::string::npos, delayed.find(" (DELAY:    2.0 secs: ")) << delayed;
    EXPECT_EQ(0u, delayed.find("f(1):: (DELAY:"));
}

TEST_F(TraceTest, FirstLineOfAProcessHasNoDelay) {
    trace_state().show_time = true;
    cl_trace trace("f", 1, "m", 0, 2);
    trace("x");
    EXPECT_NE(std::string::npos, debugger_.at(0).find(": 0.00)"));
}

TEST_F(TraceTest, MemoryStampReadsTheProcess) {
    trace_state().show_memory = true;
    cl_trace trace("f", 1, "m", 0, 2);
    trace("x");
    EXPECT_NE(std::string::npos, debugger_.at(0).find("M) x"));
    EXPECT_EQ(std::string::npos, debugger_.at(0).find("(0.0M)"));
}

TEST_F(TraceTest, LogFileLife) {
    trace_state().use_log_file = true;
    fs::path log = folder_ / "ZlTools_LOG_FILE.txt";
    fs::path old = folder_ / "ZlTools_LOG_FILE.old.txt";
    {
        std::ofstream previous(log);
        previous << "previous run\n";
    }
    {
        cl_trace trace("f", 1, "m", 0, 2);
        trace("first");
    }
    {
        cl_trace trace("f", 2, "m", 0, 2);
        trace("second");
    }
    EXPECT_EQ(log.string(), trace_log_path());
    EXPECT_EQ(
        "LOGFL: Tarnplan Pro: TP20\r\nTime: " + read_file(log).substr(33, 8) +
            "\r\nSU Version: 20.0.363\r\nSU Model: /models/house.skp\r\nWindows: Linux test\r\n"
            ":f(1): first\r\nAfter Log File Message Box\r\n:f(2): second\r\n",
        read_file(log));
    EXPECT_EQ("previous run\n", read_file(old));
    ASSERT_EQ(1u, recorded_message_boxes().size());
    EXPECT_EQ("Writing log messages to file: " + log.string(), recorded_message_boxes()[0].text);
    EXPECT_EQ("Log File", recorded_message_boxes()[0].caption);

    // The next process keeps this log once as the old one and starts afresh.
    reset_trace_log_for_new_process();
    {
        cl_trace trace("f", 3, "m", 0, 2);
        trace("next process");
    }
    EXPECT_NE(std::string::npos, read_file(old).find(":f(2): second"));
    EXPECT_NE(std::string::npos, read_file(log).find(":f(3): next process"));
    EXPECT_EQ(std::string::npos, read_file(log).find("second"));
}

TEST_F(TraceTest, AnUnwritableLogIsSilentAndRetried) {
    trace_state().use_log_file = true;
    get_trace_hooks().appdata_folder = [this] { return (folder_ / "missing").string(); };
    cl_trace trace("f", 1, "m", 0, 2);
    trace("lost");
    EXPECT_TRUE(recorded_message_boxes().empty());
    fs::create_directories(folder_ / "missing");
    cl_trace again("f", 1, "m", 0, 2);
    again("kept");
    EXPECT_NE(std::string::npos, read_file(folder_ / "missing" / "ZlTools_LOG_FILE.txt").find("SU Version"));
}

TEST_F(TraceTest, ShowLogFileExplainsHowToGetOne) {
    show_log_file();
    ASSERT_EQ(1u, recorded_message_boxes().size());
    EXPECT_EQ(0u, recorded_message_boxes()[0].text.find("No log file saved. Please Check \"Write Traces to Log File\""));
}

TEST_F(TraceTest, WritersOnTwoThreadsKeepWholeLines) {
    trace_state().use_log_file = true;
    get_trace_hooks().debugger_sink = [](const std::string&) {};
    auto writer = [](int id) {
        for (int i = 0; i < 200; ++i) {
            cl_trace trace("f", id, "m", 0, 2);
            trace("thread %d line %d", id, i);
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    a.join();
    b.join();
    std::istringstream lines(read_file(folder_ / "ZlTools_LOG_FILE.txt"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        if (line.find(" thread ") != std::string::npos) ++count;
    EXPECT_EQ(400, count);
}

}  // namespace
}  // namespace zln
