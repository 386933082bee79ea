#include "quillpress/pdf_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <thread>
#include <vector>

extern char** environ;

namespace quillpress {
namespace {

bool is_on_path(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view dirs = path;
    for (;;) {
        std::size_t end = dirs.find(':');
        std::string_view dir = dirs.substr(0, end);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (end == std::string_view::npos) return false;
        dirs.remove_prefix(end + 1);
    }
}

// An opener normally hands the file to a viewer and ends at once; one that keeps running (a viewer
// started directly) is left to the system when the converter ends.
void reap_briefly(pid_t pid) {
    using namespace std::chrono;
    const auto limit = steady_clock::now() + seconds(5);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return;
        if (steady_clock::now() >= limit) return;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

}  // namespace

cl_spawn_opener::cl_spawn_opener(std::string program) : program_(std::move(program)) {}

bool cl_spawn_opener::open(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    reap_briefly(pid);
    return true;
}

std::unique_ptr<cl_pdf_opener> make_configured_opener() {
    const char* configured = std::getenv("QUILLPRESS_OPENER");
    std::string program = configured ? configured : "xdg-open";
    if (program.empty() || (!configured && !is_on_path(program))) return nullptr;
    return std::make_unique<cl_spawn_opener>(program);
}

}  // namespace quillpress
