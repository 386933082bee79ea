/*
 * Turns bytes into a named, length-prefixed line of hexadecimal text and back. Encoding builds the
 * text in the object and leaves the byte pointer on the caller's memory; decoding checks the frame
 * from left to right, fills the object's own buffer and points at that. Each run first clears the
 * results of the one before, so an object holds one result at a time. Decoding failures all leave
 * through one helper, which traces, drops partial bytes and yields 0.
 */
#include "zln/skp_ruby/methods/hex_encode.h"

#include <cstring>

#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr int group_size = 8;
constexpr int count_field_width = 8;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The count field: blanks, then an optional sign and digits filling the rest; false for anything else.
bool read_count_field(std::string_view field, long& count) {
    // Digits must reach the end of the field: "      12" gives 12, while "12      " and a field of
    // blanks are refused.
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = i < field.size() && field[i] == '-';
    if (negative) ++i;
    if (i == field.size()) return false;
    count = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return false;
        count = count * 10 + (field[i] - '0');
    }
    if (negative) count = -count;
    return true;
}

}  // namespace

void cl_hex_encode::clear() {
    name_.clear();
    bytes_ = nullptr;
    owned_bytes_.clear();
    byte_count_ = 0;
    text_.clear();
    digit_count_ = 0;
    text_length_ = 0;
}

const char* cl_hex_encode::encode_hex_string(const char* name, const void* bytes, int count) {
    // Clearing comes first, so neither argument may point into this object's own buffers.
    clear();
    name_ = name ? name : "";
    bytes_ = static_cast<const unsigned char*>(bytes);
    // A null pointer or a count of zero or less is encoded as an empty frame with count 0.
    byte_count_ = bytes_ && count > 0 ? count : 0;
    digit_count_ = byte_count_ * 2;
    static constexpr char digits[] = "0123456789ABCDEF";
    // Name "ab" with bytes 1F A0 gives "[ab][       4][1FA0]".
    text_ = format("[%s][%8d][", name_, digit_count_);
    text_.reserve(text_.size() + digit_count_ + 1);
    for (int i = 0; i < byte_count_; ++i) {
        text_.push_back(digits[bytes_[i] >> 4]);
        text_.push_back(digits[bytes_[i] & 0xF]);
    }
    text_.push_back(']');
    // The length includes the terminating null here, 21 for that example, whereas decoding stores
    // the length without it.
    text_length_ = static_cast<int>(text_.size()) + 1;
    if (text_length_ < 50) {
        ZLN_TRACE("cl_hex_encode::encode_hex_string", 0, 0);
        trace("FULL STRING: |%s|", text_);
    }
    return text_.c_str();
}

// Every message needs two %s, for the name and the first 20 characters of the text. name_ must be
// set before this is called.
int cl_hex_encode::refuse(const char* message, const char* text) {
    ZLN_TRACE("cl_hex_encode::decode_hex_string", 4, 0);
    trace(message, name_, std::string(text).substr(0, 20));
    owned_bytes_.clear();
    bytes_ = nullptr;
    byte_count_ = 0;
    return 0;
}

int cl_hex_encode::decode_hex_string(const char* name, const char* text, int expected_count) {
    clear();
    name_ = name ? name : "";
    if (!text) text = "";
    std::string_view given(text);
    text_length_ = static_cast<int>(given.size());
    if (given.empty() || given[0] != '[') return refuse("encoded string for %s does not start with '['): ( %s )", text);
    // This compares only a prefix: for name "ab" the text "[abc]" passes here and fails at the
    // next test, which wants ']' right after the name.
    if (given.substr(1, name_.size()) != name_)
        return refuse("encoded string hex_name %s does not match: ( %s )", text);
    size_t at = 1 + name_.size();
    if (at >= given.size() || given[at] != ']')
        return refuse("encoded string for %s does not end with ']': ( %s )", text);
    // For name "ab", open is 4 and close is 13, with the eight count characters between them.
    size_t open = at + 1, close = open + count_field_width + 1;
    if (close >= given.size() || given[open] != '[' || given[close] != ']')
        return refuse("encoded string for %s does not have buffer length: ( %s )", text);
    long digits = 0;
    // The reader accepts a minus sign, so negatives are turned away here; an odd count would leave
    // half a byte.
    if (!read_count_field(given.substr(open + 1, count_field_width), digits) || digits < 0 || digits % 2 != 0)
        return refuse("encoded string for %s has a bad buffer length: ( %s )", text);
    std::string_view body = given.substr(close + 1);
    // The character before the digits (the encoder writes '[') is skipped unread, as it always was.
    if (body.size() < static_cast<size_t>(digits) + 1)
        return refuse("encoded string for %s is shorter than its buffer length: ( %s )", text);
    digit_count_ = static_cast<int>(digits);
    owned_bytes_.resize(digits / 2);
    for (long i = 0; i < digits / 2; ++i) {
        int high = hex_value(body[1 + 2 * i]), low = hex_value(body[2 + 2 * i]);
        if (high < 0 || low < 0) return refuse("encoded string for %s has a bad hexadecimal digit: ( %s )", text);
        owned_bytes_[i] = static_cast<unsigned char>(high << 4 | low);
    }
    int count = static_cast<int>(owned_bytes_.size());
    if (expected_count >= 0 && expected_count != count) {
        // The earlier encoder dropped repeats of the last 8-byte group down to 16 bytes.
        bool was_shortened = count >= 2 * group_size && expected_count > count && (expected_count - count) % group_size == 0;
        if (!was_shortened) return refuse("encoded string for %s does not hold the expected bytes: ( %s )", text);
        // The group is copied out first because a vector may not insert a range of itself. With 16
        // bytes decoded and 32 expected, it is appended twice; with 30 expected, the difference of
        // 14 is refused above.
        std::vector<unsigned char> group(owned_bytes_.end() - group_size, owned_bytes_.end());
        while (static_cast<int>(owned_bytes_.size()) < expected_count)
            owned_bytes_.insert(owned_bytes_.end(), group.begin(), group.end());
        count = expected_count;
    }
    // A valid frame with no digits also returns 0, so only the trace tells it from a refusal.
    bytes_ = owned_bytes_.data();
    byte_count_ = count;
    return count;
}

}  // namespace zln
