// The MD5 digest of a byte string, as names of cached files are made from it (the freedesktop
// thumbnail cache names each picture by the MD5 of its file's URI). Not for security.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zln::platform {

std::array<std::uint8_t, 16> md5_digest(std::string_view bytes);
// The digest as 32 lower-case hexadecimal digits.
std::string md5_hex(std::string_view bytes);

}  // namespace zln::platform
