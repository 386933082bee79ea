#include "platform/gfx/metafile/player_child.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <type_traits>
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

// One "name=N" of the test hook's text: it may lower a limit, never raise it, so that a variable left in
// an environment cannot lift the bounds of a shipped program.
void lower_limit(std::string_view item, child_limits& limits) {
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = item.substr(0, equals), text = item.substr(equals + 1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return;
    auto lower = [value](auto& limit, std::uint64_t unit = 1) {
        using limit_type = std::remove_reference_t<decltype(limit)>;
        if (value <= static_cast<std::uint64_t>(limit) / unit) limit = static_cast<limit_type>(value * unit);
    };
    if (name == "memory_mb") lower(limits.address_space, std::uint64_t{1} << 20);
    else if (name == "cpu_s") lower(limits.cpu_seconds);
    else if (name == "stall_s") lower(limits.stall_seconds);
    else if (name == "wall_s") lower(limits.wall_seconds);
    else if (name == "total_cpu_s") lower(limits.total_cpu_seconds);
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
        std::string_view items(text);
        while (!items.empty()) {
            const std::size_t comma = std::min(items.find(','), items.size());
            lower_limit(items.substr(0, comma), limits);
            items.remove_prefix(std::min(comma + 1, items.size()));
        }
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
        failed.outcome = child_outcome::cannot_start;  // no descriptors or memory left: every picture meets it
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
    last_cpu_seconds_ = 0;
    const pid_t pid = child_.pid();
    const rlim_t memory = limits_.address_space;
    const rlim_t total = static_cast<rlim_t>(limits_.total_cpu_seconds) + hard_limit_grace_seconds;
    if ((child_address_space_limited && !set_limit(pid, RLIMIT_AS, memory, memory)) || !set_limit(pid, RLIMIT_CPU, total, total) ||
        !set_limit(pid, RLIMIT_CORE, 0, 0)) {
        why = "its player's limits cannot be set: " + zln::platform::start_error_text(errno);
        failed.outcome = child_outcome::player_failed;
        stop();
        return false;
    }
    return true;
}

double metafile_player_child::stop() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (pictures_) ::munmap(const_cast<std::uint8_t*>(pictures_), protocol::picture_file_bytes);
    pictures_ = nullptr;
    if (!child_.is_started()) return 0;
    // Without its socket an idle child ends at once; one that still draws is killed.
    if (!child_.wait_for_exit(100)) {
        ::kill(child_.pid(), SIGKILL);
        child_.wait_for_exit(-1);
    }
    const double cpu_seconds = std::max(child_.cpu_seconds(), last_cpu_seconds_);
    child_ = {};
    last_cpu_seconds_ = 0;
    return cpu_seconds;
}

namespace {

struct kernel_reading {
    bool seen = false;       // false: the process is gone (or was never there)
    double cpu_seconds = 0;  // user and system time
    char state = '?';        // 'R' running, 'S' sleeping, 'T' stopped by a signal, 'Z' ended, ...
};

// The kernel's word on a process, not the process's own: fields 3, 14 and 15 of its stat line, which
// follow the name in parentheses (a name may hold any character, so the last ')' ends it). Its times
// are the scheduler's count of the whole process's running time, which holds on a busy machine.
kernel_reading read_process(pid_t pid) {
    kernel_reading reading;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (pid <= 0 || !std::getline(stat, line)) return reading;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return reading;
    std::istringstream fields(line.substr(name_end + 2));
    std::string field;
    double ticks = 0;
    int index = 3;
    for (; index <= 15 && fields >> field; ++index) {
        if (index == 3) reading.state = field[0];
        if (index >= 14) ticks += std::strtod(field.c_str(), nullptr);
    }
    reading.seen = index > 15;
    reading.cpu_seconds = ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return reading;
}

std::string seconds_text(int seconds) { return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"); }

// The longest stretch of the clock that one of the watch's readings counts: the waits read about four
// times a second, so a longer gap since the last reading is time in which this process did not run
// (stopped with its process group, or starved of a processor) and so did not watch. (The clock itself,
// CLOCK_MONOTONIC, stands still while the machine sleeps.)
constexpr clock::duration longest_counted_gap = 4 * protocol::patience_interval;

// Watches a child at one picture while the parent waits for it, about four times a second. It keeps
// the picture's processor time: past the picture's limit (counted from what the child used before it)
// or the child's limit in all, the child is signalled to hand back what it drew, and killed if it goes
// on for the grace past either. The clock only ends a child that has used no processor time for the
// stall limit, or one still at the picture past the generous wall limit, both counted in the time this
// process watched: a pause of the parent's own is no time the child had.
class progress_watch {
public:
    enum class verdict { waiting, stalled, past_wall_limit, past_picture_time, past_total_time };

    progress_watch(pid_t pid, const child_limits& limits, double cpu_before, double& last_cpu_seconds)
        : pid_(pid), limits_(limits), cpu_before_(cpu_before), last_reading_(clock::now()), last_cpu_seconds_(last_cpu_seconds) {}

    // The waits' patience: true while the child is worth waiting for.
    bool operator()() {
        if (verdict_ != verdict::waiting) return false;
        const clock::time_point now = clock::now();
        const clock::duration watched = std::min(now - last_reading_, longest_counted_gap);
        last_reading_ = now;
        at_picture_ += watched;
        without_progress_ += watched;
        const kernel_reading reading = read_process(pid_);
        if (reading.seen) {
            if (reading.cpu_seconds != last_cpu_seconds_) without_progress_ = {};
            last_cpu_seconds_ = reading.cpu_seconds;
            state_ = reading.state;
        }
        const double picture = last_cpu_seconds_ - cpu_before_, total = last_cpu_seconds_;
        if (total >= limits_.total_cpu_seconds + hard_limit_grace_seconds) end(verdict::past_total_time);
        else if (picture >= limits_.cpu_seconds + hard_limit_grace_seconds) end(verdict::past_picture_time);
        else if ((picture >= limits_.cpu_seconds || total >= limits_.total_cpu_seconds) && !signalled_) {
            // The soft limit: the child hands back what it drew and ends.
            signalled_ = true;
            ::kill(pid_, SIGXCPU);
        } else if (at_picture_ >= std::chrono::seconds(limits_.wall_seconds)) end(verdict::past_wall_limit);
        else if (without_progress_ >= std::chrono::seconds(limits_.stall_seconds)) end(verdict::stalled);
        return verdict_ == verdict::waiting;
    }

    verdict seen() const { return verdict_; }
    char state() const { return state_; }
    double last_cpu_seconds() const { return last_cpu_seconds_; }

private:
    void end(verdict why) {
        verdict_ = why;
        ::kill(pid_, SIGKILL);
    }

    pid_t pid_;
    const child_limits& limits_;
    double cpu_before_;
    clock::time_point last_reading_;
    clock::duration at_picture_{}, without_progress_{};  // the time watched
    double& last_cpu_seconds_;
    char state_ = '?';
    bool signalled_ = false;
    verdict verdict_ = verdict::waiting;
};

// Why a child gave no answer, and whether its picture's own limits (or its data) are to blame: a child
// ended for any other cause leaves every further picture in doubt.
struct child_ending {
    std::string why;
    bool is_pictures_own = false;
};

std::string processor_time_text(const child_limits& limits, bool for_all) {
    return for_all ? "its player passed the processor time allowed for all its pictures (" + seconds_text(limits.total_cpu_seconds) + ")"
                   : "its player passed the processor time allowed for one picture (" + seconds_text(limits.cpu_seconds) + ")";
}

// What ended a child that gave no answer, from its exit status and its processor time in all.
child_ending name_exit_status(const zln::platform::child_process& child, const child_limits& limits, double cpu_seconds) {
    const int status = child.exit_status();
    const int signal = status > 128 ? status - 128 : 0;
    switch (signal) {
    case 0:
        // The reaping said nothing (a host that ignores SIGCHLD reaps its children itself): the last
        // reading tells whether the kernel's limit in all ended it.
        if (status < 0 && cpu_seconds >= limits.total_cpu_seconds) return {processor_time_text(limits, true), true};
        if (status < 0) return {"its player ended without an answer"};
        if (status == 127)
            return {"its player ended without an answer (status 127: it could not be run; a library it needs may be missing)"};
        return {"its player ended without an answer (status " + std::to_string(status) + ")"};
    case SIGXCPU: return {"its player passed the processor time allowed for one picture (" + seconds_text(limits.cpu_seconds) + ")", true};
    case SIGKILL:
        // The kernel kills at the limit in all; below it the kill came from outside.
        if (cpu_seconds >= limits.total_cpu_seconds) return {processor_time_text(limits, true), true};
        return {"its player was killed from outside (signal 9: by another program, or by the system when memory ran short)"};
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP: return {"its player failed (signal " + std::to_string(signal) + ")", true};
    default: return {"its player was ended from outside (signal " + std::to_string(signal) + ")"};
    }
}

// Why the child gave no answer; a child that cannot give one any more is killed (its caller reaps it).
child_ending why_child_ended(zln::platform::child_process& child, const child_limits& limits, progress_watch& watch,
                             bool answer_unbelievable) {
    switch (watch.seen()) {
    case progress_watch::verdict::past_picture_time: return {processor_time_text(limits, false), true};
    case progress_watch::verdict::past_total_time: return {processor_time_text(limits, true), true};
    case progress_watch::verdict::past_wall_limit:
        return {"its player was still at the picture after " + seconds_text(limits.wall_seconds) + " and was stopped"};
    case progress_watch::verdict::stalled:
        return {watch.state() == 'T' ? "its player was stopped by a signal and made no progress for " +
                                           seconds_text(limits.stall_seconds) + ": it was ended"
                                     : "its player made no progress for " + seconds_text(limits.stall_seconds) +
                                           " and was ended"};
    case progress_watch::verdict::waiting: break;
    }
    if (answer_unbelievable) {
        ::kill(child.pid(), SIGKILL);
        return {"its player gave an answer that does not fit what was asked", true};
    }
    // The child closed its end or its answer broke off: it is ending, and is waited for while it makes
    // progress (and is kept to its limits).
    while (!child.wait_for_exit(static_cast<int>(protocol::patience_interval.count())))
        if (!watch()) return why_child_ended(child, limits, watch, false);
    return name_exit_status(child, limits, std::max(child.cpu_seconds(), watch.last_cpu_seconds()));
}

}  // namespace

child_picture metafile_player_child::play(std::span<const std::uint8_t> data, const play_options& options) {
    child_picture result;
    if (options.size.width < 1 || options.size.height < 1 || options.size.width > img::max_image_side ||
        options.size.height > img::max_image_side || data.size() > protocol::max_metafile_bytes) {
        result.outcome = child_outcome::not_drawn;
        return result;
    }
    // A picture that a limit or a failure ends is charged all the work allowed it.
    result.work = options.limits.work;
    if (socket_ < 0 && !start(result)) return result;

    const pid_t pid = child_.pid();
    const kernel_reading before = read_process(pid);
    if (before.seen) last_cpu_seconds_ = before.cpu_seconds;
    const double cpu_before = last_cpu_seconds_;
    // The kernel's limits, the backstop of the parent's watch.
    const rlim_t total = static_cast<rlim_t>(limits_.total_cpu_seconds) + hard_limit_grace_seconds;
    const rlim_t soft = std::min<rlim_t>(static_cast<rlim_t>(std::ceil(cpu_before)) + limits_.cpu_seconds, total);
    set_limit(pid, RLIMIT_CPU, soft, total);

    progress_watch watch(pid, limits_, cpu_before, last_cpu_seconds_);
    const protocol::patience patience = std::ref(watch);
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
    const bool heard = protocol::send_all(socket_, &request, sizeof request, patience) &&
                       protocol::send_all(socket_, data.data(), data.size(), patience) &&
                       protocol::read_all(socket_, &answer, sizeof answer, patience);
    // Nothing the child says is believed beyond what was asked for.
    const bool believable = heard && answer.magic == protocol::answer_magic &&
                            answer.status <= static_cast<std::uint32_t>(protocol::answer_status::not_drawn) &&
                            answer.note_bytes <= protocol::max_note_bytes && answer.width <= request.width &&
                            answer.height <= request.height &&
                            (answer.status == static_cast<std::uint32_t>(protocol::answer_status::not_drawn) ||
                             (answer.width >= 1 && answer.height >= 1));
    std::string note(believable ? answer.note_bytes : 0, '\0');
    bool answered = believable && protocol::read_all(socket_, note.data(), note.size(), patience);
    const auto status = static_cast<protocol::answer_status>(answer.status);
    if (answered && status != protocol::answer_status::not_drawn) {
        // Rows of 4 bytes a pixel without gaps, read inside the picture file whatever the sizes say.
        answered = result.image.create_from(static_cast<int>(answer.width), static_cast<int>(answer.height), 32,
                                            {pictures_, protocol::picture_file_bytes});
    }
    if (!answered) {
        const child_ending ending = why_child_ended(child_, limits_, watch, heard && !believable);
        result.note = ending.why;
        result.outcome = ending.is_pictures_own ? child_outcome::left_out : child_outcome::player_failed;
        result.image.destroy();
        result.cpu_seconds = std::max(0.0, stop() - cpu_before);
        return result;
    }
    // A child stopped by its own limit answers once more and ends.
    if (answer.is_ending) {
        result.cpu_seconds = std::max(0.0, stop() - cpu_before);
    } else {
        const kernel_reading after = read_process(pid);
        if (after.seen) last_cpu_seconds_ = after.cpu_seconds;
        result.cpu_seconds = std::max(0.0, last_cpu_seconds_ - cpu_before);
        result.work = std::min(answer.work, options.limits.work);
    }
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
    case child_outcome::cannot_start:
    case child_outcome::player_failed: break;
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
