// Fonts embedded by the libharu kit: the subset of what a document draws (and of what a character list
// adds), the face whole when asked, and ToUnicode maps that give every code drawn back as its text.
#include <gtest/gtest.h>

#include <sstream>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/pdf_kit/to_unicode_cmap.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;
using strings = std::vector<std::string>;

std::u16string utf16(char32_t c) {
    if (c <= 0xFFFF) return std::u16string(1, static_cast<char16_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

std::u16string hex_utf16(const std::string& token) {
    std::u16string units;
    for (std::size_t at = 1; at + 4 <= token.size() - 1; at += 4)
        units.push_back(static_cast<char16_t>(std::stoul(token.substr(at, 4), nullptr, 16)));
    return units;
}

// A ToUnicode map read as a reader reads it: each code's text from its bfchar or bfrange entry, a range
// stepping the last unit of its text.
std::map<unsigned, std::u16string> read_map(const std::string& cmap) {
    std::istringstream in(cmap);
    std::map<unsigned, std::u16string> read;
    std::string word;
    auto code = [](const std::string& token) { return static_cast<unsigned>(std::stoul(token.substr(1), nullptr, 16)); };
    while (in >> word) {
        if (word == "beginbfchar") {
            for (std::string source, text; in >> source && source != "endbfchar" && in >> text;)
                read[code(source)] = hex_utf16(text);
        } else if (word == "beginbfrange") {
            for (std::string first, last, text; in >> first && first != "endbfrange" && in >> last >> text;) {
                for (unsigned c = code(first); c <= code(last); ++c) {
                    std::u16string units = hex_utf16(text);
                    units.back() = static_cast<char16_t>(units.back() + (c - code(first)));
                    read[c] = units;
                }
            }
        }
    }
    return read;
}

TEST(ToUnicodeMap, EntriesAreWrittenAsTheReferenceDescribesThem) {
    struct case_ {
        const char* name;
        std::map<unsigned, char32_t> codes;
        int code_bytes;
        strings present;
    };
    for (const auto& c : std::vector<case_>{
             {"one code", {{0x41, U'A'}}, 2, {"1 begincodespacerange\n<0000> <FFFF>", "1 beginbfchar\n<0041> <0041>\nendbfchar"}},
             {"a run", {{0x61, U'a'}, {0x62, U'b'}, {0x63, U'c'}}, 2, {"1 beginbfrange\n<0061> <0063> <0061>\nendbfrange"}},
             {"beyond the basic plane", {{0xD800, U'\U0001D400'}}, 2, {"<D800> <D835DC00>"}},
             {"one-byte codes", {{0x80, U'\u20AC'}, {0x41, U'A'}}, 1, {"<00> <FF>", "<80> <20AC>", "<41> <0041>"}},
             // Readers step only the last byte: a run stops where a byte of code or text would carry.
             {"text byte carries", {{0x100, U'\u00FF'}, {0x101, U'\u0100'}}, 2, {"2 beginbfchar\n<0100> <00FF>\n<0101> <0100>"}},
             {"code byte carries", {{0x1FF, U'\u01FF'}, {0x200, U'\u0200'}}, 2, {"2 beginbfchar\n<01FF> <01FF>\n<0200> <0200>"}},
         }) {
        SCOPED_TRACE(c.name);
        const std::string cmap = to_unicode_cmap(c.codes, c.code_bytes);
        for (const std::string& text : c.present) EXPECT_NE(cmap.find(text), std::string::npos) << text << "\n" << cmap;
        EXPECT_EQ(cmap.find("cidrange"), std::string::npos) << "a ToUnicode map has no CID entries";
    }
}

TEST(ToUnicodeMap, EveryCodeReadsBackAsItsCharacter) {
    std::map<unsigned, char32_t> codes;
    for (unsigned c = 0x20; c < 0x7F; c += 1 + c % 3) codes[c] = c;       // short runs and gaps
    for (unsigned c = 0x3F0; c < 0x460; ++c) codes[c] = c;                // a run across a 0x100 boundary
    for (unsigned c = 0x4E00; c < 0x4E00 + 250; c += 2) codes[c] = c;    // more than a block of singles
    for (unsigned i = 0; i < 5; ++i) codes[0xD800 + i] = 0x1D400 + i;     // beyond the basic plane
    codes[0xE000] = 0xE001;                                              // a code that is not its character
    const auto read = read_map(to_unicode_cmap(codes, 2));
    ASSERT_EQ(read.size(), codes.size());
    for (const auto& [code, c] : codes) EXPECT_EQ(read.at(code), utf16(c)) << std::hex << code;
}

class FontEmbedding : public ::testing::Test {
protected:
    void SetUp() override {
        kit = make_hpdf_kit();
        id = kit->CreateLibrary();
        kit->SetOrigin(id, 1);
        kit->CompressFonts(id, 1);
    }
    std::string save(const std::string& name) {
        const std::string pdf = temp_path(name);
        EXPECT_EQ(kit->SaveToFile(id, pdf), 1);
        return pdf;
    }
    // Every font of the pages embedded, as a subset when asked, with a map back to the text; the text
    // read back without a warning; the file well formed.
    static void expect_fonts_that_copy_out(const std::string& pdf, bool subset) {
        const auto fonts = pdf_fonts(pdf);
        EXPECT_FALSE(fonts.empty());
        for (const auto& font : fonts) {
            EXPECT_TRUE(font.embedded) << font.name;
            EXPECT_EQ(font.subset, subset) << font.name;
            EXPECT_TRUE(font.to_unicode) << font.name;
        }
        EXPECT_EQ(tool_errors("pdftotext '" + pdf + "' -"), "");
        EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
    }
    static strings text_lines(const std::string& pdf) {
        strings lines;
        for (const auto& line : lines_of(page_text(pdf, 1)))
            if (!line.empty() && line != "\f") lines.push_back(line);
        return lines;
    }
    std::unique_ptr<cl_pdf_kit> kit;
    int id = 0;
};

TEST_F(FontEmbedding, ASubsetHoldsWhatIsDrawnAndWhatIsListed) {
    const int arial = kit->AddTrueTypeSubsettedFont(id, "Arial", "XYZ", 0);
    ASSERT_GT(arial, 0);
    kit->SelectFont(id, arial);
    kit->SetTextSize(id, 12);
    const std::string text = "abc \xD0\x96\xD1\x83\xD0\xBA";  // "abc Жук": Cyrillic in the composite font
    kit->DrawText(id, 72, 100, text);
    EXPECT_GT(kit->GetTextWidth(id, "measured, never drawn"), 0);
    const std::string pdf = save("subset_font.pdf");
    expect_fonts_that_copy_out(pdf, true);
    EXPECT_EQ(text_lines(pdf), strings{text});
    const auto charsets = embedded_charsets(pdf);
    ASSERT_EQ(charsets.count("Liberation Sans"), 1u);
    EXPECT_EQ(charsets.find("Liberation Sans")->second, "20 58-5a 61-63 416 43a 443");
}

// The glyphs of a subset are renumbered: each code must still find its own glyph.
TEST(FontEmbeddingPictures, ASubsetDrawsTheSameGlyphsAsTheWholeFace) {
    auto draw = [](bool subset, const std::string& name) {
        auto kit = make_hpdf_kit();
        const int id = kit->CreateLibrary();
        kit->SetOrigin(id, 1);
        for (const char* face : {"Times New Roman", "Arial [Bold]"}) {
            kit->SelectFont(id, subset ? kit->AddTrueTypeSubsettedFont(id, face, "", 0) : kit->AddTrueTypeFont(id, face, 1));
            kit->SetTextSize(id, 20);
            const double y = face[0] == 'T' ? 100 : 160;
            kit->DrawText(id, 40, y, "Quantity \xE2\x80\x93 \xC5\x81\xC3\xB3d\xC5\xBA");  // Windows-1252 and not
            kit->DrawText(id, 40, y + 30, "\xD0\xA1\xD0\xBC\xD0\xB5\xD1\x82\xD0\xB0 \xCE\x95\xCE\xBB\xCE\xBB");
        }
        const std::string pdf = temp_path(name);
        EXPECT_EQ(kit->SaveToFile(id, pdf), 1);
        return run_tool("pdftoppm -r 72 -gray '" + pdf + "'").output;
    };
    const std::string whole = draw(false, "glyphs_whole.pdf"), subset = draw(true, "glyphs_subset.pdf");
    ASSERT_GT(whole.size(), 1000u);
    EXPECT_NE(whole.find_first_not_of('\xFF', 20), std::string::npos) << "ink on the page";
    EXPECT_TRUE(whole == subset) << "the subset's page differs from the whole face's";
}

TEST_F(FontEmbedding, CharactersBeyondTheBasicPlaneCopyOutAsThemselves) {
    kit->SelectFont(id, kit->AddTrueTypeSubsettedFont(id, "Arial", "", 0));
    kit->SetTextSize(id, 12);
    // A double-struck A, which DejaVu Sans has; an ideograph of the second plane that no installed face has.
    const std::string double_struck_a = "\xF0\x9D\x94\xB8", ideograph = "\xF0\xA0\x80\x80";
    kit->DrawText(id, 72, 100, "letter " + double_struck_a + " drawn");
    kit->DrawText(id, 72, 140, ideograph);
    EXPECT_GT(kit->GetTextWidth(id, double_struck_a), kit->GetTextWidth(id, "x"));
    const std::string pdf = save("beyond_basic_plane.pdf");
    expect_fonts_that_copy_out(pdf, true);
    EXPECT_EQ(text_lines(pdf), (strings{"letter " + double_struck_a + " drawn", "\xEF\xBF\xBD"}))
        << "the ideograph as the replacement character";
    const auto charsets = embedded_charsets(pdf);
    ASSERT_EQ(charsets.count("DejaVu Sans"), 1u);
    EXPECT_NE(charsets.find("DejaVu Sans")->second.find("1d538"), std::string::npos);
}

TEST_F(FontEmbedding, ADocumentSavedTwiceHoldsWhatWasDrawnAfterTheFirstSave) {
    kit->SelectFont(id, kit->AddTrueTypeSubsettedFont(id, "Times New Roman", "", 0));
    kit->SetTextSize(id, 12);
    kit->DrawText(id, 72, 100, "abc \xD0\x96");
    const std::string first = save("saved_once.pdf");
    EXPECT_EQ(embedded_charsets(first).find("Liberation Serif")->second, "20 61-63 416");
    kit->DrawText(id, 72, 140, "xyz \xD0\xBA");
    const std::string second = save("saved_twice.pdf");
    expect_fonts_that_copy_out(second, true);
    EXPECT_EQ(text_lines(second), (strings{"abc \xD0\x96", "xyz \xD0\xBA"}));
    const auto charsets = embedded_charsets(second);
    ASSERT_EQ(charsets.count("Liberation Serif"), 1u);
    EXPECT_EQ(charsets.find("Liberation Serif")->second, "20 61-63 78-7a 416 43a");
}

}  // namespace
}  // namespace quillpress
