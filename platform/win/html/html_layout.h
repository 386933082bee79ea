#pragma once
// A simple block layout of an HTML document, shared by the edit control and the browser view: headings,
// paragraphs, line breaks, lists, bold, italic, underline, links (blue, underlined), images as framed
// boxes with their alternative text, tables as rows of cells. It gives a list of placed pieces that
// paints itself and answers hit tests.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/html/html_document.h"

namespace zln::win::html {

struct text_style {
    int size = 13;  // pixels of the em
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool mono = false;
    COLORREF colour = RGB(0, 0, 0);
    bool operator==(const text_style&) const = default;
};

enum class piece_kind { text, image_frame, rule, cell_frame, bullet };

struct layout_piece {
    piece_kind kind = piece_kind::text;
    RECT rect{};
    std::string text;  // UTF-8, as drawn
    text_style style;
    int ascent = 0;
    // Text pieces: the text node and the UTF-8 byte range of the node's text they show.
    const html_node* node = nullptr;
    size_t start = 0;
    size_t end = 0;
    std::string href;  // of the link the piece lies in
};

struct document_layout {
    std::vector<layout_piece> pieces;
    int height = 0;
};

// Lays the document out for a client area of the given width; the device context measures text.
document_layout lay_out(const html_document& doc, HDC dc, int width);

// Paints the pieces on a white background, shifted up by scroll_y.
void paint_layout(const document_layout& layout, HDC dc, const RECT& client, int scroll_y);

// Paints a selection over the painted layout: of each text piece, the bytes [from, to) of its node's
// text that selected answers (from == to: none), as a highlight band with the text in the highlight
// text colour.
void paint_selection(const document_layout& layout, HDC dc, int scroll_y,
                     const std::function<std::pair<size_t, size_t>(const layout_piece&)>& selected);

// The font of a style; the caller deletes it.
HFONT create_style_font(const text_style& style);

struct text_hit {
    const html_node* node = nullptr;  // null: the point lies below or beside all text
    size_t offset = 0;                // UTF-8 byte offset in the node's text
};

// The text position at a point of the laid-out document (client point plus scroll).
text_hit hit_text(const document_layout& layout, HDC dc, POINT point);
// The link under a point, or "".
std::string hit_link(const document_layout& layout, POINT point);
// The place of a text position (the top of the caret), or false when the node is not shown.
bool caret_place(const document_layout& layout, HDC dc, const html_node* node, size_t offset, POINT& top, int& height);

}  // namespace zln::win::html
