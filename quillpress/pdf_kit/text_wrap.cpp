#include "quillpress/pdf_kit/text_wrap.h"

#include <algorithm>
#include <cmath>

#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the word that starts at i: the next blank, or the next place a line may break between two
// characters (before or after a CJK character, which stand without blanks between them).
std::size_t next_break(std::string_view text, std::size_t i) {
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) {
        std::size_t next = i;
        const char32_t c = next_utf8(text, next);
        if (breaks_around(c)) return i == start ? next : i;
        i = next;
    }
    return i;
}

std::size_t next_character(std::string_view text, std::size_t pos) {
    next_utf8(text, pos);
    return pos;
}

// Tolerates the rounding of summed glyph widths against a width computed from the same widths.
constexpr double width_slack = 1e-6;
// Widths are added up piece by piece; a sum this close to the limit is settled by measuring the whole
// line, so a break never depends on the order in which widths were added.
constexpr double sum_doubt = 1e-7;
// A word is measured in pieces of at most this many characters, so that a word far wider than the line
// costs no more than the line.
constexpr std::size_t measure_piece = 64;

class paragraph_wrapper {
public:
    paragraph_wrapper(std::string_view text, double width, const text_measure& measure,
                      std::vector<std::string_view>& lines, double* widest = nullptr)
        : text_(text), limit_(width + width_slack), measure_(measure), lines_(lines), widest_(widest) {}

    void wrap() {
        if (text_.empty()) {
            lines_.push_back(text_.substr(0, 0));
            return;
        }
        std::size_t pos = 0;
        bool first = true;
        while (pos < text_.size()) {
            if (!first) {
                while (pos < text_.size() && is_blank(text_[pos])) ++pos;
                if (pos == text_.size()) break;
            }
            std::size_t first_word_end = std::string_view::npos;
            double line_width = 0;
            const std::size_t best = longest_fitting_words(pos, first_word_end, line_width);
            if (first_word_end == std::string_view::npos) {  // only blanks left in a first line
                lines_.emplace_back(text_.substr(pos));
                if (widest_) note_width(measure_(text_.substr(pos)));
                return;
            }
            const std::size_t end =
                best != std::string_view::npos ? best : broken_word_end(pos, first_word_end, line_width);
            lines_.emplace_back(text_.substr(pos, end - pos));
            note_width(line_width);
            pos = end;
            first = false;
        }
    }

    // The paragraph's first line, ending at end; the next starts at next (its blanks skipped).
    void first_line(std::size_t& end, std::size_t& next) {
        std::size_t first_word_end = std::string_view::npos;
        double line_width = 0;
        const std::size_t best = text_.empty() ? 0 : longest_fitting_words(0, first_word_end, line_width);
        if (first_word_end == std::string_view::npos) {  // empty, or only blanks
            end = next = text_.size();
            return;
        }
        end = best != std::string_view::npos ? best : broken_word_end(0, first_word_end, line_width);
        next = end;
        while (next < text_.size() && is_blank(text_[next])) ++next;
    }

private:
    // Whether the line [start, end) whose pieces add up to sum fits.
    bool fits(std::size_t start, std::size_t end, double sum) const {
        if (std::abs(sum - limit_) < sum_doubt) return measure_(text_.substr(start, end - start)) <= limit_;
        return sum <= limit_;
    }

    // The width of [from, to) added to sum, piece by piece; stops early once past the limit.
    double add_width(double sum, std::size_t from, std::size_t to) const {
        while (from < to) {
            std::size_t n = std::min(measure_piece, to - from);
            // A piece never ends inside a character.
            while (from + n < to && n > 1 && is_continuation_byte(text_[from + n])) --n;
            sum += measure_(text_.substr(from, n));
            from += n;
            if (sum > limit_ + sum_doubt) break;
        }
        return sum;
    }

    // The widest line so far, where the caller asked for it.
    void note_width(double width) {
        if (widest_) *widest_ = std::max(*widest_, width);
    }

    // The end of the longest run of whole words from pos that fits, npos when not even the first word
    // does, and its width. Also gives the end of the first word (npos when only blanks follow).
    std::size_t longest_fitting_words(std::size_t pos, std::size_t& first_word_end, double& width) {
        std::size_t best = std::string_view::npos;
        double sum = 0;
        std::size_t i = pos;
        while (i < text_.size()) {
            std::size_t end = i;
            while (end < text_.size() && is_blank(text_[end])) ++end;
            if (end == text_.size()) break;
            // The rest of a word broken on the line before has no blank: its end is known.
            if (end < word_end_ && end >= word_start_) end = word_end_;
            else
                end = next_break(text_, end);
            if (first_word_end == std::string_view::npos) first_word_end = end;
            const double with_word = add_width(sum, i, end);
            if (!fits(pos, end, with_word)) break;
            sum = with_word;
            best = end;
            i = end;
        }
        width = sum;
        return best;
    }

    // A word too wide for a line alone: as many of its characters as fit, at least one, and their width
    // (wider than the line where its first character alone is).
    std::size_t broken_word_end(std::size_t pos, std::size_t word_end, double& width) {
        word_start_ = pos;
        word_end_ = word_end;
        std::size_t end = next_character(text_, pos);
        double sum = measure_(text_.substr(pos, end - pos));
        while (end < word_end) {
            const std::size_t next = next_character(text_, end);
            const double with_next = sum + measure_(text_.substr(end, next - end));
            if (!fits(pos, next, with_next)) break;
            sum = with_next;
            end = next;
        }
        width = sum;
        return end;
    }

    std::string_view text_;
    double limit_;
    const text_measure& measure_;
    std::vector<std::string_view>& lines_;
    double* widest_;
    std::size_t word_start_ = 0, word_end_ = 0;  // the word being broken over lines
};

// Where a line from `from` can end at the latest: the first line end, or a little past the point where
// the text grows wider than the width (so that the wrapper sees every word the line could hold, and the
// end of the one that passes it). Measured in pieces; the sum is that of the whole when it fits.
struct line_reach {
    std::size_t end;
    bool at_line_end;
    double sum;
};

line_reach reach_of_line(std::string_view text, std::size_t from, double width, const text_measure& measure) {
    constexpr double past_width = 1;  // points beyond the width: rounding never decides a word's fate here
    line_reach reach{from, false, 0};
    while (reach.end < text.size()) {
        std::size_t n = std::min(measure_piece, text.size() - reach.end);
        while (reach.end + n < text.size() && n > 1 && is_continuation_byte(text[reach.end + n])) --n;
        const std::string_view piece = text.substr(reach.end, n);
        const auto line_end = std::find_if(piece.begin(), piece.end(), [](char c) { return c == '\r' || c == '\n'; });
        if (line_end != piece.end()) {
            const auto length = static_cast<std::size_t>(line_end - piece.begin());
            reach.sum += length ? measure(piece.substr(0, length)) : 0;
            reach.end += length;
            reach.at_line_end = true;
            return reach;
        }
        reach.sum += measure(piece);
        reach.end += n;
        if (reach.sum > width + past_width) break;
    }
    return reach;
}

std::size_t past_line_end(std::string_view text, std::size_t at) {
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

}  // namespace

std::vector<std::string_view> wrap_text_views(std::string_view text, double width, const text_measure& measure,
                                              double* widest) {
    std::vector<std::string_view> lines;
    if (widest) *widest = 0;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", start);
        paragraph_wrapper(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                          width, measure, lines, widest)
            .wrap();
        if (end == std::string_view::npos) break;
        start = past_line_end(text, end);
    }
    return lines;
}

cl_wrapped_line first_wrapped_line(std::string_view text, std::size_t from, double width, const text_measure& measure) {
    from = std::min(from, text.size());
    const line_reach reach = reach_of_line(text, from, width, measure);
    const bool ends_paragraph = reach.at_line_end || reach.end == text.size();
    cl_wrapped_line line;
    // The line drops the blanks at its end, unless it has nothing else.
    std::size_t last = reach.end;
    while (last > from && is_blank(text[last - 1])) --last;
    if (last == from) last = reach.end;
    if (ends_paragraph && reach.sum <= width + width_slack) {
        // All of it fits: no break to look for.
        line.end = last;
        line.next = reach.end;
        line.width_to_next = reach.sum;
        // Without the blanks at its end, measured alone: widths add up.
        line.width = last == reach.end ? reach.sum : reach.sum - measure(text.substr(last, reach.end - last));
    } else {
        std::vector<std::string_view> unused;
        std::size_t end = 0, next = 0;
        paragraph_wrapper(text.substr(from, reach.end - from), width, measure, unused).first_line(end, next);
        line.end = from + end;
        line.next = from + next;
        // Blanks after the reach, when only blanks followed the line within it.
        while (line.next == reach.end && !ends_paragraph && line.next < text.size() && is_blank(text[line.next]))
            ++line.next;
        line.width = line.end > from ? measure(text.substr(from, line.end - from)) : 0;
        line.width_to_next =
            line.width + (line.next > line.end ? measure(text.substr(line.end, line.next - line.end)) : 0);
    }
    if (reach.at_line_end && line.next == reach.end) line.next = past_line_end(text, reach.end);
    return line;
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
