#pragma once
// Text files on the C library's streams. Text mode writes every line feed as CR LF and reads CR LF as a
// line feed (a lone LF reads as itself). A file opened to be written afresh gets its new content in a
// temporary file beside it, which replaces the old file only when closed; until then, and when the
// writer is abandoned by an exception, the old file stays as it was.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zln/foundation/text/format.h"

namespace zln {

// A failed write or a write to a closed file.
class file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cl_stdio_file {
public:
    // Open flags, with the class library's values.
    static constexpr unsigned mode_read = 0x0000;
    static constexpr unsigned mode_write = 0x0001;
    static constexpr unsigned share_deny_write = 0x0020;
    static constexpr unsigned mode_create = 0x1000;
    static constexpr unsigned mode_no_truncate = 0x2000;
    static constexpr unsigned type_text = 0x4000;
    static constexpr unsigned type_binary = 0x8000;

    cl_stdio_file() = default;
    virtual ~cl_stdio_file();
    cl_stdio_file(const cl_stdio_file&) = delete;
    cl_stdio_file& operator=(const cl_stdio_file&) = delete;

    // Opens the path as given; on failure *error_text (when given) receives the system's reason, "" when
    // it left none.
    bool open_with_flags(const std::string& path, unsigned flags, std::string* error_text = nullptr);
    // Closes; new content replaces the old file now. False when that replacement failed.
    bool close();
    // Closes and throws the new content away; the old file stays.
    void abandon();

    bool is_open() const { return stream_ != nullptr; }
    bool is_text() const { return (flags_ & type_binary) == 0; }
    const std::string& get_file_path() const { return path_; }

    // One line without its line end; false at the end of the file when nothing was left.
    bool read_string(std::string& line);
    void write_string(std::string_view text);
    size_t read(void* buffer, size_t count);
    void write(const void* data, size_t count);
    std::uint64_t get_length();
    void seek_to_end();

protected:
    // The temporary file that receives new content, while one is in use.
    const std::string& replacement_path() const { return temp_path_; }
    // Empties the file (its temporary content when it replaces one).
    bool truncate();

private:
    int read_char();
    void write_raw(const char* data, size_t count);
    void close_stream();

    std::FILE* stream_ = nullptr;
    unsigned flags_ = 0;
    std::string path_;
    std::string temp_path_;
    int exceptions_at_open_ = 0;
    bool write_failed_ = false;
};

class cl_input_file : public cl_stdio_file {
public:
    cl_input_file() = default;
    ~cl_input_file() override;

    virtual bool open(const std::string& name, bool silent, const std::string& caller_source, int caller_line);
    virtual bool open_binary(const std::string& name, bool silent, const std::string& caller_source, int caller_line);

    // Takes the first field off the front of the line. A quoted field that the line ends inside goes on
    // with the next line of this file.
    std::string read_field_csv(std::string& line, char separator);
    double read_field_csv_double(std::string& line, char separator);
    int read_field_csv_int(std::string& line, char separator);
    bool read_field_csv_bool(std::string& line, char separator);
};

class cl_output_file : public cl_stdio_file {
public:
    cl_output_file() = default;
    ~cl_output_file() override;

    // Mode 0 reports a failure, other modes are silent; mode 3 also proves the file can be written and read.
    virtual bool open(const std::string& name, int mode);
    bool open_for_append(const std::string& name, bool silent);
    bool open_binary(const std::string& name, bool silent);

    template <class... A>
    void write_format(std::string_view fmt, const A&... args) {
        write_string(format(fmt, args...));
    }
    bool write_data(const void* data, size_t count);

    void write_field_csv(const std::string& text, bool first, char separator);
    void write_field_csv_int(int value, bool first, char separator);
    void write_field_csv_byte(unsigned char value, bool first, char separator);
    void write_field_csv_double(double value, bool first, char separator);
    void write_csv_line_string(const std::string& name, const std::string& value, char separator);
    void write_csv_line_int(const std::string& name, int value, char separator);
    void write_csv_line_double(const std::string& name, double value, char separator);
    void write_csv_line_byte(const std::string& name, unsigned char value, char separator);

private:
    bool verify_write_and_read();
};

// Up to the file's length from the current position, ending at the first zero byte; in text mode CR LF
// comes back as LF, so fewer bytes than the length.
std::string read_whole_file(cl_stdio_file& file);
// One CSV field followed by the separator.
void write_csv_field(cl_stdio_file& file, const std::string& text, char separator);
// Asks whether the file may be overwritten and proves that it can be written, leaving an existing file
// as it is.
bool check_file_for_write(const std::string& path, const std::string& kind, int ask_overwrite, int retry, bool silent);

// The CSV text of one field: quoted when it holds a quote, the separator, a line end, or a blank at
// either end.
std::string csv_field_text(const std::string& text, char separator);

}  // namespace zln
