/*
 * Checks that bytes survive a trip through text framed as [name][digit count][hex digits], and
 * that damaged frames are refused. One object encodes and a second one decodes, so nothing the
 * encoder holds can help the decoder. Decoding answers the byte count and keeps the bytes in the
 * object; a refusal answers 0, leaves no bytes and traces the reason.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zln/skp_ruby/methods/hex_encode.h"
#include "trace_capture.h"

namespace {

using bytes = std::vector<unsigned char>;

bytes read_back(const zln::cl_hex_encode& hex) {
    // A failed decode leaves a null pointer, which becomes an empty vector here, so contents can
    // be compared without a null check.
    return hex.get_bytes() ? bytes(hex.get_bytes(), hex.get_bytes() + hex.get_byte_count()) : bytes();
}

// 16 distinct bytes, then three equal 8-byte groups.
bytes forty_bytes() {
    bytes data;
    for (int i = 0; i < 16; ++i) data.push_back(static_cast<unsigned char>(i * 7));
    for (int group = 0; group < 3; ++group)
        for (int i = 0; i < 8; ++i) data.push_back(static_cast<unsigned char>(0xA0 + i));
    return data;
}

TEST(HexEncode, FramesNameCountAndDigits) {
    zln_test::trace_capture capture;
    zln::cl_hex_encode hex;
    const unsigned char data[] = {0x01, 0x02, 0xFF};
    // The count is the number of digits, two per byte, right-aligned in eight columns: 3 bytes
    // give 6 after seven blanks.
    EXPECT_STREQ(hex.encode_hex_string("ab", data, 3), "[ab][       6][0102FF]");
    EXPECT_TRUE(capture.has_line("FULL STRING: |[ab][       6][0102FF]|"));
    EXPECT_STREQ(hex.encode_hex_string("", nullptr, 0), "[][       0][]");
}

TEST(HexEncode, EveryByteTravelsBothWays) {
    zln::cl_hex_encode hex;
    for (const bytes& data : {forty_bytes(), bytes(64, 0), bytes{0x5a}}) {
        std::string text = hex.encode_hex_string("sign", data.data(), static_cast<int>(data.size()));
        // The name has 4 characters and the frame 14, six brackets and eight count columns. Forty
        // bytes give 4 + 80 + 14 = 98, so repeated groups are written out in full.
        EXPECT_EQ(text.size(), 4 + 2 * data.size() + 14);
        zln::cl_hex_encode back;
        EXPECT_EQ(back.decode_hex_string("sign", text.c_str(), static_cast<int>(data.size())), static_cast<int>(data.size()));
        EXPECT_EQ(read_back(back), data);
        EXPECT_EQ(back.decode_hex_string("sign", text.c_str()), static_cast<int>(data.size()));
    }
}

TEST(HexEncode, TheEarlierShortenedFormGetsItsLastGroupRepeated) {
    const bytes forty = forty_bytes();
    const std::pair<bytes, bytes> cases[] = {
        {forty, bytes(forty.begin(), forty.begin() + 24)},
        {bytes(64, 0), bytes(16, 0)},
    };
    // The expected count tells how much to fill in: 24 bytes with 40 expected lack 16, which is
    // the last eight-byte group twice more; 16 zero bytes grow to 64 by six repeats.
    for (const auto& [whole, shortened] : cases) {
        zln::cl_hex_encode hex;
        std::string text = hex.encode_hex_string("s", shortened.data(), static_cast<int>(shortened.size()));
        zln::cl_hex_encode back;
        EXPECT_EQ(back.decode_hex_string("s", text.c_str(), static_cast<int>(whole.size())), static_cast<int>(whole.size()));
        EXPECT_EQ(read_back(back), whole);
    }
}

TEST(HexEncode, FramingErrorsGiveNoBytesAndATrace) {
    // The rows with -1 fail on the frame itself; the last three have a sound frame and fail
    // against the expected count. Sixteen bytes cannot become 20, because the gap of 4 is no whole
    // group of eight.
    const struct {
        const char* text;
        int expected_count;
        const char* message;
    } cases[] = {
        {"ab][       6][0102FF]", -1, "does not start with '['"},
        {"[ax][       6][0102FF]", -1, "hex_name ab does not match"},
        {"[abc][       6][0102FF]", -1, "does not end with ']'"},
        {"[ab][     6][0102FF]", -1, "does not have buffer length"},
        {"[ab]", -1, "does not have buffer length"},
        {"[ab][       5][0102F]", -1, "bad buffer length"},
        {"[ab][      -6][0102FF]", -1, "bad buffer length"},
        {"[ab][    6   ][0102FF]", -1, "bad buffer length"},
        {"[ab][       6][01G2FF]", -1, "bad hexadecimal digit"},
        {"[ab][       6][0102]", -1, "shorter than its buffer length"},
        {"[ab][       6]", -1, "shorter than its buffer length"},
        {"[ab][       6][0102FF]", 5, "does not hold the expected bytes"},
        {"[ab][       6][0102FF]", 11, "does not hold the expected bytes"},  // under 16 bytes never shortened
        {"[ab][      32][000102030405060708090A0B0C0D0E0F]", 20, "does not hold the expected bytes"},
    };
    for (const auto& c : cases) {
        zln_test::trace_capture capture;
        zln::cl_hex_encode hex;
        EXPECT_EQ(hex.decode_hex_string("ab", c.text, c.expected_count), 0) << c.text;
        EXPECT_EQ(hex.get_bytes(), nullptr) << c.text;
        EXPECT_EQ(hex.get_byte_count(), 0) << c.text;
        EXPECT_EQ(capture.error_kind(c.message), 4) << c.text;
    }
}

}  // namespace
