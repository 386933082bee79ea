#include "quillpress/pdf_kit/cell_markup.h"

#include <array>
#include <string_view>

namespace quillpress {
namespace {

enum class tag_action { bold_on, bold_off, italic_on, italic_off, line_break };

struct markup_tag {
    std::string_view text;  // lower case
    tag_action action;
};

constexpr std::array<markup_tag, 7> markup_tags{{
    {"<b>", tag_action::bold_on},
    {"</b>", tag_action::bold_off},
    {"<i>", tag_action::italic_on},
    {"</i>", tag_action::italic_off},
    {"<br/>", tag_action::line_break},
    {"<br />", tag_action::line_break},
    {"<br>", tag_action::line_break},
}};

bool starts_with_tag(const std::string& s, std::size_t pos, std::string_view tag) {
    if (s.size() - pos < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tag[i]) return false;
    }
    return true;
}

}  // namespace

cl_cell_text parse_cell_markup(const std::string& markup) {
    cl_cell_text out;
    int bold = 0;
    int italic = 0;
    auto add = [&](char c) {
        out.text += c;
        out.styles.push_back(static_cast<cell_style>((bold > 0 ? cell_bold : 0) | (italic > 0 ? cell_italic : 0)));
    };
    std::size_t pos = 0;
    while (pos < markup.size()) {
        const markup_tag* found = nullptr;
        if (markup[pos] == '<') {
            for (const auto& tag : markup_tags) {
                if (starts_with_tag(markup, pos, tag.text)) {
                    found = &tag;
                    break;
                }
            }
        }
        if (!found) {
            add(markup[pos++]);
            continue;
        }
        pos += found->text.size();
        switch (found->action) {
        case tag_action::bold_on: ++bold; break;
        case tag_action::bold_off: bold = bold > 0 ? bold - 1 : 0; break;
        case tag_action::italic_on: ++italic; break;
        case tag_action::italic_off: italic = italic > 0 ? italic - 1 : 0; break;
        case tag_action::line_break: add('\n'); break;
        }
    }
    return out;
}

}  // namespace quillpress
