#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Tolerates the rounding of summed glyph widths against a width computed from the same widths.
constexpr double width_slack = 1e-6;

void wrap_paragraph(std::string_view text, double width, const text_measure& measure,
                    std::vector<std::string_view>& lines) {
    std::size_t pos = 0;
    bool first = true;
    if (text.empty()) {
        lines.push_back(text.substr(0, 0));
        return;
    }
    while (pos < text.size()) {
        if (!first) {
            while (pos < text.size() && is_blank(text[pos])) ++pos;
            if (pos == text.size()) break;
        }
        // The longest run of whole words from pos that fits.
        std::size_t best = std::string_view::npos;
        std::size_t first_word_end = std::string_view::npos;
        std::size_t i = pos;
        while (i < text.size()) {
            while (i < text.size() && is_blank(text[i])) ++i;
            if (i == text.size()) break;
            while (i < text.size() && !is_blank(text[i])) ++i;
            if (first_word_end == std::string_view::npos) first_word_end = i;
            if (measure(text.substr(pos, i - pos)) <= width + width_slack)
                best = i;
            else
                break;
        }
        if (first_word_end == std::string_view::npos) {  // only blanks left in a first line
            lines.emplace_back(text.substr(pos));
            return;
        }
        if (best == std::string_view::npos) {  // the word alone is too wide: break it
            std::size_t k = 1;
            while (pos + k < first_word_end && measure(text.substr(pos, k + 1)) <= width + width_slack) ++k;
            best = pos + k;
        }
        lines.emplace_back(text.substr(pos, best - pos));
        pos = best;
        first = false;
    }
}

}  // namespace

std::vector<std::string_view> wrap_text_views(std::string_view text, double width, const text_measure& measure) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", start);
        wrap_paragraph(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                       width, measure, lines);
        if (end == std::string_view::npos) break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> wrap_text(std::string_view text, double width, const text_measure& measure) {
    auto views = wrap_text_views(text, width, measure);
    return {views.begin(), views.end()};
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += separator;
        out += lines[i];
    }
    return out;
}

}  // namespace quillpress
