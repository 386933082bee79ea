#pragma once
// Support for the process tests: stub programs that record what they were given, a virtual clock for
// the waits, small zip archives written byte by byte (hostile names included), and a fixture with fresh
// folders, a fresh registry store and captured traces.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/child_process.h"
#include "trace_capture.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/ui/wait_window.h"

namespace process_test {

// Writes an executable shell script (the child is a program like any other; nothing here starts it
// through a shell).
inline std::string write_program(const std::string& path, const std::string& body) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << path;
        return path;
    }
    std::string text = "#!/bin/sh\n" + body;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ::chmod(path.c_str(), 0755);
    return path;
}

// A program that writes each of its arguments as "[arg]" on a line of its own into the file. The file
// appears whole (written aside, then renamed), so a test polling for it never reads a part of the list.
inline std::string write_argv_recorder(const std::string& path, const std::string& record_file) {
    return write_program(path, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record_file +
                                   ".part' && mv '" + record_file + ".part' '" + record_file + "'\n");
}

// Waits without waiting: each step moves a virtual clock on by its length. At end_at_ms the child is
// ended (as if it had finished then), so a test of a long-running program takes no time.
class virtual_wait_clock {
public:
    virtual_wait_clock() {
        zln::set_process_wait_step([this](zln::platform::child_process& child, int ms) {
            last_pid = child.pid();
            steps.push_back(ms);
            now_ms += ms;
            if (end_at_ms >= 0 && now_ms >= end_at_ms) {
                ::kill(child.pid(), SIGTERM);
                return child.wait_for_exit(-1);
            }
            return child.wait_for_exit(0);
        });
    }
    ~virtual_wait_clock() { zln::set_process_wait_step(nullptr); }
    virtual_wait_clock(const virtual_wait_clock&) = delete;
    virtual_wait_clock& operator=(const virtual_wait_clock&) = delete;

    int end_at_ms = -1;  // never
    int now_ms = 0;
    std::vector<int> steps;
    pid_t last_pid = -1;
};

// True while the process exists and has not been reaped (a zombie counts as existing).
inline bool process_exists(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// True when the process is a zombie: ended but not reaped.
bool is_zombie(pid_t pid);

// Waits (really, up to zln_test::program_wait) for a program let go to have written its file; its content.
std::string wait_for_file(const std::string& path);

struct zip_entry {
    std::string name;
    std::string content;
    std::uint32_t unix_mode = 0100644;  // 0120000 bits make a symbolic link whose content is its target
};
// Writes a zip archive with stored (uncompressed) members exactly as named.
void write_zip(const std::string& path, const std::vector<zip_entry>& entries);

// Fresh folders, registry store and PATH per test; trace lines and error dialogs captured; the wait
// window stand-in's record emptied.
class process_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recorded wait-window events, as "open:title|message", "update:50:text" and "close".
    std::vector<std::string> wait_window_events() const;
    // A folder on PATH, before the system folders, for stub programs. Its xdg-open records its arguments
    // in "xdg-open.args", so that no opener of the machine is ever started.
    std::string stub_bin;

    zln_test::temp_tree tree;
    zln_test::environment_override env;
    zln_test::trace_capture capture;
};

}  // namespace process_test
