/*
 * Checks a reversible character shift for text. The toggle picks its direction by the prefix
 * #EN1#: text without it is scrambled and gains it, text with it is restored and loses it. The key
 * comes from the profile, or from a built-in default, and its first character sets the shift.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "zln/skp_ruby/methods/string_scrambler.h"
#include "trace_capture.h"
#include "zln/foundation/system/profile_store.h"

namespace {

TEST(Scrambler, ThePrefixAloneIsTheEmptyText) {
    EXPECT_EQ(zln::toggle_scrambled_text(""), "#EN1#");
    EXPECT_EQ(zln::toggle_scrambled_text("#EN1#"), "");
}

TEST(Scrambler, EveryPrintableCharacterComesBack) {
    std::string text;
    for (int c = 32; c <= 126; ++c) text.push_back(static_cast<char>(c));
    std::string scrambled = zln::toggle_scrambled_text(text);
    ASSERT_EQ(scrambled.size(), 5 + text.size());
    EXPECT_EQ(scrambled.substr(5, 8), " !\"#$%&'") << "blanks and codes 32 to 39 keep their places";
    // V is code 86, or 46 above 40; adding the shift of 41 gives 87, the last place of the range,
    // hence code 127.
    EXPECT_EQ(scrambled[5 + 'V' - 32], '\x7f');
    EXPECT_EQ(zln::toggle_scrambled_text(scrambled), text);
}

TEST(Scrambler, TheShiftComesFromTheKeysFirstCharacter) {
    // Codes wrap within 88 places. For ~, code 126, 86 + 41 = 127, less 88 is 39, and 40 + 39 =
    // 79, the letter O. Codes outside 40 to 127 pass through.
    const struct {
        const char* plain;
        const char* key;
        const char* scrambled;
    } cases[] = {
        {"A(~", "QqTtMm708", "jQ\x4f"},  // 'Q' shifts by 41 within codes 40 to 127
        {"Az 9", "(x", "Az 9"},          // '(' shifts by nothing
        {"\x7f", "Q", "\x50"},
        {"caf\xe9\t", "Q", "427\xe9\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zln::encrypt_string(c.plain, c.key), c.scrambled) << c.plain;
        EXPECT_EQ(zln::decrypt_string(c.scrambled, c.key), c.plain) << c.plain;
    }
}

TEST(Scrambler, TheTraceTellsDirectionAndLengthOnly) {
    zln_test::trace_capture capture;
    std::string scrambled = zln::toggle_scrambled_text("Secret Pass");
    zln::toggle_scrambled_text(scrambled);
    EXPECT_TRUE(capture.has_line("ENCRYPT: scrambled 11 characters"));
    EXPECT_TRUE(capture.has_line("ENCRYPT: unscrambled 11 characters"));
    for (const std::string& hidden : {std::string("Secret"), scrambled.substr(5, 6), std::string("QqTtMm708")})
        EXPECT_FALSE(capture.has_line(hidden)) << hidden;
}

TEST(Scrambler, TheProfileMayNameTheKey) {
    std::string profile = zln::get_profile_folder() + "Profile.ini";
    std::filesystem::create_directories(zln::get_profile_folder());
    EXPECT_EQ(zln::get_scramble_key(), "QqTtMm708");
    {
        std::FILE* f = std::fopen(profile.c_str(), "wb");
        ASSERT_TRUE(f);
        // The key starts with code 40 and so shifts by 0, which leaves the text after the prefix
        // readable. The default looked up above must not stick.
        std::fputs("[Common]\r\nscramble_key=(none\r\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(zln::toggle_scrambled_text("plain"), "#EN1#plain");
    // Left in place, the file would change the key for tests that run later.
    std::filesystem::remove(profile);
}

}  // namespace
