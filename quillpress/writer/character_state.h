// The character and paragraph formatting that RTF control words set: the state a run is flushed in
// and the paragraph's justification, indents, tab stops and list membership.
#pragma once

#include <array>
#include <cstdint>

namespace quillpress {

// Style bits of the character formatting.
namespace rtf_style_bit {
enum : std::uint32_t {
    bold = 0x001,
    italic = 0x002,
    strike = 0x004,
    outline = 0x008,
    shadow = 0x010,
    small_caps = 0x020,
    caps = 0x040,
    hidden = 0x080,
    underline = 0x100,
    word_underline = 0x200,
};
}  // namespace rtf_style_bit

// Paragraph justification and tab kinds, as the control words give them.
namespace rtf_justify {
enum : std::int32_t { none = 0, left = 2, right = 3, justified = 4, centred = 5 };
}

// The font number of text that no font word has set yet.
constexpr std::int32_t rtf_no_font_word = -2;

struct rtf_character_state {
    std::int32_t font_number = 12;
    std::int32_t size = 12;  // points; RTF's default of 24 half-points
    std::uint32_t style = 0;
    double raise = 0, lower = 0;  // points
    bool bullet_font = false;
    std::int32_t colour_number = 0;
};

constexpr int rtf_max_tab_stops = 20;

struct rtf_paragraph_state {
    double left_indent = 0, right_indent = 0, space_before = 0, space_after = 0, line_spacing = 0.2;  // inches
    bool tab_set = false;
    std::int32_t tab_count = 0;
    std::array<double, rtf_max_tab_stops> tab_positions{};
    std::array<std::int32_t, rtf_max_tab_stops> tab_kinds = filled_kinds();  // -1 none, 19 right, 20 centre, 21 decimal
    std::int32_t tab_leader = -1;  // -1 none, 37 dots, 38 hyphens, 39 underline, 40 thick line
    std::int32_t justification = rtf_justify::left;
    std::int32_t border_kind = -1;  // -1 none, 30 .. 35
    std::uint32_t border_sides = 0;  // 1 top, 2 bottom
    // The list the paragraph belongs to ("ls", 0 none) and its level in it ("ilvl").
    std::int32_t list_override = 0;
    std::int32_t list_level = 0;

    static std::array<std::int32_t, rtf_max_tab_stops> filled_kinds() {
        std::array<std::int32_t, rtf_max_tab_stops> kinds;
        kinds.fill(-1);
        return kinds;
    }
};

}  // namespace quillpress
