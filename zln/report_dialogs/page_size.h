#pragma once
// Reading a page size written as width-by-height text ("216x356", "8.5 x 11"), shared by the report
// dialog's page size and the page set-up dialog's unit normalisation.
#include <string>
#include <string_view>

namespace zln {

// The decimal number at the start of the text after any white space: optional sign, digits, point,
// digits and exponent, nothing else ("inf", "nan" and hexadecimal read as 0, as does a number too large
// to be finite). 0 when the text does not begin with one; "12,5" reads as 12.
double read_page_size_number(std::string_view text);

// The lower-cased name split at its first "x" when that stands at position 1 or later, each side read
// as above; false, and both unchanged, for a name without such an "x".
bool read_page_size_text(const std::string& name, double& width, double& height);

}  // namespace zln
