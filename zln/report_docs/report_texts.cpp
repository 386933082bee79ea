/*
 * Builds and edits the two RTF documents of a report, introduction and body, which live in string
 * globals. The conversion reads four plain texts and the report fonts from the globals, escapes
 * the texts and sets them in a fixed frame of two parts. The functions that take a heading or
 * trailer out or put it back parse such a document, work on positions in its UTF-16 text and write
 * it as RTF again. They rely on the empty paragraph that the frame leaves between the two parts.
 * Collecting substitution names is a separate scan that touches no global.
 */
#include "zln/report_docs/report_texts.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/utf8.h"
#include "platform/win/common_controls/rich_text.h"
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

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x00C86432 gives red 50, green
// 100 and blue 200.
rgb split_color(COLORREF c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

constexpr rgb sample_blue{0, 0, 255};

// A text shorter than five characters compares as different, so an empty text counts as plain.
bool is_rtf(const std::string& text) { return text.compare(0, 5, "{\\rtf") == 0; }

// The untouched sample texts of a new project.
bool is_sample_text_set(const std::string& intro, const std::string& heading, const std::string& body) {
    // All three texts of a set must match to the character; one edited text gives the project its
    // own font colours and a left-aligned heading.
    return (intro == "Sample Introduction Text - %date%" && heading == "Sample Heading: %model% - %scene%" &&
            body == "Sample Body Text") ||
           (intro == "Sample INTRODUCTION\r\n" && heading == "HEADING" && body == "BODY\r\n");
}

// The word needs no closing blank, because the frame puts another control word straight after it.
std::string bold_word(const report_font_values& font) { return font.weight > 400 ? "\\b" : ""; }
std::string italic_word(const report_font_values& font) { return font.italic > 0 ? "\\i" : ""; }

// One document of two parts: the first text (RTF text already) in the first font, the second in the second.
std::string make_document(const report_font_values& first, const report_font_values& second, rgb first_color,
                          rgb second_color, const std::string& first_alignment, const std::string& first_rtf,
                          const std::string& second_rtf) {
    // The arguments follow the order of the placeholders in the frame, so the two must change
    // together. \fs counts half points: a height of 12 becomes \fs24. The faces are escaped here,
    // while both texts must arrive escaped. The fixed \ql keeps a centred first paragraph from
    // passing its alignment on to the second.
    return format(document_start, escape_rtf_text(first.face), escape_rtf_text(second.face), first_color.red,
                  first_color.green, first_color.blue, second_color.red, second_color.green, second_color.blue,
                  first_alignment, bold_word(first), italic_word(first), 2 * first.height, first_rtf, "\\ql",
                  bold_word(second), italic_word(second), 2 * second.height, second_rtf);
}

bool is_token_name(std::string_view name) {
    constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    return std::all_of(name.begin(), name.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// The paragraphs' [start, end) in the document's text, where '\r' ends each but the last.
std::vector<std::pair<std::size_t, std::size_t>> report_text_paragraphs(const std::u16string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t start = 0;
    // "a\r\rb" gives [0,1), [2,2) and [3,4). The part after the last mark is added even when it is
    // empty, so there is at least one span and callers may index the first.
    for (std::size_t end = text.find(u'\r'); end != std::string::npos; end = text.find(u'\r', start)) {
        spans.emplace_back(start, end);
        start = end + 1;
    }
    spans.emplace_back(start, text.size());
    return spans;
}

win::char_format report_text_format(int font) {
    const report_font_values f = get_report_font_globals(font);
    win::char_format format;
    // An empty face or a height of 0 leaves the default of the format in place.
    if (!f.face.empty()) format.face = f.face;
    if (f.height > 0) format.half_points = 2 * f.height;
    format.bold = f.weight > 400;
    format.italic = f.italic > 0;
    format.has_colour = true;
    format.colour = f.color & 0xFFFFFF;
    return format;
}

// The paragraph a heading or trailer stands in (the first, or the last that is not empty), with the
// empty paragraph that parts it from the rest, as the documents of plain texts are made, when there is
// one: the [start, end) of the text to take away for it.
struct report_text_part {
    std::size_t paragraph_start, paragraph_end;  // the paragraph's own text
    std::size_t start, end;                      // what goes with it
};

// With first set, "H\r\rText" gives the paragraph [0,1) and the range [0,3), which leaves "Text".
// Without it, "Body\r\rT\r" gives the paragraph [6,7) and the range [4,7), which leaves "Body\r".
report_text_part find_report_text_part(const win::rich_text& rich, bool first) {
    const auto spans = report_text_paragraphs(rich.text());
    const std::size_t last = spans.size() - 1;
    auto is_empty = [&](std::size_t k) { return spans[k].first == spans[k].second; };
    if (first) {
        const auto [start, end] = spans[0];
        std::size_t through = 0;  // the last paragraph taken away with it
        if (last >= 1 && is_empty(1)) through = 1;
        const std::size_t stop = through < last ? spans[through + 1].first : spans[through].second;
        return {start, end, start, stop};
    }
    // The search stops at paragraph 0 even if that is empty too, so a text of nothing but marks
    // still yields a valid paragraph.
    std::size_t at = last;
    while (at > 0 && is_empty(at)) --at;
    const auto [start, end] = spans[at];
    std::size_t from = at;  // the first paragraph taken away with it
    if (at >= 1 && is_empty(at - 1)) from = at - 1;
    // The mark before the first paragraph taken goes with it, or, without one, the mark after the last.
    if (from > 0) return {start, end, spans[from].first - 1, end};
    // Nothing stands before the part here, so the mark after it goes instead; otherwise an empty
    // paragraph would be left at the top.
    return {start, end, 0, at < last ? spans[at + 1].first : end};
}

std::string document_without_part(const std::string& document, const std::string& part, bool first) {
    if (!is_rtf(document)) return document;
    win::rich_text rich = win::read_rtf(document);
    const report_text_part found = find_report_text_part(rich, first);
    const std::size_t length = found.paragraph_end - found.paragraph_start;
    // The whole paragraph must equal the part. On a mismatch the document goes back as it came,
    // without being parsed and written anew. An empty part matches an empty paragraph, so
    // "\r\rText" with an empty heading becomes "Text".
    if (rich.text().substr(found.paragraph_start, length) != platform::utf16_of_utf8(part)) return document;
    rich.replace(found.start, found.end, u"", win::char_format{});
    return win::write_rtf(rich);
}

std::string document_with_part(const std::string& document, const std::string& part, bool first, int font) {
    if (part.empty() || !is_rtf(document)) return document;
    win::rich_text rich = win::read_rtf(document);
    const std::u16string text = platform::utf16_of_utf8(part);
    if (rich.size() == 0) {
        rich.replace(0, 0, text, report_text_format(font));
    } else if (first) {
        // The two marks end the heading and make the empty paragraph that find_report_text_part
        // later takes away with it, so taking out and putting back undo each other.
        rich.replace(0, 0, text + u"\r\r", report_text_format(font));
    } else {
        // Empty paragraphs at the end stay behind the trailer: "Body\r" with "T" becomes
        // "Body\r\rT\r".
        const std::size_t end = find_report_text_part(rich, false).paragraph_end;
        rich.replace(end, end, u"\r\r" + text, report_text_format(font));
    }
    return win::write_rtf(rich);
}

}  // namespace

std::string intro_without_heading(const std::string& intro, const std::string& heading) {
    return document_without_part(intro, heading, true);
}

// Font 1 is also the heading font of convert_report_texts_to_rtf; the two must agree, or a heading
// changes its look once it is put back. The same holds for font 5 and the trailer.
std::string intro_with_heading(const std::string& intro, const std::string& heading) {
    return document_with_part(intro, heading, true, 1);
}

std::string body_without_trailer(const std::string& body, const std::string& trailer) {
    return document_without_part(body, trailer, false);
}

std::string body_with_trailer(const std::string& body, const std::string& trailer) {
    return document_with_part(body, trailer, false, 5);
}

void convert_report_texts_to_rtf() {
    auto& table = global_variables();
    std::string intro = table.get_global_String("tplan_report_intro", 0, 0);
    std::string heading = table.get_global_String("tplan_report_heading", 0, 0);
    std::string trailer = table.get_global_String("tplan_report_trailer", 0, 0);
    std::string body = table.get_global_String("tplan_report_body", 0, 0);
    bool sample = is_sample_text_set(intro, heading, body);
    // This must run before the fonts are read below.
    for (int n = 0; n <= 7; ++n) ensure_report_font_globals(n);

    // One of the two texts is enough to make a document. An introduction that is RTF already is
    // skipped, so a second call does not wrap the document again.
    if ((!intro.empty() || !heading.empty()) && !is_rtf(intro)) {
        report_font_values f1 = get_report_font_globals(1);
        report_font_values f2 = get_report_font_globals(2);
        rgb heading_color = sample ? sample_blue : split_color(f1.color);
        table.set_global_String("tplan_report_intro",
                                make_document(f1, f2, heading_color, split_color(f2.color), sample ? "\\qc" : "\\ql",
                                              escape_rtf_text(heading), rtf_paragraphs_of_text(intro)),
                                0);
    }
    if ((!body.empty() || !trailer.empty()) && !is_rtf(body)) {
        report_font_values f4 = get_report_font_globals(4);
        report_font_values f5 = get_report_font_globals(5);
        // The trailer is the second part of its document, so the sample blue goes into the second
        // colour here, not the first as for the heading.
        rgb trailer_color = sample ? sample_blue : split_color(f5.color);
        table.set_global_String("tplan_report_body",
                                make_document(f4, f5, split_color(f4.color), trailer_color, "\\ql",
                                              rtf_paragraphs_of_text(body), escape_rtf_text(trailer)),
                                0);
    }
}

// Takes percent signs in pairs: "%client% for %model%, %client%" adds "client" once. The closing
// sign is used up with its name, so the text between two tokens is not read as a name.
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
        // The check covers names that were in the list before the call, so one list can gather the
        // tokens of several texts.
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    }
}

}  // namespace zln
