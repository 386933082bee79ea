#pragma once
// The version record that the library and the converter carry in a section of their own, since ELF
// files have no version resource. get_application_version reads it from any file.
#include <cstdint>
#include <optional>
#include <string>

namespace zln {

struct product_version {
    std::uint32_t most_significant = 0;   // major << 16 | minor
    std::uint32_t least_significant = 0;  // build << 16 | revision
};

// The record of an ELF file's ".zln_version" section; nothing for any other file.
std::optional<product_version> read_version_record(const std::string& path);

}  // namespace zln
