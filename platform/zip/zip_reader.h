#pragma once
// Reading single members of a zip archive into memory, on libzip. Member names that could point outside
// a folder (absolute, a drive, "..") are never found or extracted.
#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace platform::zip {

struct member_entry {
    std::string name;      // as stored
    bool is_link = false;  // a symbolic link made on a Unix system
    std::uint64_t size = 0;  // unpacked, as the archive's directory gives it
};

class zip_reader {
public:
    zip_reader() = default;
    ~zip_reader();
    zip_reader(const zip_reader&) = delete;
    zip_reader& operator=(const zip_reader&) = delete;

    // Opens the archive read-only; the password, when not empty, is the default for its members. Only a
    // regular file is opened.
    bool open(const std::string& path, const std::string& password, std::string* error = nullptr);
    void close();
    bool is_open() const { return archive_ != nullptr; }

    // The index of the member whose whole stored name equals the name, ignoring ASCII letter case and
    // taking '\' and '/' as the same; -1 when there is none or either name is unsafe.
    long long find(const std::string& name) const;
    // The member's bytes, whole; false (and the reason) when it cannot be read, its data is damaged, or it
    // unpacks to more than max_bytes (judged by the directory first, and by the bytes as they come).
    bool read(long long index, const std::string& password, std::vector<std::uint8_t>& out, std::string* error = nullptr,
              std::uint64_t max_bytes = UINT64_MAX);

    // Every member, in stored order; false when the central directory cannot be read.
    bool list(std::vector<member_entry>& out) const;

    static bool is_safe_member_name(const std::string& name);
    // The name as find compares it: ASCII letters in lower case, '\' as '/'.
    static std::string folded_name(const std::string& name);

private:
    ::zip* archive_ = nullptr;
};

}  // namespace platform::zip
