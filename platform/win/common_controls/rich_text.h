#pragma once
// The document of the rich edit control: Unicode text held as UTF-16, in which '\r' ends a paragraph,
// '\v' breaks a line and '\t' is a tab, with one character format per code unit (face, size, bold,
// italic, underline, colour). Positions count UTF-16 code units, as the platform's rich edit counts
// them; a character beyond the basic plane takes two, and no edit ever parts them. Read from RTF (font
// and colour tables, \f \fs \b \i \ul \ulnone \cf \par \line \tab, \'hh in the document's code page,
// \uN with \ucN, other destinations skipped, unknown words ignored) and written back as 7-bit RTF of a
// Windows-1252 document.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/win_types.h"

namespace zln::win {

struct char_format {
    std::string face = "Arial";  // UTF-8
    int half_points = 20;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool has_colour = false;  // false: the automatic (window text) colour
    COLORREF colour = 0;

    bool operator==(const char_format&) const = default;
};

// A stretch of one paragraph in one format.
struct rich_run {
    std::u16string text;
    char_format format;
};
using rich_paragraph = std::vector<rich_run>;

class rich_text {
public:
    const std::u16string& text() const { return text_; }
    std::string utf8() const;
    size_t size() const { return text_.size(); }
    const char_format& format_at(size_t index) const { return formats_[format_of_[index]]; }
    // Replaces [from, to) by the text, written in the format. An end that falls between the two halves
    // of a character moves out to take the whole character.
    void replace(size_t from, size_t to, std::u16string_view text, const char_format& format);
    // Replaces [from, to) by another document's text in its own formats.
    void replace(size_t from, size_t to, const rich_text& piece);
    void clear() { *this = rich_text{}; }
    // The document split into paragraphs of runs (the paragraph marks themselves left out).
    std::vector<rich_paragraph> paragraphs(size_t from = 0, size_t to = std::u16string::npos) const;

    // The position of the character that holds the position: a position between the two halves of a
    // character moves back to its start.
    size_t character_start(size_t at) const;
    // The positions one character before and after (at the ends, the end itself).
    size_t previous_character(size_t at) const;
    size_t next_character(size_t at) const;

private:
    std::u16string text_;
    std::vector<size_t> format_of_;    // per code unit, an index into formats_
    std::vector<char_format> formats_;  // each distinct format once

    size_t index_of(const char_format& format);
    // Replaces the units of [from, to) (its ends moved out to whole characters) and drops their formats;
    // answers where the new units' formats belong.
    size_t replace_units(size_t from, size_t to, std::u16string_view text);
};

// Reads RTF into the document; the default format applies where the RTF sets none. Never fails: what
// cannot be read is skipped, and a character that cannot be read is the replacement character.
rich_text read_rtf(std::string_view rtf, const char_format& default_format = {});
// Writes [from, to) of the document as RTF.
std::string write_rtf(const rich_text& document, size_t from = 0, size_t to = std::u16string::npos);
// Whether the bytes begin as an RTF document does.
bool looks_like_rtf(std::string_view bytes);

}  // namespace zln::win
