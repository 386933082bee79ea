#include "zln/report_docs/rtf_text.h"

#include "zln/foundation/text/utf8_text.h"

namespace zln {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void put_byte(std::string& out, unsigned byte) {
    out += "\\'";
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0x0F];
}

// "\uN?": N as a signed 16-bit number, "?" the one fallback character that "\uc1" announces.
void put_unicode(std::string& out, char32_t c) {
    auto put_unit = [&](char32_t unit) {
        out += "\\u";
        out += std::to_string(unit >= 0x8000 ? static_cast<long>(unit) - 0x10000 : static_cast<long>(unit));
        out += '?';
    };
    if (c < 0x10000) {
        put_unit(c);
        return;
    }
    c -= 0x10000;
    put_unit(0xD800 + (c >> 10));
    put_unit(0xDC00 + (c & 0x3FF));
}

}  // namespace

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
            if (character < 0) put_byte(out, byte);  // not UTF-8: the byte as it is, in Windows-1252
            else if (int single = windows_1252_byte(static_cast<char32_t>(character)); single >= 0)
                put_byte(out, static_cast<unsigned>(single));
            else put_unicode(out, static_cast<char32_t>(character));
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
        else put_unicode(out, static_cast<char32_t>(character));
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
