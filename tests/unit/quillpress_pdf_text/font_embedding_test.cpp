// Fonts embedded by the libharu kit: the subset of what a document draws (and of what a character list
// adds), the face whole when asked, and ToUnicode maps that give every code drawn back as its text.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/font_resolver.h"
#include "quillpress_test_support.h"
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
            kit->DrawText(id, 40, y, "Quantity \xE2\x80\x93 \xC5\x81\xC3\xB3" "d\xC5\xBA");  // Windows-1252 and not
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


TEST(NotEmbeddedFontName, TheFaceAsTheReportNamesItWithItsStyle) {
    struct name_case {
        cl_kit_font_request request;
        std::string name;
    };
    const std::string long_face(200, 'x');
    std::string cut_face = std::string(122, 'y') + "\xC3\xA9\xC3\xA9";  // a two-byte character at the cut
    for (const auto& [request, name] : std::vector<name_case>{
             {{"Times New Roman", false, false}, "TimesNewRoman"},
             {{"Times New Roman", true, false}, "TimesNewRoman,Bold"},
             {{"Arial", false, true}, "Arial,Italic"},
             {{"Arial", true, true}, "Arial,BoldItalic"},
             {{"", true, false}, ""},
             {{long_face, true, false}, std::string(122, 'x') + ",Bold"},
             {{cut_face, true, false}, std::string(122, 'y') + ",Bold"},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(not_embedded_font_name(request), name);
        EXPECT_LE(not_embedded_font_name(request).size(), 127u) << "the longest name a PDF holds";
    }
}

// A face not embedded is named as the report names it, so that a reader without the face that stood in
// picks one of the same kind and style, and places every letter where the embedded face puts it.
TEST(NotEmbeddedFonts, AReaderFindsAFaceOfTheSameKindAndStyleWithTheSameWidths) {
    test::temp_folder folder;
    // The kind a font's descriptor gives (its Flags): the kind of the face that stands in.
    enum kind { fixed_pitch = 1, serif = 2, italic = 64 };
    struct drawn_face {
        const char* font;
        const char* pdf_name;
        const char* substitute;  // with DejaVu as the reader's only fonts
        int kind;
    };
    const std::vector<drawn_face> faces = {
        {"Times New Roman [Bold]", "TimesNewRoman,Bold", "DejaVu Serif Bold", serif},
        {"Arial [Bold]", "Arial,Bold", "DejaVu Sans Bold", 0},
        {"Arial [Italic]", "Arial,Italic", "DejaVu Sans Oblique", italic},
        {"Times New Roman [BoldItalic]", "TimesNewRoman,BoldItalic", "DejaVu Serif Bold Italic", serif | italic},
        // Liberation Mono, which stands in, is a sans-serif design.
        {"Courier New", "CourierNew", "DejaVu Sans Mono", fixed_pitch},
    };
    auto make = [&](int embed) {
        auto kit = make_hpdf_kit();
        const int id = kit->CreateLibrary();
        kit->SetOrigin(id, 1);
        double y = 80;
        for (const auto& face : faces) {
            kit->SelectFont(id, kit->AddTrueTypeFont(id, face.font, embed));
            kit->SetTextSize(id, 16);
            kit->DrawText(id, 72, y += 30, std::string("Quantities of ") + face.font);
        }
        const std::string pdf = folder / (embed ? "embedded.pdf" : "named.pdf");
        EXPECT_EQ(kit->SaveToFile(id, pdf), 1);
        EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
        return pdf;
    };
    const std::string named = make(0), embedded = make(1);
    std::map<std::string, bool> names;
    for (const auto& font : pdf_fonts(named)) names[font.name] = font.embedded;
    std::map<std::string, bool> expected;
    for (const auto& face : faces) expected[face.pdf_name] = false;
    EXPECT_EQ(names, expected);
    // The kind as the PDF holds it: a reader that finds no face of the name goes by it.
    const std::map<std::string, int> flags = font_descriptor_flags(named);
    for (const auto& face : faces) {
        ASSERT_EQ(flags.count(face.pdf_name), 1u) << face.pdf_name;
        EXPECT_EQ(flags.at(face.pdf_name) & (fixed_pitch | serif | italic), face.kind) << face.pdf_name;
    }

    // A reader whose only fonts are DejaVu's.
    test::write_file(folder / "fonts.conf",
                     "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                     "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" + (folder / "cache") + "</cachedir>"
                     "<include ignore_missing=\"yes\">/etc/fonts/conf.d/30-metric-aliases.conf</include>"
                     "<include ignore_missing=\"yes\">/etc/fonts/conf.d/45-latin.conf</include>"
                     "<include ignore_missing=\"yes\">/etc/fonts/conf.d/60-latin.conf</include></fontconfig>");
    const std::string reader = "FONTCONFIG_FILE='" + (folder / "fonts.conf") + "' ";
    const std::string substituted = run_tool(reader + "pdffonts -subst '" + named + "'").output;
    for (const auto& face : faces) {
        const auto row = substituted.find(std::string(face.pdf_name) + " ");
        ASSERT_NE(row, std::string::npos) << substituted;
        const std::string line = substituted.substr(row, substituted.find('\n', row) - row);
        EXPECT_NE(line.find(std::string(" ") + face.substitute + " "), std::string::npos) << line;
    }

    // The same letters in the same places, with the faces that stood in and with the reader's own: each
    // word where it begins and ends along its line (its height follows the face's own metrics).
    const auto places = [](const std::string& command) {
        std::multiset<std::string> words;
        const std::string out = run_tool(command).output;
        for (std::size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
            const auto x_min = out.find("xMin=\"", at) + 6, x_max = out.find("xMax=\"", at) + 6;
            const auto text = out.find('>', at) + 1;
            words.insert(out.substr(text, out.find('<', text) - text) + " " + out.substr(x_min, out.find('"', x_min) - x_min) +
                         " " + out.substr(x_max, out.find('"', x_max) - x_max));
        }
        return words;
    };
    const auto embedded_places = places("pdftotext -bbox '" + embedded + "' -");
    std::size_t words_drawn = 0;
    for (const auto& face : faces) {
        std::istringstream text(std::string("Quantities of ") + face.font);
        for (std::string word; text >> word;) ++words_drawn;
    }
    EXPECT_EQ(embedded_places.size(), words_drawn);
    EXPECT_EQ(places("pdftotext -bbox '" + named + "' -"), embedded_places);
    EXPECT_EQ(places(reader + "pdftotext -bbox '" + named + "' -"), embedded_places);
}

}  // namespace
}  // namespace quillpress
