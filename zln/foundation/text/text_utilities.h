#pragma once
// Small text operations shared by the whole library.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace zln {

// The text without blanks (spaces, tabs, line ends) at either end.
std::string trim_blanks(std::string_view text);

// Replaces every occurrence, left to right, without rescanning replaced text; returns how many.
int replace_in_text(std::string& text, std::string_view find, std::string_view replacement);

// The file-name part of a path written with '/' or '\'; a drive-relative "C:name" gives "name".
std::string get_file_name_part(const std::string& path);

// The full path of an open file; empty when the system cannot tell.
std::string get_file_path(std::FILE* file);

// An exception's own message, at most 2048 characters.
std::string get_exception_message(const std::exception& error);

// Traces the bytes in hexadecimal under the label, reported at the caller's source place.
void trace_hex_dump(std::string_view label, const void* bytes, std::size_t count, const char* source_file, int line,
                    const char* method);

}  // namespace zln
