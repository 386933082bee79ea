#pragma once
// The document of the rich edit control: single-byte text in which '\r' ends a paragraph, '\v' breaks
// a line and '\t' is a tab, with one character format per character (face, size, bold, italic,
// underline, colour); read from RTF (font and colour tables, \f \fs \b \i \ul \ulnone \cf \par \line
// \tab \'hh \uN, other destinations skipped, unknown words ignored) and written back as RTF.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/win_types.h"

namespace zln::win {

struct char_format {
    std::string face = "Arial";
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
    std::string text;
    char_format format;
};
using rich_paragraph = std::vector<rich_run>;

class rich_text {
public:
    const std::string& text() const { return text_; }
    size_t size() const { return text_.size(); }
    const char_format& format_at(size_t index) const { return formats_[format_of_[index]]; }
    // Replaces [from, to) by the text, written in the format.
    void replace(size_t from, size_t to, std::string_view text, const char_format& format);
    void clear() { *this = rich_text{}; }
    // The document split into paragraphs of runs (the paragraph marks themselves left out).
    std::vector<rich_paragraph> paragraphs(size_t from = 0, size_t to = std::string::npos) const;

private:
    std::string text_;
    std::vector<size_t> format_of_;       // per character, an index into formats_
    std::vector<char_format> formats_;     // each distinct format once

    size_t index_of(const char_format& format);
};

// Reads RTF into the document; the default format applies where the RTF sets none. Never fails: what
// cannot be read is skipped.
rich_text read_rtf(std::string_view rtf, const char_format& default_format = {});
// Writes [from, to) of the document as RTF.
std::string write_rtf(const rich_text& document, size_t from = 0, size_t to = std::string::npos);
// Whether the bytes begin as an RTF document does.
bool looks_like_rtf(std::string_view bytes);

}  // namespace zln::win
