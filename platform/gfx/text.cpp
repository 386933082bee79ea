// Text: DrawText's line breaking, prefixes, ellipses and alignment; plain output; measures.
#include "platform/gfx/text.h"

#include <cstring>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/pen_painter.h"
#include "platform/text/utf8.h"

using namespace zln::gfx;

namespace {

// Measures and draws text with the font, colours and alignment selected in a device context,
// falling back to the system font when the selected one is not found. All input becomes UTF-8
// first, and offsets such as the underline are bytes in that form. DrawText splits the text into
// lines, wraps them, measures and shortens them, and only then draws; the TextOut family goes
// through text_out_utf8, which handles a single line. Both end in draw_line, which relies on the
// width already stored in the line.
const realised_font* current_font(HDC dc) {
    dc_object* d = find_dc(dc);
    if (!d) return nullptr;
    auto* f = find_font(d->a.font);
    if (!f) f = find_font(GetStockObject(SYSTEM_FONT));
    return &f->font();
}

// A negative length means the text ends at its zero; otherwise the length is an upper limit and an
// earlier zero still ends it, so "ab", a zero and "cd" with length 5 gives "ab".
std::string_view text_of(const char* text, int length) {
    if (!text) return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, strnlen(text, std::size_t(length)));
}

// Unlike text_of, a given length is taken as it is, zeros included; wide_as_utf8 drops them later.
std::u16string_view wide_text_of(const char16_t* text, int length) {
    if (!text) return {};
    if (length >= 0) return std::u16string_view(text, std::size_t(length));
    return std::u16string_view(text);
}

// The underline is relative to this line's own text and -1 for none, so whoever cuts the text must
// move or clear it. The width is not kept in step: it has to be measured again after a change.
struct text_line {
    std::string utf8;
    int underline = -1;  // byte offset of the character a prefix underlines
    int width = 0;
};

int measure(const realised_font& font, const std::string& utf8) {
    // The layout belongs to the caller, so every make_line_layout here is paired with an unref.
    PangoLayout* layout = make_line_layout(font, utf8);
    int w = line_width(layout);
    g_object_unref(layout);
    return w;
}

// "&x" underlines x and "&&" is one ampersand; the result is split into lines at CR, LF and CR LF
// unless the text is one line, where line ends are left out.
std::vector<text_line> split_text(const std::string& utf8, bool prefixes, bool single_line) {
    // Starts with one line, so the result is never empty: no text gives one empty line, and "a"
    // with a line end gives "a" and an empty line.
    std::vector<text_line> lines(1);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Going byte by byte is enough, since the bytes of a longer UTF-8 character never equal
        // CR, LF or an ampersand.
        char c = utf8[i];
        if (c == '\r' || c == '\n') {
            if (single_line) continue;
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            lines.emplace_back();
            continue;
        }
        if (prefixes && c == '&') {
            // A lone ampersand at the very end is dropped.
            if (++i >= utf8.size()) break;
            // "&File" becomes "File" with underline 0. A later prefix in the same line replaces an
            // earlier one.
            if (utf8[i] != '&') lines.back().underline = int(lines.back().utf8.size());
            c = utf8[i];
            if (c == '\r' || c == '\n') {
                // Steps back so that the loop meets the line end again and treats it like any
                // other.
                --i;
                continue;
            }
        }
        lines.back().utf8 += c;
    }
    return lines;
}

// Breaks one line into lines no wider than the width, at word boundaries; a word longer than the width
// stays whole, and the blanks at a break are dropped.
std::vector<text_line> wrap_line(const realised_font& font, const text_line& line, int width) {
    PangoLayout* layout = make_line_layout(font, line.utf8);
    pango_layout_set_single_paragraph_mode(layout, FALSE);
    // Pango counts in its own units and takes a negative width as no wrapping, hence at least 1.
    pango_layout_set_width(layout, std::max(1, width) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    std::vector<text_line> out;
    // The lines belong to the layout, so their text is copied out before the layout is released.
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        auto* pl = static_cast<PangoLayoutLine*>(l->data);
        text_line piece;
        piece.utf8 = line.utf8.substr(std::size_t(pl->start_index), std::size_t(pl->length));
        while (!piece.utf8.empty() && piece.utf8.back() == ' ') piece.utf8.pop_back();
        // Moves the underline to the piece that holds it: in "Save as" with underline 5, the piece
        // "as" starts at byte 5 and gets underline 0.
        if (line.underline >= pl->start_index && line.underline < pl->start_index + pl->length)
            piece.underline = line.underline - pl->start_index;
        out.push_back(std::move(piece));
    }
    g_object_unref(layout);
    // A blank line must stay a line, or it would lose its height in the block.
    if (out.empty()) out.push_back(text_line{});
    return out;
}

// Shortens a line that is too wide to the longest start that fits with "..." after it; with
// at_words the start ends at a word.
void add_ellipsis(const realised_font& font, text_line& line, int width, bool at_words) {
    // Needs line.width to be measured already.
    if (line.width <= width) return;
    static const std::string dots = "...";
    std::vector<std::size_t> cuts;  // candidate lengths, shortest first
    // Cuts fall only at character starts, so no UTF-8 sequence is split. With at_words they fall
    // just before a blank: "Save the file" can be cut at 4 and 8.
    for (std::size_t i = 0; i < line.utf8.size(); i = std::size_t(g_utf8_next_char(line.utf8.data() + i) - line.utf8.data()))
        if (!at_words || line.utf8[i] == ' ') cuts.push_back(i);
    // If no cut fits, the dots stand alone, even where they are wider than the width.
    std::size_t best = 0;
    std::size_t lo = 0, hi = cuts.size();
    while (lo < hi) {  // widths grow with the length: the last cut that fits
        std::size_t mid = (lo + hi) / 2;
        // Start and dots are measured together, as they will be drawn. A cut that fits moves the
        // search to longer ones, one that does not to shorter ones.
        if (measure(font, line.utf8.substr(0, cuts[mid]) + dots) <= width) best = cuts[mid], lo = mid + 1;
        else hi = mid;
    }
    line.utf8 = line.utf8.substr(0, best) + dots;
    // The underlined character was cut away, so its offset would now point into the dots or past
    // them.
    if (line.underline >= int(best)) line.underline = -1;
    line.width = measure(font, line.utf8);
}

void draw_line(cairo_t* cr, const realised_font& font, const text_line& line, int x, int top, const dc_object& d) {
    // The background goes first, so that it lies under the glyphs. It covers the line's measured
    // width and the font's height, without external leading.
    if (d.a.bk_mode == OPAQUE) {
        set_cairo_colour(cr, d.a.bk_colour);
        cairo_rectangle(cr, x, top, line.width, font.height);
        cairo_fill(cr);
    }
    if (line.utf8.empty()) return;
    set_cairo_colour(cr, d.a.text_colour);
    PangoLayout* layout = make_line_layout(font, line.utf8, line.underline);
    // Pango places a line by its baseline, so the ascent is added to the top.
    cairo_move_to(cr, x, top + font.ascent);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
    g_object_unref(layout);
}

}  // namespace

int DrawText(HDC dc, const char* text, int length, RECT* rect, unsigned format) {
    const realised_font* font = current_font(dc);
    if (!font || !rect || !text) return 0;
    bool single = format & DT_SINGLELINE;
    std::vector<text_line> lines = split_text(to_utf8(text_of(text, length)), !(format & DT_NOPREFIX), single);
    int width = rect->right - rect->left;
    // DT_SINGLELINE wins over DT_WORDBREAK.
    if ((format & DT_WORDBREAK) && !single) {
        std::vector<text_line> wrapped;
        for (const auto& l : lines) {
            auto pieces = wrap_line(*font, l, width);
            wrapped.insert(wrapped.end(), pieces.begin(), pieces.end());
        }
        lines = std::move(wrapped);
    }
    int widest = 0;
    for (auto& l : lines) {
        // Measured after wrapping, because add_ellipsis compares this width and the alignment
        // below uses the final one.
        l.width = measure(*font, l.utf8);
        if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
            add_ellipsis(*font, l, width, (format & DT_WORD_ELLIPSIS) != 0);
        widest = std::max(widest, l.width);
    }
    // Only a single empty line counts as no text; text made of one line end has two lines and
    // keeps their height.
    bool empty = lines.size() == 1 && lines[0].utf8.empty();
    int line_height = font->height + ((format & DT_EXTERNALLEADING) ? font->external_leading : 0);
    int total = empty ? 0 : int(lines.size()) * line_height;

    // Only right and bottom change, and nothing is drawn. Three lines of height 16 give a bottom
    // of top + 48 and a result of 48. The widest line is taken after any shortening.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + (empty ? 0 : total);
        return total;
    }
    int top = rect->top;
    // Only single lines are placed vertically: a line of 16 in a rectangle 30 high starts 7 below
    // its top.
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (single && (format & DT_BOTTOM)) top = rect->bottom - line_height;
    if (!empty) {
        draw_scope s(dc);
        if (!s) return 0;
        cairo_t* cr = s.cairo();
        if (!(format & DT_NOCLIP)) {
            cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            cairo_clip(cr);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            int x = rect->left;
            // A line wider than the rectangle gives a negative offset and sticks out evenly on
            // both sides.
            if (format & DT_CENTER) x = rect->left + (width - l.width) / 2;
            else if (format & DT_RIGHT) x = rect->right - l.width;
            draw_line(cr, *font, l, x, top + int(i) * line_height, s.dc());
        }
    }
    // Measured from the rectangle's top to the text's bottom: 7 + 16 = 23 in the centred case
    // above.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + total;
    return total;
}

namespace {

// The text, already UTF-8, drawn as ExtTextOut draws it.
bool text_out_utf8(HDC dc, int x, int y, unsigned options, const RECT* rect, const std::string& utf8) {
    const realised_font* font = current_font(dc);
    if (!font) return false;
    draw_scope s(dc);
    if (!s) return false;
    dc_object& d = s.dc();
    cairo_t* cr = s.cairo();
    // Comes before the test for empty text, so a call without text can still fill a rectangle.
    if (rect && (options & ETO_OPAQUE)) {
        set_cairo_colour(cr, d.a.bk_colour);
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_fill(cr);
    }
    if (utf8.empty()) return true;
    if (rect && (options & ETO_CLIPPED)) {
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    text_line line;
    line.utf8 = utf8;
    line.width = measure(*font, line.utf8);
    unsigned align = d.a.text_align;
    // With TA_UPDATECP the DC's current position replaces the x and y passed in.
    if (align & TA_UPDATECP) x = d.a.current.x, y = d.a.current.y;
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole field is compared; testing that bit
    // alone would take centred text for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) left = x - line.width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT) left = x - line.width;
    int top = y;
    // The same holds here: TA_BASELINE contains the bit of TA_BOTTOM.
    if ((align & TA_BASELINE) == TA_BASELINE) top = y - font->ascent;
    else if ((align & TA_BASELINE) == TA_BOTTOM) top = y - font->height;
    draw_line(cr, *font, line, left, top, d);
    // After left-aligned text the next such call goes on where this one ended: from 10 with a
    // width of 40 to 50.
    if (align & TA_UPDATECP) d.a.current.x = x + line.width;
    return true;
}

// Wide text as UTF-8 for Pango, which takes no zero characters.
std::string wide_as_utf8(const char16_t* text, int length) {
    std::string utf8 = zln::platform::utf8_of_utf16(wide_text_of(text, length));
    // In UTF-8 a zero byte occurs only as the zero character itself, so erasing it damages no
    // other character.
    std::erase(utf8, '\0');
    return utf8;
}

}  // namespace

bool ExtTextOut(HDC dc, int x, int y, unsigned options, const RECT* rect, const char* text, unsigned length,
                const int*) {
    // Null text becomes empty text, so the rectangle options still work. A length of all ones
    // turns into -1 and reads up to the terminating zero.
    return text_out_utf8(dc, x, y, options, rect, text ? to_utf8(text_of(text, int(length))) : std::string());
}

bool ExtTextOutW(HDC dc, int x, int y, unsigned options, const RECT* rect, const char16_t* text, unsigned length,
                 const int*) {
    return text_out_utf8(dc, x, y, options, rect, wide_as_utf8(text, static_cast<int>(length)));
}

bool TextOutW(HDC dc, int x, int y, const char16_t* text, int length) {
    // A negative length is resolved here, because ExtTextOutW takes an unsigned count.
    std::u16string_view t = wide_text_of(text, length);
    return ExtTextOutW(dc, x, y, 0, nullptr, t.data(), unsigned(t.size()), nullptr);
}

// Measures the text as one line, without prefixes or line breaks; the height is the font's, even
// for empty text.
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int length, SIZE* size) {
    const realised_font* font = current_font(dc);
    if (!font || !size) return false;
    *size = SIZE{measure(*font, wide_as_utf8(text, length)), font->height};
    return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int length) {
    std::string_view t = text_of(text, length);
    return ExtTextOut(dc, x, y, 0, nullptr, t.data(), unsigned(t.size()), nullptr);
}

// Shares measure() with TextOut's path, so the extent equals the width used for alignment there.
bool GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
    const realised_font* font = current_font(dc);
    if (!font || !size) return false;
    *size = SIZE{measure(*font, to_utf8(text_of(text, length))), font->height};
    return true;
}

// The structure is cleared before it is filled, so fields not set below read as 0.
bool GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    const realised_font* font = current_font(dc);
    if (!font || !tm) return false;
    *tm = TEXTMETRIC{};
    tm->tmHeight = font->height;
    tm->tmAscent = font->ascent;
    tm->tmDescent = font->descent;
    tm->tmInternalLeading = font->internal_leading;
    tm->tmExternalLeading = font->external_leading;
    tm->tmAveCharWidth = font->average_width;
    tm->tmMaxCharWidth = font->max_width;
    tm->tmWeight = font->weight;
    tm->tmItalic = font->italic;
    tm->tmUnderlined = font->underline;
    tm->tmStruckOut = font->strike_out;
    // The low bit set means a variable pitch, as the platform has it.
    tm->tmPitchAndFamily = std::uint8_t(font->fixed_pitch ? FF_MODERN : (FF_SWISS | 1));
    return true;
}

int GetTextFace(HDC dc, int size, char* face) {
    dc_object* d = find_dc(dc);
    if (!d) return 0;
    auto* f = find_font(d->a.font);
    const char* name = f ? f->logfont.lfFaceName : "System";
    int n = int(std::strlen(name));
    // Without a buffer the result is the size needed with the terminating zero, 7 for "System".
    if (!face) return n + 1;
    if (size <= 0) return 0;
    // One byte is kept for the zero: size 4 copies "Sys" and returns 3, this time without counting
    // the zero.
    int copied = std::min(n, size - 1);
    std::memcpy(face, name, std::size_t(copied));
    face[copied] = 0;
    return copied;
}

namespace zln::gfx {

SIZE font_base_units(HFONT handle) {
    auto* f = find_font(handle);
    // An unknown font gives a size of 0 by 0, which a caller must check before dividing by it.
    if (!f) return SIZE{};
    return SIZE{f->font().base_unit_x, f->font().height};
}

SIZE dialog_base_units() {
    // Worked out once on the first call and then kept, so a later set_screen_dpi does not change
    // it.
    static const SIZE units = [] {
        LOGFONT lf;
        // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height rather
        // than cell height.
        lf.lfHeight = -11;  // 8 points at 96 pixels per inch
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, "MS Shell Dlg");
        auto f = realise_font(lf);
        return SIZE{f->base_unit_x, f->height};
    }();
    return units;
}

}  // namespace zln::gfx

LONG GetDialogBaseUnits() {
    SIZE s = dialog_base_units();
    // Width in the low 16 bits and height above them: 6 by 13 gives 13 * 65536 + 6 = 851974.
    return LONG(s.cx & 0xFFFF) | LONG(s.cy) << 16;
}
