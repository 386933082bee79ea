#pragma once
// DIR: a folder listing in progress. Entries come in the system's order, "." and ".." left out, folders
// included. An entry's type comes from the entry itself: a symbolic link is never taken for its target.
#include <cstdint>
#include <functional>
#include <string>

namespace zln {

class DIR {
public:
    static constexpr unsigned attribute_read_only = 0x01;
    static constexpr unsigned attribute_directory = 0x10;

    DIR() = default;
    virtual ~DIR();
    DIR(const DIR&) = delete;
    DIR& operator=(const DIR&) = delete;

    bool open(const std::string& folder);
    bool read_next();
    void close();

    bool is_folder() const { return (attributes & attribute_directory) != 0; }
    bool is_read_only() const { return (attributes & attribute_read_only) != 0; }

    std::string name;          // the current entry's name; the folder right after open
    unsigned attributes = 0;   // attribute_* bits of the current entry
    std::uint32_t size = 0;    // the low 32 bits of the current entry's size

private:
    void* handle_ = nullptr;   // the system's listing; null when none is open
    std::string folder_;
};

// Calls the visitor with the full path ("folder/name") and the name of every file below the folder,
// subfolders included, each folder's entries in name order so the walk is the same on every file system.
// A symbolic link is reported as a file, never walked into.
void for_each_file_below(const std::string& folder,
                         const std::function<void(const std::string& path, const std::string& name)>& visit);

}  // namespace zln
