/*
 * Checks the RTF reader from its keyword table up to the dispatch of tokens. Most cases turn a
 * string of RTF into tokens and compare them as short strings, so one expected list pins class,
 * numbers, parameter and text at once. The stream cases instead load an input, install callbacks
 * that append to one shared log, run the read loop and compare the log with the expected order.
 * Callbacks and the group end hook live outside the tests, so each stream case has to set them up
 * after its last reset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "quillpress/reader/rtf_keywords.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using test::rtf_input;
using test::tokens_of;

// A missing parameter prints as "-", which keeps it apart from an explicit 0. For text the major
// number is the character code, so "x" gives "text 120".
std::string describe(const rtf_token& t) {
    std::string p = t.parameter == rtf_no_parameter ? "-" : std::to_string(t.parameter);
    switch (t.token_class) {
    case rtf_class::group: return t.major == rtf_group::begin ? "{" : "}";
    case rtf_class::text: return "text " + std::to_string(t.major);
    case rtf_class::control:
        return "ctl " + std::to_string(t.major) + "/" + std::to_string(t.minor) + " p" + p + " " + t.text;
    case rtf_class::unknown:
        return "unknown " + std::to_string(t.major) + "/" + std::to_string(t.minor) + " p" + p + " " + t.text;
    default: return "class " + std::to_string(t.token_class);
    }
}

std::vector<std::string> described(const std::string& rtf) {
    std::vector<std::string> out;
    for (const rtf_token& t : tokens_of(rtf)) out.push_back(describe(t));
    return out;
}

TEST(RtfKeywordTable, HoldsEveryWordOnceWithItsOddEntries) {
    auto table = rtf_keyword_table();
    EXPECT_EQ(table.size(), 282u);
    std::set<std::string_view> words;
    // insert reports false for a word already in the set, so a duplicate fails here by name even
    // when the total above still matches.
    for (const rtf_keyword& k : table) EXPECT_TRUE(words.insert(k.word).second) << "twice: " << k.word;

    struct expected {
        const char* word;
        int major, minor;
    };
    for (auto [word, major, minor] : {expected{"annotation", 3, 17}, expected{"colortbl", 3, 17},
                                      expected{"atnid", 3, 18}, expected{"doccomm", 3, 36},
                                      expected{"picwGoal", 13, 5}, expected{"pichgoal", 13, 6},
                                      expected{"\n", 6, 11}, expected{"\r", 6, 11}, expected{"id", 6, 38},
                                      expected{"pntext", 9, 33}, expected{"tlth", 11, 40},
                                      expected{"phcol", 17, 17}, expected{"rtf", 0, -1}}) {
        const rtf_keyword* k = find_rtf_keyword(word);
        // Must be an ASSERT: a word that is not found ends the test here instead of being
        // dereferenced below.
        ASSERT_NE(k, nullptr) << word;
        EXPECT_EQ(k->major, major) << word;
        EXPECT_EQ(k->minor, minor) << word;
    }
    EXPECT_EQ(find_rtf_keyword("B"), nullptr) << "words compare with their case";
    EXPECT_EQ(find_rtf_keyword("pngblip"), nullptr);
}

struct token_case {
    const char* name;
    std::string rtf;
    std::vector<std::string> tokens;
};

class RtfTokens : public ::testing::TestWithParam<token_case> {};

TEST_P(RtfTokens, ReadAs) { EXPECT_EQ(described(GetParam().rtf), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfTokens,
    ::testing::Values(
        token_case{"blank_delimiter_dropped", "\\b0 x", {"ctl 12/1 p0 \\b0", "text 120"}},
        token_case{"negative_parameter", "\\fs-20", {"ctl 12/10 p-20 \\fs-20"}},
        token_case{"minus_without_digits", "\\fs- x", {"ctl 12/10 p- \\fs-", "text 120"}},
        token_case{"hex_character", "\\'e9\\'C4", {"text 233", "text 196"}},
        // Not validated: a value still comes out and the reader keeps its place.
        token_case{"hex_not_validated", "\\'zzA", {"text 83", "text 65"}},
        token_case{"backslash_after_word_pushed_back", "\\par\\b", {"ctl 6/11 p- \\par", "ctl 12/1 p- \\b"}},
        token_case{"other_delimiter_pushed_back", "\\i;", {"ctl 12/2 p- \\i", "text 59"}},
        token_case{"unknown_word_keeps_major_and_minor", "\\b\\pngblip",
                   {"ctl 12/1 p- \\b", "unknown 12/1 p- \\pngblip"}},
        token_case{"ignorable_destination", "{\\*\\foo te}",
                   {"{", "ctl 6/23 p- \\*", "unknown 6/23 p- \\foo", "text 116", "text 101", "}"}},
        token_case{"escaped_characters_are_text", "\\\\\\{\\}\\:", {"text 92", "text 123", "text 125", "text 58"}},
        token_case{"control_symbols", "\\~\\-\\_\\|", {"ctl 6/6 p- \\~", "ctl 6/7 p- \\-", "ctl 6/8 p- \\_", "ctl 6/5 p- \\|"}},
        token_case{"backslash_line_break_is_par", "a\\\r\nb\\\nc",
                   {"text 97", "ctl 6/11 p- \\\n", "text 98", "ctl 6/11 p- \\\n", "text 99"}},
        token_case{"tab_character", "\t", {"ctl 6/13 p- \t"}},
        token_case{"unknown_symbol", "\\5", {"unknown 0/0 p- \\5"}},
        token_case{"input_ends_in_word", "x\\par", {"text 120", "ctl 6/11 p- \\par"}},
        token_case{"input_ends_after_backslash", "\\", {"unknown 0/0 p- \\"}},
        token_case{"input_ends_in_hex", "\\'e", {"unknown 0/0 p- \\'e"}},
        token_case{"parameter_saturates", "\\fs99999999999 ", {"ctl 12/10 p2147483647 \\fs99999999999"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfTokenizer, HighBitBytesAreCharactersOfTheCodePageAndUWordsAreCharacters) {
    ::testing::internal::CaptureStderr();
    // Byte 0x80 is the euro sign, U+20AC or 8364, in Windows code page 1252, whereas 0xE9 has the
    // same number in the code page and in Unicode.
    EXPECT_EQ(described("a\xE9\\'80"), (std::vector<std::string>{"text 97", "text 233", "text 8364"}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The fallback after "u" is skipped, a following word read as usual.
    EXPECT_EQ(described("\\u-4?\\b x"), (std::vector<std::string>{"text 65532", "ctl 12/1 p- \\b", "text 120"}));
    // Two halves make one character; a half without the other is the replacement character and the
    // token read ahead comes next.
    EXPECT_EQ(described("\\u-10179?\\u-8704?"), (std::vector<std::string>{"text 128512"}));
    // -10179 + 65536 = 55357 is a high surrogate. The reader has to look at the next token for the
    // low half, finds "}" and must still deliver it afterwards.
    EXPECT_EQ(described("\\u-10179?}"), (std::vector<std::string>{"text 65533", "}"}));
    std::string highs;
    // Every high half here is followed by another high half, so each read ahead finds a new
    // unpaired one. Nesting a call for each would go 100000 deep.
    for (int i = 0; i < 100000; ++i) highs += "\\u-10179?";
    EXPECT_EQ(tokens_of(highs).size(), 100000u) << "no deeper than one token read ahead";
}

// The text is cut at rtf_max_text, but the rest of the word is still consumed: the parameter 1 is
// found after all 3000 letters, and no leftover b shows up as text.
TEST(RtfTokenizer, OverlongWordIsCutAndNamesNoKeyword) {
    std::string word(3000, 'b');
    auto tokens = tokens_of("\\" + word + "1 x");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].token_class, rtf_class::unknown);
    EXPECT_EQ(tokens[0].text.size(), rtf_max_text);
    EXPECT_EQ(tokens[0].parameter, 1);
    EXPECT_EQ(describe(tokens[1]), "text 120");
}

TEST(RtfTokenizer, SetTokenWritesWordAndParameter) {
    set_rtf_token(rtf_class::control, rtf_major::paragraph_attr, rtf_minor::paragraph_attr_s, 5, "\\s");
    EXPECT_EQ(describe(rtf_current_token()), "ctl 11/1 p5 \\s5");
    set_rtf_token(rtf_class::control, rtf_major::char_attr, rtf_minor::char_attr_b, rtf_no_parameter, "\\b");
    EXPECT_EQ(describe(rtf_current_token()), "ctl 12/1 p- \\b");
}

// What each class callback and destination reader saw, in order.
std::vector<std::string> seen;
void note_class0() { seen.push_back("cb0 " + describe(rtf_current_token())); }
void note_class1() { seen.push_back("cb1 " + describe(rtf_current_token())); }
void note_class2() { seen.push_back("cb2 " + describe(rtf_current_token())); }
void note_class3() { seen.push_back("cb3 " + describe(rtf_current_token())); }
// Installed like the others, yet no expected log contains "cb4": the read loop ends at the end of
// the input without a callback.
void note_class4() { seen.push_back("cb4"); }
void note_group_end() { seen.push_back("hook"); }
// Skipping consumes the group's closing brace too, so neither the contents of the footnote nor its
// "}" reach the class callbacks.
void skip_as_reader() {
    seen.push_back("reader " + rtf_current_token().text);
    skip_rtf_group();
}

// init_rtf_reader removes callbacks, so this has to come after any reset whose effect is not
// itself being tested. Clearing the log first keeps entries of an earlier test out.
void install_notes() {
    seen.clear();
    set_rtf_class_callback(0, note_class0);
    set_rtf_class_callback(1, note_class1);
    set_rtf_class_callback(2, note_class2);
    set_rtf_class_callback(3, note_class3);
    set_rtf_class_callback(4, note_class4);
    set_rtf_class_callback(5, note_class0);  // not a class: ignored
}

TEST(RtfReadStream, RoutesTokensToDestinationReadersAndClassCallbacks) {
    // \field has no reader installed and so falls through to the control callback, while \footnote
    // goes to its reader alone. The line break between the groups leaves no entry.
    rtf_input input("{\\field x}\r\n{\\footnote{a}b}\\zz y");
    install_notes();
    set_rtf_destination_reader(rtf_minor::destination_footnote, skip_as_reader);
    read_rtf_stream();
    EXPECT_EQ(seen, (std::vector<std::string>{"cb1 {", "cb3 ctl 3/18 p- \\field", "cb2 text 120", "cb1 }", "cb1 {",
                                              "reader \\footnote", "cb0 unknown 1/2 p- \\zz", "cb2 text 121"}));
}

TEST(RtfReadStream, ResetRemovesCallbacksAndReadersButKeepsTheGroupEndHook) {
    rtf_input input("{\\fonttbl}{\\footnote}}");
    install_notes();
    set_rtf_group_end_hook(note_group_end);
    set_rtf_destination_reader(rtf_minor::destination_footnote, skip_as_reader);
    // Resetting after the installation is the point of the test. Only the group callback is put
    // back, so \footnote passes without a trace, and each "}" logs the hook before the callback.
    init_rtf_reader();
    set_rtf_class_callback(1, note_class1);
    read_rtf_stream();
    // The hook survives a reset, so it has to be taken out by hand or it would go on writing to
    // the log in later tests.
    set_rtf_group_end_hook(nullptr);
    // The font table has its own reader again; the footnote reader is gone; "}" always reaches the hook.
    EXPECT_EQ(seen, (std::vector<std::string>{"cb1 {", "hook", "cb1 }", "cb1 {", "hook", "cb1 }", "hook", "cb1 }"}));
}

TEST(RtfSkipGroup, EndsWhereTheOpenGroupClosesOrAtTheEnd) {
    {
        // Skipping starts as if one group were already open. The inner braces balance out, so the
        // "}" after d is the one that closes it, and e (101) is next.
        rtf_input input("a{b{c}}d}e");
        skip_rtf_group();
        EXPECT_EQ(describe(rtf_current_token()), "}");
        get_rtf_token();
        EXPECT_EQ(describe(rtf_current_token()), "text 101");
    }
    {
        // Neither group is ever closed, so the skip has to stop at the end of the input rather
        // than wait for a brace.
        rtf_input input("{{");
        skip_rtf_group();
        EXPECT_EQ(rtf_current_token().token_class, rtf_class::eof);
    }
}

TEST(RtfTokenizer, NewlinesAreSkippedOnRequest) {
    rtf_input input("\n\n\r\\b");
    get_rtf_token_skip_newlines();
    EXPECT_EQ(describe(rtf_current_token()), "ctl 12/1 p- \\b");
}

}  // namespace
}  // namespace quillpress
