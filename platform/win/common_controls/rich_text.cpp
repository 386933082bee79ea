// The rich edit control's document: characters with their formats, edited by ranges.
#include "platform/win/common_controls/rich_text.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace zln::win {
namespace {

// Characters beyond the basic plane are a high unit followed by a low one. The methods below test
// for both, so a half without its partner counts as a character by itself.
bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string rich_text::utf8() const { return platform::utf8_of_utf16(text_); }

// Edits never remove entries from formats_, so indexes already stored in format_of_ stay valid
// when a new format is appended.
size_t rich_text::index_of(const char_format& format) {
    auto it = std::find(formats_.begin(), formats_.end(), format);
    if (it != formats_.end()) return static_cast<size_t>(it - formats_.begin());
    formats_.push_back(format);
    return formats_.size() - 1;
}

size_t rich_text::character_start(size_t at) const {
    at = std::min(at, text_.size());
    if (at > 0 && at < text_.size() && is_low_surrogate(text_[at]) && is_high_surrogate(text_[at - 1])) --at;
    return at;
}

size_t rich_text::previous_character(size_t at) const {
    at = character_start(at);
    // Stepping back one unit can land on a low half, which character_start then corrects: with a
    // pair at 1 and 2, position 3 leads to 1.
    return at == 0 ? 0 : character_start(at - 1);
}

size_t rich_text::next_character(size_t at) const {
    at = character_start(at);
    if (at >= text_.size()) return text_.size();
    return at + 1 < text_.size() && is_high_surrogate(text_[at]) && is_low_surrogate(text_[at + 1]) ? at + 2 : at + 1;
}

// With a pair at 1 and 2, even the empty range [2, 2) grows to [1, 3), so the pair is replaced
// whole. Afterwards text_ has units without formats, and the caller must insert exactly
// text.size() indexes at the returned position to bring the two back in step.
size_t rich_text::replace_units(size_t from, size_t to, std::u16string_view text) {
    from = character_start(from);
    to = std::max(from, to);
    if (to < text_.size() && character_start(to) != to) ++to;
    to = std::min(to, text_.size());
    text_.replace(from, to - from, text);
    format_of_.erase(format_of_.begin() + static_cast<std::ptrdiff_t>(from), format_of_.begin() + static_cast<std::ptrdiff_t>(to));
    return from;
}

// The RTF reader adds its text a character at a time: the formats go in without a list of their own.
void rich_text::replace(size_t from, size_t to, std::u16string_view text, const char_format& format) {
    const size_t index = index_of(format);
    const size_t at = replace_units(from, to, text);
    format_of_.insert(format_of_.begin() + static_cast<std::ptrdiff_t>(at), text.size(), index);
}

void rich_text::replace(size_t from, size_t to, const rich_text& piece) {
    // The piece's indexes mean nothing in this document, so each of its formats is looked up or
    // added here once, and the units are then translated through the table.
    std::vector<size_t> mapped(piece.formats_.size());
    for (size_t i = 0; i < piece.formats_.size(); ++i) mapped[i] = index_of(piece.formats_[i]);
    std::vector<size_t> format_of(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) format_of[i] = mapped[piece.format_of_[i]];
    const size_t at = replace_units(from, to, piece.text_);
    format_of_.insert(format_of_.begin() + static_cast<std::ptrdiff_t>(at), format_of.begin(), format_of.end());
}

std::vector<rich_paragraph> rich_text::paragraphs(size_t from, size_t to) const {
    to = std::min(to, text_.size());
    // Starting with one paragraph means an empty range still yields one, and a range ending in
    // '\r' yields an empty last one: "ab\r" gives two.
    std::vector<rich_paragraph> out(1);
    for (size_t i = from; i < to; ++i) {
        if (text_[i] == u'\r') {
            out.emplace_back();
            continue;
        }
        rich_paragraph& p = out.back();
        const char_format& f = format_at(i);
        // Formats are compared by value, and a new run starts only where they differ from the unit
        // before, so neighbouring runs in a paragraph never share a format.
        if (p.empty() || !(p.back().format == f)) p.push_back(rich_run{{}, f});
        p.back().text += text_[i];
    }
    return out;
}

}  // namespace zln::win
