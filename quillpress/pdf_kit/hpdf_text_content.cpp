// Text of the libharu kit written into a page's content: the text operators are written straight into
// the page's content stream, and libharu's graphics state is told the font, size and fill colour they
// leave, so that its own operators and later text objects build on them. libharu's text operators format
// every number through a cleared buffer and measure every text again, which cost more than all the rest
// of drawing a page of text.
#include <hpdf_pages.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// Compared as libharu keeps them: a value that is kept the same is not set again.
bool same_colour(const cl_kit_colour& a, const cl_kit_colour& b) {
    return static_cast<HPDF_REAL>(a.red) == static_cast<HPDF_REAL>(b.red) &&
           static_cast<HPDF_REAL>(a.green) == static_cast<HPDF_REAL>(b.green) &&
           static_cast<HPDF_REAL>(a.blue) == static_cast<HPDF_REAL>(b.blue);
}

// A number as content operators take it: at most four decimals, no trailing zeros.
void append_number(std::string& out, double value) {
    constexpr double scale = 10000;
    if (!(std::abs(value) < 1e12)) {  // never a length of the kit, nor NaN
        out += '0';
        return;
    }
    long long scaled = std::llround(value * scale);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char buffer[24];
    const auto whole = std::to_chars(buffer, buffer + sizeof buffer, scaled / static_cast<long long>(scale));
    out.append(buffer, whole.ptr);
    int fraction = static_cast<int>(scaled % static_cast<long long>(scale));
    if (fraction == 0) return;
    char digits[5] = {'.', 0, 0, 0, 0};
    for (int i = 4; i >= 1; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    std::size_t n = 5;
    while (digits[n - 1] == '0') --n;
    out.append(digits, n);
}

void append_literal(std::string& out, std::string_view bytes) {
    out += '(';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                                  static_cast<char>('0' + (byte & 7))};
            out.append(octal, sizeof octal);
        } else {
            out += c;
        }
    }
    out += ')';
}

void append_hex_code(std::string& out, unsigned code) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

}  // namespace

cl_hpdf_document::text_object cl_hpdf_document::begin_text(HPDF_Page p) {
    text_operators_.clear();
    text_object object{p, nullptr, -1, {-1, -1, -1}, text_operators_};
    object.font = HPDF_Page_GetCurrentFont(p);
    if (object.font) object.size = HPDF_Page_GetCurrentFontSize(p);
    if (HPDF_Page_GetFillingColorSpace(p) == HPDF_CS_DEVICE_RGB) {
        const HPDF_RGBColor fill = HPDF_Page_GetRGBFill(p);
        object.colour = {fill.r, fill.g, fill.b};
    }
    object.operators = "BT\012";
    return object;
}

void cl_hpdf_document::end_text(text_object& object) {
    object.operators += "ET\012";
    auto* attr = static_cast<HPDF_PageAttr>(object.page->attr);
    if (HPDF_Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(object.operators.data()),
                          static_cast<HPDF_UINT>(object.operators.size())) != HPDF_OK)
        return;
    HPDF_GState state = attr->gstate;
    if (object.font) {
        state->font = object.font;
        state->font_size = static_cast<HPDF_REAL>(object.size);
        state->writing_mode = HPDF_WMODE_HORIZONTAL;
    }
    if (object.colour.red >= 0) {
        state->cs_fill = HPDF_CS_DEVICE_RGB;
        state->rgb_fill = {static_cast<HPDF_REAL>(object.colour.red), static_cast<HPDF_REAL>(object.colour.green),
                           static_cast<HPDF_REAL>(object.colour.blue)};
    }
}

void cl_hpdf_document::show_text(text_object& object, int id, double size, const cl_kit_colour& colour, double x,
                                 double baseline, std::string_view text) {
    // The kit's texts end at a zero byte, as C strings do.
    const std::string_view shown = text.substr(0, text.find('\0'));
    std::string& out = object.operators;
    if (!same_colour(colour, object.colour)) {
        append_number(out, colour.red);
        out += ' ';
        append_number(out, colour.green);
        out += ' ';
        append_number(out, colour.blue);
        out += " rg\012";
        object.colour = colour;
    }
    auto set_font = [&](HPDF_Font f) {
        if (f == object.font && static_cast<HPDF_REAL>(size) == static_cast<HPDF_REAL>(object.size)) return;
        const char* name = HPDF_Page_GetLocalFontName(object.page, f);
        if (!name) {  // the page's resources could not take the font: libharu noted why
            note_error(HPDF_FAILD_TO_ALLOC_MEM, 0);
            name = "F0";
        }
        out += '/';
        out += name;
        out += ' ';
        append_number(out, size);
        out += " Tf\012";
        object.font = f;
        object.size = size;
    };
    auto set_position = [&](double left) {
        out += "1 0 0 1 ";
        append_number(out, left);
        out += ' ';
        append_number(out, baseline);
        out += " Tm\012";
    };
    // Most texts: in the face's own Windows-1252 object, the bytes as they are.
    if (plain_units(id, shown)) {
        set_font(fonts_[static_cast<std::size_t>(id - 1)].font);
        set_position(x);
        auto& used = fonts_[static_cast<std::size_t>(id - 1)].used_bytes;
        for (const char c : shown) used[static_cast<unsigned char>(c)] = true;
        append_literal(out, shown);
        out += " Tj\012";
        return;
    }
    double left = x;
    for (const cl_text_piece& piece : text_pieces(id, shown)) {
        // A string longer than libharu's limit is an error of the call, as libharu's own operator made it.
        if (piece.text.size() > HPDF_LIMIT_MAX_STRING_LEN) {
            note_error(HPDF_STRING_OUT_OF_RANGE, 0);
            return;
        }
        set_font(piece_font(piece));
        set_position(left);
        if (!piece.is_unicode) {
            if (has_font(piece.font_id)) {
                auto& used = fonts_[static_cast<std::size_t>(piece.font_id - 1)].used_bytes;
                for (const char c : piece.text) used[static_cast<unsigned char>(c)] = true;
            }
            append_literal(out, piece.text);
        } else {
            cl_hpdf_font& f = fonts_[static_cast<std::size_t>(piece.font_id - 1)];
            out += '<';
            for (std::size_t pos = 0; pos < piece.text.size();) append_hex_code(out, composite_code(f, next_utf8(piece.text, pos)));
            out += '>';
        }
        out += " Tj\012";
        left += piece.units * size / 1000.0;
    }
}

void cl_hpdf_document::draw_text_line(int id, double size, const cl_kit_colour& colour, bool underlined, double x,
                                      double baseline, std::string_view text) {
    const text_line line{x, baseline, text};
    draw_text_lines(id, size, colour, underlined, std::span(&line, 1));
}

void cl_hpdf_document::draw_text_lines(int id, double size, const cl_kit_colour& colour, bool underlined,
                                       std::span<const text_line> lines) {
    if (!(size > 0)) return;
    size = std::min(size, static_cast<double>(HPDF_MAX_FONTSIZE));
    HPDF_Page p = page();
    if (std::none_of(lines.begin(), lines.end(), [](const text_line& line) { return !line.text.empty(); })) return;
    text_object object = begin_text(p);
    for (const text_line& line : lines)
        if (!line.text.empty()) show_text(object, id, size, colour, line.x, line.baseline, line.text);
    end_text(object);
    if (!underlined) return;
    HPDF_Page_SetRGBStroke(p, static_cast<HPDF_REAL>(colour.red), static_cast<HPDF_REAL>(colour.green),
                           static_cast<HPDF_REAL>(colour.blue));
    HPDF_Page_SetLineWidth(p, static_cast<HPDF_REAL>(size / 20));
    for (const text_line& line : lines) {
        if (line.text.empty()) continue;
        const double width = text_width(id, size, line.text);
        const double y = line.baseline - size * 0.1;
        HPDF_Page_MoveTo(p, static_cast<HPDF_REAL>(line.x), static_cast<HPDF_REAL>(y));
        HPDF_Page_LineTo(p, static_cast<HPDF_REAL>(line.x + width), static_cast<HPDF_REAL>(y));
        HPDF_Page_Stroke(p);
    }
}

void cl_hpdf_document::draw_texts(const std::vector<cl_table_text>& texts) {
    HPDF_Page p = page();
    const double height = page_height();
    auto drawn = [](const cl_table_text& t) { return !t.text.empty() && t.size > 0; };
    if (std::none_of(texts.begin(), texts.end(), drawn)) return;
    text_object object = begin_text(p);
    for (const cl_table_text& t : texts)
        if (drawn(t))
            show_text(object, t.font_id, std::min(t.size, static_cast<double>(HPDF_MAX_FONTSIZE)), t.colour, t.x,
                      height - t.baseline, t.text);
    end_text(object);
}

}  // namespace quillpress
