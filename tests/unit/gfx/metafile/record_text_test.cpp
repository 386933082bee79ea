// Text as records carry it: UTF-16 with broken surrogates and odd lengths, face names up to their
// first zero, and a font's code page read again after a text that did not convert.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/metafile/record_decoding.h"

namespace zln::gfx::metafile {
namespace {

using bytes = std::vector<std::uint8_t>;

bytes little_endian(const std::u16string& units) {
    bytes b;
    for (char16_t u : units) b.insert(b.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)});
    return b;
}

TEST(RecordText, Utf16PairsSurrogatesAndReplacesEveryHalfLeftAlone) {
    struct utf16_case {
        const char* name;
        std::u16string units;
        std::u32string text;
    };
    const utf16_case cases[] = {
        {"pair", u"a\xD83D\xDE00z", U"a\U0001F600z"},
        {"high half at the end", u"a\xD83D", U"a\uFFFD"},
        {"high half before a letter", u"\xD83Dz", U"\uFFFDz"},
        {"two high halves then a low", u"\xD83D\xD83D\xDE00", U"\uFFFD\U0001F600"},
        {"low half alone", u"\xDE00z", U"\uFFFDz"},
        {"zero kept", std::u16string(u"a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_utf16_text(little_endian(c.units)), c.text) << c.name;
        bytes odd = little_endian(c.units);
        odd.push_back(0x41);
        EXPECT_EQ(decode_utf16_text(odd), c.text) << c.name << ", with an odd last byte";
    }
}

TEST(RecordText, Utf16FaceNameEndsAtItsFirstZero) {
    bytes face = little_endian(std::u16string(u"Ar\xD83D\xDE00l\0Old", 9));
    face.resize(64, 0);
    EXPECT_EQ(face_name_from_utf16(face), "Ar\xF0\x9F\x98\x80l");
    EXPECT_EQ(face_name_from_utf16(little_endian(u"\xDC00x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(face_name_from_utf16(bytes{}), "");
}

// The converter of a code page serves every text in it, so one that stopped part-way must not spoil
// the next.
TEST(RecordText, CodePageTextsDecodeAloneWhateverCameBefore) {
    constexpr int shift_jis = 128, cyrillic = 204;
    const bytes hiragana_a{0x82, 0xA0}, cut_short{0x41, 0x82}, cyrillic_be{0xC1, 0xE5};
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(decode_charset_text(hiragana_a, shift_jis), U"\u3042") << round;
        // Not Shift-JIS: read as Windows-1252 whole.
        EXPECT_EQ(decode_charset_text(cut_short, shift_jis), U"A\u201A") << round;
        EXPECT_EQ(decode_charset_text(cyrillic_be, cyrillic), U"\u0411\u0435") << round;
        EXPECT_EQ(decode_charset_text(cyrillic_be, 0), U"\u00C1\u00E5") << round;
    }
}

}  // namespace
}  // namespace zln::gfx::metafile
