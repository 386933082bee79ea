#pragma once
// cl_zip_file: one member of a product package (dialog packs, image packs, material style archives) read
// into memory. The archive stays open between members; each member replaces the one before.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::zip {
class zip_reader;
}

namespace zln {

class cl_zip_file {
public:
    cl_zip_file();
    virtual ~cl_zip_file();
    cl_zip_file(const cl_zip_file&) = delete;
    cl_zip_file& operator=(const cl_zip_file&) = delete;

    // 0 when the archive is open, -1 otherwise (traced; shown to the user unless silent).
    int open_zip(const std::string& path, bool silent, const std::string& password);
    // 0 when the member was extracted into member_data(), -1 otherwise. A missing member is only traced.
    int open_member(const std::string& name, bool silent, const std::string& password);
    void free_member();
    void close();
    // The stored name of the member at the index; empty when the archive is closed or has no such member.
    std::string get_member_name(long long index) const;

    bool is_open() const;
    const std::string& archive_path() const { return archive_path_; }
    const std::string& member_name() const { return member_name_; }
    const std::vector<std::uint8_t>& member_data() const { return member_data_; }
    std::int64_t member_length() const { return static_cast<std::int64_t>(member_data_.size()); }

private:
    std::unique_ptr<::platform::zip::zip_reader> archive_;
    std::string archive_path_;
    std::string member_name_;
    std::vector<std::uint8_t> member_data_;
};

}  // namespace zln
