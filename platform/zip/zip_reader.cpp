/*
 * Finds, lists and unpacks members of a zip archive through one libzip handle, which open creates
 * and close discards. A caller opens the archive, gets an index from find or from the order of
 * list, and passes it to read, which copies the member's bytes into a vector. An index belongs to
 * the archive open at that moment and means nothing after another open. Name comparison goes
 * through fold throughout, so find and folded_name agree on which names are equal.
 */
#include "platform/zip/zip_reader.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/folders/regular_file.h"

namespace platform::zip {

namespace {

// Changes ASCII letters and the backslash only, without regard to the locale; bytes of other
// characters pass through and must match exactly.
char fold(char c) {
    if (c == '\\') return '/';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    // The loop stops at the end of the shorter name, so both must have ended here: "a.txt" does
    // not match "a.txt2".
    return i == a.size() && b[i] == 0;
}

std::string too_large_text(std::uint64_t size, std::uint64_t max_bytes) {
    return "the member unpacks to " + std::to_string(size) + " bytes or more, more than the limit of " +
           std::to_string(max_bytes) + " bytes";
}

}  // namespace

zip_reader::~zip_reader() { close(); }

// Checks the name part by part, splitting at both kinds of slash. "a/../b" and "C:x" are refused,
// while "a..b" is accepted because ".." is only part of a longer name.
bool zip_reader::is_safe_member_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    // Runs while start equals the size too, which handles the empty part after a final slash;
    // compare would throw for a start beyond the size.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string zip_reader::folded_name(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = fold(c);
    return folded;
}

bool zip_reader::open(const std::string& path, const std::string& password, std::string* error) {
    // Closing first means that a failed open leaves the reader closed rather than on the previous
    // archive.
    close();
    // Only a regular file is opened, and without waiting for a writer, as every outside file is.
    const int fd = zln::platform::open_regular_file(path);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    int code = 0;
    // On success libzip owns the descriptor and closes it with the archive; on failure it is still
    // ours and is closed below.
    archive_ = zip_fdopen(fd, 0, &code);
    if (!archive_) {
        ::close(fd);
        if (error) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            *error = zip_error_strerror(&e);
            // The message belongs to e, so it is copied into the string before e is released.
            zip_error_fini(&e);
        }
        return false;
    }
    if (!password.empty()) zip_set_default_password(archive_, password.c_str());
    return true;
}

// zip_discard frees the archive without writing anything back. Clearing the pointer makes a second
// close, or the destructor after a close, do nothing.
void zip_reader::close() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
}

// Searches from the first member on, so of several names that fold to the same text the first
// stored one is returned.
long long zip_reader::find(const std::string& name) const {
    if (!archive_ || !is_safe_member_name(name)) return -1;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw flag gives the stored bytes without a change of character set, the same form
        // that list reports.
        const char* stored = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (stored && is_safe_member_name(stored) && same_name(name, stored)) return i;
    }
    return -1;
}

// Names come as stored, including those that find would refuse. After a failure part of the way
// through, out holds the members read up to then.
bool zip_reader::list(std::vector<member_entry>& out) const {
    out.clear();
    if (!archive_) return false;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* stored = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
        if (!stored) return false;
        member_entry entry{stored, false, 0};
        zip_stat_t stat;
        zip_stat_init(&stat);
        // When the directory gives no size, the entry's size stays 0, so 0 does not prove that a
        // member is empty.
        if (zip_stat_index(archive_, index, ZIP_FL_UNCHANGED, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            entry.size = stat.size;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For Unix entries the upper 16 bits hold the file mode: 0xA1FF0000 shifted down is
        // 0120777, whose type bits 0120000 mark a symbolic link.
        if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
            entry.is_link = ((attributes >> 16) & 0170000) == 0120000;
        out.push_back(std::move(entry));
    }
    return true;
}

bool zip_reader::read(long long index, const std::string& password, std::vector<std::uint8_t>& out, std::string* error,
                      std::uint64_t max_bytes) {
    out.clear();
    if (!archive_ || index < 0) {
        if (error) *error = "no such member";
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Refuses a member by its declared size before anything is unpacked; when no size is given,
    // the check in the loop decides.
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > max_bytes) {
        if (error) *error = too_large_text(stat.size, max_bytes);
        return false;
    }
    // A null password makes libzip use the default one that open may have set.
    zip_file_t* file = zip_fopen_index_encrypted(archive_, static_cast<zip_uint64_t>(index), 0,
                                                 password.empty() ? nullptr : password.c_str());
    if (!file) {
        if (error) *error = zip_strerror(archive_);
        return false;
    }
    bool ok = true;
    // Running out of memory is caught here so that the member is still closed below.
    try {
        std::vector<std::uint8_t> buffer(65536);
        for (;;) {
            zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                // Copied now, because the text belongs to file and is gone after zip_fclose.
                if (error) *error = zip_file_strerror(file);
                break;
            }
            if (n == 0) break;
            // The directory's size is only what the archive claims.
            if (static_cast<std::uint64_t>(n) > max_bytes - out.size()) {
                ok = false;
                if (error) *error = too_large_text(out.size() + static_cast<std::uint64_t>(n), max_bytes);
                break;
            }
            // Reached only when the chunk fits, so out never grows beyond max_bytes and the
            // subtraction above cannot wrap. With a limit of 100000, a first chunk of 65536 leaves
            // room for 34464.
            out.insert(out.end(), buffer.begin(), buffer.begin() + n);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        if (error) *error = "out of memory";
    }
    zip_fclose(file);
    // A caller never receives part of a member: any failure empties out.
    if (!ok) out.clear();
    return ok;
}

}  // namespace platform::zip
