#pragma once
// The window system's ANSI code page and the 16-bit characters that dialog templates and wide messages
// carry, converted both ways; and the bytes of other code pages, read as an RTF document names its
// code page.
//
// The ANSI code page is UTF-8, as the platform lets a program choose UTF-8 for its ANSI code page: every
// byte text of the window system (window and control texts, the ANSI text calls of the graphics layer,
// WM_CHAR bytes) is the library's UTF-8, and a byte that is not part of valid UTF-8 stands for its
// Windows-1252 character, so that older single-byte texts lose nothing. Positions in byte texts (an edit
// control's selection, its text limit, buffer sizes) count bytes, the code units of the code page, as
// they count in an ANSI window of a multi-byte code page; a position never falls inside a character.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/core/win_types.h"

using WCHAR = char16_t;
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

namespace zln::win {

inline constexpr UINT ansi_code_page = CP_UTF8;

std::u16string ansi_to_utf16(std::string_view text);
// Every character has its bytes in the ANSI code page; a lone surrogate becomes the replacement character.
std::string utf16_to_ansi(std::u16string_view text);

// Steps through ANSI text by characters: the start of the character that holds pos (pos itself between
// characters, the size past the end), the start of the next one, and of the one before (a pos inside a
// character counts as its start).
std::size_t ansi_character_start(std::string_view text, std::size_t pos);
std::size_t next_ansi_character(std::string_view text, std::size_t pos);
std::size_t previous_ansi_character(std::string_view text, std::size_t pos);
// The number of characters in the text, and its first count characters.
std::size_t ansi_character_count(std::string_view text);
std::string first_ansi_characters(std::string_view text, std::size_t count);
// The length of the longest start of the text that holds at most room bytes and ends between characters.
std::size_t ansi_fit(std::string_view text, std::size_t room);
// Copies the longest start that fits into a buffer of size bytes with its terminating zero, ending
// between characters; answers the bytes copied (0 and nothing written for a size of 0).
std::size_t copy_ansi_text(std::string_view text, char* buffer, std::size_t size);

// The characters typed into a window as WM_CHAR: an ASCII character; one byte of a character of the
// ANSI code page (its UTF-8 bytes come one message each, as an ANSI window receives the bytes of a
// multi-byte code page); or a UTF-16 code unit above 0xFF (a character beyond the basic plane as its
// two halves in two messages). A byte that cannot belong to a UTF-8 character is its Windows-1252
// character and a half without its other half the replacement character, so nothing typed is lost.
class typed_characters {
public:
    // Appends what the message completes (nothing while a character is unfinished).
    void add(WPARAM code, std::u32string& out);
    bool is_pending() const { return !bytes_.empty() || high_half_ != 0; }
    // Ends an unfinished character: its bytes as their Windows-1252 characters.
    void settle(std::u32string& out);
    // The same, handing each character made to the function.
    template <class F>
    void add(WPARAM code, F&& each) {
        std::u32string made;
        add(code, made);
        for (char32_t c : made) each(c);
    }
    template <class F>
    void settle(F&& each) {
        std::u32string made;
        settle(made);
        for (char32_t c : made) each(c);
    }

private:
    void add_byte(unsigned char byte, std::u32string& out);
    std::string bytes_;      // the UTF-8 bytes of a character being typed, while it is unfinished
    char16_t high_half_ = 0;  // the first half of a character beyond the basic plane, while the second is awaited
};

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

// The platform's ANSI code page: UTF-8.
UINT GetACP();
// The Win32 calls. CP_ACP, CP_THREAD_ACP and CP_UTF8 are the ANSI code page (UTF-8, a byte that is not
// UTF-8 read as Windows-1252); 1252 and the other code pages are their own, read as code_page_reader
// reads them and written through the system's converters (a code page it lacks is Windows-1252).
// Counts are in code units (bytes on the multi-byte side, 16-bit characters on the wide side); -1 takes
// the text up to and with its terminating zero; a zero-sized output asks for the size needed. 0 on
// failure, an output too small among them.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, WCHAR* out, int out_size);
// A character the code page cannot hold becomes the default character ('?' unless given) and sets
// used_default; the ANSI code page holds every character.
int WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* text, int length, char* out, int out_size,
                        const char* default_char, BOOL* used_default);
