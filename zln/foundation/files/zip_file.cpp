/*
 * Opens a zip archive, copies its member list out of the reader once, and unpacks one member at a
 * time into memory. open_zip fills the path, the archive size and the list; open_member turns a
 * name into an index through find_member and hands over to open_member_at, which does the reading.
 * An index is a position in the copied list and goes to the reader unchanged, so the list must
 * keep the reader's order. Opening another archive first drops what was held from the former one.
 */
#include "zln/foundation/files/zip_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/zip/zip_reader.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

namespace {

// stat follows symbolic links, so a link to a regular file passes too.
bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The password itself never goes into a trace line or a dialog.
const char* password_state(const std::string& password) { return password.empty() ? "none" : "set"; }

}  // namespace

cl_zip_file::cl_zip_file() : archive_(std::make_unique<::platform::zip::zip_reader>()) {}

cl_zip_file::~cl_zip_file() { close(); }

bool cl_zip_file::is_open() const { return archive_->is_open(); }

int cl_zip_file::open_zip(const std::string& path, bool silent, const std::string& password) {
    // The name index must go with the old list: find_member builds it only when it is empty, so
    // one left over would answer for the former archive.
    close();
    // Set before the checks, so archive_path() gives the path that was tried even after a failure.
    archive_path_ = path;
    // The reader opens only a regular file itself; this check gives the usual words for a missing one.
    if (!is_regular_file(path)) {
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_zip", 6, 0);
            trace("File Open Error");
        }
        return -1;
    }
    std::string why;
    std::vector<::platform::zip::member_entry> listed;
    const bool opened = archive_->open(path, password, &why);
    if (opened && !archive_->list(listed)) why = "cannot read the archive's member list";
    // Text in why counts as a failure by itself; that is how an archive that opened but could not
    // be listed ends up here and is closed again.
    if (!opened || !why.empty()) {
        archive_->close();
        {
            ZLN_TRACE("cl_zip_file::open_zip", 1, 0);
            trace("Cannot open zip_file. file: %s: %s", path, why.substr(0, 1024));
        }
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_zip", 2, 0);
            trace("Cannot load archive: %s: %s", path, why.substr(0, 1024));
        }
        return -1;
    }
    struct stat info {};
    // If stat fails the size stays 0, and member_limit() then comes out as 0 too.
    archive_size_ = ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    members_.reserve(listed.size());
    for (auto& entry : listed) members_.push_back({std::move(entry.name), entry.size});
    return 0;
}

long long cl_zip_file::find_member(const std::string& name) const {
    if (!is_open() || !::platform::zip::zip_reader::is_safe_member_name(name)) return -1;
    // Built on the first search. Skipped unsafe names still use up their number, so the stored
    // values remain positions in members_, and emplace keeps the first of several names that fold
    // to the same text.
    if (index_by_name_.empty()) {
        index_by_name_.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (::platform::zip::zip_reader::is_safe_member_name(members_[i].name))
                index_by_name_.emplace(::platform::zip::zip_reader::folded_name(members_[i].name), static_cast<long long>(i));
    }
    const auto found = index_by_name_.find(::platform::zip::zip_reader::folded_name(name));
    return found == index_by_name_.end() ? -1 : found->second;
}

std::uint64_t cl_zip_file::member_limit() const {
    std::uint64_t limit = std::min(max_member_in_memory, get_unpack_size_limit());
    // Dividing the limit instead of multiplying the size keeps the product from overflowing. With
    // a limit of 1000 and a ratio of 100, an archive of 8 bytes gives 800, while one of 11 bytes
    // keeps 1000.
    if (archive_size_ <= limit / max_unpack_ratio) limit = archive_size_ * max_unpack_ratio;
    return limit;
}

int cl_zip_file::open_member(const std::string& name, bool silent, const std::string& password) {
    const long long index = find_member(name);
    {
        ZLN_TRACE("cl_zip_file::open_member", 0, 0);
        trace("FindFile: file_name: %s, index: %d", name, index);
    }
    if (index < 0) {
        free_member();
        // Keeps the name asked for, so member_name() can tell what was missing while member_data()
        // is empty. A bad index given to open_member_at leaves the name empty instead.
        member_name_ = name;
        return -1;
    }
    return open_member_at(index, silent, password);
}

int cl_zip_file::open_member_at(long long index, bool silent, const std::string& password) {
    free_member();
    if (index < 0 || index >= static_cast<long long>(members_.size())) return -1;
    member_name_ = members_[static_cast<std::size_t>(index)].name;
    std::string why;
    std::vector<std::uint8_t> data;
    // Reads into a local buffer that is moved to member_data_ only on success, so a failed read
    // leaves the member empty but its name set.
    if (!archive_->read(index, password, data, &why, member_limit())) {
        {
            ZLN_TRACE("cl_zip_file::open_member", 1, 0);
            trace("Cannot extract archive member. file: %d: %s \n%s\npassword: %s", index, why, member_name_,
                  password_state(password));
        }
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_member", 2, 0);
            trace("Cannot extract archive member: %d: %s \n%s\npassword: %s", index, why, member_name_,
                  password_state(password));
        }
        return -1;
    }
    member_data_ = std::move(data);
    return 0;
}

void cl_zip_file::free_member() {
    member_data_.clear();
    // clear() alone keeps the capacity, and a large member would go on holding its memory.
    member_data_.shrink_to_fit();
    member_name_.clear();
}

void cl_zip_file::close() {
    free_member();
    archive_->close();
    archive_path_.clear();
    archive_size_ = 0;
    members_.clear();
    index_by_name_.clear();
}

std::string cl_zip_file::get_member_name(long long index) const {
    if (index < 0 || index >= static_cast<long long>(members_.size())) return {};
    return members_[static_cast<std::size_t>(index)].name;
}

}  // namespace zln
