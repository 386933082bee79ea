/*
 * Turns cell markup into plain text with a style and a font index for each byte, and escapes text
 * for the way back. The parser makes one pass, trying an entity at "&" and a font tag and then the
 * fixed tags at "<"; whatever does not match is added as text, so no input is rejected. Bold and
 * italic are nesting counts and fonts a stack of indexes, and each added byte takes the state of
 * that moment.
 */
#include "quillpress/pdf_kit/cell_markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace quillpress {
namespace {

enum class tag_action { bold_on, bold_off, italic_on, italic_off, line_break, font_off };

struct markup_tag {
    std::string_view text;  // lower case
    tag_action action;
};

// Each tag ends in ">", so none is the beginning of another and the order of the table does not
// matter.
constexpr std::array<markup_tag, 8> markup_tags{{
    {"<b>", tag_action::bold_on},
    {"</b>", tag_action::bold_off},
    {"<i>", tag_action::italic_on},
    {"</i>", tag_action::italic_off},
    {"<br/>", tag_action::line_break},
    {"<br />", tag_action::line_break},
    {"<br>", tag_action::line_break},
    {"</font>", tag_action::font_off},
}};

// The sizes the kit draws text at: a font tag's size is held between them.
constexpr double min_font_size = 1;
constexpr double max_font_size = 600;

struct markup_entity {
    std::string_view text;  // lower case
    char stands_for;
};

// Other entities are left as they stand: "&gt;" is drawn as those four characters.
constexpr std::array<markup_entity, 2> markup_entities{{{"&lt;", '<'}, {"&amp;", '&'}}};

// The tag must be in lower case, since only the text is folded. pos must not lie past the end of
// s, or the unsigned subtraction would wrap around.
bool starts_with_tag(std::string_view s, std::size_t pos, std::string_view tag) {
    if (s.size() - pos < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tag[i]) return false;
    }
    return true;
}

// The prefix test together with the length test compares the whole name in any case. An unknown
// name or a bad value returns false, which turns the whole tag into text.
bool set_font_attribute(cl_cell_font& font, std::string_view name, std::string_view value) {
    const char* end = value.data() + value.size();
    if (starts_with_tag(name, 0, "id") && name.size() == 2) {
        int id = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), end, id);
        // The number must fill the value, so "3x" is refused, and 0 is refused because it stands
        // for the cell's own font.
        if (ec != std::errc{} || ptr != end || id < 1) return false;
        font.font_id = id;
        return true;
    }
    if (starts_with_tag(name, 0, "size") && name.size() == 4) {
        double size = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), end, size);
        // from_chars also reads "nan" and "inf": the negated comparison catches the first and
        // isfinite the second. Of the sizes that pass, 0.5 becomes 1 and 1000 becomes 600.
        if (ec != std::errc{} || ptr != end || !(size > 0) || !std::isfinite(size)) return false;
        font.size = std::clamp(size, min_font_size, max_font_size);
        return true;
    }
    if (starts_with_tag(name, 0, "color") && name.size() == 5) {
        // With the length fixed at 7 and the whole value read, exactly six hex digits pass:
        // "#FF8000" gives 0xFF8000.
        if (value.size() != 7 || value[0] != '#') return false;
        std::uint32_t colour = 0;
        const auto [ptr, ec] = std::from_chars(value.data() + 1, end, colour, 16);
        if (ec != std::errc{} || ptr != end) return false;
        font.has_colour = true;
        font.colour = colour;
        return true;
    }
    return false;
}

// A font tag at pos: its length, and the font it gives over the one around it; nothing when the text
// there is no font tag as this markup writes it (it is then text).
std::optional<std::size_t> font_tag(std::string_view s, std::size_t pos, cl_cell_font& font) {
    // The font may already be changed when a later attribute fails, so the caller must pass a copy
    // that it can throw away.
    if (!starts_with_tag(s, pos, "<font")) return std::nullopt;
    std::size_t i = pos + 5;
    for (;;) {
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '>') return i + 1 - pos;
        // This also refuses longer names such as "<fonts>".
        if (s[i] != ' ') return std::nullopt;
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t name_start = i;
        while (i < s.size() && s[i] != '=' && s[i] != ' ' && s[i] != '>') ++i;
        // A blank must lead to an attribute with a quoted value, so a tag with a blank before its
        // ">" is text.
        if (i + 1 >= s.size() || s[i] != '=' || s[i + 1] != '"') return std::nullopt;
        const std::string_view name = s.substr(name_start, i - name_start);
        const std::size_t value_start = i + 2;
        const std::size_t value_end = s.find('"', value_start);
        if (value_end == std::string_view::npos) return std::nullopt;
        if (!set_font_attribute(font, name, s.substr(value_start, value_end - value_start))) return std::nullopt;
        i = value_end + 1;
    }
}

// The text with every "&" escaped, and with angles every "<".
std::string escaped(std::string_view text, bool angles) {
    // "a<b & c" becomes "a&lt;b &amp; c" with angles, and "a<b &amp; c" without.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<' && angles) out += "&lt;";
        else out += c;
    }
    return out;
}

}  // namespace

cl_cell_text parse_cell_markup(const std::string& markup) {
    cl_cell_text out;
    // Counts rather than flags, so that in "<b><b>x</b>y</b>" the y is still bold.
    int bold = 0;
    int italic = 0;
    std::vector<std::uint32_t> open_fonts;  // indexes into out.fonts, from 1; innermost last
    // The only place where text grows, which keeps the three per-byte arrays at the same length. A
    // character of several bytes gets one entry for each byte.
    auto add = [&](char c) {
        out.text += c;
        out.styles.push_back(static_cast<cell_style>((bold > 0 ? cell_bold : 0) | (italic > 0 ? cell_italic : 0)));
        out.font_at.push_back(open_fonts.empty() ? 0 : open_fonts.back());
    };
    std::size_t pos = 0;
    while (pos < markup.size()) {
        if (markup[pos] == '&') {
            const auto entity = std::find_if(markup_entities.begin(), markup_entities.end(),
                                             [&](const markup_entity& e) { return starts_with_tag(markup, pos, e.text); });
            if (entity == markup_entities.end()) {
                add(markup[pos++]);
            } else {
                // The character goes straight to the output and is not read again, so "&amp;lt;"
                // gives the text "&lt;" and not "<".
                add(entity->stands_for);
                pos += entity->text.size();
            }
            continue;
        }
        if (markup[pos] != '<') {
            add(markup[pos++]);
            continue;
        }
        // Starts from a copy of the innermost open font, so a colour tag inside a size 12 tag
        // keeps the 12. Indexes count from 1, hence the subtraction.
        cl_cell_font font = open_fonts.empty() ? cl_cell_font{} : out.fonts[open_fonts.back() - 1];
        if (const auto length = font_tag(markup, pos, font)) {
            out.fonts.push_back(font);
            // Taken after the push, the size is the new font's index counted from 1; 0 stays free
            // for text outside font tags.
            open_fonts.push_back(static_cast<std::uint32_t>(out.fonts.size()));
            pos += *length;
            continue;
        }
        const markup_tag* found = nullptr;
        for (const auto& tag : markup_tags) {
            if (starts_with_tag(markup, pos, tag.text)) {
                found = &tag;
                break;
            }
        }
        if (!found) {
            add(markup[pos++]);
            continue;
        }
        pos += found->text.size();
        switch (found->action) {
        case tag_action::bold_on: ++bold; break;
        // A closing tag without an opening one is swallowed and must not take the count below 0,
        // or the next opening tag would have no effect.
        case tag_action::bold_off: bold = bold > 0 ? bold - 1 : 0; break;
        case tag_action::italic_on: ++italic; break;
        case tag_action::italic_off: italic = italic > 0 ? italic - 1 : 0; break;
        case tag_action::line_break: add('\n'); break;
        case tag_action::font_off:
            // Only the stack shrinks; the font stays in out.fonts because bytes already added
            // refer to it.
            if (!open_fonts.empty()) open_fonts.pop_back();
            break;
        }
    }
    return out;
}

std::string escape_cell_text(std::string_view text) { return escaped(text, true); }

std::string escape_cell_ampersands(std::string_view text) { return escaped(text, false); }

}  // namespace quillpress
