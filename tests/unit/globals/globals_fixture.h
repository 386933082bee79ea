#pragma once
// Shared by the globals tests: an empty process-wide table, captured trace lines and error lines, and
// a profile section "Globals" held in memory in place of the profile store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zln/foundation/format.h"
#include "zln/foundation/global_profile_access.h"
#include "zln/foundation/global_variable_table.h"
#include "zln/foundation/trace.h"

namespace zln {

// Section "Globals" of the profile and of the application's private INI file, with a count of writes.
struct profile_fixture {
    std::map<std::string, std::string> profile;
    std::map<std::string, std::string> private_ini;
    int writes = 0;

    void install() {
        auto& access = get_global_profile_access();
        auto find = [this](const std::string& section, const std::string& key) -> const std::string* {
            if (section != "Globals") return nullptr;
            auto at = profile.find(key);
            return at == profile.end() ? nullptr : &at->second;
        };
        access.get_profile_string = [find](const std::string& s, const std::string& k, const std::string& def, bool) {
            auto* text = find(s, k);
            return text ? *text : def;
        };
        access.get_profile_int = [find](const std::string& s, const std::string& k, int def, bool) {
            auto* text = find(s, k);
            return text ? std::atoi(text->c_str()) : def;
        };
        access.get_profile_double = [find](const std::string& s, const std::string& k, double def, bool) {
            auto* text = find(s, k);
            return text ? std::atof(text->c_str()) : def;
        };
        auto write = [this](const std::string& key, const std::string& text) {
            profile[key] = text;
            ++writes;
        };
        access.write_profile_string = [write](const std::string&, const std::string& k, const std::string& v) {
            write(k, v);
        };
        access.write_profile_int = [write](const std::string&, const std::string& k, int v) { write(k, format("%d", v)); };
        access.write_profile_double = [write](const std::string&, const std::string& k, double v) {
            write(k, format("%.9g", v));
        };
        access.get_private_profile_string = [this](const std::string&, const std::string& k, const std::string& def,
                                                   const std::string&) {
            auto at = private_ini.find(k);
            return at == private_ini.end() ? def : at->second;
        };
    }
};

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        global_variables().remove_all();
        get_global_profile_access() = global_profile_access{};
        auto& hooks = get_trace_hooks();
        hooks.error_out = [this](const std::string& text, int kind) { errors.emplace_back(text, kind); };
        hooks.debugger_sink = [this](const std::string& line) { lines.push_back(line); };
        set_library_started(true);
    }
    void TearDown() override {
        set_library_started(false);
        get_trace_hooks() = trace_hooks{};
        get_global_profile_access() = global_profile_access{};
        global_variables().remove_all();
    }

    cl_global_variable_array& table() { return global_variables(); }

    // The error texts (kind 4), in order.
    std::vector<std::string> error_texts() const {
        std::vector<std::string> out;
        for (const auto& [text, kind] : errors) {
            EXPECT_EQ(4, kind) << text;
            out.push_back(text);
        }
        return out;
    }
    // Trace lines that end with the given text.
    int lines_ending_with(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines)
            if (line.size() >= text.size() + 1 && line.compare(line.size() - text.size() - 1, text.size(), text) == 0)
                ++n;
        return n;
    }
    void clear_traces() {
        errors.clear();
        lines.clear();
    }

    std::vector<std::pair<std::string, int>> errors;
    std::vector<std::string> lines;
};

}  // namespace zln
