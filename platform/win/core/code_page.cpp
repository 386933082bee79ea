// Windows-1252 to and from 16-bit characters. The bytes 0x80 to 0x9F carry typographic characters in
// that code page; five of them are unassigned and map to themselves, as the system's converter does.
#include "platform/win/core/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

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

constexpr char16_t code_page_replacement = 0xFFFD;

// One converter per code page, made on first use and kept to the end of the process: a code page iconv
// does not know is kept as unusable, so it is asked once. Windows code pages are 16-bit numbers; others
// are never asked for.
struct code_page_converters {
    std::mutex lock;
    std::map<UINT, iconv_t> by_code_page;

    ~code_page_converters() {
        for (auto& [code_page, cd] : by_code_page)
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    // Called with the lock held.
    iconv_t converter(UINT code_page) {
        auto [it, added] = by_code_page.try_emplace(code_page, reinterpret_cast<iconv_t>(-1));
        if (added) {
            std::string name = code_page == 10000 ? "MACINTOSH" : "CP" + std::to_string(code_page);
            it->second = iconv_open("UTF-16LE", name.c_str());
        }
        return it->second;
    }
};

code_page_converters& all_code_page_converters() {
    static code_page_converters all;
    return all;
}

}  // namespace

namespace zln::win {

void code_page_reader::set_code_page(UINT code_page) {
    pending_.clear();
    code_page_ = code_page;
    is_single_byte_1252_ = true;
    if (code_page == 1252 || code_page == 0 || code_page > 0xFFFF) return;
    std::lock_guard<std::mutex> held(all_code_page_converters().lock);
    is_single_byte_1252_ = all_code_page_converters().converter(code_page) == reinterpret_cast<iconv_t>(-1);
}

void code_page_reader::add(unsigned char byte, std::u16string& out) {
    if (is_single_byte_1252_) {
        out.push_back(to_wide(byte));
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    std::lock_guard<std::mutex> held(all_code_page_converters().lock);
    iconv_t cd = all_code_page_converters().converter(code_page_);
    while (!pending_.empty()) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = pending_.data();
        size_t in_left = pending_.size();
        char16_t units[8];
        char* to = reinterpret_cast<char*>(units);
        size_t out_left = sizeof units;
        size_t result = iconv(cd, &in, &in_left, &to, &out_left);
        const int error = result == static_cast<size_t>(-1) ? errno : 0;
        // Some pages (1255, 1258) hold a letter back for a mark that may follow: it goes out now.
        if (error == 0) iconv(cd, nullptr, nullptr, &to, &out_left);
        const size_t made = (sizeof units - out_left) / sizeof(char16_t);
        if (error == 0 || made > 0) {
            // What converted goes out; the rest, if any, is read again on its own.
            out.append(units, made);
            pending_.erase(0, pending_.size() - in_left);
            if (made == 0) pending_.clear();
            continue;
        }
        if (error == EINVAL && pending_.size() < 4) return;  // a character begun: wait for its next byte
        // A byte that begins nothing the code page knows stands for the replacement character; the
        // bytes after it are read again.
        out.push_back(code_page_replacement);
        pending_.erase(0, 1);
    }
}

void code_page_reader::finish(std::u16string& out) {
    if (!pending_.empty()) out.push_back(code_page_replacement);
    pending_.clear();
}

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
