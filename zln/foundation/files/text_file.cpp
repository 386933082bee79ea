/*
 * Carries reading and writing of text and binary files through one buffered stream, with line ends
 * translated here, not by the C library. The input and output classes resolve a name to a full
 * path, pass flags to open_with_flags and trace failures. Whether temp_path_ is filled then
 * decides the ending: with it, close syncs and renames the temporary file over path_, and abandon
 * deletes it; without it, bytes go straight to the named file. A failed fwrite sets write_failed_,
 * which lasts until the next open and makes close report failure, even if the caller swallowed the
 * exception.
 */
#include "zln/foundation/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/folders/regular_file.h"
#include "platform/folders/replace_file.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr const char* cannot_create_text =
    "Cannot create file: '%s'. \n\nMake sure that the file path exists and that the file is not in use by another "
    "program.";

// A file of a temporary folder that could not be made fails for a cause the user has been told of
// already: only the log hears of it again.
int create_failure_kind(const std::string& full) { return is_in_unusable_temporary_folder(full) ? 0 : 2; }

// Limits a reason to 255 bytes for the trace: one of 300 bytes loses its last 45.
std::string cut_reason(std::string reason) {
    if (reason.size() > 255) reason.resize(255);
    return reason;
}

}  // namespace

cl_stdio_file::~cl_stdio_file() {
    // Compares with the count taken at open instead of testing for zero. A file opened and
    // destroyed inside a cleanup that itself runs during unwinding has 1 on both sides and is
    // still committed; only an exception that began after the open discards the content.
    if (std::uncaught_exceptions() > exceptions_at_open_) abandon();
    else close();
}

bool cl_stdio_file::open_with_flags(const std::string& path, unsigned flags, std::string* error_text) {
    // Reusing an object that is still open discards its uncommitted replacement; call close first
    // to keep it.
    abandon();
    flags_ = flags;
    path_ = path;
    write_failed_ = false;
    exceptions_at_open_ = std::uncaught_exceptions();
    // Each caller passes errno before other calls can change it; code 0 yields an empty reason.
    auto fail = [&](int code) {
        if (error_text) *error_text = code ? std::strerror(code) : "";
        return false;
    };
    struct stat info {};
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return fail(EISDIR);
    if (path.empty()) return fail(ENOENT);

    int fd = -1;
    // mode_read is 0, so reading is recognised by the missing write bit. Of the flags, only
    // mode_write, mode_no_truncate and type_binary change what this class does.
    if ((flags & mode_write) == 0) {
        fd = platform::open_regular_file(path);
    } else if (platform::is_special_file(platform::replacement_target(path))) {
        fd = platform::open_special_file_for_writing(platform::replacement_target(path));
    } else if (flags & mode_no_truncate) {
        // Existing bytes are kept and the position starts at 0, so a caller that wants to append
        // must seek first. temp_path_ stays empty, hence writes here cannot be taken back by
        // abandon.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    } else {
        // The temporary file lies beside the target because rename works only within one file
        // system.
        std::string target = platform::replacement_target(path);
        fd = platform::create_file_beside(target, temp_path_);
        if (fd < 0) {
            int code = errno;
            temp_path_.clear();
            return fail(code);
        }
        platform::keep_file_mode(fd, target);
        // close renames onto path_, so it must hold the target from here on; get_file_path then
        // returns the target too.
        path_ = target;
    }
    if (fd < 0) return fail(errno);
    stream_ = ::fdopen(fd, (flags & mode_write) ? "wb" : "rb");
    if (!stream_) {
        // errno is saved first, since close and the unlink in abandon may overwrite it.
        int code = errno;
        ::close(fd);
        abandon();
        return fail(code);
    }
    if (error_text) error_text->clear();
    return true;
}

void cl_stdio_file::close_stream() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
}

// With nothing open the result is true, so a second close, or one after abandon, does not report
// failure.
bool cl_stdio_file::close() {
    if (!stream_) return true;
    if (temp_path_.empty()) {
        bool flushed = !write_failed_ && std::fflush(stream_) == 0;
        close_stream();
        return flushed;
    }
    // The data is forced to disk before the rename; otherwise a crash could leave the final name
    // on incomplete content. Flush and sync need the open stream, so they come before
    // close_stream.
    bool written = !write_failed_ && std::fflush(stream_) == 0 && ::fsync(::fileno(stream_)) == 0;
    close_stream();
    if (written && ::rename(temp_path_.c_str(), path_.c_str()) == 0) {
        temp_path_.clear();
        return true;
    }
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
    return false;
}

void cl_stdio_file::abandon() {
    close_stream();
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
}

bool cl_stdio_file::truncate() {
    // Flushing first keeps buffered bytes from landing in the file after it was cut.
    if (!stream_ || std::fflush(stream_) != 0 || ::ftruncate(::fileno(stream_), 0) != 0) return false;
    // Without the rewind the next write would go to the old offset and leave a gap of zero bytes
    // before it.
    std::rewind(stream_);
    return true;
}

// Folds CR LF into one line feed by looking one character ahead. Any other character is pushed
// back, so CR CR LF reads as CR, then a line feed, and a lone CR stays.
int cl_stdio_file::read_char() {
    int c = std::getc(stream_);
    if (c == '\r' && is_text()) {
        int next = std::getc(stream_);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, stream_);
    }
    return c;
}

bool cl_stdio_file::read_string(std::string& line) {
    line.clear();
    if (!stream_) return false;
    int c = EOF;
    // Tells an empty line from the end of the file: "a\n\nb" gives "a", "", "b", and only then
    // false.
    bool any = false;
    while ((c = read_char()) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    return any;
}

// In text mode count limits the characters delivered, not the bytes consumed: asking for 2 from
// "a\r\nb" consumes 3 bytes. A result below count means the end of the file or a read error.
size_t cl_stdio_file::read(void* buffer, size_t count) {
    if (!stream_) throw file_error("Cannot read from a closed file: " + path_);
    if (!is_text()) return std::fread(buffer, 1, count, stream_);
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    for (int c; done < count && (c = read_char()) != EOF;) out[done++] = static_cast<char>(c);
    return done;
}

void cl_stdio_file::write_raw(const char* data, size_t count) {
    if (!stream_) throw file_error("Cannot write to a closed file: " + path_);
    if (count > 0 && std::fwrite(data, 1, count, stream_) != count) {
        write_failed_ = true;
        throw file_error("Cannot write to file: " + path_);
    }
}

// Writes the runs between line feeds in one piece each: "a\nb" goes out as "a", CR LF, "b". A CR
// already before a line feed is not recognised, so CR LF in the data becomes CR CR LF.
void cl_stdio_file::write(const void* data, size_t count) {
    const char* bytes = static_cast<const char*>(data);
    if (!is_text()) return write_raw(bytes, count);
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') continue;
        write_raw(bytes + start, i - start);
        write_raw("\r\n", 2);
        start = i + 1;
    }
    write_raw(bytes + start, count - start);
}

void cl_stdio_file::write_string(std::string_view text) { write(text.data(), text.size()); }

std::uint64_t cl_stdio_file::get_length() {
    struct stat info {};
    // Flushing first makes the length include what was just written. Failure and a closed file
    // give 0, the same as an empty file.
    if (!stream_ || std::fflush(stream_) != 0 || ::fstat(::fileno(stream_), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void cl_stdio_file::seek_to_end() {
    if (stream_) std::fseek(stream_, 0, SEEK_END);
}

cl_input_file::~cl_input_file() = default;

bool cl_input_file::open(const std::string& name, bool silent, const std::string& caller_source, int caller_line) {
    std::string full = get_full_file_name("", "", name);
    try {
        if (full.find(".ini") != std::string::npos) {
            ZLN_TRACE("cl_input_file::open", 0, 0);
            trace("Opening .ini file: %s", full);
        }
        std::string reason;
        if (open_with_flags(full, mode_read | share_deny_write | type_text, &reason)) return true;
        reason = reason.empty() ? "File not found" : cut_reason(reason);
        {
            ZLN_TRACE("cl_input_file::open", 1, 0);
            trace("File not opened: %s: %s: %s %d", full, reason, caller_source, caller_line);
        }
        if (!silent) {
            ZLN_TRACE("cl_input_file::open", 2, 0);
            trace("Cannot open file: '%s' %s: %s %d", full, reason, caller_source, caller_line);
        }
    } catch (const fatal_error&) {
        // A fatal_error must reach the caller; the handler below would turn it into a plain false.
        throw;
    } catch (...) {
        if (!silent) {
            ZLN_TRACE("cl_input_file::open", 2, 0);
            trace("Cannot open file: %s. ", full);
        }
    }
    return false;
}

bool cl_input_file::open_binary(const std::string& name, bool silent, const std::string& caller_source, int caller_line) {
    std::string full = get_full_file_name("", "", name);
    std::string reason;
    if (open_with_flags(full, mode_read | share_deny_write | type_binary, &reason)) return true;
    if (!silent) {
        ZLN_TRACE("cl_input_file::open_binary", 2, 0);
        trace("Cannot open file: %s: %s %d", full, reason.empty() ? std::string("File not found") : cut_reason(reason),
              caller_line);
    }
    return false;
}

cl_output_file::~cl_output_file() = default;

bool cl_output_file::open(const std::string& name, int mode) {
    std::string full = get_full_file_name("", "", name);
    if (full.find(".ini") != std::string::npos) {
        ZLN_TRACE("cl_output_file::open", 0, 0);
        trace("Opening .ini file: %s", full);
    }
    if (!open_with_flags(full, mode_create | mode_write | share_deny_write | type_text)) {
        if (mode == 0) {
            ZLN_TRACE("cl_output_file::open", create_failure_kind(full), 0);
            trace(cannot_create_text, full);
        }
        return false;
    }
    return mode == 3 ? verify_write_and_read() : true;
}

// Writes a test line into the new content, reads it back through a second handle and empties the
// content again; the old file is not touched.
bool cl_output_file::verify_write_and_read() {
    std::string full = get_file_path();
    std::string test_line = format("TEST DATA: %g", static_cast<double>(std::rand()));
    try {
        write_string(test_line);
    } catch (const file_error&) {
    }
    cl_stdio_file reader;
    std::string read_back;
    // get_length also flushes the test line, which the second handle could not see otherwise. The
    // reader opens the temporary file, as the final path still has the old content.
    bool opened = get_length() > 0 && reader.open_with_flags(replacement_path(), mode_read | type_text);
    if (!opened) {
        abandon();
        ZLN_TRACE("cl_output_file::open", 2, 0);
        trace("Cannot create file: '%s'. Unable to write to, and then re-open file\n\nMake sure that the file path "
              "exists and that the file is not in use by another program.",
              full);
        return false;
    }
    reader.read_string(read_back);
    reader.close();
    if (read_back != test_line) {
        abandon();
        ZLN_TRACE("cl_output_file::open", 2, 0);
        trace("Cannot create file: '%s'. Unable to write to, and then re-read file\n\nMake sure that the file path "
              "exists and that the file is not in use by another program.",
              full);
        return false;
    }
    return truncate();
}

bool cl_output_file::open_for_append(const std::string& name, bool silent) {
    std::string full = get_full_file_name("", "", name);
    if (!open_with_flags(full, mode_create | mode_no_truncate | mode_write | share_deny_write | type_text)) {
        if (!silent) {
            ZLN_TRACE("cl_output_file::open_for_append", create_failure_kind(full), 0);
            trace(cannot_create_text, full);
        }
        return false;
    }
    // The file was opened without O_APPEND, so this seek is what puts new text behind the old.
    seek_to_end();
    return true;
}

bool cl_output_file::open_binary(const std::string& name, bool silent) {
    std::string full = get_full_file_name("", "", name);
    if (!open_with_flags(full, mode_create | mode_write | share_deny_write | type_binary) && !silent) {
        ZLN_TRACE("cl_output_file::open_binary", create_failure_kind(full), 0);
        trace(cannot_create_text, full);
    }
    // A failed open leaves no stream, so this is the result of the open, silent or not.
    return is_open();
}

bool cl_output_file::write_data(const void* data, size_t count) {
    try {
        write(data, count);
    } catch (const file_error&) {
        ZLN_TRACE("cl_output_file::write_data", 4, 0);
        trace("Cannot write to file: %s.", get_file_path());
    }
    return true;
}

std::string read_whole_file(cl_stdio_file& file) {
    std::vector<char> buffer(static_cast<size_t>(file.get_length()));
    // An empty or closed file has length 0 and gives "" here, without reaching the exception that
    // read throws for a closed file.
    size_t count = buffer.empty() ? 0 : file.read(buffer.data(), buffer.size());
    std::string text(buffer.data(), count);
    if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

}  // namespace zln
