#include "quillpress/pdf_kit/to_unicode_cmap.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace quillpress {
namespace {

// The reference allows at most this many entries between a begin and its end.
constexpr std::size_t entries_a_block = 100;

void append_hex(std::string& out, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

void append_code(std::string& out, unsigned code, int code_bytes) {
    out += '<';
    append_hex(out, code, 2 * code_bytes);
    out += '>';
}

// A character in UTF-16: itself in the basic plane, else its surrogate pair.
void append_utf16(std::string& out, char32_t c) {
    out += '<';
    if (c > 0xFFFF) {
        const unsigned v = static_cast<unsigned>(c) - 0x10000;
        append_hex(out, 0xD800 + (v >> 10), 4);
        append_hex(out, 0xDC00 + (v & 0x3FF), 4);
    } else {
        append_hex(out, static_cast<unsigned>(c), 4);
    }
    out += '>';
}

struct entry {
    unsigned first, last;
    char32_t c;  // the character of first; a range goes on from it
};

void append_blocks(std::string& out, const std::vector<entry>& entries, bool ranges, int code_bytes) {
    for (std::size_t at = 0; at < entries.size(); at += entries_a_block) {
        const std::size_t n = std::min(entries_a_block, entries.size() - at);
        out += std::to_string(n) + (ranges ? " beginbfrange\n" : " beginbfchar\n");
        for (std::size_t i = at; i < at + n; ++i) {
            append_code(out, entries[i].first, code_bytes);
            if (ranges) {
                out += ' ';
                append_code(out, entries[i].last, code_bytes);
            }
            out += ' ';
            append_utf16(out, entries[i].c);
            out += '\n';
        }
        out += ranges ? "endbfrange\n" : "endbfchar\n";
    }
}

}  // namespace

std::string to_unicode_cmap(const std::map<unsigned, char32_t>& codes, int code_bytes) {
    // Runs of codes whose characters run alongside become ranges. A range keeps within the last byte of
    // its codes and of its characters, as readers step only that byte; characters beyond the basic plane
    // stand alone.
    std::vector<entry> singles, ranges;
    for (auto it = codes.begin(); it != codes.end();) {
        entry e{it->first, it->first, it->second};
        auto next = std::next(it);
        while (next != codes.end() && e.c <= 0xFFFF && next->first == e.last + 1 &&
               next->second == e.c + (next->first - e.first) && (next->first & ~0xFFu) == (e.first & ~0xFFu) &&
               (next->second & ~0xFFu) == (e.c & ~0xFFu)) {
            e.last = next->first;
            ++next;
        }
        (e.last > e.first ? ranges : singles).push_back(e);
        it = next;
    }
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    append_code(out, 0, code_bytes);
    out += ' ';
    append_code(out, code_bytes == 1 ? 0xFF : 0xFFFF, code_bytes);
    out += "\nendcodespacerange\n";
    append_blocks(out, singles, false, code_bytes);
    append_blocks(out, ranges, true, code_bytes);
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

}  // namespace quillpress
