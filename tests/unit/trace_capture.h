#pragma once
// Test helpers: trace lines and error reports captured instead of written, a fresh folder per test, and
// environment variables set for one test.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zln/foundation/trace/trace.h"

namespace zln_test {

class trace_capture {
public:
    trace_capture() : saved_(zln::get_trace_hooks()) {
        auto& hooks = zln::get_trace_hooks();
        hooks.debugger_sink = [this](const std::string& line) { lines.push_back(line); };
        hooks.error_out = [this](const std::string& text, int kind) { errors.emplace_back(kind, text); };
        zln::set_library_started(true);
    }
    ~trace_capture() {
        zln::get_trace_hooks() = saved_;
        zln::set_library_started(false);
    }
    trace_capture(const trace_capture&) = delete;
    trace_capture& operator=(const trace_capture&) = delete;

    bool has_line(const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The kind of the first error whose text holds the part; -1 when none does.
    int error_kind(const std::string& part) const {
        for (const auto& [kind, text] : errors)
            if (text.find(part) != std::string::npos) return kind;
        return -1;
    }
    void clear() {
        lines.clear();
        errors.clear();
    }

    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> errors;

private:
    zln::trace_hooks saved_;
};

// A fresh folder below the test run's temporary root, removed afterwards.
class temp_tree {
public:
    temp_tree() : temp_tree(std::filesystem::temp_directory_path().string()) {}
    // A test that needs a path of an exact length makes its tree in /tmp, whose name is fixed, rather than
    // below the temporary root, whose name is the machine's.
    struct in_system_tmp_t {};
    static constexpr in_system_tmp_t in_system_tmp{};
    explicit temp_tree(in_system_tmp_t) : temp_tree(std::string("/tmp")) {}
    ~temp_tree() {
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    temp_tree(const temp_tree&) = delete;
    temp_tree& operator=(const temp_tree&) = delete;

    std::string path(const std::string& relative) const { return root + "/" + relative; }
    // Makes the folders and writes the file (with its parents); returns its path.
    std::string file(const std::string& relative, const std::string& content = "x") const;
    std::string folder(const std::string& relative) const;

    std::string root;

private:
    explicit temp_tree(const std::string& parent) {
        std::string pattern = parent + "/zln_tree_XXXXXX";
        root = mkdtemp(pattern.data()) ? pattern : "";
    }
};

inline std::string temp_tree::folder(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
    return path(relative);
}

inline std::string temp_tree::file(const std::string& relative, const std::string& content) const {
    std::filesystem::path p(path(relative));
    std::filesystem::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    return p.string();
}

// Sets environment variables for one test and puts the old values back.
class environment_override {
public:
    environment_override() = default;
    environment_override(const environment_override&) = delete;
    environment_override& operator=(const environment_override&) = delete;
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~environment_override() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The file's bytes exactly as stored; "" when it cannot be read.
inline std::string read_bytes(const std::string& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
    return out;
}

}  // namespace zln_test
