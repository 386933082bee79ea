#pragma once
// The single-byte texts of the system (Windows-1252) and the 16-bit characters that dialog templates
// and wide messages carry, converted both ways as the ANSI code page converts them; and the bytes of
// other code pages, read as an RTF document names its code page.
#include <string>
#include <string_view>

#include "platform/win/core/win_types.h"

using WCHAR = char16_t;
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

namespace zln::win {

std::u16string ansi_to_utf16(std::string_view text);
// Characters the code page cannot hold become '?'.
std::string utf16_to_ansi(std::u16string_view text);

// The bytes of one code page (a Windows code page number: 1252, 1251, 932, 10000 for the Mac page...)
// read one at a time into UTF-16, as an RTF reader meets them: a byte that begins a two-byte character
// waits for the next. A byte the code page does not assign gives the replacement character; a code page
// the system cannot read is read as Windows-1252.
class code_page_reader {
public:
    explicit code_page_reader(UINT code_page = 1252) { set_code_page(code_page); }
    // A character left unfinished is given up.
    void set_code_page(UINT code_page);
    UINT code_page() const { return code_page_; }
    bool is_pending() const { return !pending_.empty(); }
    // Appends what the byte completes (nothing while a character is unfinished).
    void add(unsigned char byte, std::u16string& out);
    // An unfinished character is written as the replacement character.
    void finish(std::u16string& out);

private:
    UINT code_page_ = 1252;
    bool is_single_byte_1252_ = true;
    std::string pending_;
};

}  // namespace zln::win

// The Win32 calls: counts are in characters (bytes for the ANSI side); -1 takes the text up to and
// with its terminating zero; a zero-sized output asks for the size needed. 0 on failure.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, WCHAR* out, int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* text, int length, char* out, int out_size,
                        const char* default_char, BOOL* used_default);
