// The rich edit control's document: characters with their formats, edited by ranges.
#include "platform/win/common_controls/rich_text.h"

#include <algorithm>

namespace zln::win {

size_t rich_text::index_of(const char_format& format) {
    auto it = std::find(formats_.begin(), formats_.end(), format);
    if (it != formats_.end()) return static_cast<size_t>(it - formats_.begin());
    formats_.push_back(format);
    return formats_.size() - 1;
}

void rich_text::replace(size_t from, size_t to, std::string_view text, const char_format& format) {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    size_t f = index_of(format);
    text_.replace(from, to - from, text);
    format_of_.erase(format_of_.begin() + static_cast<std::ptrdiff_t>(from),
                     format_of_.begin() + static_cast<std::ptrdiff_t>(to));
    format_of_.insert(format_of_.begin() + static_cast<std::ptrdiff_t>(from), text.size(), f);
}

std::vector<rich_paragraph> rich_text::paragraphs(size_t from, size_t to) const {
    to = std::min(to, text_.size());
    std::vector<rich_paragraph> out(1);
    for (size_t i = from; i < to; ++i) {
        if (text_[i] == '\r') {
            out.emplace_back();
            continue;
        }
        rich_paragraph& p = out.back();
        const char_format& f = format_at(i);
        if (p.empty() || !(p.back().format == f)) p.push_back(rich_run{{}, f});
        p.back().text += text_[i];
    }
    return out;
}

}  // namespace zln::win
