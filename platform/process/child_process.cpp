/*
 * Starts programs with posix_spawnp and follows a child until it is reaped. start_process turns
 * its options into steps for the child and, on success, wraps the new pid in a child_process. The
 * waiting methods go through collect, which records the end, the status and the processor time;
 * once ended_ is set the pid is not waited for again, since the system may reuse it. A child let
 * go while it runs passes to a detached thread or, when none can be made, to a process-wide list
 * under a mutex, which start_process looks through first.
 */
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace zln::platform {
namespace {

// A pidfd becomes readable when its process ends, so wait_for_exit can poll it with a timeout. On
// -1 that method sleeps in short steps instead.
int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

// Children let go when no reaper thread could be made; looked at again at every start.
std::mutex& pending_mutex() {
    static std::mutex m;
    return m;
}
std::vector<pid_t>& pending_children() {
    static std::vector<pid_t> list;
    return list;
}

void reap_pending_children() {
    std::lock_guard<std::mutex> lock(pending_mutex());
    auto& list = pending_children();
    for (auto it = list.begin(); it != list.end();) {
        int status = 0;
        // WNOHANG keeps a start from blocking: 0 means still running, so the pid stays listed;
        // ECHILD means it was reaped elsewhere, so it is dropped.
        pid_t done = ::waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD)) it = list.erase(it);
        else ++it;
    }
}

void hand_to_reaper(pid_t pid) {
    try {
        // The pid is captured by value because the thread can outlive the child_process that let
        // it go.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(pending_mutex());
        pending_children().push_back(pid);
    }
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Exit code 3 gives 3; a child killed by SIGKILL (9) gives 137.
int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

child_process::child_process(pid_t pid) : pid_(pid), pidfd_(pid > 0 ? open_pidfd(pid) : -1) {}

child_process::~child_process() { release(); }

// The source keeps no pid and no pidfd, so its destructor neither closes nor reaps what moved
// here.
child_process::child_process(child_process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ended_(std::exchange(other.ended_, false)),
      status_(std::exchange(other.status_, -1)),
      cpu_seconds_(std::exchange(other.cpu_seconds_, 0.0)),
      pidfd_(std::exchange(other.pidfd_, -1)) {}

child_process& child_process::operator=(child_process&& other) noexcept {
    if (this != &other) {
        // The child held so far is let go first, else its pidfd would leak and nothing here would
        // reap it.
        release();
        pid_ = std::exchange(other.pid_, -1);
        ended_ = std::exchange(other.ended_, false);
        status_ = std::exchange(other.status_, -1);
        cpu_seconds_ = std::exchange(other.cpu_seconds_, 0.0);
        pidfd_ = std::exchange(other.pidfd_, -1);
    }
    return *this;
}

// With options 0 this blocks until the child ends; with WNOHANG it returns false at once while the
// child runs.
bool child_process::collect(int options) {
    if (ended_ || pid_ <= 0) return ended_;
    for (;;) {
        int status = 0;
        rusage usage{};
        pid_t done = ::wait4(pid_, &status, options, &usage);
        if (done == pid_) {
            ended_ = true;
            status_ = decode_status(status);
            cpu_seconds_ = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
            return true;
        }
        if (done == 0) return false;
        if (errno == EINTR) continue;
        // ECHILD: the host reaped it first; any other failure leaves nothing to wait for either.
        ended_ = true;
        status_ = -1;
        return true;
    }
}

bool child_process::wait_for_exit(int milliseconds) {
    if (pid_ <= 0) return true;
    if (ended_) return true;
    if (milliseconds < 0) return collect(0);
    if (collect(WNOHANG) || milliseconds == 0) return ended_;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Rounded up, so 0.4 ms left still polls for 1 ms instead of counting as expired.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return collect(WNOHANG);
        if (pidfd_ >= 0) {
            pollfd watch{pidfd_, POLLIN, 0};
            int ready = ::poll(&watch, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                ::close(pidfd_);
                pidfd_ = -1;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(left < 5 ? left : 5));
        }
        if (collect(WNOHANG)) return true;
    }
}

void child_process::release() {
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
    // A child that has already ended is reaped right here, without a thread.
    if (pid_ > 0 && !ended_ && !collect(WNOHANG)) hand_to_reaper(pid_);
    pid_ = -1;
    ended_ = false;
    status_ = -1;
    cpu_seconds_ = 0;
}

void child_process::terminate(int grace_ms) {
    // Looking first reaps a child that has already ended, so no signal goes to a pid that may
    // since belong to another process.
    if (pid_ <= 0 || ended_ || collect(WNOHANG)) return;
    ::kill(pid_, SIGTERM);
    // A negative grace waits without limit, so SIGKILL is then never sent.
    if (wait_for_exit(grace_ms)) return;
    ::kill(pid_, SIGKILL);
    wait_for_exit(-1);
}

constexpr int passed_descriptor = 3;

start_result start_process(const std::vector<std::string>& argv, const start_options& options) {
    reap_pending_children();
    start_result result;
    if (argv.empty() || argv[0].empty()) {
        result.error = ENOENT;
        return result;
    }
    // A descriptor to hand on that lies among those the child's are made on (a caller whose standard
    // input is closed gets 0 for its next descriptor) is copied above them first: the moves below would
    // otherwise overwrite it before it is moved, and duplicating one onto itself keeps its close-on-exec
    // mark.
    std::vector<int> copies;
    auto above_the_standard_ones = [&copies](int fd) {
        if (fd < 0 || fd > passed_descriptor) return fd;
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, passed_descriptor + 1);
        if (copy >= 0) copies.push_back(copy);
        return copy;
    };
    const int talk = above_the_standard_ones(options.talk_descriptor);
    const int passed = above_the_standard_ones(options.pass_descriptor);
    if ((options.talk_descriptor >= 0 && talk < 0) || (options.pass_descriptor >= 0 && passed < 0)) {
        // Read before the closes below, which may change errno.
        result.error = errno;
        for (int copy : copies) ::close(copy);
        return result;
    }
    // The child runs these actions in the order added, so a later one on the same descriptor wins:
    // an output_file replaces the talk descriptor or /dev/null as standard output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (talk >= 0) {
        posix_spawn_file_actions_adddup2(&actions, talk, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, talk, STDOUT_FILENO);
        if (options.discard_output) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.discard_output && talk < 0) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!options.output_file.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, passed_descriptor);
    // This must follow the copies above: talk and passed lie at 4 or higher and would be closed
    // before they were copied. Closing starts at 4 when descriptor 3 is handed on, else at 3.
    posix_spawn_file_actions_addclosefrom_np(&actions, passed >= 0 ? passed_descriptor + 1 : STDERR_FILENO + 1);
    // Added after the output file's opening, so a relative output_file is resolved against the
    // caller's folder, not working_folder.
    if (!options.working_folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str());

    // The child starts with the default signal dispositions and an empty mask, whatever the host set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself rather than setting errno.
    result.error = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int copy : copies) ::close(copy);
    if (result.error == 0) result.child = child_process(pid);
    return result;
}

std::string start_error_text(int error) { return std::strerror(error); }

}  // namespace zln::platform
