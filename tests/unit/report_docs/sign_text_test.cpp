// Rich-text sign texts stored on a component of the simulated host and read back through the Ruby
// methods: plain or compressed, cut into chunks, and refused when the model's sizes are damaged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "report_docs_fixture.h"
#include "timing.h"
#include "zln/foundation/files/text_file.h"
#include "zln/report_docs/sign_rtf_data.h"
#include "zln/skp_ruby/methods/hex_encode.h"

namespace zln_test {
namespace {

using zln::current_sign_rtf;

// Takes a text along the path compress, store, load. All three steps work on the one record from
// current_sign_rtf, so a test that wants to see what load brings back has to reset or overwrite
// the record after storing.
class sign_text_test : public report_docs_test {
protected:
    void SetUp() override {
        report_docs_test::SetUp();
        current_sign_rtf() = zln::cl_rtf_data{};
        // The Ruby global keeps the group alive, since Ruby's garbage collector does not look into
        // this C++ object, and it lets the scripts address the same group that entity passes to
        // the methods.
        entity = ruby("$sign = Sketchup::Group.new('sign')");
    }
    void TearDown() override {
        // The replacement compressors capture local variables of the tests by reference, so none
        // may stay installed after its test.
        zln::set_sign_compressor(nullptr);
        report_docs_test::TearDown();
    }

    // The text through a work file into the record, as the sign dialog leaves it.
    bool compress_from_file(const std::string& text) {
        std::string path = tree.file("work/sign.rtf", text);
        zln::cl_input_file in;
        // EXPECT and not ASSERT, because the function returns a value.
        EXPECT_TRUE(in.open_binary(path, true, __FILE__, __LINE__));
        return current_sign_rtf().read_and_compress(in);
    }
    method_call store() { return call_method(zln::dll_call_store_chunks_in_sketchup, {entity}); }
    method_call load() { return call_method(zln::dll_call_get_chunks_from_sketchup, {entity}); }
    // Goes through inspect, so an attribute that is absent reads as "nil" and numbers and flags
    // compare as text.
    std::string attribute(const std::string& key) {
        return ruby_text("$sign.get_attribute('zln_sign', '" + key + "').inspect");
    }
    VALUE entity = Qnil;
};

// Returns exactly n bytes, closing brace included; n must be at least 1. For 1024 the 17
// characters of the head grow in steps of 5 to 1027, are cut to 1023 and get the brace. The
// repeated word makes the text compress well.
std::string rtf_of_length(size_t n) {
    std::string head = "{\\rtf1\\ansi Sign ";
    std::string text = head;
    while (text.size() + 1 < n) text += "text ";
    text.resize(n - 1);
    return text + "}";
}

// Bytes from first up to first + spread, in no order that compresses.
std::string scattered_bytes(size_t n, int first, int spread) {
    std::string bytes(n, '\0');
    // A fixed start value gives the same bytes in every run, so the chunk counts and the choice
    // between plain and compressed cannot vary.
    unsigned state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes the upper bits, as the low bits of such a generator repeat after a short period.
        // From ' ' with a spread of 95 this gives the codes 32 to 126, from 0x80 with 128 the
        // codes 0x80 to 0xFF.
        b = static_cast<char>(first + static_cast<int>((state >> 16) % static_cast<unsigned>(spread)));
    }
    return bytes;
}

// A zlib stream of a text whose last two 8-byte words are equal: the text's head deflated in a block
// that goes on, its last 16 bytes in a final stored block. Tail bytes 4..7 and 12..15 are equal, bytes
// 8..11 are chosen to be the checksum that follows, and bytes 0..3 are solved to make it so (the
// checksum's sums are linear in the bytes).
struct repeated_tail_stream {
    std::string text;
    std::string stream;
};
// The stream ends with tail bytes 4 to 15 and the four checksum bytes. With the checksum equal to
// bytes 8 to 11 that reads QQQQ, checksum, QQQQ, checksum: one 8-byte word twice. The search goes
// over checksums whose two low bytes are zero and takes the first one that four leading bytes can
// bring about.
repeated_tail_stream make_repeated_tail_stream(const std::string& head) {
    // The modulus of Adler-32. Its A is 1 plus the sum of the bytes, its B the sum of all values A
    // takes on the way.
    constexpr long M = 65521;
    // The % operator keeps the sign of a negative number, so M is added to bring the result into 0
    // to M - 1.
    auto mod = [](long v) { return ((v % M) + M) % M; };
    std::string tail(16, '\0');
    for (int i : {4, 5, 6, 7, 12, 13, 14, 15}) tail[i] = 'Q';
    std::string base = head + tail;
    // Taken with the eight unknown bytes at zero, this gives the constant part of both sums; the
    // unknown bytes only add to it.
    uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(base.data()), static_cast<uInt>(base.size()));
    long a0_sum = static_cast<long>(adler & 0xffff), b0_sum = static_cast<long>(adler >> 16);
    for (int hi_b = 0; hi_b < 256; ++hi_b)
        for (int hi_a = 0; hi_a < 256; ++hi_a) {
            int a[4] = {hi_b, 0, hi_a, 0};  // the checksum, high byte first: B then A
            long s = mod(a[2] * 256 + a[3] - a0_sum - (a[0] + a[1] + a[2] + a[3]));
            // In B a byte counts as often as there are bytes from it to the end: bytes 8 to 11 of
            // the tail count 8, 7, 6 and 5 times, bytes 0 to 3 count 16, 15, 14 and 13 times.
            // Sixteen times s minus t therefore leaves y1 + 2 y2 + 3 y3.
            long t = mod(a[0] * 256 + a[1] - b0_sum - (8 * a[0] + 7 * a[1] + 6 * a[2] + 5 * a[3]));
            long j = 16 * s - t;  // y1 + 2 y2 + 3 y3, with y0 + y1 + y2 + y3 = s
            // Four bytes add up to at most 4 * 255 = 1020, and the weighted sum reaches at most 6
            // * 255 = 1530.
            if (s > 1020 || j < 0 || j > 1530) continue;
            for (int y3 = 0; y3 <= 255; ++y3)
                for (int y2 = 0; y2 <= 255; ++y2) {
                    // With y2 and y3 chosen, the two equations fix y1 and then y0; only values
                    // that fit into a byte are of use.
                    long y1 = j - 3 * y3 - 2 * y2, y0 = s - y3 - y2 - y1;
                    if (y1 < 0 || y1 > 255 || y0 < 0 || y0 > 255) continue;
                    int y[4] = {static_cast<int>(y0), static_cast<int>(y1), y2, y3};
                    for (int i = 0; i < 4; ++i) tail[i] = static_cast<char>(y[i]), tail[8 + i] = static_cast<char>(a[i]);
                    std::string text = head + tail;

                    z_stream z{};
                    // The negative window size asks for raw deflate data without header and
                    // checksum, because both are added by hand below.
                    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
                    std::string body(compressBound(head.size()) + 64, '\0');
                    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head.data()));
                    z.avail_in = static_cast<uInt>(head.size());
                    z.next_out = reinterpret_cast<Bytef*>(body.data());
                    z.avail_out = static_cast<uInt>(body.size());
                    // A sync flush ends the output on a byte boundary without marking a last
                    // block, so the stored block can be appended directly.
                    deflate(&z, Z_SYNC_FLUSH);
                    body.resize(body.size() - z.avail_out);
                    deflateEnd(&z);
                    // A final stored block of 16 bytes: header bit, then LEN and its complement.
                    std::string stream = std::string("\x78\xDA") + body + std::string("\x01\x10\x00\xEF\xFF", 5) + tail;
                    uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                                          static_cast<uInt>(text.size()));
                    // A zlib stream carries its checksum with the high byte first.
                    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((check >> shift) & 0xff);
                    return {text, stream};
                }
        }
    ADD_FAILURE() << "no tail found";
    return {};
}

TEST_F(sign_text_test, texts_round_trip_through_the_component) {
    struct round_trip {
        const char* what;
        std::string text;
        int chunks;
        bool compressed;
    };
    // Scattered bytes compress to more than half their size, so these are stored as they are.
    std::string high_bytes = scattered_bytes(900000, 0x80, 128);
    // A chunk holds 400000 characters, so these two lie on either side of the limit: the longer
    // one needs a second chunk for its single last character.
    std::string ascii_400001 = scattered_bytes(400001, ' ', 95), ascii_400000 = ascii_400001.substr(0, 400000);
    const round_trip cases[] = {
        {"empty", "", 0, false},
        {"1 KB RTF", rtf_of_length(1024), 1, true},
        {"900 KB of high bytes", high_bytes, 3, false},
        {"400000 characters", ascii_400000, 1, false},
        {"400001 characters", ascii_400001, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ruby("$sign.delete_attribute('zln_sign')");
        ASSERT_TRUE(compress_from_file(c.text));
        EXPECT_EQ(Qtrue, store().result);
        EXPECT_EQ(std::to_string(c.chunks), attribute("irtf_chunks"));
        EXPECT_EQ(std::to_string(c.text.size()), attribute("irtf_String_length"));
        EXPECT_EQ(c.compressed ? "true" : "false", attribute("brtf_compressed"));
        if (c.chunks > 0) {
            EXPECT_EQ("ASCII-8BIT", ruby_text("$sign.get_attribute('zln_sign', 'srtf_chunk_0').encoding.to_s"));
        }
        if (c.chunks == 2) {
            EXPECT_EQ("1", ruby_text("$sign.get_attribute('zln_sign', 'srtf_chunk_1').size.to_s"));
        }
        // Emptied so that the comparison below cannot succeed with the text that was just stored.
        current_sign_rtf() = zln::cl_rtf_data{};
        EXPECT_EQ(Qtrue, load().result);
        // Compared inside EXPECT_TRUE, so a failure does not print 900 KB of bytes.
        EXPECT_TRUE(current_sign_rtf().rtf_string == c.text) << "read back byte for byte";
    }
}

TEST_F(sign_text_test, the_compressed_form_is_rubys_own_deflate_at_level_9_framed_as_hex) {
    std::string text = rtf_of_length(1024);
    ASSERT_TRUE(compress_from_file(text));
    store();
    ruby("require 'zlib'");
    std::string hex = ruby_text("Zlib::Deflate.deflate($sign_text = File.binread('" + tree.path("work/sign.rtf") +
                                "'), 9).unpack1('H*').upcase");
    // The number in the frame counts hex digits, two for each compressed byte. The frame itself
    // adds 16 + 10 + 2 = 28 characters.
    std::string expected = zln::format("[Compressed RTF][%8d][%s]", static_cast<int>(hex.size()), hex);
    EXPECT_EQ(expected, ruby_text("$sign.get_attribute('zln_sign', 'srtf_chunk_0')"));
}

TEST_F(sign_text_test, a_stream_ending_in_repeated_words_keeps_every_byte) {
    repeated_tail_stream crafted = make_repeated_tail_stream(rtf_of_length(4000));
    const std::string& s = crafted.stream;
    ASSERT_EQ(s.substr(s.size() - 16, 8), s.substr(s.size() - 8)) << "the stream ends in a repeated word";
    zln::set_sign_compressor([&](unsigned char* dest, unsigned long* length, const unsigned char*, unsigned long, int) {
        // The length comes in as the room at dest and goes out as the bytes written, as with
        // zlib's compress2.
        if (*length < s.size()) return Z_BUF_ERROR;
        std::copy(s.begin(), s.end(), dest);
        *length = s.size();
        return Z_OK;
    });
    ASSERT_TRUE(current_sign_rtf().compress_text(crafted.text));
    ASSERT_EQ(1, current_sign_rtf().compressed);
    store();
    current_sign_rtf() = zln::cl_rtf_data{};
    EXPECT_EQ(Qtrue, load().result);
    EXPECT_TRUE(current_sign_rtf().rtf_string == crafted.text);
    // A decoder that took the repeated last word for padding would come out shorter here.
    EXPECT_EQ(static_cast<int>(s.size()), current_sign_rtf().decoded_length);
}

// Having no text is not an error: the answer is true, unlike for damaged data, and the earlier
// text must still be gone.
TEST_F(sign_text_test, a_component_without_the_dictionary_reads_as_an_empty_text) {
    current_sign_rtf().rtf_string = "old";
    EXPECT_EQ(Qtrue, load().result);
    EXPECT_EQ("", current_sign_rtf().rtf_string);
    EXPECT_EQ(0, current_sign_rtf().chunk_count);
}

// For 1001 characters the limit is 1001 / 2 = 500 bytes. At 500 the text is stored as 1000 hex
// digits plus the 28 of the frame, at 501 it stays plain with its 1001 characters. The bytes
// written are no real stream, which does no harm as nothing here reads them back.
TEST_F(sign_text_test, compressed_only_up_to_half_the_text_length) {
    for (int extra : {0, 1}) {
        unsigned long size = 0;
        zln::set_sign_compressor([&](unsigned char* dest, unsigned long* length, const unsigned char*, unsigned long n, int) {
            size = n / 2 + static_cast<unsigned long>(extra);
            std::fill(dest, dest + size, 0xAB);
            *length = size;
            return Z_OK;
        });
        ASSERT_TRUE(current_sign_rtf().compress_text(std::string(1001, 'r')));
        EXPECT_EQ(extra == 0 ? 1 : 0, current_sign_rtf().compressed) << "m = n/2 + " << extra;
        EXPECT_EQ(extra == 0 ? 2 * 500 + 28 : 1001, static_cast<int>(current_sign_rtf().stored_string.size()));
    }
}

TEST_F(sign_text_test, a_failed_compression_keeps_the_previous_stored_form) {
    ASSERT_TRUE(current_sign_rtf().compress_text("{\\rtf1 first}"));
    zln::set_sign_compressor([](unsigned char*, unsigned long*, const unsigned char*, unsigned long, int) { return Z_MEM_ERROR; });
    EXPECT_FALSE(current_sign_rtf().compress_text("{\\rtf1 second}"));
    EXPECT_EQ("{\\rtf1 first}", current_sign_rtf().stored_string);
    EXPECT_EQ(2, capture.error_kind("Cannot compress RTF file"));
}

TEST_F(sign_text_test, a_shorter_text_leaves_no_surplus_chunks) {
    std::string long_text = scattered_bytes(900000, 0x80, 128);
    ASSERT_TRUE(current_sign_rtf().compress_text(long_text));
    store();
    ASSERT_EQ("3", attribute("irtf_chunks"));
    // Stored over the three chunks without deleting the attributes first, so store itself has to
    // remove the two that are no longer needed.
    ASSERT_TRUE(current_sign_rtf().compress_text(long_text.substr(0, 1000)));
    store();
    EXPECT_EQ("1", attribute("irtf_chunks"));
    EXPECT_EQ("nil", attribute("srtf_chunk_1"));
    EXPECT_EQ("nil", attribute("srtf_chunk_2"));
    EXPECT_EQ("1000", ruby_text("$sign.get_attribute('zln_sign', 'srtf_chunk_0').to_s.size.to_s"));
}

TEST_F(sign_text_test, damaged_components_read_as_false_with_an_empty_text_at_once) {
    // $framed is a valid compressed text of 300000 characters, so in the cases using it only the
    // stated length is wrong.
    ruby("require 'zlib'; $big = Zlib::Deflate.deflate('a' * 300000, 9).unpack1('H*').upcase; "
         "$framed = format('[Compressed RTF][%8d][%s]', $big.size, $big)");
    struct crafted {
        const char* what;
        const char* setup;
        const char* error;
    };
    // The setup scripts call s for the chunk count, text length and compressed flag, and c for one
    // chunk. Counts that fit no integer, such as 1e300, NaN, infinity or a Hash, show up in the
    // message as -1.
    const crafted cases[] = {
        {"damaged hex", "s(1, 10, true); c(0, '[Compressed RTF][       6][ZZ00ZZ]')", "Cannot uncompress RTF file"},
        {"length short by over 250000", "s(1, 300000 - 250001, true); c(0, $framed)", "Cannot uncompress RTF file"},
        {"length 2^31-1", "s(1, 2**31 - 1, true); c(0, $framed)",
         "Sign text in the model is not valid: chunks 1 length 2147483647"},
        {"10^9 chunks", "s(10**9, 10, false)", "Sign text in the model is not valid: chunks 1000000000 length 10"},
        {"negative length", "s(1, -5, false); c(0, 'x')", "Sign text in the model is not valid: chunks 1 length -5"},
        {"1e300 chunks", "s(1e300, 10, false); c(0, 'x')", "Sign text in the model is not valid: chunks -1 length 10"},
        {"NaN chunks", "s(Float::NAN, 10, false); c(0, 'x')", "Sign text in the model is not valid: chunks -1 length 10"},
        {"infinite length", "s(1, -Float::INFINITY, false)", "Sign text in the model is not valid: chunks 1 length -1"},
        {"a Hash for a count", "s({}, 10, false)", "Sign text in the model is not valid: chunks -1 length 10"},
        {"NaN for the flag", "s(1, 10, Float::NAN); c(0, 'plain')", "Cannot uncompress RTF file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that an error from the case before cannot satisfy the check at
        // the end.
        capture.clear();
        ruby("$sign.delete_attribute('zln_sign'); "
             "def s(n, len, comp) $sign.set_attribute('zln_sign', 'irtf_chunks', n); "
             "$sign.set_attribute('zln_sign', 'irtf_String_length', len); "
             "$sign.set_attribute('zln_sign', 'brtf_compressed', comp) end; "
             "def c(i, text) $sign.set_attribute('zln_sign', \"srtf_chunk_#{i}\", text) end; " +
             std::string(c.setup));
        current_sign_rtf().rtf_string = "previous";
        const cpu_stopwatch loading;
        EXPECT_EQ(Qfalse, load().result);
        EXPECT_LT(loading.seconds(), 20.0) << "processor seconds: no endless loop over the counts";
        EXPECT_EQ("", current_sign_rtf().rtf_string);
        EXPECT_EQ(2, capture.error_kind(c.error));
    }
}

}  // namespace
}  // namespace zln_test
