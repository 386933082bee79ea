/*
 * Walks folders with opendir and readdir. A listing is opened, read_next is called until it
 * returns false, and close or the destructor ends it. Each successful read_next overwrites the
 * public name, attributes and size, so a caller copies what it wants to keep. for_each_file_below
 * does so for a whole folder before it goes deeper.
 */
#include "zln/foundation/files/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "zln/foundation/files/path_text.h"

namespace zln {

DIR::~DIR() { close(); }

bool DIR::open(const std::string& folder) {
    close();
    name = folder;
    folder_ = without_trailing_separator(normalized_path(folder));
    // "/" loses its only separator in the line above, so the root is put back here.
    if (folder_.empty() && !folder.empty()) folder_ = "/";
    handle_ = ::opendir(folder_.c_str());
    return handle_ != nullptr;
}

bool DIR::read_next() {
    if (!handle_) return false;
    auto* listing = static_cast<::DIR*>(handle_);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        name = entry->d_name;
        attributes = 0;
        size = 0;
        struct stat info {};
        std::string path = folder_ == "/" ? "/" + name : folder_ + "/" + name;
        // If lstat fails, the entry is still returned, with attributes and size at 0, and so
        // passes for a file.
        if (::lstat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) attributes |= attribute_directory;
            if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) attributes |= attribute_read_only;
            // A file of 4294967301 bytes reads as 5.
            size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) & 0xffffffffu);
        }
        return true;
    }
    return false;
}

void DIR::close() {
    if (handle_) ::closedir(static_cast<::DIR*>(handle_));
    handle_ = nullptr;
}

void for_each_file_below(const std::string& folder,
                         const std::function<void(const std::string& path, const std::string& name)>& visit) {
    std::vector<std::pair<std::string, bool>> entries;
    DIR listing;
    if (!listing.open(folder)) return;
    while (listing.read_next()) entries.emplace_back(listing.name, listing.is_folder());
    // Closed before the recursion, so the walk holds one listing open however deep the tree is.
    listing.close();
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, is_folder] : entries) {
        const std::string path = folder + "/" + name;
        if (is_folder) for_each_file_below(path, visit);
        else visit(path, name);
    }
}

}  // namespace zln
