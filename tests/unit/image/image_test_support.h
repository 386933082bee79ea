#pragma once
// Support for the image class tests: captured trace lines and error dialogs, a temporary application
// folder with its image folders and packs, and the globals the image classes read.
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image_patterns.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/system_values.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/trace/trace.h"

namespace image_test {

namespace fs = std::filesystem;

// Installs capturing hooks for the duration of a test and puts them back afterwards.
class image_environment {
public:
    image_environment() {
        saved_trace_ = zln::get_trace_hooks();
        zln::set_library_started(true);
        auto& t = zln::get_trace_hooks();
        t.debugger_sink = [this](const std::string& line) { lines.push_back(line); };
        t.error_out = [this](const std::string& text, int kind) { errors.push_back(std::to_string(kind) + ":" + text); };
        root = fs::path(std::getenv("ZLN_TEMP")) / ("app_" + std::to_string(counter()++));
        fs::create_directories(root);
        fs::create_directories(root / "appl");
        saved_override_ = zln::get_application_hooks().application_folder_override;
        zln::get_application_hooks().application_folder_override = [this] { return root.string() + "/"; };
        zln::clear_message_box_record();
    }
    ~image_environment() {
        zln::get_trace_hooks() = saved_trace_;
        zln::get_application_hooks().application_folder_override = saved_override_;
        zln::gfx::reset_system_values();
        for (const auto& [name, value] : globals_set_) zln::set_global_int_value(name, 0, 0);
        zln::clear_message_box_record();
    }

    bool traced(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int message_boxes(const std::string& text) const {
        int n = 0;
        for (const auto& b : zln::recorded_message_boxes()) n += b.text == text;
        return n;
    }

    // Puts a fixture file at a place below the application folder, with a modification time.
    std::string place(const std::string& fixture, const std::string& where, long mtime = 1'600'000'000) {
        fs::path target = root / where;
        fs::create_directories(target.parent_path());
        fs::copy_file(fixture, target, fs::copy_options::overwrite_existing);
        struct utimbuf times {mtime, mtime};
        ::utime(target.c_str(), &times);
        return target.string();
    }

    fs::path root;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    // Typed globals set for the test; put back to 0 at its end.
    void set_global(const std::string& name, int value) {
        zln::set_global_int_value(name, value, 0);
        globals_set_[name] = value;
    }
    // A system colour for the test; all are put back at its end.
    void set_sys_color(int index, COLORREF colour) { SetSysColors(1, &index, &colour); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    zln::trace_hooks saved_trace_;
    std::function<std::string()> saved_override_;
    std::map<std::string, int> globals_set_;
};

inline std::string pack_fixture(const std::string& name) {
    return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/image_packs/" + name;
}

}  // namespace image_test
