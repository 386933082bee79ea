#include "quillpress/tables/column_widths.h"

#include <algorithm>
#include <numeric>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

double widest_plain_word(std::string_view text, const std::function<double(std::string_view)>& measure) {
    double widest = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_word_break(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !is_word_break(text[pos])) {
            std::size_t next = pos;
            const char32_t c = next_utf8(text, next);
            // A character a line may break around ends the word before it and is a word of its own.
            if (breaks_around(c)) {
                if (pos == start) pos = next;
                break;
            }
            pos = next;
        }
        if (pos > start) widest = std::max(widest, measure(text.substr(start, pos - start)));
    }
    return widest;
}

double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// Least widths that together pass the room: the narrower columns keep theirs and the widest are cut to
// one width that fills what is left, so that only the widest words are broken across lines and no
// column is squeezed to a sliver beside a word wider than the page.
std::vector<double> cut_widest(std::vector<double> least, double room) {
    std::vector<double> ascending = least;
    std::sort(ascending.begin(), ascending.end());
    double left = room, cut = 0;
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        const auto sharing = static_cast<double>(ascending.size() - i);
        if (ascending[i] * sharing > left) {
            cut = left / sharing;
            break;
        }
        left -= ascending[i];
    }
    for (double& w : least) w = std::min(w, cut);
    return least;
}

// Widths in the proportion of wanted that add up to room, none below its least width: columns that
// would fall below it are held at it, and the others share what is left.
std::vector<double> share_room(const std::vector<double>& wanted, std::vector<double> least, double room) {
    if (sum(least) > room) return cut_widest(std::move(least), room);
    std::vector<bool> held(wanted.size(), false);
    std::vector<double> widths(wanted.size(), 0);
    for (;;) {
        double free_room = room, free_wanted = 0;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (held[i]) free_room -= least[i];
            else free_wanted += wanted[i];
        }
        const double f = free_wanted > 0 ? free_room / free_wanted : 0;
        bool newly_held = false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (held[i]) continue;
            widths[i] = wanted[i] * f;
            if (widths[i] < least[i]) held[i] = newly_held = true;
        }
        if (!newly_held) break;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (held[i]) widths[i] = least[i];
    return widths;
}

}  // namespace

double widest_word_width(std::string_view cell_text, const std::function<double(std::string_view)>& measure) {
    if (cell_text.find('<') == std::string_view::npos) return widest_plain_word(cell_text, measure);
    // Markup: its line breaks separate words, its bold and italic tags are no part of them.
    return widest_plain_word(parse_cell_markup(escape_cell_ampersands(cell_text)).text, measure);
}

std::vector<double> fit_column_widths(const std::vector<double>& wanted, const std::vector<double>& least,
                                      double text_width, double border, bool fit) {
    std::vector<double> widths = wanted;
    if (!fit) {
        for (std::size_t i = 0; i < widths.size() && i < least.size(); ++i) widths[i] = std::max(widths[i], least[i]);
    }
    const auto borders = border * static_cast<double>(widths.size() + 1);
    const double total = sum(widths) + borders;
    if (!fit && total <= text_width) return widths;
    // The scale that fitting applies to the columns (the borders are not scaled), as one room to share.
    const double scale = total > 0 ? (text_width - border) / total : 1;
    std::vector<double> lower(widths.size(), 0);
    std::copy_n(least.begin(), std::min(least.size(), lower.size()), lower.begin());
    return share_room(widths, lower, std::max(0.0, scale * sum(widths)));
}

}  // namespace quillpress
