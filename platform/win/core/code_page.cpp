// Windows-1252 to and from 16-bit characters. The bytes 0x80 to 0x9F carry typographic characters in
// that code page; five of them are unassigned and map to themselves, as the system's converter does.
#include "platform/win/core/code_page.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t to_wide(unsigned char c) { return c >= 0x80 && c < 0xA0 ? high_controls[c - 0x80] : char16_t(c); }

// The byte of a character, or -1 when the code page has none.
int to_byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (high_controls[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

namespace zln::win {

std::u16string ansi_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(to_wide(c));
    return out;
}

std::string utf16_to_ansi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        int b = to_byte(c);
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

}  // namespace zln::win

int MultiByteToWideChar(UINT, DWORD, const char* text, int length, WCHAR* out, int out_size) {
    if (!text || out_size < 0) return 0;
    size_t n = length < 0 ? std::strlen(text) + 1 : size_t(length);
    if (out_size == 0) return int(n);
    if (!out || size_t(out_size) < n) return 0;
    std::u16string wide = zln::win::ansi_to_utf16(std::string_view(text, n));
    std::copy(wide.begin(), wide.end(), out);
    return int(n);
}

int WideCharToMultiByte(UINT, DWORD, const WCHAR* text, int length, char* out, int out_size, const char* default_char,
                        BOOL* used_default) {
    if (!text || out_size < 0) return 0;
    size_t n = 0;
    if (length < 0)
        while (text[n++]) {
        }
    else
        n = size_t(length);
    if (used_default) *used_default = FALSE;
    if (out_size == 0) return int(n);
    if (!out || size_t(out_size) < n) return 0;
    for (size_t i = 0; i < n; ++i) {
        int b = to_byte(text[i]);
        if (b < 0) {
            b = default_char ? static_cast<unsigned char>(*default_char) : '?';
            if (used_default) *used_default = TRUE;
        }
        out[i] = char(b);
    }
    return int(n);
}
