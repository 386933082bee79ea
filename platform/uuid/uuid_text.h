#pragma once
// New unique identifiers from the system's UUID library.
#include <string>

namespace zln::platform {

// A new random UUID in its standard text form: 8-4-4-4-12 lower-case hexadecimal digits.
std::string make_uuid_text();

}  // namespace zln::platform
