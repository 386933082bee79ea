#pragma once
// Texts of paths and file names. Paths use '/'; every function here also accepts '\', as stored
// Windows-form paths still carry it.
#include <string>
#include <string_view>

namespace zln {

// Backslashes become slashes; after the first character each pair of slashes becomes one (one pass, so a
// leading "//" of a network path stays and three slashes become two).
void normalize_path(std::string& path);
std::string normalized_path(std::string path);

// The one test of whether a path is absolute: a leading separator, or the stored Windows forms "X:\" and
// "\\server".
bool is_absolute_path(std::string_view path);

bool is_path_separator(char c);
bool ends_with_separator(std::string_view path);
// The path with a '/' appended unless it already ends in a separator (an empty path stays empty).
std::string with_trailing_separator(std::string path);
// The path without one trailing separator.
std::string without_trailing_separator(std::string path);
// The text before the last separator; "" when there is none.
std::string parent_of_path(std::string_view path);

std::string get_file_extension(std::string_view path);
std::string make_valid_file_name(std::string_view text);
std::string make_valid_file_name_no_commas(std::string_view text);
// A text that becomes one folder or file name: no separators, no "..", never "." alone.
std::string make_plain_file_name_word(std::string_view text);
// A name from outside (a model's, a server's) made one plain name inside its folder: '/' becomes "%2F",
// '\' "%5C" and a leading '.' "%2E"; a name without them comes back unchanged.
std::string safe_file_name_part(std::string_view name);

}  // namespace zln
