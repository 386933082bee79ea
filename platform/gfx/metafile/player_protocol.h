#pragma once
// What the metafile player program and its parent say to each other over one socket: the parent asks for
// a picture (its size, the player's budget and the metafile's bytes), the program answers with what it
// drew, its pixels put into a shared memory file that the parent made (the program's descriptor 3), of a
// fixed size sealed against shrinking, so that no picture is copied through the socket and the program
// cannot make the parent's mapping fault. The parent checks every number of an answer against what it
// asked for: a program that a picture made misbehave, or that died half-way, can leave the parent without
// the picture but never make it read or allocate more.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace zln::gfx::metafile::protocol {

constexpr std::uint32_t request_magic = 0x5251465A;  // "ZFQR"
constexpr std::uint32_t answer_magic = 0x5341465A;   // "ZFAS"

// The largest metafile asked for: a picture in a document is read whole into memory before this.
constexpr std::uint64_t max_metafile_bytes = std::uint64_t{1} << 30;
// The longest text an answer carries (why a picture was cut, what playback skipped).
constexpr std::uint32_t max_note_bytes = 4096;
// The shared picture file: a picture of 4096 pixels a side at 4 bytes a pixel (the player draws none
// larger), its rows without gaps.
constexpr int picture_descriptor = 3;
constexpr std::size_t picture_file_bytes = std::size_t{4096} * 4096 * 4;

struct request {
    std::uint32_t magic = request_magic;
    std::uint32_t width = 0, height = 0;                      // the picture's size in pixels
    std::uint32_t reference_width = 0, reference_height = 0;  // a Windows metafile's device, 0: none
    std::uint32_t mapping_mode = 8;
    std::uint32_t unused = 0;
    // The player's own budget (playback_limits), the first bound inside the child's.
    std::uint64_t work = 0, memory = 0, region_boxes = 0, path_steps = 0;
    double cpu_seconds = 0;
    std::uint64_t metafile_bytes = 0;  // the metafile follows
};

enum class answer_status : std::uint32_t {
    drawn = 0,          // drawn to its end (the note says what was skipped)
    drawn_in_part = 1,  // stopped before its end; the note says why
    not_drawn = 2,      // no picture could be made of the data
};

struct answer {
    std::uint32_t magic = answer_magic;
    std::uint32_t status = 0;
    std::uint32_t width = 0, height = 0;  // the pixels in the picture file
    std::uint32_t note_bytes = 0;         // the note follows this header
    std::uint32_t is_ending = 0;          // 1: a limit of the system stopped the child, which ends now
    std::uint64_t work = 0;               // the work the player's budget spent on the picture
};

// Writes all the bytes, going on after interruptions; only write(2) is called, so that a signal handler
// may use it. False when the other end is gone.
bool write_all(int fd, const void* bytes, std::size_t size);

// Asked about four times a second (every patience_interval) while the other end is not ready: false
// ends the wait. Empty: the wait goes on until the other end is ready or gone.
using patience = std::function<bool()>;
inline constexpr std::chrono::milliseconds patience_interval{250};

// Reads exactly size bytes while the patience lasts; false at the end of the data, on an error, or when
// the patience ran out.
bool read_all(int fd, void* bytes, std::size_t size, const patience& keep_waiting);

// Writes all the bytes while the patience lasts to a socket without raising SIGPIPE in this process (the
// library installs no signal handler); false when the other end is gone or the patience ran out.
bool send_all(int fd, const void* bytes, std::size_t size, const patience& keep_waiting);

}  // namespace zln::gfx::metafile::protocol
