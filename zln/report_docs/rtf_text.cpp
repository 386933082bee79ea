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
            const long character = next_utf8_character(text, pos);
            if (character < 0) platform::append_rtf_byte(out, byte);  // not UTF-8: the byte as it is, in Windows-1252
            else platform::append_rtf_character(out, static_cast<char32_t>(character));
        }
    }
    return out;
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
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        out.append(zero_width_space);
        out.append(embedded_rtf_marker);
        at = found + embedded_rtf_marker.size();
    }
}

}  // namespace zln
