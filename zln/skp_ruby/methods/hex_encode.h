#pragma once
// Byte data carried as plain text through Ruby strings and model attributes: "[name][   count][digits]",
// the count being the number of hexadecimal digits in 8 right-aligned characters, two upper-case digits
// per byte.
#include <string>
#include <vector>

namespace zln {

class cl_hex_encode {
public:
    cl_hex_encode() = default;
    ~cl_hex_encode() = default;
    cl_hex_encode(const cl_hex_encode&) = delete;
    cl_hex_encode& operator=(const cl_hex_encode&) = delete;

    // The framed text of every byte; valid until the object is cleared, reused or destroyed.
    const char* encode_hex_string(const char* name, const void* bytes, int count);

    // The number of bytes decoded into the object; 0 (with a kind-4 trace) for a text that is not a whole
    // framing of the name. With an expected count, a text of the earlier shortened form (at least 16
    // bytes, short by a multiple of 8) gets its last 8-byte group repeated up to that count; any other
    // count than the expected one is refused.
    int decode_hex_string(const char* name, const char* text, int expected_count = -1);

    const unsigned char* get_bytes() const { return bytes_; }
    int get_byte_count() const { return byte_count_; }
    const std::string& get_text() const { return text_; }

    void clear();

private:
    int refuse(const char* message, const char* text);

    std::string name_;
    const unsigned char* bytes_ = nullptr;
    std::vector<unsigned char> owned_bytes_;
    int byte_count_ = 0;
    std::string text_;
    int digit_count_ = 0;
    int text_length_ = 0;
};

}  // namespace zln
