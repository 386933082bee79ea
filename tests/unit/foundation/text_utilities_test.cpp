#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "locale_fixture.h"
#include "trace_capture.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"

namespace zln {
namespace {

TEST(url_encode, encodes_unsafe_bytes_and_passes_encoded_texts) {
    struct row {
        std::string text, encoded;
    } rows[] = {
        {"a/b", "a%2fb"},
        {"100%20", "100%20"},
        {"100%x", "100%25x"},
        {"a\nb", "a% ab"},
        {"\t", "% 9"},
        {"caf\xe9", "caf%e9"},
        {"Only letters and blanks", "Only letters and blanks"},
        {"[x](y) -_.", "[x](y) -_."},
        {"a%2fb", "a%2fb"},
        // An escape that starts with a digit no longer lets separators through.
        {"50%1/../../x", "50%251%2f..%2f..%2fx"},
        {"a%2Fb/", "a%252Fb%2f"},
        {"%9", "%259"},
        {"a%2fb%", "a%252fb%25"},
        {"%", "%25"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.encoded, url_encode(r.text)) << r.text;
}

TEST(url_decode, decodes_escapes_including_blank_padded_ones) {
    struct row {
        std::string text, decoded;
    } rows[] = {
        {"a%2fb", "a/b"},   {"a% ab", "a\nb"}, {"% 9", "\t"},         {"%41%42", "AB"},
        {"plain", "plain"}, {"ab%A", "ab\n"},  {"%zz", std::string(1, '\0')},
    };
    for (const auto& r : rows) EXPECT_EQ(r.decoded, url_decode(r.text)) << r.text;
    for (std::string text : {"a/b\tc\xff", "x\x01y", "%"}) EXPECT_EQ(text, url_decode(url_encode(text))) << text;
}

TEST(text_utilities, replaces_without_rescanning) {
    struct row {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
        int count;
    } rows[] = {
        {"aaa", "aa", "b", "ba", 1},
        {"abcabc", "b", "xx", "axxcaxxc", 2},
        {"aXa", "a", "aa", "aaXaa", 2},
        {"abc", "", "x", "abc", 0},
        {"abc", "z", "x", "abc", 0},
    };
    for (const auto& r : rows) {
        std::string text = r.text;
        EXPECT_EQ(r.count, replace_in_text(text, r.find, r.replacement)) << r.text;
        EXPECT_EQ(r.result, text) << r.text;
    }
}

TEST(text_utilities, file_name_part_of_paths) {
    struct row {
        const char* path;
        const char* name;
    } rows[] = {
        {"/nowhere/missing.txt", "missing.txt"},
        {"C:\\dir\\name.txt", "name.txt"},
        {"C:name", "name"},
        {"plain", "plain"},
        {"dir/", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(r.name, get_file_name_part(r.path)) << r.path;

    // A file that exists is named by itself, even with a ':' in its name.
    auto folder = std::filesystem::path(std::getenv("ZLN_TEMP")) / "file_name_part";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a:b") << "x";
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string name = get_file_name_part("a:b");
    std::filesystem::current_path(previous);
    EXPECT_EQ("a:b", name);
}

TEST(text_utilities, path_of_an_open_file) {
    auto path = std::filesystem::path(std::getenv("ZLN_TEMP")) / "open_file.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::filesystem::canonical(path).string(), get_file_path(file));
    std::fclose(file);
    EXPECT_EQ("", get_file_path(nullptr));
}

TEST(text_utilities, exception_messages_are_cut_at_2048_characters) {
    EXPECT_EQ("boom", get_exception_message(std::runtime_error("boom")));
    EXPECT_EQ(std::string(2048, 'x'), get_exception_message(std::runtime_error(std::string(3000, 'x'))));
}

TEST(system_text, last_error_text_follows_errno) {
    errno = 0;
    EXPECT_EQ("", get_last_error_text());
    errno = ENOENT;
    EXPECT_EQ("No such file or directory", get_last_error_text());
    EXPECT_EQ(ENOENT, errno);
    errno = 99999;
    EXPECT_EQ("", get_last_error_text());
}

TEST(system_text, version_line_keeps_the_windows_words_with_the_kernels_release) {
    struct utsname names {};
    ASSERT_EQ(0, uname(&names));
    std::string text = get_windows_version_text();
    EXPECT_EQ(0u, text.rfind(std::string("Windows ") + names.release + " Build: ", 0)) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(" Build: [0-9]+ \\S"))) << text;
}

TEST(system_text, current_time_text_uses_the_clock_and_the_locales_time_form) {
    const char* saved_tz = std::getenv("TZ");
    std::string saved = saved_tz ? saved_tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    current_time_source() = [] { return std::time_t{13 * 3600 + 2 * 60 + 3}; };
    EXPECT_EQ("13:02:03", get_current_time_text());
    locale_record twelve_hours;
    twelve_hours.time_format = "%I:%M:%S %p";
    {
        test::scoped_locale locale(twelve_hours);
        EXPECT_EQ("01:02:03 PM", get_current_time_text());
    }
    current_time_source() = nullptr;
    if (saved_tz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(text_utilities, hex_dump_is_traced_at_the_callers_place) {
    zln_test::trace_capture capture;
    const unsigned char bytes[] = {0x00, 0x0f, 0xab};
    trace_hex_dump("header", bytes, sizeof bytes, "caller.cpp", 42, "cl_caller::read");
    ASSERT_EQ(1u, capture.lines.size());
    EXPECT_TRUE(std::regex_search(capture.lines[0],
                                  std::regex(R"(^caller\.cpp\(42\):.* header:   0x[0-9a-f]+: 00 0xf 0xab\n$)")))
        << capture.lines[0];
}

}  // namespace
}  // namespace zln
