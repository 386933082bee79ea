#include "quillpress/reader/code_pages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// The Mac code pages iconv reads under a name of their own, or, where it has none, the page nearest
// to them: the double-byte Mac pages are read as the Windows pages of the same script (the Mac ones
// differ only in a few single bytes), Hebrew, Greek and Thai as their Windows pages, Arabic as ISO
// 8859-6, whose letters stand where the Mac page has them, and Turkish as Mac Roman with its six
// letters of its own (below).
std::string iconv_name(int code_page) {
    switch (code_page) {
    case 10000: return "MACINTOSH";
    case 10001: return "CP932";
    case 10002: return "CP950";
    case 10003: return "CP949";
    case 10004: return "ISO-8859-6";
    case 10005: return "CP1255";
    case 10006: return "CP1253";
    case 10007: return "MAC-CYRILLIC";
    case 10008: return "CP936";
    case 10021: return "CP874";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10081: return "MACINTOSH";
    case 1361: return "JOHAB";
    default: return "CP" + std::to_string(code_page);
    }
}

// Mac Turkish is Mac Roman but for these bytes.
constexpr std::pair<unsigned char, char32_t> mac_turkish_letters[] = {
    {0xDA, U'\u011E'}, {0xDB, U'\u011F'}, {0xDC, U'\u0130'}, {0xDD, U'\u0131'}, {0xDE, U'\u015E'}, {0xDF, U'\u015F'},
};

enum class byte_kind : unsigned char { single, lead, unassigned };

// One code page: its converter and what each byte is on its own.
struct code_page_table {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    std::array<char32_t, 256> characters{};
    std::array<byte_kind, 256> kinds{};
    std::map<unsigned, char32_t> pairs;

    explicit code_page_table(int code_page) {
        cd = iconv_open("UTF-32LE", iconv_name(code_page).c_str());
        for (unsigned b = 0; b < 256; ++b) {
            characters[b] = b < 0x80 ? b : windows_1252_character(static_cast<unsigned char>(b));
            kinds[b] = byte_kind::single;
            if (b < 0x80 || !usable()) continue;
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            const int result = convert(in, 1, characters[b]);
            kinds[b] = result == 0 ? byte_kind::single : result == EINVAL ? byte_kind::lead : byte_kind::unassigned;
            if (kinds[b] != byte_kind::single) characters[b] = replacement_character;
        }
        if (code_page == 10081)
            for (const auto& [byte, letter] : mac_turkish_letters) characters[byte] = letter;
    }
    ~code_page_table() {
        if (usable()) iconv_close(cd);
    }
    code_page_table(const code_page_table&) = delete;
    code_page_table& operator=(const code_page_table&) = delete;

    bool usable() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // 0 when the bytes made one character, else the error: EINVAL for a sequence cut short.
    int convert(const unsigned char* bytes, std::size_t length, char32_t& out) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
        std::size_t in_left = length;
        unsigned char buffer[8];
        char* to = reinterpret_cast<char*>(buffer);
        std::size_t out_left = sizeof buffer;
        if (iconv(cd, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1)) return errno;
        if (in_left != 0 || out_left != 4) return EILSEQ;
        out = static_cast<char32_t>(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<char32_t>(buffer[3]) << 24);
        return 0;
    }
};

code_page_table& table(int code_page) {
    static std::map<int, std::unique_ptr<code_page_table>> tables;
    auto& entry = tables[code_page];
    if (!entry) entry = std::make_unique<code_page_table>(code_page);
    return *entry;
}

}  // namespace

int code_page_of_charset(int charset) {
    switch (charset) {
    case 2: return 1252;  // symbol fonts: the codes are the font's own, kept as they are
    // The Mac character sets, by the Windows numbers of the Mac code pages.
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

bool is_lead_byte(int code_page, unsigned char byte) { return table(code_page).kinds[byte] == byte_kind::lead; }

char32_t decode_code_page_byte(int code_page, unsigned char byte) { return table(code_page).characters[byte]; }

char32_t decode_code_page_pair(int code_page, unsigned char lead, unsigned char trail) {
    code_page_table& t = table(code_page);
    if (!t.usable()) return replacement_character;
    const unsigned key = static_cast<unsigned>(lead) << 8 | trail;
    if (auto it = t.pairs.find(key); it != t.pairs.end()) return it->second;
    const unsigned char bytes[2] = {lead, trail};
    char32_t c = replacement_character;
    if (t.convert(bytes, 2, c) != 0) c = replacement_character;
    t.pairs[key] = c;
    return c;
}

}  // namespace quillpress
