/*
 * Embeds the library's product version in a section of its own and reads such a record back from a
 * file on disk without loading it. The reader checks the ELF header, loads the section table and
 * the section names, then looks for ".zln_version" and checks the record's magic. A file that
 * fails any of these steps gives no version.
 */
#include "zln/foundation/system/version_record.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace zln {
namespace {

// Magic, then the product version as two 32-bit words; the converter writes the same layout.
struct version_record_layout {
    char magic[8];
    std::uint32_t most_significant;
    std::uint32_t least_significant;
};

constexpr char record_magic[8] = {'Z', 'L', 'N', 'V', 'E', 'R', '1', '\0'};
// The macro must expand to at most four comma-separated 16-bit numbers. They are packed in pairs
// below: 2 and 5 become 2 * 65536 + 5 = 131077.
constexpr std::uint16_t version_words[4] = {ZLN_PRODUCT_VERSION};

// Kept in the file by "used" though nothing reads it in memory.
__attribute__((used, section(".zln_version"))) const version_record_layout library_version_record = {
    {'Z', 'L', 'N', 'V', 'E', 'R', '1', '\0'},
    static_cast<std::uint32_t>(version_words[0]) << 16 | version_words[1],
    static_cast<std::uint32_t>(version_words[2]) << 16 | version_words[3],
};

bool read_at(std::ifstream& file, std::uint64_t offset, void* out, std::uint64_t size, std::uint64_t file_size) {
    // Subtracting after the first test avoids offset + size, which could wrap around for huge
    // values taken from the file.
    if (offset > file_size || size > file_size - offset) return false;
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

}  // namespace

std::optional<product_version> read_version_record(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    auto end = file.tellg();
    if (end < 0) return std::nullopt;
    auto file_size = static_cast<std::uint64_t>(end);

    Elf64_Ehdr header{};
    if (!read_at(file, 0, &header, sizeof header, file_size)) return std::nullopt;
    // The structures are read as raw bytes, so class, byte order and entry size must match
    // Elf64_Shdr. The index test also rules out an empty section table.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!read_at(file, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr), file_size))
        return std::nullopt;
    const auto& names = sections[header.e_shstrndx];
    if (names.sh_size > (1u << 20)) return std::nullopt;
    // The extra zero ends the last name even when the table in the file does not.
    std::vector<char> name_table(names.sh_size + 1, '\0');
    if (!read_at(file, names.sh_offset, name_table.data(), names.sh_size, file_size)) return std::nullopt;

    for (const auto& section : sections) {
        if (section.sh_name >= names.sh_size || std::strcmp(&name_table[section.sh_name], ".zln_version") != 0)
            continue;
        version_record_layout record{};
        // A SHT_NOBITS section occupies no bytes in the file, so there is no record to read.
        if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof record ||
            !read_at(file, section.sh_offset, &record, sizeof record, file_size) ||
            std::memcmp(record.magic, record_magic, sizeof record_magic) != 0)
            return std::nullopt;
        return product_version{record.most_significant, record.least_significant};
    }
    return std::nullopt;
}

}  // namespace zln
