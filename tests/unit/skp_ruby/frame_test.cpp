/*
 * Calls small C++ methods wrapped in ZLN_FRAMED from Ruby and checks what reaches the script when
 * their bodies fail. Each is registered as a global Ruby function and called by a snippet through
 * run, which turns the outcome into text, while the trace hooks record what was reported on the
 * way. SetUp installs the hooks and marks the library started before a call; TearDown undoes both.
 */
#include "zln/skp_ruby/call_core/ruby_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

std::vector<std::pair<std::string, int>> errors;
std::vector<std::string> debugger_lines;

VALUE failing_method(VALUE) {
    return ZLN_FRAMED("RUZU_calls::dll_call_failing", {
        std::string held = "released by unwinding";
        throw std::runtime_error(held);
    });
}

VALUE fatal_method(VALUE) {
    return ZLN_FRAMED("RUZU_calls::dll_call_fatal", {
        ZLN_TRACE("test::fatal", 5, 0);
        trace("cannot go on");
        return Qtrue;
    });
}

VALUE converting_method(VALUE, VALUE arg) {
    return ZLN_FRAMED("RUZU_calls::dll_call_converting", { return double_to_value(value_to_double(arg) * 2); });
}

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        rb_define_global_function("zln_failing", RUBY_METHOD_FUNC(failing_method), 0);
        rb_define_global_function("zln_fatal", RUBY_METHOD_FUNC(fatal_method), 0);
        rb_define_global_function("zln_converting", RUBY_METHOD_FUNC(converting_method), 1);
    }
    void SetUp() override {
        errors.clear();
        debugger_lines.clear();
        get_trace_hooks().error_out = [](const std::string& text, int kind) {
            errors.emplace_back(text, kind);
            // Recorded first, then thrown: if this returned, zln_fatal would carry on and answer
            // true.
            if (kind == 5) throw fatal_error(text);
        };
        get_trace_hooks().debugger_sink = [](const std::string& line) { debugger_lines.push_back(line); };
        set_library_started(true);
    }
    void TearDown() override {
        set_library_started(false);
        get_trace_hooks() = trace_hooks{};
    }
    static std::string run(const char* code) {
        int state = 0;
        VALUE v = rb_eval_string_protect(code, &state);
        if (state) {
            VALUE error = rb_errinfo();
            // The error is fetched before this clears it; left set, it would linger in the
            // interpreter for later calls.
            rb_set_errinfo(Qnil);
            return "escaped: " + value_to_charp(rb_inspect(error));
        }
        return value_to_charp(v);
    }
};

TEST_F(FrameTest, AFailingBodyRaisesExceptionThatOnlyRescueExceptionCatches) {
    // Exception is not a StandardError, so a bare rescue lets it pass and run reports it as
    // escaped.
    EXPECT_EQ("escaped: #<Exception: Unknown error during Zelnor DLL CALL>",
              run("begin; zln_failing; rescue; 'caught by bare rescue'; end"));
    EXPECT_EQ("Exception: Unknown error during Zelnor DLL CALL",
              run("begin; zln_failing; rescue Exception => e; \"#{e.class}: #{e.message}\"; end"));
    // One report for each of the two runs above.
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(2, errors[0].second);
    // A result of 0 means the text starts this way; what follows the parenthesis is not compared,
    // so moving the method does not break the test.
    EXPECT_EQ(0u, errors[0].first.find("Unknown error during DLL CALL: tests/unit/skp_ruby/frame_test.cpp: ("));
    EXPECT_NE(std::string::npos, errors[0].first.find(":: (RUZU_calls::dll_call_failing) called by: "));
}

TEST_F(FrameTest, AFatalTraceEndsTheCallWithAnExceptionOfItsOwnMessage) {
    EXPECT_EQ("Exception: cannot go on", run("begin; zln_fatal; rescue Exception => e; \"#{e.class}: #{e.message}\"; end"));
    ASSERT_EQ(1u, errors.size()) << "the fatal error was reported already; the frame adds nothing";
    EXPECT_EQ("cannot go on", errors[0].first);
}

TEST_F(FrameTest, RubysOwnConversionErrorsStayRubysOwn) {
    EXPECT_EQ("5", run("zln_converting(2.5)"));
    // An Array has no conversion to a number. Ruby's TypeError passes the frame with its class
    // intact and without a report.
    EXPECT_EQ("TypeError", run("begin; zln_converting([1]); rescue TypeError => e; e.class.name; end"));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace zln
