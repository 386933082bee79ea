/*
 * Lets a watcher outside the process hold it at named steps through marker files in one folder.
 * pass_step_gate shows its marker and blocks until the go file appears, while mark_step_wait only
 * shows or clears a marker. Both return at once when the folder text is empty.
 */
#include "platform/process/step_gate.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zln::platform {
namespace {

std::string gate_folder() {
    const char* folder = std::getenv("ZLN_STEP_GATE");
    return folder ? folder : "";
}

// Written under another name and renamed, so the watcher never reads half a file.
void write_marker(const std::string& path) {
    std::string fresh = path + ".part";
    std::ofstream(fresh) << ::getpid() << "\n";
    std::error_code ignored;
    std::filesystem::rename(fresh, path, ignored);
}

}  // namespace

// Polls every 5 ms without a time limit, so a go file that never comes holds the process here.
void pass_step_gate(const std::string& step) {
    std::string folder = gate_folder();
    if (folder.empty()) return;
    std::string reached = folder + "/" + step + ".reached";
    std::string go = folder + "/" + step + ".go";
    write_marker(reached);
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::error_code ignored;
    // Both files go, so the same step makes the process wait again the next time it is reached.
    std::filesystem::remove(reached, ignored);
    std::filesystem::remove(go, ignored);
}

void mark_step_wait(const std::string& step, bool waiting) {
    std::string folder = gate_folder();
    if (folder.empty()) return;
    std::string marker = folder + "/" + step + ".waiting";
    std::error_code ignored;
    if (waiting) write_marker(marker);
    else std::filesystem::remove(marker, ignored);
}

}  // namespace zln::platform
