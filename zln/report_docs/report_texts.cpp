#include "zln/report_docs/report_texts.h"

#include <algorithm>
#include <string_view>

#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_docs/rtf_text.h"

namespace zln {
namespace {

// Lines 1 to 3 and 5 are shared; line 4 holds the second paragraph. The blank after its "\par" ends the
// control word, so the first word of the text is not read as part of it.
constexpr std::string_view document_start =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset0 %s;}"
    "{\\f1\\fnil\\fprq2\\fcharset0 %s;}{\\f2\\fnil\\fcharset0 MS Shell Dlg;}}\n"
    "{\\colortbl ;\\red%d\\green%d\\blue%d;\\red%d\\green%d\\blue%d;}\n"
    "\\viewkind4\\uc1\\pard\\cf1%s%s%s\\f0\\fs%d %s\\par\\b0\\i0\n"
    "\\cf2%s%s%s\\f1\\fs%d\\par %s\\cf0\\b0\\i0\\f2\\fs18\\par\n"
    "}";

struct rgb {
    int red, green, blue;
};

rgb split_color(COLORREF c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

constexpr rgb sample_blue{0, 0, 255};

bool is_rtf(const std::string& text) { return text.compare(0, 5, "{\\rtf") == 0; }

// The untouched sample texts of a new project.
bool is_sample_text_set(const std::string& intro, const std::string& heading, const std::string& body) {
    return (intro == "Sample Introduction Text - %date%" && heading == "Sample Heading: %model% - %scene%" &&
            body == "Sample Body Text") ||
           (intro == "Sample INTRODUCTION\r\n" && heading == "HEADING" && body == "BODY\r\n");
}

std::string bold_word(const report_font_values& font) { return font.weight > 400 ? "\\b" : ""; }
std::string italic_word(const report_font_values& font) { return font.italic > 0 ? "\\i" : ""; }

// One document of two paragraphs: the first text in the first font, the second in the second.
std::string make_document(const report_font_values& first, const report_font_values& second, rgb first_color,
                          rgb second_color, const std::string& first_alignment, const std::string& first_text,
                          const std::string& second_text) {
    return format(document_start, escape_rtf_text(first.face), escape_rtf_text(second.face), first_color.red,
                  first_color.green, first_color.blue, second_color.red, second_color.green, second_color.blue,
                  first_alignment, bold_word(first), italic_word(first), 2 * first.height, escape_rtf_text(first_text),
                  "\\ql", bold_word(second), italic_word(second), 2 * second.height, escape_rtf_text(second_text));
}

bool is_token_name(std::string_view name) {
    constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    return std::all_of(name.begin(), name.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

}  // namespace

void convert_report_texts_to_rtf() {
    auto& table = global_variables();
    std::string intro = table.get_global_String("tplan_report_intro", 0, 0);
    std::string heading = table.get_global_String("tplan_report_heading", 0, 0);
    std::string trailer = table.get_global_String("tplan_report_trailer", 0, 0);
    std::string body = table.get_global_String("tplan_report_body", 0, 0);
    bool sample = is_sample_text_set(intro, heading, body);
    for (int n = 0; n <= 7; ++n) ensure_report_font_globals(n);

    if ((!intro.empty() || !heading.empty()) && !is_rtf(intro)) {
        report_font_values f1 = get_report_font_globals(1);
        report_font_values f2 = get_report_font_globals(2);
        rgb heading_color = sample ? sample_blue : split_color(f1.color);
        table.set_global_String("tplan_report_intro",
                                make_document(f1, f2, heading_color, split_color(f2.color), sample ? "\\qc" : "\\ql",
                                              heading, intro),
                                0);
    }
    if ((!body.empty() || !trailer.empty()) && !is_rtf(body)) {
        report_font_values f4 = get_report_font_globals(4);
        report_font_values f5 = get_report_font_globals(5);
        rgb trailer_color = sample ? sample_blue : split_color(f5.color);
        table.set_global_String("tplan_report_body",
                                make_document(f4, f5, split_color(f4.color), trailer_color, "\\ql", body, trailer), 0);
    }
}

void collect_text_tokens(std::vector<std::string>& list, const std::string& text) {
    std::string_view rest = text;
    for (;;) {
        std::size_t open = rest.find('%');
        if (open == std::string_view::npos) return;
        rest.remove_prefix(open + 1);
        std::size_t close = rest.find('%');
        if (close == std::string_view::npos) return;
        std::string name(rest.substr(0, close));
        rest.remove_prefix(close + 1);
        if (!is_token_name(name) || name == "model" || name == "scene" || name == "date") continue;
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    }
}

}  // namespace zln
