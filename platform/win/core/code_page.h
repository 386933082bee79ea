#pragma once
// The single-byte texts of the system (Windows-1252) and the 16-bit characters that dialog templates
// and wide messages carry, converted both ways as the ANSI code page converts them.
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

}  // namespace zln::win

// The Win32 calls: counts are in characters (bytes for the ANSI side); -1 takes the text up to and
// with its terminating zero; a zero-sized output asks for the size needed. 0 on failure.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, WCHAR* out, int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* text, int length, char* out, int out_size,
                        const char* default_char, BOOL* used_default);
