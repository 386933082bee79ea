// The ANSI code page (UTF-8), Windows-1252 and the other code pages, to and from 16-bit characters; the
// characters typed into an ANSI window.
#include "platform/win/core/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/text/utf8.h"

namespace {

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
    // Called with the lock held. From the code page into UTF-16, or (to_code_page) the other way.
    iconv_t converter(UINT code_page, bool to_code_page = false) {
        const UINT key = code_page | (to_code_page ? 0x10000u : 0u);
        auto [it, added] = by_code_page.try_emplace(key, reinterpret_cast<iconv_t>(-1));
        if (added) {
            std::string name = code_page == 10000 ? "MACINTOSH" : "CP" + std::to_string(code_page);
            it->second = to_code_page ? iconv_open(name.c_str(), "UTF-16LE") : iconv_open("UTF-16LE", name.c_str());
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
        out.push_back(static_cast<char16_t>(platform::windows_1252_character(byte)));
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


std::u16string ansi_to_utf16(std::string_view text) { return platform::utf16_of_utf8(text); }

std::string utf16_to_ansi(std::u16string_view text) { return platform::utf8_of_utf16(text); }

std::size_t ansi_character_start(std::string_view text, std::size_t pos) {
    return platform::lenient_character_start(text, pos);
}

std::size_t next_ansi_character(std::string_view text, std::size_t pos) {
    pos = ansi_character_start(text, pos);
    if (pos < text.size()) platform::next_lenient_character(text, pos);
    return pos;
}

std::size_t previous_ansi_character(std::string_view text, std::size_t pos) {
    pos = ansi_character_start(text, pos);
    return pos == 0 ? 0 : ansi_character_start(text, pos - 1);
}

std::size_t ansi_character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) platform::next_lenient_character(text, pos);
    return count;
}

std::string first_ansi_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; count > 0 && end < text.size(); --count) platform::next_lenient_character(text, end);
    return std::string(text.substr(0, end));
}

std::size_t ansi_fit(std::string_view text, std::size_t room) {
    return room >= text.size() ? text.size() : ansi_character_start(text, room);
}

std::size_t copy_ansi_text(std::string_view text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    const std::size_t n = ansi_fit(text, size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

namespace {

bool is_high_half(WPARAM c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_half(WPARAM c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the UTF-8 sequence a byte begins (0 for a byte that begins none).
std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

void typed_characters::add(WPARAM code, std::u32string& out) {
    if (code >= 0x80 && code <= 0xFF) {
        if (high_half_) {
            high_half_ = 0;
            out.push_back(platform::replacement_character);
        }
        add_byte(static_cast<unsigned char>(code), out);
        return;
    }
    const char16_t high = high_half_;
    high_half_ = 0;
    if (high && is_low_half(code)) {
        out.push_back(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(code) - 0xDC00));
        return;
    }
    if (high) out.push_back(platform::replacement_character);
    settle(out);
    if (is_high_half(code)) {
        high_half_ = static_cast<char16_t>(code);
        return;
    }
    out.push_back(is_low_half(code) || code > 0xFFFF ? platform::replacement_character : static_cast<char32_t>(code));
}

void typed_characters::add_byte(unsigned char byte, std::u32string& out) {
    bytes_ += static_cast<char>(byte);
    while (!bytes_.empty()) {
        const std::size_t need = utf8_sequence_length(static_cast<unsigned char>(bytes_[0]));
        bool continues = true;
        for (std::size_t i = 1; i < bytes_.size(); ++i) continues = continues && (bytes_[i] & 0xC0) == 0x80;
        if (need && continues && bytes_.size() < need) return;  // wait for the next byte
        if (need && continues && bytes_.size() == need) {
            std::size_t pos = 0;
            const long c = platform::next_utf8_character(bytes_, pos);
            if (c >= 0) {
                bytes_.clear();
                out.push_back(static_cast<char32_t>(c));
                return;
            }
        }
        // The first byte begins no character the bytes make: it is its Windows-1252 character, and the
        // bytes after it are read again.
        out.push_back(platform::windows_1252_character(static_cast<unsigned char>(bytes_[0])));
        bytes_.erase(0, 1);
    }
}

void typed_characters::settle(std::u32string& out) {
    for (char b : bytes_) out.push_back(platform::windows_1252_character(static_cast<unsigned char>(b)));
    bytes_.clear();
    if (high_half_) {
        high_half_ = 0;
        out.push_back(platform::replacement_character);
    }
}

}  // namespace zln::win

namespace {

bool is_ansi_code_page(UINT code_page) {
    return code_page == CP_ACP || code_page == CP_THREAD_ACP || code_page == CP_UTF8;
}

// The text of a Win32 call: its length given, or up to and with its terminating zero.
template <class C>
std::basic_string_view<C> call_text(const C* text, int length) {
    if (length >= 0) return std::basic_string_view<C>(text, static_cast<size_t>(length));
    size_t n = 0;
    while (text[n]) ++n;
    return std::basic_string_view<C>(text, n + 1);
}

// Characters of UTF-16 text in a code page other than the ANSI one; a character it lacks is the default.
std::string wide_to_code_page(UINT code_page, std::u16string_view text, char default_char, bool& used_default) {
    std::string out;
    out.reserve(text.size());
    auto& all = all_code_page_converters();
    std::lock_guard<std::mutex> held(all.lock);
    iconv_t cd = code_page == 1252 ? reinterpret_cast<iconv_t>(-1) : all.converter(code_page, true);
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        const char32_t c = zln::platform::next_utf16_character(text, pos);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            const int b = zln::platform::windows_1252_byte(c);
            if (b < 0) used_default = true;
            out.push_back(b < 0 ? default_char : static_cast<char>(b));
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::u16string unit(text.substr(at, pos - at));
        char* in = reinterpret_cast<char*>(unit.data());
        size_t in_left = unit.size() * sizeof(char16_t);
        char bytes[8];
        char* to = bytes;
        size_t out_left = sizeof bytes;
        if (iconv(cd, &in, &in_left, &to, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
            used_default = true;
            out.push_back(default_char);
            continue;
        }
        iconv(cd, nullptr, nullptr, &to, &out_left);
        out.append(bytes, sizeof bytes - out_left);
    }
    return out;
}

}  // namespace

UINT GetACP() { return zln::win::ansi_code_page; }

int MultiByteToWideChar(UINT code_page, DWORD, const char* text, int length, WCHAR* out, int out_size) {
    if (!text || out_size < 0) return 0;
    const std::string_view bytes = call_text(text, length);
    std::u16string wide;
    if (is_ansi_code_page(code_page)) {
        wide = zln::win::ansi_to_utf16(bytes);
    } else {
        zln::win::code_page_reader reader(code_page);
        for (unsigned char b : bytes) reader.add(b, wide);
        reader.finish(wide);
    }
    if (out_size == 0) return static_cast<int>(wide.size());
    if (!out || static_cast<size_t>(out_size) < wide.size()) return 0;
    std::copy(wide.begin(), wide.end(), out);
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT code_page, DWORD, const WCHAR* text, int length, char* out, int out_size, const char* default_char,
                        BOOL* used_default) {
    if (!text || out_size < 0) return 0;
    const std::u16string_view wide = call_text(text, length);
    bool defaulted = false;
    const std::string bytes = is_ansi_code_page(code_page)
                                  ? zln::win::utf16_to_ansi(wide)
                                  : wide_to_code_page(code_page, wide, default_char ? *default_char : '?', defaulted);
    if (used_default) *used_default = defaulted ? TRUE : FALSE;
    if (out_size == 0) return static_cast<int>(bytes.size());
    if (!out || static_cast<size_t>(out_size) < bytes.size()) return 0;
    std::copy(bytes.begin(), bytes.end(), out);
    return static_cast<int>(bytes.size());
}
