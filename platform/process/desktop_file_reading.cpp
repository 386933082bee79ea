/*
 * Reads the files and folders of the desktop's database and stamps each result with a look: its
 * state, its identity and the time it began. look_at only asks stat, while read_bounded and
 * list_folder take the identity from the descriptor they opened. A caller keeps the look of a
 * reading and later hands it to still_stands with a fresh one from look_at, to learn whether it
 * must read again. The clock and the count of readings are shared by all callers.
 */
#include "platform/process/desktop_file_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/folders/regular_file.h"

namespace zln::platform::desktop_files {
namespace {

// Times that file systems keep in steps of up to two seconds (FAT) may lie this far behind a change.
constexpr std::int64_t coarsest_time_step_ns = 2'000'000'000;

std::atomic<std::uint64_t> read_count{0};

std::int64_t nanoseconds(const timespec& at) { return static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + at.tv_nsec; }

std::atomic<std::int64_t (*)()> chosen_clock{nullptr};

std::int64_t now_ns() {
    if (auto clock = chosen_clock.load()) return clock();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// A file of exactly the bound is still regular. What is neither a folder nor a regular file keeps
// the default state none.
file_look look_of(const struct stat& info, std::size_t bound, std::int64_t taken_ns) {
    file_look look;
    look.taken_ns = taken_ns;
    look.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
    if (S_ISDIR(info.st_mode)) look.state = file_state::folder;
    else if (S_ISREG(info.st_mode))
        look.state = static_cast<std::uint64_t>(info.st_size) > bound ? file_state::too_large : file_state::regular;
    return look;
}

// Closes the descriptor when it goes.
struct descriptor {
    int fd;
    ~descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

file_look look_at(const std::string& path, std::size_t bound) {
    // Taken before the stat, so that a change made during the look does not count as older than
    // it.
    const std::int64_t taken = now_ns();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {file_state::none, {}, taken};
    return look_of(info, bound, taken);
}

file_look read_bounded(const std::string& path, std::size_t bound, std::string& text) {
    text.clear();
    const std::int64_t taken = now_ns();
    descriptor file{open_regular_file(path)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return {file_state::none, {}, taken};
    file_look look = look_of(info, bound, taken);
    if (look.state != file_state::regular) return look;
    ++read_count;
    // One byte past the bound shows a file that grew since its size was taken.
    const std::size_t limit = bound + 1;
    text.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char piece[64 * 1024];
    // With a bound of 10 at most 11 bytes are read: 10 pass, and the 11th proves the file too
    // large.
    while (text.size() < limit) {
        const ssize_t n = ::read(file.fd, piece, std::min(sizeof piece, limit - text.size()));
        // A signal that came before any data is no failure; the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A text read in part is never handed out.
            text.clear();
            return {file_state::none, {}, taken};
        }
        if (n == 0) break;
        text.append(piece, static_cast<std::size_t>(n));
    }
    if (text.size() > bound) {
        text.clear();
        look.state = file_state::too_large;
    }
    return look;
}

file_look list_folder(const std::string& path, const std::string& suffix, std::vector<std::string>& names) {
    names.clear();
    const std::int64_t taken = now_ns();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {file_state::none, {}, taken};
    struct stat info {};
    // The stat comes before the listing, so a change during it shows in a later look. Once
    // fdopendir succeeds the folder owns the descriptor and closedir closes it; only on failure is
    // it closed by hand.
    DIR* folder = ::fstat(fd, &info) == 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        ::close(fd);
        return {file_state::none, {}, taken};
    }
    ++read_count;
    while (const dirent* item = ::readdir(folder)) {
        std::string name = item->d_name;
        // The name must be longer than the suffix, so a file called just ".desktop" is no entry.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(std::move(name));
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return look_of(info, 0, taken);
}

bool still_stands(const file_look& kept, const file_look& now) {
    if (kept.state != now.state) return false;
    // Nothing there before and nothing now: there is no identity to compare, and a missing file
    // costs only its stat.
    if (kept.state == file_state::none) return true;
    // The later of the two times: a rewrite whose modification time was put back (cp -p, touch -r)
    // still moves the change time, which no program can set.
    const std::int64_t changed = std::max(kept.identity.modified_ns, kept.identity.changed_ns);
    // A file changed at 10 s and read at 11 s does not stand, as 10 is not below 9; read at 13 s
    // it does, as 10 is below 11.
    return kept.identity == now.identity && changed < kept.taken_ns - coarsest_time_step_ns;
}

void set_clock(std::int64_t (*clock)()) { chosen_clock.store(clock); }

std::uint64_t files_read() { return read_count.load(); }

}  // namespace zln::platform::desktop_files
