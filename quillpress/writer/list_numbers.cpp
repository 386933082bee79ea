/*
 * Turns list table entries into the number or bullet text that stands before a list paragraph. The
 * paragraph's first character leads to number_list_paragraph, which has next_list_paragraph_text
 * advance the counters kept in the document's state and puts the result before the pending text,
 * unless the paragraph brought list text of its own. begin_list_text must therefore run before
 * that first character, end_closed_list_text once groups have closed, and end_list_paragraph
 * before the next paragraph, whose number would otherwise be withheld.
 */
#include "quillpress/writer/list_numbers.h"

#include <algorithm>
#include <utility>

#include "quillpress/file_paths.h"
#include "quillpress/pdf_kit/font_resolver.h"
#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

constexpr int no_number_format = 255;
constexpr int bullet_format = 23;

counting_style style_of_format(int format) {
    switch (format) {
    case 1: return counting_style::upper_roman;
    case 2: return counting_style::lower_roman;
    case 3: return counting_style::upper_letter;
    case 4: return counting_style::lower_letter;
    case 5: return counting_style::ordinal;
    case 22: return counting_style::two_digits;
    default: return counting_style::arabic;
    }
}

// Bullets of the picture fonts as the characters they show, so that they are drawn in the paragraph's
// own face: Symbol's by its code, the usual Wingdings ones by this table.
char32_t shown_bullet(char32_t c, const std::string& font_name) {
    // 0xF0A7 becomes 0xA7, the form the table below is keyed by.
    if (c >= 0xF020 && c <= 0xF0FF) c -= 0xF000;  // the private-use form of a picture font's code
    const std::string font = ascii_lower(font_name);
    if (font == "symbol") return symbol_code_to_unicode(c);
    if (font.starts_with("wingdings")) {
        static constexpr std::pair<char32_t, char32_t> wingdings[] = {
            {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x71, 0x2751},
            {0x76, 0x2756}, {0xD8, 0x27A2}, {0xFC, 0x2713}, {0xE8, 0x2794}, {0x77, 0x2B25},
        };
        for (const auto& [code, shown] : wingdings)
            if (c == code) return shown;
        return 0x2022;
    }
    return c >= 0xE000 && c <= 0xF8FF ? 0x2022 : c;
}

}  // namespace

std::string next_list_paragraph_text(rtf_list_numbering& lists, int ls, int level) {
    const rtf_list_override* o = lists.table.find_override(ls);
    const rtf_list* list = o ? lists.table.find_list(o->list_id) : nullptr;
    if (!list || list->levels.empty()) return {};
    // A negative level counts as the first and one past the end as the last; the check for empty
    // levels above keeps size() - 1 from wrapping.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(level, 0)), list->levels.size() - 1);
    if (at >= rtf_list_levels) return {};
    // Keyed by list, not by override, so overrides that share a list count on together.
    rtf_list_counter& counter = lists.counters[list->id];
    // A list override numbers its levels anew from its own start, once.
    if (!o->start_at.empty() && !lists.overrides_applied[ls]) {
        lists.overrides_applied[ls] = true;
        for (const auto& [l, start] : o->start_at) {
            if (l < 0 || static_cast<std::size_t>(l) >= rtf_list_levels) continue;
            // One below the start, because a started level is raised before it is shown: a start
            // of 5 is kept as 4, and a paragraph of that level then shows 5.
            counter.numbers[static_cast<std::size_t>(l)] = saturating_add(start, -1);
            counter.is_started[static_cast<std::size_t>(l)] = true;
        }
    }
    const rtf_list_level& shown = list->levels[at];
    counter.numbers[at] = counter.is_started[at] ? saturating_add(counter.numbers[at], 1) : shown.start_at;
    counter.is_started[at] = true;
    // After 1.2, the next first-level paragraph is 2, and the second level begins again from its
    // start.
    for (std::size_t deeper = at + 1; deeper < rtf_list_levels; ++deeper) counter.is_started[deeper] = false;

    std::string text;
    const rtf_font* font = shown.font_number >= 0 ? find_rtf_font(shown.font_number) : nullptr;
    for (char32_t c : shown.text) {
        // Codes below nine stand for level numbers, the rest for themselves: 0, a full stop and 1
        // give "3.2" when the levels stand at 3 and 2.
        if (c >= rtf_list_levels) {
            append_utf8(text, shown_bullet(c, font ? font->name : std::string()));
            continue;
        }
        if (c >= list->levels.size()) continue;
        const rtf_list_level& numbered = list->levels[c];
        if (numbered.number_format == no_number_format || numbered.number_format == bullet_format) continue;
        // An outer level not yet counted shows its start but stays unstarted, so its own first
        // paragraph still takes that number.
        const int n = counter.is_started[c] ? counter.numbers[c] : numbered.start_at;
        text += counted_number_text(n, style_of_format(numbered.number_format));
    }
    if (trim(text).empty()) return {};
    if (shown.follow == 0) text += '\t';
    else if (shown.follow == 1) text += ' ';
    return text;
}

void number_list_paragraph() {
    rtf_writer_state& w = writer();
    rtf_list_numbering& lists = w.document.lists;
    if (w.para_state.list_override <= 0 || lists.is_paragraph_numbered || lists.list_text_depth > 0) return;
    lists.is_paragraph_numbered = true;
    // Called even when list text came along, so that the count stays in step for later paragraphs
    // without any.
    std::string text = next_list_paragraph_text(lists, w.para_state.list_override, w.para_state.list_level);
    if (!lists.has_list_text) w.pending_text.insert(0, text);
}

void begin_list_text(bool is_list_text_group) {
    rtf_list_numbering& lists = writer().document.lists;
    lists.has_list_text = true;
    if (is_list_text_group) lists.list_text_depth = open_rtf_group_count();
}

void end_closed_list_text() {
    rtf_list_numbering& lists = writer().document.lists;
    // With depth 3, closing an inner group back to 3 changes nothing; falling to 2 leaves the list
    // text.
    if (lists.list_text_depth > open_rtf_group_count()) lists.list_text_depth = 0;
}

void end_list_paragraph() {
    rtf_list_numbering& lists = writer().document.lists;
    lists.is_paragraph_numbered = false;
    lists.has_list_text = false;
}

}  // namespace quillpress
