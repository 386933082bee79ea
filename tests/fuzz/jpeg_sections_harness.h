#pragma once
// One input as a JPEG file in a folder: its comment read, a comment written into it, and the file read
// again. Besides the absence of faults: a write that answered true left a file that holds the written
// comment, and one that answered false left the file unchanged. Shared by the fuzz target and the unit
// test that replays its findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zln/jpeg_comments/jpeg_sections.h"

namespace fuzz {

inline std::string jpeg_file_bytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

inline void read_and_rewrite_jpeg(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::string path = folder + "/input.jpg";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    zln::read_jpeg_comment(path);
    const std::string comment = "fuzz\r\ncomment";
    const bool written = zln::write_jpeg_comment(path, comment);
    if (written ? zln::read_jpeg_comment(path) != comment : jpeg_file_bytes(path) != bytes) std::abort();
}

}  // namespace fuzz
