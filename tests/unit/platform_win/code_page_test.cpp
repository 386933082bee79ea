// The ANSI code page (UTF-8, a byte that is not UTF-8 read as Windows-1252), stepping through its text
// by characters, and the Win32 conversions in it and in other code pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/core/code_page.h"

namespace zln::win {
namespace {

// Each row is converted both ways twice, through the library's own functions and through the Win32
// calls, and both must agree with the table. Where a byte was not UTF-8 the text does not come
// back as it was: the single byte E9 returns as C3 A9.
TEST(CodePage, AnsiTextIsUtf8AndAnOddByteIsItsWindows1252Character) {
    struct row {
        const char* what;
        std::string ansi;
        std::u16string wide;
        std::string back;  // the wide text in the ANSI code page again
    };
    const row rows[] = {
        {"ASCII", "Walls", u"Walls", "Walls"},
        {"accents", "B\xC3\xA9ton", u"B\u00e9ton", "B\xC3\xA9ton"},
        {"Cyrillic and Greek", "\xD0\x91\xCE\xA3", u"\u0411\u03a3", "\xD0\x91\xCE\xA3"},
        {"Chinese", "\xE6\x9D\x90", u"\u6750", "\xE6\x9D\x90"},
        {"an emoji: two halves", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"single-byte text", "caf\xE9 \x80", u"caf\u00e9 \u20ac", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"both in one text", "\xC3\xA9\xE9", u"\u00e9\u00e9", "\xC3\xA9\xC3\xA9"},
        {"a character cut short", "\xE4\xB8", u"\u00e4\u00b8", "\xC3\xA4\xC2\xB8"},
        {"an overlong form", "\xC0\xAF", u"\u00c0\u00af", "\xC3\x80\xC2\xAF"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.wide, ansi_to_utf16(r.ansi)) << r.what;
        EXPECT_EQ(r.back, utf16_to_ansi(r.wide)) << r.what;
        // Called with no buffer, the function returns the length needed, and the second call fills
        // exactly that. The source length is given, so no terminating zero is counted.
        const int units = MultiByteToWideChar(CP_ACP, 0, r.ansi.data(), static_cast<int>(r.ansi.size()), nullptr, 0);
        std::u16string wide(static_cast<size_t>(units), u'\0');
        EXPECT_EQ(units, MultiByteToWideChar(CP_ACP, 0, r.ansi.data(), static_cast<int>(r.ansi.size()), wide.data(), units));
        EXPECT_EQ(r.wide, wide) << r.what;
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
        std::string back(static_cast<size_t>(bytes), '\0');
        // Starts as TRUE so that the check below proves the call cleared it.
        BOOL defaulted = TRUE;
        EXPECT_EQ(bytes, WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, back.data(), bytes, nullptr, &defaulted));
        EXPECT_EQ(r.back, back) << r.what;
        EXPECT_FALSE(defaulted) << r.what;
    }
    EXPECT_EQ(CP_UTF8, GetACP());
    // Half of a surrogate pair is no character by itself, so it becomes U+FFFD, which is EF BF BD
    // in UTF-8.
    EXPECT_EQ("\xEF\xBF\xBD", utf16_to_ansi(u"\xD800")) << "a lone half";
}

// "a é 中 😀 <0xE9> b": characters start at 0, 1, 3, 6, 10 and 11; the text ends at 12.
TEST(CodePage, StepsCountsAndCutsGoByCharacters) {
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xE9" "b";
    // One entry for each position from 0 to 13. Positions 3 to 5 lie in the three-byte character
    // and give 3; position 13 is past the end and gives 12, the same as the end.
    const size_t starts[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 12, 12};
    for (size_t pos = 0; pos < std::size(starts); ++pos) EXPECT_EQ(starts[pos], ansi_character_start(text, pos)) << pos;
    EXPECT_EQ(6u, next_ansi_character(text, 4));
    EXPECT_EQ(10u, next_ansi_character(text, 6));
    EXPECT_EQ(6u, previous_ansi_character(text, 10));
    EXPECT_EQ(1u, previous_ansi_character(text, 5)) << "a position inside a character stands at its start";
    EXPECT_EQ(0u, previous_ansi_character(text, 0));
    EXPECT_EQ(6u, ansi_character_count(text));
    EXPECT_EQ("a\xC3\xA9\xE4\xB8\xAD", first_ansi_characters(text, 3));
    EXPECT_EQ(text, first_ansi_characters(text, 99));
    // The emoji fills bytes 6 to 9 and needs a limit of 10, so a limit of 9 cuts back to 6.
    EXPECT_EQ(6u, ansi_fit(text, 9));
    EXPECT_EQ(12u, ansi_fit(text, 99));
    char buffer[6];
    // Six bytes leave five for text beside the terminating zero. The first two characters take
    // three, and the next needs three more, so the copy stops there and returns 3 without counting
    // the zero.
    EXPECT_EQ(3u, copy_ansi_text(text, buffer, sizeof buffer));
    EXPECT_STREQ("a\xC3\xA9", buffer);
    EXPECT_EQ(0u, copy_ansi_text(text, buffer, 0));
}

TEST(CodePage, OtherCodePagesAndBuffersOfTheWin32Calls) {
    char16_t wide[8] = {};
    EXPECT_EQ(1, MultiByteToWideChar(1251, 0, "\xC1", 1, wide, 8));
    EXPECT_EQ(u'\u0411', wide[0]);
    EXPECT_EQ(1, MultiByteToWideChar(932, 0, "\x82\xA0", 2, wide, 8)) << "two bytes, one character";
    EXPECT_EQ(u'\u3042', wide[0]);
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9x", -1, wide, 8)) << "with the terminating zero";
    // The text needs two units and there is room for one: the result is 0, not a shortened count.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "\xE6\x9D\x90\xE6\x9D\x90", 6, wide, 1)) << "no room";

    char bytes[8] = {};
    BOOL defaulted = FALSE;
    EXPECT_EQ(1, WideCharToMultiByte(1251, 0, u"\u0411", 1, bytes, 8, nullptr, &defaulted));
    EXPECT_EQ('\xC1', bytes[0]);
    EXPECT_FALSE(defaulted);
    // Code page 1252 has no Cyrillic, so the first character becomes the given "#" and sets the
    // flag, while the euro sign has its own byte, 80.
    EXPECT_EQ(2, WideCharToMultiByte(1252, 0, u"\u0411\u20ac", 2, bytes, 8, "#", &defaulted));
    EXPECT_EQ("#\x80", std::string(bytes, 2));
    EXPECT_TRUE(defaulted);
    EXPECT_EQ(2, WideCharToMultiByte(932, 0, u"\u3042", 1, bytes, 8, nullptr, nullptr));
    EXPECT_EQ("\x82\xA0", std::string(bytes, 2));
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"\u6750", 1, bytes, 2, nullptr, nullptr)) << "no room for three bytes";
}

}  // namespace
}  // namespace zln::win
