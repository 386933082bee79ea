#pragma once
// Numbers as text: the neutral form ('.' as decimal point, no grouping) that files and the C run time
// use, and the user's form that dialogs show and users type.
#include <string>

namespace zln {

// Trims blanks at both ends and removes every thousands separator of the user's locale.
void remove_thousands_separators(std::string& text);

// Reads a number typed in the user's form; reading stops at the first character that is no part of it.
double string_to_double_locale(const std::string& text);
int string_to_int_locale(const std::string& text);

// The C run time's atof and atoi, with '.' as the decimal point (see c_numbers.h).
double string_to_double(const std::string& text);
int string_to_int(const std::string& text);

// Copies the text with its terminating zero; the caller provides the room.
char* copy_c_string(char* destination, const char* source);

bool is_near_zero(double value);

// Makes the calling thread's C run time use the C numeric conventions again, after foreign code may have
// changed the process's locale. The process's global locale is left alone: the thread gets a locale of
// its own that differs from the current one only in its numeric category.
void set_numeric_locale_c();

}  // namespace zln
