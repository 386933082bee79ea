// The converter's version record: a section of its own in the program file, read by the library's
// version query (ELF files have no version resource). The layout is the library's: magic, then the
// product version as major << 16 | minor and build << 16 | revision.
#include <cstdint>

namespace quillpress {
namespace {

struct version_record_layout {
    char magic[8];
    std::uint32_t most_significant;
    std::uint32_t least_significant;
};

constexpr std::uint16_t version_words[4] = {ZLN_PRODUCT_VERSION};

__attribute__((used, section(".zln_version"))) const version_record_layout program_version_record = {
    {'Z', 'L', 'N', 'V', 'E', 'R', '1', '\0'},
    static_cast<std::uint32_t>(version_words[0]) << 16 | version_words[1],
    static_cast<std::uint32_t>(version_words[2]) << 16 | version_words[3],
};

}  // namespace
}  // namespace quillpress
