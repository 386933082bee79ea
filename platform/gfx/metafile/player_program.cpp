// The metafile player program: plays the pictures its parent asks for on its standard input, one after
// another, and answers each on its standard output (player_protocol.h), with the work its budget spent.
// Its parent sets its limits. When SIGXCPU (sent by the parent once the picture's processor time is
// passed, or by the kernel's soft limit) or a failed allocation stops a picture, the program hands back
// what was drawn so far and ends: after either, its own state cannot be trusted for another picture.
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/gfx/metafile/metafile_player.h"
#include "platform/gfx/metafile/player_protocol.h"
#include "platform/image/image_codec.h"

namespace {

namespace mf = zln::gfx::metafile;
namespace protocol = mf::protocol;
namespace img = ::platform::image;

constexpr int answer_fd = STDOUT_FILENO;

// The picture being drawn, for the signal handler: set while a picture is drawn, cleared before its
// answer is written.
struct picture_in_hand {
    const std::uint8_t* bits = nullptr;
    std::uint32_t width = 0, height = 0;
    std::size_t pitch = 0;
};
volatile sig_atomic_t is_drawing = 0;
picture_in_hand in_hand;
std::uint8_t* picture_file = nullptr;  // the shared picture file, mapped once

// Copies the rows into the picture file; async-signal-safe.
void put_picture(const std::uint8_t* bits, std::size_t pitch, std::uint32_t width, std::uint32_t height) {
    const std::size_t row = std::size_t{width} * 4;
    for (std::uint32_t y = 0; y < height; ++y) std::memcpy(picture_file + y * row, bits + y * pitch, row);
}

// Writes an answer of the picture in hand and ends; only async-signal-safe calls.
// Without a picture in hand (its canvas could not be made) the answer is that none was drawn.
[[noreturn]] void hand_back_and_end(const char* why, std::size_t why_bytes) {
    const bool has_picture =
        is_drawing && std::size_t{in_hand.width} * in_hand.height * 4 <= protocol::picture_file_bytes;
    is_drawing = 0;
    protocol::answer answer;
    answer.status = static_cast<std::uint32_t>(has_picture ? protocol::answer_status::drawn_in_part
                                                           : protocol::answer_status::not_drawn);
    answer.width = has_picture ? in_hand.width : 0;
    answer.height = has_picture ? in_hand.height : 0;
    answer.note_bytes = static_cast<std::uint32_t>(why_bytes);
    answer.is_ending = 1;
    put_picture(in_hand.bits, in_hand.pitch, answer.width, answer.height);
    const bool ok = protocol::write_all(answer_fd, &answer, sizeof answer) && protocol::write_all(answer_fd, why, why_bytes);
    ::_exit(ok ? 0 : 3);
}

template <std::size_t n>
[[noreturn]] void hand_back_and_end(const char (&why)[n]) {
    hand_back_and_end(why, n - 1);
}

void on_processor_limit(int) {
    // Between pictures the signal is let pass: the hard limit ends a child that spins there.
    if (is_drawing) hand_back_and_end("it passed the processor time allowed for one picture");
}

void on_memory_limit() {
    hand_back_and_end("it needed more memory than one picture is allowed");
}

}  // namespace

// The C libraries the player draws with (Cairo, pixman) may go on quietly past a failed allocation with a
// part of the picture missing: every allocation of the program is watched, so that one failing while a
// picture is drawn ends it as the memory limit does. (A sanitizer's build keeps its own allocator.)
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    if (!p && size > 0 && is_drawing) on_memory_limit();
    return p;
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    if (!p && count > 0 && size > 0 && is_drawing) on_memory_limit();
    return p;
}
void* realloc(void* old, std::size_t size) {
    void* p = __libc_realloc(old, size);
    if (!p && size > 0 && is_drawing) on_memory_limit();
    return p;
}
}
#endif

namespace {

bool answer_picture(protocol::answer_status status, const img::pixel_image& picture, const std::string& note,
                    std::uint64_t work) {
    protocol::answer answer;
    answer.status = static_cast<std::uint32_t>(status);
    answer.work = work;
    answer.note_bytes = static_cast<std::uint32_t>(std::min<std::size_t>(note.size(), protocol::max_note_bytes));
    if (status != protocol::answer_status::not_drawn) {
        answer.width = static_cast<std::uint32_t>(picture.width());
        answer.height = static_cast<std::uint32_t>(picture.height());
    }
    if (answer.height > 0) put_picture(picture.bits(), picture.pitch(), answer.width, answer.height);
    return protocol::write_all(answer_fd, &answer, sizeof answer) && protocol::write_all(answer_fd, note.data(), answer.note_bytes);
}

bool play_one(const protocol::request& request, const std::vector<std::uint8_t>& data) {
    mf::play_options options;
    options.size = {static_cast<int>(request.width), static_cast<int>(request.height)};
    options.reference = {static_cast<int>(request.reference_width), static_cast<int>(request.reference_height)};
    options.mapping_mode = static_cast<int>(request.mapping_mode);
    options.limits.work = request.work;
    options.limits.memory = static_cast<std::size_t>(request.memory);
    options.limits.region_boxes = static_cast<std::size_t>(request.region_boxes);
    options.limits.path_steps = static_cast<std::size_t>(request.path_steps);
    options.limits.cpu_seconds = request.cpu_seconds;
    options.drawing_into = [](const img::pixel_image& picture) {
        in_hand = {picture.bits(), static_cast<std::uint32_t>(picture.width()), static_cast<std::uint32_t>(picture.height()),
                   picture.pitch()};
        is_drawing = 1;
    };
    img::pixel_image picture;
    mf::play_report report;
    const bool drawn = mf::play_metafile(data, options, picture, &report);
    is_drawing = 0;
    if (!drawn || picture.bits_per_pixel() != 32 ||
        std::size_t{static_cast<std::uint32_t>(picture.width())} * static_cast<std::uint32_t>(picture.height()) * 4 > protocol::picture_file_bytes)
        return answer_picture(protocol::answer_status::not_drawn, picture, "", report.work);
    const bool is_whole = report.stopped.empty();
    const bool says_something = !report.skipped.empty() || report.cut_short || !is_whole;
    return answer_picture(is_whole ? protocol::answer_status::drawn : protocol::answer_status::drawn_in_part, picture,
                          says_something ? report.summary() : std::string(), report.work);
}

}  // namespace

int main() {
    void* shared = ::mmap(nullptr, protocol::picture_file_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, protocol::picture_descriptor, 0);
    if (shared == MAP_FAILED) return 2;
    picture_file = static_cast<std::uint8_t*>(shared);
    ::close(protocol::picture_descriptor);
    // Metafiles inside a picture are played here, never by another child.
    img::install_metafile_reader(mf::decode_metafile_image);
    // The canvas of one picture is kept for the next rather than mapped afresh for each.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    struct sigaction action {};
    action.sa_handler = on_processor_limit;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXCPU, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    std::set_new_handler(on_memory_limit);

    const protocol::patience forever;
    std::vector<std::uint8_t> data;
    for (;;) {
        protocol::request request;
        if (!protocol::read_all(STDIN_FILENO, &request, sizeof request, forever)) return 0;
        if (request.magic != protocol::request_magic || request.metafile_bytes > protocol::max_metafile_bytes) return 2;
        data.resize(request.metafile_bytes);
        if (!protocol::read_all(STDIN_FILENO, data.data(), data.size(), forever)) return 2;
        if (!play_one(request, data)) return 2;
    }
}
