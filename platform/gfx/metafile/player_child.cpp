#include "platform/gfx/metafile/player_child.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/gfx/metafile/player_protocol.h"
#include "platform/image/image_codec.h"

namespace zln::gfx::metafile {

namespace img = ::platform::image;
using clock = std::chrono::steady_clock;

namespace {

constexpr int hard_limit_grace_seconds = 2;  // past the soft limit, time for the child to hand back its picture
constexpr std::size_t socket_buffer_bytes = std::size_t{1} << 20;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// One "name=N" of the test hook's text.
void read_limit(const std::string& item, child_limits& limits) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) return;
    const std::string name = item.substr(0, equals);
    const long value = std::strtol(item.c_str() + equals + 1, nullptr, 10);
    if (value <= 0) return;
    if (name == "memory_mb") limits.address_space = static_cast<std::size_t>(value) << 20;
    else if (name == "cpu_s") limits.cpu_seconds = static_cast<int>(value);
    else if (name == "wall_s") limits.wall_seconds = static_cast<int>(value);
    else if (name == "total_cpu_s") limits.total_cpu_seconds = static_cast<int>(value);
}

// Sets the child's limit, no higher than this process's own hard limit (which the child inherited and
// cannot pass).
bool set_limit(pid_t pid, int resource, rlim_t soft, rlim_t hard) {
    rlimit own{};
    if (::getrlimit(static_cast<__rlimit_resource>(resource), &own) == 0 && own.rlim_max != RLIM_INFINITY) {
        soft = std::min(soft, own.rlim_max);
        hard = std::min(hard, own.rlim_max);
    }
    const rlimit wanted{soft, hard};
    return ::prlimit(pid, static_cast<__rlimit_resource>(resource), &wanted, nullptr) == 0;
}

}  // namespace

child_limits default_child_limits() {
    child_limits limits;
    if (const char* text = std::getenv("ZLN_TEST_METAFILE_CHILD_LIMITS")) {
        std::stringstream items(text);
        for (std::string item; std::getline(items, item, ',');) read_limit(item, limits);
    }
    return limits;
}

std::string metafile_player_program() {
    // A library's code is found beside the library file; a program's beside the program.
    Dl_info info{};
    std::string holder;
    if (::dladdr(reinterpret_cast<void*>(&metafile_player_program), &info) && info.dli_fname &&
        std::strstr(info.dli_fname, ".so"))
        holder = info.dli_fname;
    if (holder.empty()) {
        char exe[4096];
        const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0) return {};
        holder.assign(exe, static_cast<std::size_t>(length));
    }
    return folder_of(holder) + "/zln_metafile_player";
}

metafile_player_child::metafile_player_child(const child_limits& limits, std::string program)
    : limits_(limits), program_(std::move(program)) {}

metafile_player_child::~metafile_player_child() { stop(); }

namespace {

// The shared picture file: its size fixed and sealed, so that the child can neither shrink it under the
// parent's mapping nor grow it.
int make_picture_file() {
    const int fd = ::memfd_create("zln_metafile_picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    if (::ftruncate(fd, static_cast<off_t>(protocol::picture_file_bytes)) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool metafile_player_child::start(child_picture& failed) {
    std::string& why = failed.note;
    const int picture_file = make_picture_file();
    void* mapped = picture_file < 0 ? MAP_FAILED
                                    : ::mmap(nullptr, protocol::picture_file_bytes, PROT_READ, MAP_SHARED, picture_file, 0);
    int ends[2];
    if (mapped == MAP_FAILED || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        why = "its player cannot be started: " + zln::platform::start_error_text(errno);
        if (mapped != MAP_FAILED) ::munmap(mapped, protocol::picture_file_bytes);
        if (picture_file >= 0) ::close(picture_file);
        return false;
    }
    pictures_ = static_cast<const std::uint8_t*>(mapped);
    const int buffer = static_cast<int>(socket_buffer_bytes);
    for (int end : ends) {
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    zln::platform::start_options options;
    options.talk_descriptor = ends[1];
    options.pass_descriptor = picture_file;
    options.discard_output = true;
    zln::platform::start_result started = zln::platform::start_process({program_}, options);
    ::close(ends[1]);
    ::close(picture_file);
    if (started.error != 0) {
        ::close(ends[0]);
        ::munmap(const_cast<std::uint8_t*>(pictures_), protocol::picture_file_bytes);
        pictures_ = nullptr;
        why = "the metafile player " + program_ + " cannot be started: " + zln::platform::start_error_text(started.error);
        failed.outcome = child_outcome::cannot_start;
        return false;
    }
    child_ = std::move(started.child);
    socket_ = ends[0];
    const pid_t pid = child_.pid();
    const rlim_t memory = limits_.address_space;
    const rlim_t total = static_cast<rlim_t>(limits_.total_cpu_seconds) + hard_limit_grace_seconds;
    if ((child_address_space_limited && !set_limit(pid, RLIMIT_AS, memory, memory)) || !set_limit(pid, RLIMIT_CPU, total, total) ||
        !set_limit(pid, RLIMIT_CORE, 0, 0)) {
        why = "its player's limits cannot be set: " + zln::platform::start_error_text(errno);
        stop();
        return false;
    }
    return true;
}

void metafile_player_child::stop() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (pictures_) ::munmap(const_cast<std::uint8_t*>(pictures_), protocol::picture_file_bytes);
    pictures_ = nullptr;
    if (!child_.is_started()) return;
    // Without its socket an idle child ends at once; one that still draws is killed.
    if (!child_.wait_for_exit(100)) {
        ::kill(child_.pid(), SIGKILL);
        child_.wait_for_exit(-1);
    }
    child_ = {};
}

double metafile_player_child::child_cpu_seconds() const {
    // The kernel's count, not the child's word: fields 14 and 15 of its stat line, after the name.
    std::ifstream stat("/proc/" + std::to_string(child_.pid()) + "/stat");
    std::string line;
    if (!child_.is_started() || !std::getline(stat, line)) return 0;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(line.substr(name_end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14) ticks += std::strtod(field.c_str(), nullptr);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string metafile_player_child::why_child_ended(bool past_wall_clock) {
    if (past_wall_clock) return "its player took more than " + std::to_string(limits_.wall_seconds) + " seconds and was stopped";
    if (!child_.wait_for_exit(1000)) return "its player gave no answer that could be read";
    const int status = child_.exit_status();
    if (status == 128 + SIGKILL || status == 128 + SIGXCPU)
        return "its player passed the processor time allowed for one picture (" + std::to_string(limits_.cpu_seconds) + " s)";
    if (status > 128) return "its player failed (signal " + std::to_string(status - 128) + ")";
    return "its player ended without an answer (status " + std::to_string(status) + ")";
}

child_picture metafile_player_child::play(std::span<const std::uint8_t> data, const play_options& options) {
    child_picture result;
    if (options.size.width < 1 || options.size.height < 1 || options.size.width > img::max_image_side ||
        options.size.height > img::max_image_side || data.size() > protocol::max_metafile_bytes) {
        result.outcome = child_outcome::not_drawn;
        return result;
    }
    if (socket_ < 0 && !start(result)) return result;

    const double cpu_before = child_cpu_seconds();
    const rlim_t total = static_cast<rlim_t>(limits_.total_cpu_seconds) + hard_limit_grace_seconds;
    const rlim_t soft = std::min<rlim_t>(static_cast<rlim_t>(std::ceil(cpu_before)) + limits_.cpu_seconds, total);
    set_limit(child_.pid(), RLIMIT_CPU, soft, total);

    const clock::time_point deadline = clock::now() + std::chrono::seconds(limits_.wall_seconds);
    protocol::request request;
    request.width = static_cast<std::uint32_t>(options.size.width);
    request.height = static_cast<std::uint32_t>(options.size.height);
    request.reference_width = static_cast<std::uint32_t>(std::max(0, options.reference.width));
    request.reference_height = static_cast<std::uint32_t>(std::max(0, options.reference.height));
    request.mapping_mode = static_cast<std::uint32_t>(options.mapping_mode);
    request.work = options.limits.work;
    request.memory = options.limits.memory;
    request.region_boxes = options.limits.region_boxes;
    request.path_steps = options.limits.path_steps;
    request.cpu_seconds = options.limits.cpu_seconds;
    request.metafile_bytes = data.size();
    protocol::answer answer;
    bool answered = protocol::send_all(socket_, &request, sizeof request, deadline) &&
                    protocol::send_all(socket_, data.data(), data.size(), deadline) &&
                    protocol::read_all(socket_, &answer, sizeof answer, deadline);
    // Nothing the child says is believed beyond what was asked for.
    answered = answered && answer.magic == protocol::answer_magic &&
               answer.status <= static_cast<std::uint32_t>(protocol::answer_status::not_drawn) &&
               answer.note_bytes <= protocol::max_note_bytes && answer.width <= request.width &&
               answer.height <= request.height &&
               (answer.status == static_cast<std::uint32_t>(protocol::answer_status::not_drawn) ||
                (answer.width >= 1 && answer.height >= 1));
    std::string note(answered ? answer.note_bytes : 0, '\0');
    answered = answered && protocol::read_all(socket_, note.data(), note.size(), deadline);
    const auto status = static_cast<protocol::answer_status>(answer.status);
    if (answered && status != protocol::answer_status::not_drawn) {
        // Rows of 4 bytes a pixel without gaps, read inside the picture file whatever the sizes say.
        answered = result.image.create_from(static_cast<int>(answer.width), static_cast<int>(answer.height), 32,
                                            {pictures_, protocol::picture_file_bytes});
    }
    result.cpu_seconds = std::max(0.0, child_cpu_seconds() - cpu_before);
    if (!answered) {
        const bool past_wall_clock = clock::now() >= deadline;
        if (past_wall_clock) ::kill(child_.pid(), SIGKILL);
        result.note = why_child_ended(past_wall_clock);
        result.image.destroy();
        stop();
        return result;
    }
    // A child stopped by its own limit answers once more and ends.
    if (answer.is_ending) stop();
    result.note = std::move(note);
    result.outcome = status == protocol::answer_status::drawn           ? child_outcome::drawn
                     : status == protocol::answer_status::drawn_in_part ? child_outcome::drawn_in_part
                                                                        : child_outcome::not_drawn;
    return result;
}

bool decode_metafile_in_child(std::span<const std::uint8_t> data, img::pixel_image& out, std::string* error) {
    out.destroy();
    const std::optional<picture_size> size = decodable_size(data, error);
    if (!size) return false;
    play_options options;
    options.size = *size;
    metafile_player_child child;
    child_picture picture = child.play(data, options);
    switch (picture.outcome) {
    case child_outcome::drawn:
        if (!picture.note.empty()) std::fprintf(stderr, "Metafile picture: %s\n", picture.note.c_str());
        out = std::move(picture.image);
        return true;
    case child_outcome::drawn_in_part:
        std::fprintf(stderr, "Metafile picture is drawn only in part: %s\n", picture.note.c_str());
        if (error) *error = "the metafile picture is drawn only in part: " + picture.note;
        out = std::move(picture.image);
        return true;
    case child_outcome::not_drawn:
        if (error) *error = picture.note.empty() ? "the metafile cannot be played" : "the metafile cannot be played: " + picture.note;
        return false;
    case child_outcome::left_out:
    case child_outcome::cannot_start: break;
    }
    std::fprintf(stderr, "Metafile picture is left out: %s\n", picture.note.c_str());
    if (error) *error = "the metafile picture is left out: " + picture.note;
    return false;
}

namespace {

// The image decoder reads metafiles through a child once this library is loaded; the player program
// itself installs the reader that plays in its own process.
const bool child_reader_installed = (img::install_metafile_reader(decode_metafile_in_child), true);

}  // namespace

}  // namespace zln::gfx::metafile
