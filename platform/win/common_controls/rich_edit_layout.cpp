// The rich edit control's layout: words placed on lines in their runs' fonts, and where positions lie.
#include "platform/win/common_controls/rich_edit_layout.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace zln::win::detail {
namespace {

// Where a line may break: after the blanks that end a word, and before and after a character of the
// scripts written without blanks between words (Chinese, Japanese, Korean), which stands alone.
bool stands_alone(char32_t c) {
    // The ranges take whole blocks, so kana and full-width punctuation stand alone too. The last
    // one lies beyond the basic plane, so c has to be a whole character, not one UTF-16 half.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

}  // namespace

run_font::run_font(HDC dc, const char_format& f) : dc_(dc) {
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // A negative height asks for the size of the characters without the internal leading. There
    // are 144 half points to an inch, so 24 of them at 96 dpi give 24 * 96 / 144 = 16 pixels.
    font_ = CreateFont(-MulDiv(f.half_points, dpi, 144), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, 0,
                       DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, f.face.c_str());
    old_ = SelectObject(dc, font_);
}

// The old font goes back first, because a font still selected into a context must not be deleted.
run_font::~run_font() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
}

// Measures in whatever font the context holds, so a run_font for the text's format must be alive
// around the call. If the measuring fails, the width stays 0.
int width_of(HDC dc, std::u16string_view text) {
    SIZE s{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s);
    return static_cast<int>(s.cx);
}

// Works paragraph by paragraph in two passes: the runs are cut into measured pieces while their
// font is selected, then the pieces fill lines by their stored widths alone. Even an empty
// document has one paragraph, so the result holds at least one line, which line_showing and
// line_at rely on.
std::vector<placed_line> lay_out_rich_text(HDC dc, const rich_text& document, int width, const char_format& empty_format) {
    const int margin = rich_edit_margin;
    int y = margin;
    std::vector<placed_line> lines;
    size_t paragraph_start = 0;
    for (const rich_paragraph& paragraph : document.paragraphs()) {
        struct piece : placed_piece {
            int height = 0;
            bool breaks_line = false;  // a line break ('\v'), one unit long
        };
        std::vector<piece> pieces;
        size_t run_start = paragraph_start;
        for (const rich_run& run : paragraph) {
            run_font font(dc, run.format);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            auto add = [&](size_t at, std::u16string word) {
                // One unit replaces one unit, so offsets into the drawn text still match document
                // positions.
                std::replace(word.begin(), word.end(), u'\t', u' ');
                std::u16string_view rest = word;
                while (!rest.empty()) {
                    size_t end = rest.size();
                    int w = width_of(dc, rest);
                    if (w > width) {
                        // As much as fits, at least one character.
                        end = 0;
                        for (size_t next = 0; next < rest.size();) {
                            platform::next_utf16_character(rest, next);
                            // The test on end lets the first character through even when it is
                            // wider than the line; without it nothing would be taken and the outer
                            // loop would not finish. With a width of 50 and characters of 20, two
                            // fit (40) and the third (60) stops the search.
                            if (end > 0 && width_of(dc, rest.substr(0, next)) > width) break;
                            end = next;
                        }
                        w = width_of(dc, rest.substr(0, end));
                    }
                    piece p;
                    p.start = at, p.end = at + end;
                    p.text = std::u16string(rest.substr(0, end));
                    p.format = run.format;
                    p.width = w, p.ascent = static_cast<int>(tm.tmAscent), p.height = static_cast<int>(tm.tmHeight);
                    pieces.push_back(std::move(p));
                    at += end;
                    rest.remove_prefix(end);
                }
            };
            const std::u16string& t = run.text;
            std::u16string word;
            size_t word_at = run_start;
            auto flush = [&] {
                if (!word.empty()) add(word_at, std::move(word));
                // A moved-from string has no promised content, and the tests on word below need it
                // empty.
                word.clear();
            };
            for (size_t i = 0; i < t.size();) {
                size_t at = i;
                char32_t ch = platform::next_utf16_character(t, i);
                if (ch == '\v') {
                    flush();
                    // The break has no width but keeps its font's height and ascent, so a line
                    // holding nothing else still has a height.
                    piece p;
                    p.start = run_start + at, p.end = run_start + i;
                    p.format = run.format;
                    p.ascent = static_cast<int>(tm.tmAscent), p.height = static_cast<int>(tm.tmHeight);
                    p.breaks_line = true;
                    pieces.push_back(std::move(p));
                    continue;
                }
                bool blank = ch == ' ' || ch == '\t';
                // Blanks stay with the word before them: "ab  cd" becomes "ab  " and "cd", the
                // flush coming when 'c' follows a blank.
                bool ends_word = !word.empty() && !blank && (stands_alone(ch) || word.back() == u' ' || word.back() == u'\t');
                if (ends_word) flush();
                if (word.empty()) word_at = run_start + at;
                word.append(t, at, i - at);
                // A following blank delays the flush, so that it joins this character's piece
                // instead of starting one of its own.
                if (stands_alone(ch) && i < t.size() && t[i] != u' ' && t[i] != u'\t') flush();
            }
            // A piece has a single format, so the end of the run closes it.
            flush();
            run_start += t.size();
        }
        size_t line_start = paragraph_start;
        if (pieces.empty()) {
            run_font font(dc, empty_format);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            lines.push_back({line_start, line_start, y, static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAscent), {}});
            y += tm.tmHeight;
        }
        for (size_t at = 0; at < pieces.size();) {
            size_t end = at;
            int line_width = 0;
            placed_line line{line_start, line_start, y, 0, 0, {}};
            while (end < pieces.size()) {
                const piece& p = pieces[end];
                // The first piece is taken whatever its width, so every line makes progress. A
                // break never wraps, even after a piece that is too wide. In a width of 80, pieces
                // of 40, 30 and 50 give a line of 70, and the third starts the next.
                if (end > at && line_width + p.width > width && !p.breaks_line) break;
                line_width += p.width;
                // The largest ascent gives pieces of different sizes one common baseline.
                line.ascent = std::max(line.ascent, p.ascent);
                line.height = std::max(line.height, p.height);
                ++end;
                if (p.breaks_line) break;
            }
            int x = margin;
            line_start = pieces[end - 1].end;
            for (size_t k = at; k < end; ++k) {
                piece& p = pieces[k];
                if (p.breaks_line) {
                    line.end = p.start;  // the break belongs to no line; the next begins after it
                    break;
                }
                p.x = x;
                x += p.width;
                line.end = p.end;
                // Only the placed_piece part is moved into the line. The break piece is never
                // moved, so its height and ascent can still be read below.
                line.pieces.push_back(std::move(p));
            }
            y += line.height;
            lines.push_back(std::move(line));
            // A break that ends the paragraph leaves an empty line after it.
            if (end == pieces.size() && pieces.back().breaks_line) {
                // For "ab\v" at position 0 the lines are [0, 2) and the empty [3, 3), where the
                // caret can stand after the break.
                lines.push_back({line_start, line_start, y, pieces.back().height, pieces.back().ascent, {}});
                y += pieces.back().height;
            }
            at = end;
        }
        paragraph_start = run_start + 1;  // past the paragraph mark
    }
    return lines;
}

int laid_out_height(const std::vector<placed_line>& lines) {
    // The first top is the margin, so taking it off leaves the sum of the line heights.
    return lines.empty() ? 0 : lines.back().top + lines.back().height - rich_edit_margin;
}

const placed_line& line_showing(const std::vector<placed_line>& lines, size_t at, bool at_line_end) {
    // Only a wrapped line ends where the next one starts; a paragraph mark or line break leaves a
    // unit between them, so those lines never match here.
    for (size_t i = 0; at_line_end && i + 1 < lines.size(); ++i)
        if (lines[i].end == at && lines[i + 1].start == at) return lines[i];
    size_t found = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= at) found = i;
    return lines[found];
}

const placed_line& line_at(const std::vector<placed_line>& lines, int y) {
    // Needs at least one line. Tops grow down the list, so the last match is the lowest line that
    // begins at or above y.
    const placed_line* line = &lines.front();
    for (const placed_line& l : lines)
        if (y >= l.top) line = &l;
    return *line;
}

int x_of(HDC dc, const placed_line& line, size_t at) {
    for (const placed_piece& p : line.pieces) {
        // Both ends count as inside, so a position between two pieces is answered by the earlier
        // one, at its right edge, where the next begins.
        if (at < p.start || at > p.end) continue;
        run_font font(dc, p.format);
        return p.x + width_of(dc, std::u16string_view(p.text).substr(0, at - p.start));
    }
    return line.pieces.empty() ? rich_edit_margin : line.pieces.back().x + line.pieces.back().width;
}

size_t position_in_line(HDC dc, const placed_line& line, int x) {
    for (const placed_piece& p : line.pieces) {
        if (x >= p.x + p.width) continue;
        run_font font(dc, p.format);
        int before = 0;
        for (size_t i = 0; i < p.text.size();) {
            size_t next = i;
            platform::next_utf16_character(p.text, next);
            int after = width_of(dc, std::u16string_view(p.text).substr(0, next));
            // Compares x with the character's middle, doubled to stay in whole numbers. For a
            // character from 10 to 20, an offset of 14 gives 28 < 30 and the position before it;
            // 15 gives the one after.
            if (2 * (x - p.x) < before + after) return p.start + i;  // nearer the boundary before
            before = after;
            i = next;
        }
        return p.end;
    }
    return line.end;
}


}  // namespace zln::win::detail
