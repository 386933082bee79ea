// Texts that are too short for their form, counts larger than their data and escapes at the end of a
// text: each reads as its failure value and touches nothing past the text (run under --asan too).
#include <gtest/gtest.h>

#include <functional>

#include "locale_fixture.h"
#include "zln/foundation/text/color_text.h"
#include "zln/foundation/text/fpt.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/foundation/text/url_encoding.h"

namespace zln {
namespace {

// This and the following helpers give readers with different signatures the same shape, text in
// and text out, so that one table can drive them all.
std::string rgb(const std::string& text) { return std::to_string(get_rgb_from_text(text)); }

std::string colorref(const std::string& text) {
    // The colour starts at a value no row expects, so a reader that returns without setting it is
    // noticed.
    COLORREF color = 0x123456;
    get_colorref_from_text(color, text);
    return std::to_string(color);
}

std::string point(const std::string& text) {
    // The sevens serve the same purpose: a failed read must reset the point to zero, not leave it
    // alone.
    fpt p{7, 7, 7};
    get_fpt_from_text(p, text);
    return p.to_string();
}

std::string scanned(const std::string& text) {
    fpt p{7, 7, 7};
    scan_fpt_text(p, text);
    return p.to_string();
}

std::string grouped(const std::string& text) {
    // Separators are inserted in place, so the work is done on a copy.
    std::string copy = text;
    insert_thousands_separators(copy);
    return copy;
}

// std::to_string writes six decimals and keeps the sign of zero, hence "-0.000000" for a lone
// minus.
std::string length(const std::string& text) { return std::to_string(cl_length_unit{}.parse_length(text, unit_inches)); }

TEST(malformed_texts, read_as_their_failure_values) {
    // Number formatting and length parsing follow the user's locale, so it is fixed for the whole
    // table.
    test::scoped_locale locale(test::point_decimal_locale());
    // Failure does not always mean zero or empty. "(," gives 65535, which is 0x00FFFF, so two of
    // the three colour bytes are 255. "ab%4" decodes its single digit to the character 4, and "%1"
    // is encoded as "%251" because the percent sign itself becomes "%25". The grouping rows must
    // come back unchanged.
    struct row {
        const char* what;
        std::function<std::string(const std::string&)> read;
        std::string text;
        std::string result;
    } rows[] = {
        {"rgb", rgb, "#", "0"},
        {"rgb", rgb, "#12", "0"},
        {"rgb", rgb, "#FF800", "0"},
        {"rgb", rgb, "(", "0"},
        {"rgb", rgb, "(,", "65535"},
        {"colorref", colorref, "#", "0"},
        {"colorref", colorref, "#FF800", "0"},
        {"colorref", colorref, ",", "0"},
        {"point", point, "B", "(0, 0, 0)"},
        {"point", point, "B3", "(0, 0, 0)"},
        {"point", point, "B40AAAAAAAA8D8", "(0, 0, 0)"},
        {"point", point, "B99", "(0, 0, 0)"},
        {"point", point, "Bx1AAAA", "(0, 0, 0)"},
        {"point", point, "B08AAAA!AAA", "(0, 0, 0)"},
        {"point", point, "V", "(0, 0, 0)"},
        {"point", point, "V(", "(0, 0, 0)"},
        {"scan", scanned, "(", "(0, 0, 0)"},
        {"scan", scanned, "(1,", "(1, 0, 0)"},
        {"decode", url_decode, "%", ""},
        {"decode", url_decode, "ab%", "ab"},
        {"decode", url_decode, "ab%4", "ab\x04"},
        {"decode", url_decode, "%%", std::string(1, '\0')},
        {"encode", url_encode, "%1", "%251"},
        {"group", grouped, "'\"", "'\""},
        {"group", grouped, "-' \"", "-' \""},
        {"group", grouped, "1' ", "1' "},
        {"length", length, "", "0.000000"},
        {"length", length, "-", "-0.000000"},
        {"length", length, "'", "0.000000"},
        {"length", length, "-'", "-0.000000"},
        {"number", [](const std::string& t) { return format_number_for_locale(t, -1); }, "", ""},
        {"number", [](const std::string& t) { return format_number_for_locale(t, -1); }, ".", "."},
    };
    for (const auto& r : rows) EXPECT_EQ(r.result, r.read(r.text)) << r.what << ": " << r.text;
}

}  // namespace
}  // namespace zln
