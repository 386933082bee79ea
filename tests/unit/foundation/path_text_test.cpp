/*
 * Checks pure text rules for paths and file names: separator cleanup, extensions, replacement of
 * reserved characters and the test for absolute paths. No file is touched; each table pairs an
 * input with its exact result, and both slash forms count as separators.
 */
#include <gtest/gtest.h>

#include "zln/foundation/files/path_text.h"

namespace {

// One input and its expected text, shared by the tables of the text-returning functions.
struct text_case {
    const char* input;
    const char* expected;
};

// Each pair becomes one slash in a single pass that does not look again at its result, so four
// separators end as two, not one.
TEST(PathText, NormalizePathTurnsSeparatorsAndCollapsesPairsAfterTheFirstCharacter) {
    const text_case cases[] = {
        {"a//b\\\\\\c", "a/b//c"},          // three separators become two
        {"\\\\server/share", "//server/share"},  // a leading pair stays
        {"/", "/"},
        {"", ""},
        {"c:\\dir\\\\x", "c:/dir/x"},
        {"a////b", "a//b"},
    };
    for (const auto& c : cases) EXPECT_EQ(zln::normalized_path(c.input), c.expected) << c.input;
}

TEST(PathText, FileExtensionIsTakenFromTheNamePartOnly) {
    const text_case cases[] = {
        {"C:\\x.y\\name", ""},
        {"archive.tar.gz", "gz"},
        {"/home/u/Photo.JPG", "JPG"},
        {"dir.d/name", ""},
        {"c:name.txt", "txt"},
        {"noext", ""},
        {"trailing.", ""},
        {"a/b\\c.rb", "rb"},  // after the last '/', whatever backslashes follow
    };
    for (const auto& c : cases) EXPECT_EQ(zln::get_file_extension(c.input), c.expected) << c.input;
}

// Slashes, bars and angle brackets become '-', a colon '@' and a double quote an apostrophe, while
// '*' and '?' vanish: "c*?\"d\"" gives "c'd'".
TEST(PathText, ValidFileNamesReplaceReservedCharacters) {
    const text_case cases[] = {
        {"a/b:c*?\"d\"", "a-b@c'd'"},
        {"x|y<z>w\\v", "x-y-z-w-v"},
        {"keep blanks, commas", "keep blanks, commas"},
    };
    for (const auto& c : cases) EXPECT_EQ(zln::make_valid_file_name(c.input), c.expected) << c.input;
    EXPECT_EQ(zln::make_valid_file_name_no_commas("a,b/c"), "a-b-c");
}

// Separators are percent-encoded everywhere, but a dot only at the very start. In "../.." the
// later dots can stay, because the slash before them is already "%2F".
TEST(PathText, SafeFileNamePartsStayOneNameInsideTheirFolder) {
    const text_case cases[] = {
        {"Oak", "Oak"},
        {"Desk Lamp.v2", "Desk Lamp.v2"},
        {"a/b", "a%2Fb"},
        {"..\\x", "%2E.%5Cx"},
        {".hidden", "%2Ehidden"},
        {"..", "%2E."},
        {"a.b.c", "a.b.c"},
        {"../..", "%2E.%2F.."},
    };
    for (const auto& c : cases) EXPECT_EQ(zln::safe_file_name_part(c.input), c.expected) << c.input;
}

// A drive letter counts only with a slash behind the colon, since "c:x" is relative to that
// drive's current folder; a digit is no drive letter.
TEST(PathText, AbsolutePathsAreTheLinuxAndStoredWindowsForms) {
    const std::pair<const char*, bool> cases[] = {
        {"/etc", true}, {"\\\\server\\share", true}, {"C:\\x", true}, {"c:/x", true},
        {"c:x", false}, {"relative/x", false}, {"", false}, {"1:\\x", false},
    };
    for (const auto& [path, absolute] : cases) EXPECT_EQ(zln::is_absolute_path(path), absolute) << path;
}

}  // namespace
