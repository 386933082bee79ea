#pragma once
// Reading the files of the desktop's database, which any program of the user's may have placed: only a
// regular file is read (a FIFO, a device or a socket reads as no file, at once), only within a bound of
// its size, and with what identifies the state read (device, inode, size and times), so that a later
// look by stat alone tells whether the file may have changed since.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zln::platform::desktop_files {

// The size bounds: a real desktop's mimeinfo.cache is about a megabyte at 4,000 programs and its
// globs2 and subclasses far less; a mimeapps.list and a desktop entry (translations included) are
// kilobytes.
constexpr std::size_t table_bound = 8u << 20;  // globs2, subclasses, mimeinfo.cache
constexpr std::size_t list_bound = 1u << 20;   // mimeapps.list
constexpr std::size_t entry_bound = 256u << 10;  // a desktop entry

struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const file_identity&) const = default;
};

enum class file_state {
    none,       // missing, unreadable, or neither a regular file nor a folder
    regular,    // a regular file, read whole (a look by stat does not read it)
    too_large,  // a regular file past its bound, left unread
    folder,
};

struct file_look {
    file_state state = file_state::none;
    file_identity identity;
    // The time the look began: a file whose time is not well before it may yet change unseen.
    std::int64_t taken_ns = 0;
};

// What stat says of the path now (links followed); a regular file past the bound is too_large.
file_look look_at(const std::string& path, std::size_t bound);

// The regular file at the path, whole, when it holds at most bound bytes; the identity is that of the
// descriptor read, so a file swapped in after a look is never taken for the one looked at.
file_look read_bounded(const std::string& path, std::size_t bound, std::string& text);

// The names in the folder that end with the suffix, sorted; state folder when it could be listed.
file_look list_folder(const std::string& path, const std::string& suffix, std::vector<std::string>& names);

// True when the look still stands for what is at the path now: the same state and identity, and the
// file's later time (of its modification and its change, since a program may put the modification time
// back) lay before the look by more than the coarsest step in which file systems keep times (two
// seconds), so that any change since has moved it. A file changed within that step of being read
// could keep its size and times, and is read again.
bool still_stands(const file_look& kept, const file_look& now);

// The clock of the looks (nanoseconds since 1970); null for the real time.
void set_clock(std::int64_t (*clock)());

// How many files and folders have been read (opened and read, or listed) since the process began.
std::uint64_t files_read();

}  // namespace zln::platform::desktop_files
