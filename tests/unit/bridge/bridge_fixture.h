#pragma once
// Shared by the bridge tests: a fresh edition table, application object state and application hooks,
// captured trace lines, and Ruby code run in the simulated host.
#include <gtest/gtest.h>
#include <ruby.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win/core/window_system.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/length_unit.h"

namespace zln {

using zln_test::ruby;
using zln_test::ruby_text;

class bridge_test : public ::testing::Test {
protected:
    void SetUp() override {
        current_application() = cl_application_data{};
        application_table() = cl_application_table{};
        auto& app = get_skp_dll_app();
        app.ruby_command_prefix.clear();
        app.sketchup_window = nullptr;
        app.closing = false;
        app.length_unit = 1;
        get_length_unit() = cl_length_unit{};
        get_application_object_hooks() = application_object_hooks{};
        // Defining the library's Ruby class connects the edition record and the application folder for
        // the rest of the process; each test starts from the defaults, whatever ran before it.
        reset_application_hooks();
        win::reset_window_system();
        ruby("ExtensionScripts.clear; HostSim.load_model('garden_shed')");
    }
    void TearDown() override {
        get_application_object_hooks() = application_object_hooks{};
        reset_application_hooks();
        get_skp_dll_app().ruby_command_prefix.clear();
    }

    // How many captured lines hold the part.
    int count_lines(const std::string& part) const {
        return static_cast<int>(std::count_if(traces.lines.begin(), traces.lines.end(),
                                              [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }

    zln_test::trace_capture traces;
};

}  // namespace zln
