/*
 * Checks how the translation table is loaded from a file, written back and consulted, and which
 * texts count as application macros. Entries go in through set_at or a load and are compared as an
 * ordered list, while trace lines show what the loader decided. The handler is one shared object,
 * so the fixture empties it before and after a test; the size factor lives apart from it, in the
 * globals table.
 */
#include "settings_fixture.h"
#include "zln/foundation/text/language_handler.h"

namespace zln {
namespace {

class LanguageTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        handler().remove_all();
    }
    void TearDown() override {
        handler().remove_all();
        SettingsTest::TearDown();
    }
    static cl_language_handler& handler() { return language_handler(); }
    static std::string fixture_path(const std::string& name) {
        return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/settings/" + name;
    }
    int size_factor() { return table().get_global_int("icomm_translation_size_increase", 0, 0); }
    using entry_list = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(LanguageTest, ReplacingLoadKeepsOnlyTheFileAndItsFactor) {
    handler().set_at("Old", "Alt");
    EXPECT_TRUE(handler().load_language_file(fixture_path("replace_language.txt"), true));
    EXPECT_EQ((entry_list{{"Hello", "Hallo"}}), handler().entries());
    EXPECT_EQ(20, size_factor());
    EXPECT_EQ(1, lines_ending_with("New string: 'Hello' = 'Hallo', count: 1"));
    EXPECT_TRUE(trace_state().show_traces_in_release);
}

TEST_F(LanguageTest, EntryLinesAreCutAfterTheirNumber) {
    EXPECT_TRUE(handler().load_language_file(fixture_path("entries_language.txt"), true));
    EXPECT_EQ((entry_list{{"Open", "Offnen"}, {"Empty", ""}, {"a;b", "c;d"}, {"Hello", "Hi"}}), handler().entries());
    EXPECT_EQ(0, size_factor()) << "a file without a factor line";
}

TEST_F(LanguageTest, LoadingWithoutReplaceKeepsHeldTranslations) {
    handler().load_language_file(fixture_path("entries_language.txt"), true);
    // The entries file already left the factor at 0, so 7 makes sure that the final 0 comes from
    // the merge load itself.
    table().set_global_int("icomm_translation_size_increase", 7, 0);
    EXPECT_TRUE(handler().load_language_file(fixture_path("merge_language.txt"), false));
    // An empty translation counts as unfilled: "Empty" takes "Leer", while "Hello" keeps "Hi".
    // "New" goes to the end and brings the count from 4 to 5.
    EXPECT_EQ((entry_list{{"Open", "Offnen"}, {"Empty", "Leer"}, {"a;b", "c;d"}, {"Hello", "Hi"}, {"New", "Neu"}}),
              handler().entries());
    EXPECT_EQ(1, lines_ending_with("Already had string: 'Hello' = 'Hi', count: 4"));
    EXPECT_EQ(1, lines_ending_with("New string: 'New' = 'Neu', count: 5"));
    EXPECT_EQ(0, size_factor()) << "\"Factor;x\" has no digits";
}

TEST_F(LanguageTest, MissingFileLeavesTheTable) {
    handler().load_language_file(fixture_path("replace_language.txt"), true);
    EXPECT_FALSE(handler().load_language_file(path("missing.txt"), true));
    EXPECT_EQ((entry_list{{"Hello", "Hallo"}}), handler().entries());
    // The first load gave 20. A failed load keeps the pairs even with replace set, yet it still
    // resets the factor.
    EXPECT_EQ(0, size_factor());
    EXPECT_EQ(1, lines_ending_with("Translation file not found: " + path("missing.txt")));
}

TEST_F(LanguageTest, WriterNumbersFromAThousandAndSkipsMacroTexts) {
    handler().set_at("Plain", "Schlicht");
    // Left out of the file without using up a number: "Plain" gets 1000, "a;b" 1001 and " padded"
    // 1002.
    handler().set_at("Version %VER%", "Fassung %VER%");
    handler().set_at("a;b", "say \"hi\"");
    handler().set_at(" padded", "");
    ASSERT_TRUE(handler().write_language_file(path("out.txt")));
    // A semicolon or a quote puts the field in quotes, with inner quotes doubled. The empty
    // translation is quoted too, since its field ends in the blank after the number.
    EXPECT_EQ("English;Translated\r\n1000: Plain;1000: Schlicht\r\n\"1001: a;b\";\"1001: say \"\"hi\"\"\"\r\n"
              "1002:  padded;\"1002: \"\r\n",
              read("out.txt"));

    // Texts are bytes: every one of them comes back.
    handler().set_at(std::string("nul\0byte", 8), "x");
    ASSERT_TRUE(handler().write_language_file(path("out.txt")));
    handler().remove_all();
    ASSERT_TRUE(handler().load_language_file(path("out.txt"), true));
    // The blank before "padded" is lost on the way back, and the macro text was not written at
    // all. The explicit length 8 matters: a plain literal would end at the nul and give "nul".
    EXPECT_EQ((entry_list{{"Plain", "Schlicht"}, {"a;b", "say \"hi\""}, {"padded", ""}, {std::string("nul\0byte", 8), "x"}}),
              handler().entries());
}

TEST_F(LanguageTest, WriterFailsWithoutAFolder) {
    handler().set_at("Plain", "Schlicht");
    EXPECT_FALSE(handler().write_language_file(path("missing/out.txt")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(LanguageTest, TranslationPassesTextsThrough) {
    // This file holds "Hallo" for "Hello", so getting "Hello" back below shows that a held pair
    // does not alter the result.
    handler().load_language_file(fixture_path("replace_language.txt"), true);
    for (const char* text : {"Hello", "", "%", "  spaced  "}) {
        EXPECT_EQ(text, handler().translate(text));
        EXPECT_EQ(text, handler().translate_c_string(text));
        EXPECT_EQ(text, translate_text(text));
    }
    EXPECT_EQ("", handler().translate_c_string(nullptr));
}

TEST_F(LanguageTest, ApplicationMacroTexts) {
    // A macro is an upper-case name between two percent signs, and it may stand anywhere in the
    // text. Lower case, a missing closing sign and an empty name do not count.
    struct macro_case {
        const char* text;
        bool is_macro;
    } cases[] = {
        {"%VER%", true},          {"  About %APPNAME%  ", true}, {"%LIGHTS_URL%", true}, {"%COMPUTER%", true},
        {"%PATH%\\x", true},      {"%APP%", true},               {"%app%", false},       {"%VERSION", false},
        {"Plain text", false},    {"", false},                   {"%%", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.is_macro, is_application_macro_text(c.text)) << c.text;
}

}  // namespace
}  // namespace zln
