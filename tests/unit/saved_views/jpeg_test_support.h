#pragma once
// The JPEG tests' fixture: a fresh folder, the standard output and error streams captured around a
// call, the trace captured, and the calendar clock fixed.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/common_controls/common_controls.h"
#include "jpeg_fixtures.h"
#include "trace_capture.h"

namespace zln_test {

struct stream_output {
    std::string out;
    std::string err;
};

// What the call wrote on the standard output and error streams.
template <class F>
stream_output captured_streams(F&& call) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    call();
    stream_output result;
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    return result;
}

class jpeg_test : public ::testing::Test {
protected:
    static constexpr const char* clock_text = "2026:03:04 05:06:07";

    void SetUp() override { zln::win::set_calendar_clock(clock_time()); }
    void TearDown() override { zln::win::clear_calendar_clock(); }

    static SYSTEMTIME clock_time() {
        SYSTEMTIME time{};
        time.wYear = 2026;
        time.wMonth = 3;
        time.wDay = 4;
        time.wHour = 5;
        time.wMinute = 6;
        time.wSecond = 7;
        return time;
    }

    std::string file(const std::string& name, const std::string& bytes) { return tree.file(name, bytes); }

    // The date text of both date fields of a written EXIF section (payload offsets 44 and 82).
    static std::pair<std::string, std::string> exif_dates(const std::string& payload) {
        return {payload.substr(44, 19), payload.substr(82, 19)};
    }

    const std::string base = encoded_jpeg();
    temp_tree tree;
    trace_capture traces;
};

}  // namespace zln_test
