/*
 * Turns the text of one store file into a registry_image and back. Parsing walks the lines, keeps
 * the current key and adds each value to it; formatting writes keys and values in their stored
 * order, with escapes that keep every record on one line. A line that cannot be read is left out
 * and sets is_damaged, while parsing goes on with the rest. Keys form a flat list of full paths,
 * and add_key supplies the parents.
 */
#include "platform/registry/registry_image.h"

#include <cstdio>

#include "platform/registry/registry.h"

namespace zln::platform {
namespace {

// Folds ASCII letters only, whatever the locale, so bytes of multi-byte characters compare
// exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and pass as
// control bytes.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string hex_byte(unsigned char c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", c);
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length check comes first, so a text cut off after one digit is refused instead of read past
// its end.
bool read_hex_byte(const std::string& text, size_t at, unsigned char& out) {
    if (at + 2 > text.size()) return false;
    int high = hex_digit(text[at]), low = hex_digit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    out = static_cast<unsigned char>(high * 16 + low);
    return true;
}

// '%' is escaped too, or a name that holds "%41" would come back as "A". "50%" is written as
// "50%25". A ']' needs no escape, since the parser takes the last character of the line as the
// closing bracket.
std::string escape_key_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || is_control(static_cast<unsigned char>(c))) out += "%" + hex_byte(static_cast<unsigned char>(c));
        else out.push_back(c);
    }
    return out;
}

bool unescape_key_path(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        unsigned char c = 0;
        if (!read_hex_byte(text, i + 1, c)) return false;
        out.push_back(static_cast<char>(c));
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // The tests run from special to general: line feed, carriage return and tab get their
        // short forms before the control byte test would write them as \xHH.
        if (c == '\\' || c == '"') out += std::string("\\") + c;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (is_control(u)) out += "\\x" + hex_byte(u);
        else out.push_back(c);
    }
    return out + "\"";
}

// Reads a quoted text starting at text[at] == '"'; at moves past the closing quote.
bool read_quoted(const std::string& text, size_t& at, std::string& out) {
    out.clear();
    if (at >= text.size() || text[at] != '"') return false;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A lone backslash at the end of the text has nothing to escape and makes the text
        // unreadable.
        if (++at >= text.size()) return false;
        switch (text[at]) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x': {
            unsigned char byte = 0;
            if (!read_hex_byte(text, at + 1, byte)) return false;
            out.push_back(static_cast<char>(byte));
            // Leaves at on the second digit, and the loop's step then moves past it.
            at += 2;
            break;
        }
        default: out.push_back(text[at]); break;
        }
    }
    // The text ended before a closing quote.
    return false;
}

std::string hex_list(const std::string& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) out += (i ? "," : "") + hex_byte(static_cast<unsigned char>(data[i]));
    return out;
}

// Reads two digits, then expects a comma if more text follows: "01,02" gives two bytes and "0102"
// is refused. An empty text gives empty data.
bool read_hex_list(const std::string& text, std::string& out) {
    out.clear();
    for (size_t at = 0; at < text.size();) {
        unsigned char byte = 0;
        if (!read_hex_byte(text, at, byte)) return false;
        out.push_back(static_cast<char>(byte));
        at += 2;
        if (at < text.size() && text[at++] != ',') return false;
    }
    return true;
}

std::string format_value(const registry_value_record& value) {
    const std::string& d = value.data;
    // The quoted form is used only when the one zero byte is the last, because parse_value adds
    // exactly one zero back. Type 1 data "ab" without the zero becomes hex(1):61,62, so its exact
    // bytes survive.
    if (value.type == reg_sz && !d.empty() && d.back() == '\0' && d.find('\0') == d.size() - 1)
        return quote(d.substr(0, d.size() - 1));
    if (value.type == reg_dword && d.size() == 4) {
        std::uint32_t v = 0;
        // The data holds the lowest byte first, so the loop starts at the highest: bytes 0a 00 00
        // 00 give 0000000a. A REG_DWORD that is not four bytes long falls through to the hex(4)
        // form.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[static_cast<size_t>(i)]);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", v);
        return text;
    }
    if (value.type == reg_binary) return "hex:" + hex_list(d);
    return "hex(" + std::to_string(value.type) + "):" + hex_list(d);
}

bool parse_value(const std::string& text, registry_value_record& value) {
    if (!text.empty() && text[0] == '"') {
        size_t at = 0;
        // Text after the closing quote makes the whole value unreadable.
        if (!read_quoted(text, at, value.data) || at != text.size()) return false;
        value.type = reg_sz;
        value.data.push_back('\0');
        return true;
    }
    // Fourteen characters are the six of the prefix and exactly eight digits.
    if (text.rfind("dword:", 0) == 0 && text.size() == 14) {
        std::uint32_t v = 0;
        for (size_t i = 6; i < 14; ++i) {
            int digit = hex_digit(text[i]);
            if (digit < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(digit);
        }
        value.type = reg_dword;
        value.data.clear();
        // Writes the lowest byte first by shifting, so the stored bytes do not depend on the
        // machine's byte order.
        for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return true;
    }
    if (text.rfind("hex:", 0) == 0) {
        value.type = reg_binary;
        return read_hex_list(text.substr(4), value.data);
    }
    if (text.rfind("hex(", 0) == 0) {
        auto close = text.find("):");
        if (close == std::string::npos || close == 4) return false;
        std::uint32_t type = 0;
        for (size_t i = 4; i < close; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            type = type * 10 + static_cast<std::uint32_t>(text[i] - '0');
        }
        value.type = type;
        return read_hex_list(text.substr(close + 2), value.data);
    }
    return false;
}

}  // namespace

bool registry_names_equal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Returns a pointer into the vector; adding a key may move the records and leave it dangling.
registry_key_record* registry_image::find_key(const std::string& path) {
    for (auto& key : keys)
        if (registry_names_equal(key.path, path)) return &key;
    return nullptr;
}

// Returns the existing key when the path matches without regard to case. Otherwise "A\B\C" first
// makes "A", then "A\B", so parents stand before their children in the list. The reference holds
// only until the next key is added.
registry_key_record& registry_image::add_key(const std::string& path) {
    if (auto* found = find_key(path)) return *found;
    auto slash = path.rfind('\\');
    if (slash != std::string::npos) add_key(path.substr(0, slash));
    // Pushed after the recursive call, so that back() is this key and not a parent.
    keys.push_back({path, {}});
    return keys.back();
}

registry_value_record* registry_image::find_value(registry_key_record& key, const std::string& name) {
    for (auto& value : key.values)
        if (registry_names_equal(value.name, name)) return &value;
    return nullptr;
}

std::string format_registry_image(const registry_image& image, const std::string& root_name) {
    std::string out = "; ZLN registry store: " + root_name + "\n";
    for (const auto& key : image.keys) {
        out += "\n[" + escape_key_path(key.path) + "]\n";
        for (const auto& value : key.values)
            out += (value.name.empty() ? std::string("@") : quote(value.name)) + "=" + format_value(value) + "\n";
    }
    return out;
}

// Never fails as a whole: callers must look at is_damaged before they write the image back.
registry_image parse_registry_image(const std::string& text) {
    registry_image image;
    registry_key_record* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Drops the carriage return of a CR LF line end. One that belongs to a value is written as
        // an escape, so it is not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // At least three characters are required, so "[]" is not taken as a key; it fails as a
        // value line below and marks the image damaged.
        if (line[0] == '[' && line.back() == ']' && line.size() >= 3) {
            std::string path;
            if (!unescape_key_path(line.substr(1, line.size() - 2), path)) {
                image.is_damaged = true;
                // Without this, the values under an unreadable header would be added to the key
                // before it.
                current = nullptr;
                continue;
            }
            current = &image.add_key(path);
            continue;
        }
        registry_value_record value;
        size_t at = 0;
        // Leaves at just after the name, where '=' must follow. For '@' the name stays empty,
        // which marks the default value.
        bool named = line[0] == '@' ? (at = 1, true) : read_quoted(line, at, value.name);
        if (!current || !named || at >= line.size() || line[at] != '=' || !parse_value(line.substr(at + 1), value)) {
            image.is_damaged = true;
            continue;
        }
        // When a name occurs twice under a key, the later line wins.
        if (auto* existing = registry_image::find_value(*current, value.name)) *existing = value;
        else current->values.push_back(value);
    }
    return image;
}

}  // namespace zln::platform
