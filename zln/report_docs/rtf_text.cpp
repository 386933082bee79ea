/*
 * Turns plain or half-finished text into RTF that a reader takes as written. Three of the
 * functions copy their input from front to back and change just the characters that RTF or the
 * converter would misread; the paragraph function cuts a text at its line ends and escapes the
 * pieces.
 */
#include "zln/report_docs/rtf_text.h"

#include "platform/text/rtf_characters.h"
#include "zln/foundation/text/utf8_text.h"

namespace zln {

std::string escape_rtf_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
            ++pos;
        } else if (byte < 0x80) {
            out += c;
            ++pos;
        } else {
            // The call also moves pos on, even for a byte that is not UTF-8; the loop relies on
            // that to end.
            const long character = next_utf8_character(text, pos);
            if (character < 0) platform::append_rtf_byte(out, byte);  // not UTF-8: the byte as it is, in Windows-1252
            else platform::append_rtf_character(out, static_cast<char32_t>(character));
        }
    }
    return out;
}

std::string rtf_paragraphs_of_text(std::string_view text) {
    std::size_t lines_end = text.size();  // before the line end that closes the text
    if (text.ends_with("\r\n")) lines_end -= 2;
    else if (text.ends_with('\n') || text.ends_with('\r')) lines_end -= 1;
    std::string out;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < lines_end;) {
        const char c = text[at];
        if (c != '\r' && c != '\n') {
            ++at;
            continue;
        }
        out += escape_rtf_text(text.substr(line_start, at - line_start));
        // The blank ends the control word, so a line that begins with a digit or a letter stays whole.
        out += "\\par ";
        // CR LF counts as one line end, so "a\r\nb" gives one \par and not two.
        at += c == '\r' && at + 1 < lines_end && text[at + 1] == '\n' ? 2 : 1;
        line_start = at;
    }
    // The last piece runs to the end of the text and so keeps a closing line end: "BODY\r\n" comes
    // out unchanged.
    return out + escape_rtf_text(text.substr(line_start));
}

std::string escape_raw_rtf_text(std::string_view rtf) {
    std::string out;
    out.reserve(rtf.size());
    for (std::size_t pos = 0; pos < rtf.size();) {
        const auto byte = static_cast<unsigned char>(rtf[pos]);
        if (byte < 0x80) {
            out += rtf[pos++];
            continue;
        }
        const long character = next_utf8_character(rtf, pos);
        if (character < 0) out += static_cast<char>(byte);
        else platform::append_rtf_unicode(out, static_cast<char32_t>(character));
    }
    return out;
}

std::string defuse_embedding_markers(std::string_view text, std::string_view zero_width_space) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        std::size_t found = text.find(embedded_rtf_marker, at);
        // Without a further marker the count is larger than the rest of the text, and substr cuts
        // it to what is left.
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        out.append(zero_width_space);
        out.append(embedded_rtf_marker);
        // Going on behind the copied marker keeps it from being found again.
        at = found + embedded_rtf_marker.size();
    }
}

}  // namespace zln
