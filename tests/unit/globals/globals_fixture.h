#pragma once
// Shared by the globals tests: an empty process-wide table, captured trace lines and error lines, and a
// fresh application-data folder and registry per test, where the profile file and the application's
// private INI file are fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int case_number = 0;
        static const std::string root = std::getenv("ZLN_TEMP");
        folder = std::filesystem::path(root) / format("globals_case_%d", ++case_number);
        for (const char* name : {"ZLN_APPDATA", "ZLN_REGISTRY"}) {
            saved_environment.emplace_back(name, std::getenv(name));
            std::filesystem::create_directories(folder / name);
            setenv(name, (folder / name).c_str(), 1);
        }
        reset_application_hooks();
        set_edition_text(edition_field::vendor, "Zelnor Systems");
        set_edition_text(edition_field::folder_name, "Tarnplan");
        global_variables().remove_all();
        auto& hooks = get_trace_hooks();
        hooks.error_out = [this](const std::string& text, int kind) { errors.emplace_back(text, kind); };
        hooks.debugger_sink = [this](const std::string& line) { lines.push_back(line); };
        set_library_started(true);
    }
    void TearDown() override {
        set_library_started(false);
        get_trace_hooks() = trace_hooks{};
        global_variables().remove_all();
        reset_application_hooks();
        for (const auto& [name, value] : saved_environment) setenv(name, value.c_str(), 1);
    }

    cl_global_variable_array& table() { return global_variables(); }

    // The profile file of the globals and the application's private INI file.
    std::filesystem::path profile_path() const { return folder / "ZLN_APPDATA" / "Zelnor Systems" / "Profile.ini"; }
    std::filesystem::path private_ini_path() const { return folder / "ZLN_APPDATA" / "zln_system" / "Tarnplan"; }

    static void write_file(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Changes whenever the file is written: the store replaces it by a new file.
    std::tuple<ino_t, long, long, long> profile_stamp() const {
        struct stat info {};
        if (::stat(profile_path().c_str(), &info) != 0) return {0, 0, 0, 0};
        return {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, static_cast<long>(info.st_size)};
    }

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

    std::filesystem::path folder;
    std::vector<std::pair<const char*, std::string>> saved_environment;
    std::vector<std::pair<std::string, int>> errors;
    std::vector<std::string> lines;
};

}  // namespace zln
