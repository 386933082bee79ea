// The keyword table of the RTF reader: every control word it knows, with its major class and minor
// number. Everything here is derived from rtf_keywords.def.
#pragma once

#include <span>
#include <string_view>

namespace quillpress {

// Major classes of control words.
namespace rtf_major {
enum : int {
    version = 0,
    default_font = 1,
    char_set = 2,
    destination = 3,
    font_family = 4,
    color_name = 5,
    special_char = 6,
    style_attr = 7,
    doc_attr = 8,
    section_attr = 9,
    table_attr = 10,
    paragraph_attr = 11,
    char_attr = 12,
    picture_attr = 13,
    graphic_size = 14,
    field_attr = 15,
    contents_entry = 16,
    position_attr = 17,
};
}  // namespace rtf_major

// Minor numbers by major class and name, e.g. rtf_minor::char_attr_b or rtf_minor::destination_fonttbl.
namespace rtf_minor {
enum : int {
#define RTF_KEYWORD(major, minor, word, name) major##_##name = minor,
#include "quillpress/reader/rtf_keywords.def"
#undef RTF_KEYWORD
};
}  // namespace rtf_minor

struct rtf_keyword {
    int major;
    int minor;
    std::string_view word;
};

// The table in its defined order, without the end entry.
std::span<const rtf_keyword> rtf_keyword_table();

// The first entry whose word matches exactly (case matters), or nullptr.
const rtf_keyword* find_rtf_keyword(std::string_view word);

}  // namespace quillpress
