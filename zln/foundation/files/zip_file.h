#pragma once
// cl_zip_file: one member of a product package (dialog packs, image packs, material style archives) read
// into memory. The archive stays open between members; each member replaces the one before. The member
// list is read once, when the archive is opened, so walking it or finding a member by name costs no more
// than the list's length in all.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::zip {
class zip_reader;
}

namespace zln {

struct zip_member {
    std::string name;         // as stored
    std::uint64_t size = 0;  // unpacked, as the archive's directory gives it
};

class cl_zip_file {
public:
    cl_zip_file();
    virtual ~cl_zip_file();
    cl_zip_file(const cl_zip_file&) = delete;
    cl_zip_file& operator=(const cl_zip_file&) = delete;

    // 0 when the archive is open, -1 otherwise (traced; shown to the user unless silent). Only a regular
    // file is opened.
    int open_zip(const std::string& path, bool silent, const std::string& password);
    // 0 when the member was extracted into member_data(), -1 otherwise. A missing member is only traced;
    // a member that unpacks to more than member_limit() is refused before it is read.
    int open_member(const std::string& name, bool silent, const std::string& password);
    int open_member_at(long long index, bool silent, const std::string& password);
    void free_member();
    void close();
    // The stored name of the member at the index; empty when the archive is closed or has no such member.
    std::string get_member_name(long long index) const;
    // Every member in stored order; empty when the archive is closed.
    const std::vector<zip_member>& members() const { return members_; }
    // The index of the member that find_member would open by that name (letter case and '\' against '/'
    // ignored, unsafe names never found); -1 when there is none.
    long long find_member(const std::string& name) const;
    // The most one member may unpack to: max_member_in_memory, the profile's unpack limit and
    // max_unpack_ratio times the archive's size, whichever is least.
    std::uint64_t member_limit() const;

    bool is_open() const;
    const std::string& archive_path() const { return archive_path_; }
    const std::string& member_name() const { return member_name_; }
    const std::vector<std::uint8_t>& member_data() const { return member_data_; }
    std::int64_t member_length() const { return static_cast<std::int64_t>(member_data_.size()); }

private:
    std::unique_ptr<::platform::zip::zip_reader> archive_;
    std::string archive_path_;
    std::uint64_t archive_size_ = 0;
    std::vector<zip_member> members_;
    // Folded name to the first member of that name, made on the first search.
    mutable std::unordered_map<std::string, long long> index_by_name_;
    std::string member_name_;
    std::vector<std::uint8_t> member_data_;
};

}  // namespace zln
