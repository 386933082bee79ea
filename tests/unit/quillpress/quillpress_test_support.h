// Helpers shared by the converter's tests: temporary folders, files, and RTF text fed to the reader.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quillpress/reader/rtf_reader.h"

namespace quillpress::test {

class temp_folder {
public:
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillpress_test_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~temp_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string fixture_path(const std::string& name) {
    return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/quillpress/" + name;
}

// A picture group of a fixture picture (its data as hexadecimal digits) shown at the size given in twips;
// kind is its format word ("pngblip", "jpegblip").
inline std::string picture_group(const std::string& fixture, const std::string& kind, int width, int height) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : read_file(fixture_path(fixture))) hex += {digits[c >> 4], digits[c & 15]};
    return "{\\pict\\" + kind + "\\picwgoal" + std::to_string(width) + "\\pichgoal" + std::to_string(height) + "\r\n" +
           hex + "}";
}

// A document of the fixtures written as other programs write RTF.
inline std::string outside_fixture(const std::string& name) { return fixture_path("outside/" + name); }

// RTF text as the reader's input; the reader is reset first.
class rtf_input {
public:
    explicit rtf_input(std::string text) : text_(std::move(text)) {
        file_ = text_.empty() ? std::tmpfile() : ::fmemopen(text_.data(), text_.size(), "rb");
        init_rtf_reader();
        set_rtf_input_file(file_);
    }
    ~rtf_input() {
        set_rtf_input_file(nullptr);
        std::fclose(file_);
    }

private:
    std::string text_;
    std::FILE* file_;
};

// Every token up to the end of input, as the tokenizer gives them.
inline std::vector<rtf_token> tokens_of(const std::string& text) {
    rtf_input input(text);
    std::vector<rtf_token> tokens;
    for (;;) {
        get_rtf_token();
        if (rtf_current_token().token_class == rtf_class::eof) break;
        tokens.push_back(rtf_current_token());
    }
    return tokens;
}

}  // namespace quillpress::test
