#pragma once
// What one run over a JPEG file keeps: its sections, what its EXIF data told, and the reporting of
// problems on the standard error stream. Made afresh for every file, so two files never share state.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zln/foundation/text/format.h"

namespace zln {

// A section's type is its marker code, or one of two types of our own whose low byte is written back.
constexpr int jpeg_type_exif = 0xE1;
constexpr int jpeg_type_xmp = 0x10E1;
constexpr int jpeg_type_image_data = 0x123;
constexpr int jpeg_type_comment = 0xFE;

// The longest comment kept in a comment section.
constexpr std::size_t max_jpeg_comment = 32767;

struct jpeg_section {
    int type = 0;
    // A marker section: its two length bytes (big-endian) and its payload. The image data: every byte
    // from the end of the start-of-scan header to the end of the file.
    std::vector<std::uint8_t> data;
};

// What the EXIF data told about the image.
struct jpeg_image_info {
    std::string file_name;
    std::string date_time;      // at most 19 characters
    int date_time_count = 0;    // date-time tags met, at most 10
    std::string camera_make;    // at most 31 characters
    int orientation_count = 0;  // orientation tags met, at most 2
};

// Ends the run over the file; the operation returns to its caller.
class jpeg_fatal_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Problems go to the standard error stream, naming the file once it is known.
class jpeg_report {
public:
    std::string current_file;

    // "Error : <message>" and the file; then the run over the file ends.
    [[noreturn]] void fatal(std::string_view message) const;
    void write_fatal(std::string_view message) const;

    // "Nonfatal Error : " with the file and the message; reading goes on.
    template <class... A>
    void nonfatal(std::string_view fmt, const A&... args) const {
        write_nonfatal(format(fmt, args...));
    }

    // A line of its own on the standard error stream.
    static void write_line(const std::string& text);

private:
    void write_nonfatal(const std::string& message) const;
};

}  // namespace zln
