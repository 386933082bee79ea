#pragma once
// Starting programs: always an argument vector (never a shell), standard input from /dev/null, no open
// descriptor of ours passed on unless one is named. Every child is reaped: by its owner's waits, or, once let go while it
// still runs, by a reaper of its own.
#include <sys/types.h>

#include <string>
#include <vector>

namespace zln::platform {

struct start_options {
    std::string working_folder;   // "" keeps the caller's current folder
    bool discard_output = false;  // standard output and error to /dev/null, as a hidden console has them
    std::string output_file;      // when set: standard output and error go to this file, made or emptied
    int pass_descriptor = -1;     // when set: this open descriptor of ours is the child's descriptor 3
    // When set: this open descriptor of ours is the child's standard input and output (a socket or pipe
    // it answers through); standard error is then left as ours unless discarded.
    int talk_descriptor = -1;
};

class child_process {
public:
    child_process() = default;
    explicit child_process(pid_t pid);
    ~child_process();  // a child still running is handed to the reaper
    child_process(child_process&& other) noexcept;
    child_process& operator=(child_process&& other) noexcept;
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool is_started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits up to the milliseconds (0 only looks, below 0 waits for the end); true once it has ended.
    // A child that someone else reaped (the host's own waits) counts as ended with an unknown status.
    bool wait_for_exit(int milliseconds);
    bool has_ended() const { return ended_; }
    // The exit code, 128 plus the signal number for a child ended by a signal, -1 while running or unknown.
    int exit_status() const { return status_; }
    // The processor time the child used in all, once this object has reaped it (0 before, or when
    // someone else reaped it).
    double cpu_seconds() const { return cpu_seconds_; }
    // Lets the child run on unobserved; it is still reaped when it ends.
    void release();
    // Ends a child that still runs: asked to end (SIGTERM), killed (SIGKILL) when it has not ended within
    // the grace milliseconds, and reaped.
    void terminate(int grace_ms);

private:
    bool collect(int options);

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    double cpu_seconds_ = 0;
    int pidfd_ = -1;
};

struct start_result {
    child_process child;
    int error = 0;  // errno of a failed start
};

// argv[0] is a path, or a name looked up on PATH. A start fails (error set) when the program cannot be
// run, the working folder cannot be entered, or argv is empty.
start_result start_process(const std::vector<std::string>& argv, const start_options& options = {});

// The text of an errno value, for messages.
std::string start_error_text(int error);

}  // namespace zln::platform
