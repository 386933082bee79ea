#pragma once
// Metafile playback in a child process, the program zln_metafile_player beside this library: the
// player's own budget is the first bound of a picture, and the child's processor time is the guarantee.
// The parent reads the child's processor time as the scheduler counts it (the kernel's word, read from
// outside) while it waits: once a picture has used its time it signals the child to hand back what it has
// drawn (SIGXCPU), and it kills a child that goes on past that or past the time of all its pictures. The
// kernel's limits (setrlimit: an address space, and processor time, whose soft limit sends the same
// signal) stay as the backstop: on a busy machine the kernel charges a process that reads its own clock
// often far less than it ran, so its processor-time limits fire late. Processor time, not the clock,
// bounds a picture, so that a busy machine gives the same pictures as a quiet one; the parent's clock
// ends only a child that makes no progress, or one past a generous limit, killing and reaping it. A
// child that fails or lies leaves the parent without that picture, never harmed: every number it answers
// is checked against what was asked. A child that ends, stalls or is stopped for a cause that is not
// its picture's (it could not run, was killed or stopped from outside) is told apart from one that its
// picture's limits ended: every further picture would be in doubt.
// The child is started with posix_spawn, never by forking the caller (a threaded host's fork can
// deadlock in the child). One child plays the pictures asked of it in turn and keeps its canvas memory
// between them; a child that was stopped is replaced at the next picture.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/metafile/metafile_player.h"
#include "platform/process/child_process.h"

namespace zln::gfx::metafile {

struct child_limits {
    std::size_t address_space = std::size_t{512} << 20;  // bytes the child may map
    // Processor time per picture, counted from what the child used before it: past it the child is
    // signalled to hand back what it drew (just past the player's own 8 s), and killed a little later.
    int cpu_seconds = 9;
    int total_cpu_seconds = 60;  // of one child's whole life: past it the child is ended
    // The parent's clock only catches a child that makes no progress, and counts only time in which
    // the parent itself ran (not while it was stopped with its child, as by Ctrl-Z): one that has used
    // no processor time for this long (stopped by a signal, blocked, waiting for nothing) is ended ...
    int stall_seconds = 10;
    // ... and so is one still at a picture after this long, whatever it does: far more than its
    // processor time allows even where a busy machine gives it a small share of a processor.
    int wall_seconds = 180;
};

// A sanitizer's build reserves terabytes of address space for its shadow memory when the program starts,
// more than any limit allows: there the child's address space is left unlimited, and the player's own
// memory budget is its only bound.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool child_address_space_limited = false;
#else
inline constexpr bool child_address_space_limited = true;
#endif

// The limits used unless a caller sets others. ZLN_TEST_METAFILE_CHILD_LIMITS (set only by tests) may
// lower them, never raise them: "memory_mb=N,cpu_s=N,stall_s=N,wall_s=N,total_cpu_s=N", any of them; a
// value that is no whole number from 1 up to the limit it names is passed over.
child_limits default_child_limits();

enum class child_outcome {
    drawn,          // drawn to its end
    drawn_in_part,  // the player's budget or the child's limit stopped it: what was drawn is handed back
    not_drawn,      // the data makes no picture
    left_out,       // the picture's own doing: its limits ended the child, the child crashed on it, or
                    // gave an answer that does not fit: no picture
    cannot_start,   // the player program cannot be started (missing, not executable, no descriptors
                    // left): a fault that every further picture would meet too; the note names why
    player_failed,  // the child started but ended, stalled or was stopped for a cause not the picture's:
                    // it could not run (a missing library), ended without an answer, was stopped,
                    // killed or ended from outside (the system's out-of-memory kill among them), or made
                    // no progress; every further picture is in doubt, so this is a fault of the system
};

struct child_picture {
    child_outcome outcome = child_outcome::left_out;
    ::platform::image::pixel_image image;  // 32 bits a pixel, as play_metafile gives it
    std::string note;  // what playback skipped, or why the picture was cut or left out
    double cpu_seconds = 0;  // the child's processor time for this picture
    // The work the picture cost: what the player's budget spent, or all the work allowed it
    // (options.limits.work) when a limit, a crash or a failure ended it: the same on every machine.
    std::uint64_t work = 0;
};

// The program's path: beside the library (or program) that holds this code.
std::string metafile_player_program();

class metafile_player_child {
public:
    // program: the player program to start (tests give a stand-in that misbehaves).
    explicit metafile_player_child(const child_limits& limits = default_child_limits(),
                                   std::string program = metafile_player_program());
    ~metafile_player_child();  // the child is asked to end, killed if it does not, and reaped
    metafile_player_child(const metafile_player_child&) = delete;
    metafile_player_child& operator=(const metafile_player_child&) = delete;

    // Plays the metafile as play_metafile would, within the options' budget (their callback is not passed
    // on) and the child's limits.
    child_picture play(std::span<const std::uint8_t> data, const play_options& options);

private:
    bool start(child_picture& failed);  // false: failed says why
    // The child's processor time in all, once it is reaped (0 when none ran): what the reaping reports,
    // or the last reading where it reports nothing (a host that ignores SIGCHLD reaps its children
    // itself).
    double stop();

    child_limits limits_;
    std::string program_;
    zln::platform::child_process child_;
    int socket_ = -1;
    const std::uint8_t* pictures_ = nullptr;  // the shared picture file, mapped for reading
    double last_cpu_seconds_ = 0;  // the child's processor time at the last reading
};

// The image decoder's reading of metafile data through a child: an enhanced metafile, or a Windows
// metafile with its placeable header, at its natural size. A picture that was cut is given with a note
// in error saying why; one left out fails, error saying why.
bool decode_metafile_in_child(std::span<const std::uint8_t> data, ::platform::image::pixel_image& out, std::string* error);

}  // namespace zln::gfx::metafile
