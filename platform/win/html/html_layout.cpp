// The block layout of an HTML document: words placed on lines inside nested blocks, measured with the
// fonts of their styles, and the painting and hit tests of what was placed.
#include "platform/win/html/html_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace zln::win::html {
namespace {

// Pixels added per list, blockquote or dd level. List marks are drawn to the left of the indented
// text, inside this space.
constexpr int list_indent = 24;
constexpr COLORREF link_colour = RGB(0, 0, 238);
constexpr COLORREF frame_colour = RGB(128, 128, 128);

// ASCII blanks are the places where lines may break; the bytes of a UTF-8 no-break space are not
// among them, so it holds its words together.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The size of the next UTF-8 character at a byte.
size_t utf8_step(const std::string& s, size_t at) {
    auto b = static_cast<unsigned char>(s[at]);
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte counts as one, which keeps the loops that use this moving forward.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the text must not carry the caller past it.
    return std::min(n, s.size() - at);
}

int attribute_number(const html_node& n, const char* name, int fallback) {
    std::string v = n.attribute(name);
    if (v.empty()) return fallback;
    // atoi reads the leading digits, so "120px" gives 120. Text without a number gives 0 and falls
    // back, as do negative values and those from 4000 up.
    int value = std::atoi(v.c_str());
    return value > 0 && value < 4000 ? value : fallback;
}

// Fonts of the styles met during one layout or painting, deleted with it.
class font_cache {
public:
    explicit font_cache(HDC dc) : dc_(dc) {}
    ~font_cache() {
        for (auto& [key, font] : fonts_) DeleteObject(font.handle);
    }
    // The destructor deletes the font handles, so a copy would delete them a second time.
    font_cache(const font_cache&) = delete;
    font_cache& operator=(const font_cache&) = delete;

    void select(const text_style& style) { SelectObject(dc_, entry(style).handle); }
    int width(const text_style& style, const std::string& text) {
        // The font stays selected in the device context afterwards; the function that owns the
        // cache puts the previous one back.
        select(style);
        SIZE s{};
        GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &s);
        return s.cx;
    }
    int ascent(const text_style& style) { return entry(style).ascent; }
    int height(const text_style& style) { return entry(style).height; }

private:
    struct font {
        HFONT handle = nullptr;
        int ascent = 0;
        int height = 0;
    };
    using key = std::tuple<int, bool, bool, bool, bool>;
    font& entry(const text_style& style) {
        // Colour is left out of the key because it does not change the font: a link and an
        // underlined word of the same size share one.
        key k{style.size, style.bold, style.italic, style.underline, style.mono};
        auto it = fonts_.find(k);
        if (it != fonts_.end()) return it->second;
        font f;
        f.handle = create_style_font(style);
        // The metrics can only be read from a selected font, so it is selected for a moment and
        // the previous one put back.
        HGDIOBJ old = SelectObject(dc_, f.handle);
        TEXTMETRIC tm;
        GetTextMetrics(dc_, &tm);
        SelectObject(dc_, old);
        f.ascent = tm.tmAscent;
        f.height = std::max<int>(tm.tmHeight, style.size);
        // References into a std::map stay valid when more entries are added, so returning one is
        // fine while the cache lives.
        return fonts_.emplace(k, f).first->second;
    }
    HDC dc_;
    std::map<key, font> fonts_;
};

// Lays out the nodes of one block area: the document, or one table cell.
class layout_engine {
public:
    // The floor of 8 pixels leaves a narrow or deeply nested area a positive width.
    layout_engine(HDC dc, font_cache& fonts, document_layout& out, int left, int width, int y)
        : dc_(dc), fonts_(fonts), out_(out), left_(left), width_(std::max(width, 8)), y_(y) {}

    // The style comes by value and the link is copied below, so what an element changes holds for
    // its own subtree and its siblings see the old values.
    void node(const html_node& n, text_style style, const std::string& href, int indent) {
        if (n.kind == node_kind::text) {
            text(n, style, href, indent);
            return;
        }
        if (n.kind != node_kind::element || is_hidden_element(n.name)) return;
        const std::string& e = n.name;
        std::string link = href;
        // An a without href is a mere anchor and keeps the look of the text around it.
        if (e == "a" && n.has_attribute("href")) {
            link = n.attribute("href");
            style.colour = link_colour;
            style.underline = true;
        }
        if (e == "b" || e == "strong" || e == "th") style.bold = true;
        if (e == "i" || e == "em" || e == "cite" || e == "var") style.italic = true;
        if (e == "u" || e == "ins") style.underline = true;
        if (e == "code" || e == "tt" || e == "kbd" || e == "samp" || e == "pre") style.mono = true;
        if (e == "br") {
            line_break(style, indent);
            return;
        }
        if (e == "img") {
            image(n, style, link, indent);
            return;
        }
        if (e == "hr") {
            end_block(style.size / 2);
            add_piece(piece_kind::rule, {left_ + indent, y_, left_ + width_, y_ + 2}, "", style, "");
            y_ += 2;
            end_block(style.size / 2);
            return;
        }
        if (e == "table") {
            end_block(0);
            table(n, style, indent);
            end_block(0);
            return;
        }
        // An inline element starts no line of its own: its children go on the open line with the
        // changed style and link.
        if (!is_block_element(e)) {
            for (const auto& c : n.children) node(*c, style, link, indent);
            return;
        }
        int margin = 0;
        if (e.size() == 2 && e[0] == 'h' && e[1] >= '1' && e[1] <= '6') {
            static const int sizes[] = {26, 20, 16, 13, 11, 9};
            // The digit picks the size: h1 gives 26 and a margin of 26 * 2 / 3 = 17, h3 gives 16
            // and a margin of 10.
            style.size = sizes[e[1] - '1'];
            style.bold = true;
            margin = style.size * 2 / 3;
        } else if (e == "p" || e == "pre" || e == "blockquote" || e == "dl") {
            margin = style.size;
        } else if ((e == "ul" || e == "ol") && !inside_list_) {
            // A list inside another list gets no margin, so nested items follow their parent item
            // closely.
            margin = style.size;
        }
        end_block(margin);
        int inner = indent;
        // The children get the wider indent while the mark of an li is placed from the indent the
        // item was given, which its list has already widened.
        if (e == "ul" || e == "ol" || e == "blockquote" || e == "dd") inner += list_indent;
        if (e == "li") bullet(n, style, indent);
        // Saved so that the flags end with this block: text after a pre collapses its blanks
        // again, and a list after this one gets its margin.
        bool was_pre = pre_, was_list = inside_list_;
        pre_ = pre_ || e == "pre";
        inside_list_ = inside_list_ || e == "ul" || e == "ol";
        for (const auto& c : n.children) node(*c, style, link, inner);
        pre_ = was_pre;
        inside_list_ = was_list;
        end_block(margin);
    }

    // Ends the open line; the y of the area's end.
    int finish() {
        flush_line(text_style{});
        return y_;
    }

private:
    // A piece waiting on the open line. Its left and right are set when it is placed, its top and
    // bottom when the line is flushed, because the line's height depends on everything that lands
    // on it.
    struct placed {
        layout_piece piece;
        int width = 0;
        int height = 0;
    };

    void add_piece(piece_kind kind, RECT r, std::string text, const text_style& style, const std::string& href) {
        layout_piece p;
        p.kind = kind;
        p.rect = r;
        p.text = std::move(text);
        p.style = style;
        p.href = href;
        out_.pieces.push_back(std::move(p));
    }

    // Closes the line and adds vertical space so that touching margins overlap instead of adding
    // up: after a margin of 10, one of 16 adds 6 and one of 12 would have added 2.
    void end_block(int margin) {
        flush_line(text_style{});
        // A blank at the end of a block must not show up before the first word of the next.
        pending_space_ = false;
        if (margin > pending_margin_) {
            y_ += margin - pending_margin_;
            pending_margin_ = margin;
        }
    }

    void flush_line(const text_style& style) {
        // With nothing on the line the pending margin is kept, which is what lets the margins of
        // adjacent or nested blocks merge.
        if (line_.empty()) return;
        int ascent = 0, descent = 0;
        // Ascent and descent are maximised separately, since a line with mixed fonts can be taller
        // than its tallest piece.
        for (const placed& p : line_) {
            ascent = std::max(ascent, p.piece.ascent);
            descent = std::max(descent, p.height - p.piece.ascent);
        }
        for (placed& p : line_) {
            // Aligns the baselines: with a line ascent of 20, a piece with ascent 12 starts 8
            // pixels below the top of the line.
            p.piece.rect.top = y_ + ascent - p.piece.ascent;
            p.piece.rect.bottom = p.piece.rect.top + p.height;
            out_.pieces.push_back(std::move(p.piece));
        }
        y_ += ascent + descent;
        line_.clear();
        line_width_ = 0;
        pending_margin_ = 0;
    }

    void place(placed p, int indent, const text_style& style) {
        // A blank takes up room between two pieces and is dropped at the start of a line.
        int space = pending_space_ && !line_.empty() ? fonts_.width(style, " ") : 0;
        // With a width of 100 and an indent of 24 there are 76 pixels: a line at 60 plus a blank
        // of 4 and a word of 15 makes 79, so the word wraps. A piece too wide for an empty line is
        // placed anyway, as wrapping would not help it.
        if (!line_.empty() && line_width_ + space + p.width > width_ - indent) {
            flush_line(style);
            space = 0;
        }
        if (space > 0 && p.piece.style.underline && p.piece.kind == piece_kind::text) {
            // An underlined run keeps its line across the space between its words.
            layout_piece& before = line_.back().piece;
            if (before.kind == piece_kind::text && before.style == p.piece.style && before.href == p.piece.href) {
                // The drawn text and the rectangle grow, but start and end stay as they were, so
                // offsets into the node still match the word alone.
                before.text += ' ';
                before.rect.right += space;
                line_.back().width += space;
            }
        }
        p.piece.rect.left = left_ + indent + line_width_ + space;
        p.piece.rect.right = p.piece.rect.left + p.width;
        line_width_ += space + p.width;
        pending_space_ = false;
        line_.push_back(std::move(p));
        // Content now stands between the margins, so the next one counts in full.
        pending_margin_ = 0;
    }

    void line_break(const text_style& style, int indent) {
        if (line_.empty()) {
            // An empty line still takes a line's height.
            y_ += fonts_.height(style);
        }
        flush_line(style);
        pending_space_ = false;
    }

    void word(const html_node& n, size_t from, size_t to, const text_style& style, const std::string& href, int indent) {
        placed p;
        p.piece.kind = piece_kind::text;
        p.piece.text = n.text.substr(from, to - from);
        p.piece.style = style;
        // The piece points into the document and holds byte offsets of its text. The layout
        // therefore serves just as long as that node lives and its text is unchanged; after an
        // edit it has to be made again.
        p.piece.node = &n;
        p.piece.start = from;
        p.piece.end = to;
        p.piece.href = href;
        p.piece.ascent = fonts_.ascent(style);
        p.height = fonts_.height(style);
        // An empty text takes no width but has the height of its font, so an empty paragraph keeps
        // a line where the caret can be drawn.
        p.width = p.piece.text.empty() ? 0 : fonts_.width(style, p.piece.text);
        place(std::move(p), indent, style);
    }

    void text(const html_node& n, const text_style& style, const std::string& href, int indent) {
        const std::string& s = n.text;
        if (s.empty()) {
            // Made by editing: an anchor for the caret in an empty paragraph.
            bool spaced = pending_space_;
            word(n, 0, 0, style, href, indent);
            pending_space_ = spaced;
            return;
        }
        size_t at = 0;
        while (at < s.size()) {
            // A run of blanks sets one flag, however long it is, and the flag turns into a single
            // blank when the next piece is placed.
            if (is_space(s[at])) {
                if (pre_ && s[at] == '\n') line_break(style, indent);
                else pending_space_ = true;
                ++at;
                continue;
            }
            // The word ends at the next blank or at the end of the text. Stepping by whole
            // characters keeps the end on a character boundary.
            size_t end = at;
            while (end < s.size() && !is_space(s[end])) end += utf8_step(s, end);
            word(n, at, end, style, href, indent);
            at = end;
        }
    }

    void image(const html_node& n, const text_style& style, const std::string& href, int indent) {
        std::string alt = n.attribute("alt");
        placed p;
        p.piece.kind = piece_kind::image_frame;
        p.piece.text = alt;
        p.piece.style = style;
        p.piece.href = href;
        // Without a usable attribute the frame is made to fit its alternative text with 10 pixels
        // to spare, and is at least 24 wide.
        p.width = attribute_number(n, "width", std::max(24, fonts_.width(style, alt) + 10));
        p.height = attribute_number(n, "height", std::max(24, fonts_.height(style) + 8));
        // The whole height counts as ascent, so the frame stands on the baseline of its line. The
        // piece has no node, which keeps the caret and the selection out of it.
        p.piece.ascent = p.height;
        place(std::move(p), indent, style);
    }

    void bullet(const html_node& li, const text_style& style, int indent) {
        std::string mark = "\x95";
        if (li.parent && li.parent->name == "ol") {
            // The number is one more than the li elements before this one in the same ol, so the
            // third item gets "3."; other nodes between the items do not count.
            int number = 1;
            for (const auto& c : li.parent->children) {
                if (c.get() == &li) break;
                if (c->kind == node_kind::element && c->name == "li") ++number;
            }
            mark = std::to_string(number) + ".";
        }
        int w = fonts_.width(style, mark);
        // The right edge of the mark ends 6 pixels before the item's text, so "9." and "10." line
        // up on the right.
        int x = left_ + indent - w - 6;
        int top = y_ + (line_.empty() ? 0 : fonts_.height(style));
        add_piece(piece_kind::bullet, {x, top, x + w, top + fonts_.height(style)}, mark, style, "");
    }

    // Goes down into the row groups but not into cells, so the rows of a table nested in a cell
    // are left to that table's own layout.
    static void collect_rows(const html_node& n, std::vector<const html_node*>& rows) {
        for (const auto& c : n.children) {
            if (c->kind != node_kind::element) continue;
            if (c->name == "tr") rows.push_back(c.get());
            else if (c->name == "thead" || c->name == "tbody" || c->name == "tfoot") collect_rows(*c, rows);
        }
    }

    void table(const html_node& t, const text_style& style, int indent) {
        std::vector<const html_node*> rows;
        collect_rows(t, rows);
        // Captions are laid out over the table's width before the rows, wherever they stand among
        // its children.
        for (const auto& c : t.children)
            if (c->kind == node_kind::element && c->name == "caption") {
                node(*c, style, "", indent);
                end_block(0);
            }
        int area = width_ - indent;
        for (const html_node* row : rows) {
            std::vector<const html_node*> cells;
            for (const auto& c : row->children)
                if (c->kind == node_kind::element && (c->name == "td" || c->name == "th")) cells.push_back(c.get());
            if (cells.empty()) continue;
            // Each row shares the width equally among its own cells: 300 pixels and 4 cells give
            // 75 each. Rows with different numbers of cells therefore do not line up in columns.
            int cell_width = std::max(8, area / static_cast<int>(cells.size()));
            int bottom = y_;
            size_t first_frame = out_.pieces.size();
            std::vector<RECT> frames;
            for (size_t i = 0; i < cells.size(); ++i) {
                int x = left_ + indent + static_cast<int>(i) * cell_width;
                // A cell is laid out by an engine of its own with its own line and y, adding to
                // the same pieces and sharing the fonts. The padding is 3 pixels a side, so a 75
                // pixel cell has 69 for its content.
                layout_engine cell(dc_, fonts_, out_, x + 3, cell_width - 6, y_ + 3);
                text_style cs = style;
                if (cells[i]->name == "th") cs.bold = true;
                for (const auto& c : cells[i]->children) cell.node(*c, cs, "", 0);
                bottom = std::max(bottom, cell.finish() + 3);
                // The bottom is left at 0 until the tallest cell of the row is known; the frames
                // are added after that loop.
                frames.push_back({x, y_, x + cell_width, 0});
            }
            // A row of empty cells still gets the height of one text line plus the padding.
            bottom = std::max(bottom, y_ + fonts_.height(style) + 6);
            (void)first_frame;
            for (RECT r : frames) {
                r.bottom = bottom;
                add_piece(piece_kind::cell_frame, r, "", style, "");
            }
            y_ = bottom;
        }
        // Margins from before the table must not swallow the margin of the block after it.
        pending_margin_ = 0;
    }

    HDC dc_;
    font_cache& fonts_;
    document_layout& out_;
    int left_;
    int width_;
    int y_;
    std::vector<placed> line_;
    int line_width_ = 0;
    bool pending_space_ = false;
    int pending_margin_ = 0;
    bool pre_ = false;
    bool inside_list_ = false;
};

const layout_piece* nearest_text_piece(const document_layout& layout, POINT point) {
    const layout_piece* best = nullptr;
    long best_distance = 0;
    for (const layout_piece& p : layout.pieces) {
        if (p.kind != piece_kind::text) continue;
        // The bottom edge lies outside the rectangle, hence the + 1: a point exactly on it is one
        // pixel away.
        long dy = point.y < p.rect.top ? p.rect.top - point.y : point.y >= p.rect.bottom ? point.y - p.rect.bottom + 1 : 0;
        long dx = point.x < p.rect.left ? p.rect.left - point.x : point.x > p.rect.right ? point.x - p.rect.right : 0;
        // The weight puts the line before the column: a piece 300 pixels to the side on the same
        // line scores 300, while one directly above but a single pixel off scores 10000.
        long distance = dy * 10000 + dx;
        if (!best || distance < best_distance) best = &p, best_distance = distance;
    }
    return best;
}

// The distance from the piece's left edge to a byte offset of its node. The caret, the hit test
// and the selection all measure with it, which keeps their positions in agreement.
int prefix_width(font_cache& fonts, const layout_piece& p, size_t offset) {
    // Offsets outside the piece count as its nearer edge, since the node's text may be spread over
    // many pieces.
    size_t upto = std::clamp(offset, p.start, p.end);
    std::string part = p.node->text.substr(p.start, upto - p.start);
    return part.empty() ? 0 : fonts.width(p.style, part);
}

}  // namespace

// The caller owns the font and has to delete it.
HFONT create_style_font(const text_style& style) {
    LOGFONT lf{};
    // A negative height asks GDI for the size of the characters themselves; a positive one would
    // mean the cell with its internal leading.
    lf.lfHeight = -style.size;
    lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.italic ? 1 : 0;
    lf.lfUnderline = style.underline ? 1 : 0;
    std::strcpy(lf.lfFaceName, style.mono ? "Courier New" : "Arial");
    return CreateFontIndirect(&lf);
}

document_layout lay_out(const html_document& doc, HDC dc, int width) {
    document_layout out;
    font_cache fonts(dc);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Leaves 8 pixels free on the left, on the right and at the top; the bottom 8 are added to the
    // height below.
    layout_engine engine(dc, fonts, out, 8, width - 16, 8);
    engine.node(doc.root(), text_style{}, "", 0);
    out.height = engine.finish() + 8;
    // Measuring has left a cached font selected. The old one goes back before the cache's
    // destructor deletes its fonts at the end of the function.
    SelectObject(dc, old);
    return out;
}

void paint_layout(const document_layout& layout, HDC dc, const RECT& client, int scroll_y) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &client, white);
    DeleteObject(white);
    font_cache fonts(dc);
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    HPEN grey = CreatePen(PS_SOLID, 1, frame_colour);
    HGDIOBJ old_pen = SelectObject(dc, grey);
    // The hollow brush makes Rectangle draw just the outline. Cell frames come after the text of
    // their cells in the list and would otherwise paint over it.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    int old_mode = SetBkMode(dc, TRANSPARENT);
    for (const layout_piece& p : layout.pieces) {
        RECT r = p.rect;
        // Pieces are kept in document coordinates, so scrolling changes this shift and needs no
        // new layout.
        OffsetRect(&r, 0, -scroll_y);
        if (r.bottom < client.top || r.top > client.bottom) continue;
        switch (p.kind) {
        case piece_kind::text:
        case piece_kind::bullet:
            // The empty piece of an empty paragraph is there for the caret and has nothing to
            // draw.
            if (p.text.empty()) break;
            fonts.select(p.style);
            SetTextColor(dc, p.style.colour);
            TextOut(dc, r.left, r.top, p.text.c_str(), static_cast<int>(p.text.size()));
            break;
        case piece_kind::image_frame: {
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            RECT inner = r;
            InflateRect(&inner, -3, -3);
            text_style alt = p.style;
            // The alternative text of a linked image takes the link colour below but not the
            // underline.
            alt.underline = false;
            fonts.select(alt);
            SetTextColor(dc, p.href.empty() ? RGB(64, 64, 64) : link_colour);
            DrawText(dc, p.text.c_str(), static_cast<int>(p.text.size()), &inner,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            break;
        }
        case piece_kind::rule:
        case piece_kind::cell_frame: Rectangle(dc, r.left, r.top, r.right, r.bottom); break;
        }
    }
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_brush);
    // The pen has to leave the device context before it is deleted at the end, and the cached
    // fonts likewise before the cache goes.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_font);
    DeleteObject(grey);
}

void paint_selection(const document_layout& layout, HDC dc, int scroll_y,
                     const std::function<std::pair<size_t, size_t>(const layout_piece&)>& selected) {
    font_cache fonts(dc);
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int old_mode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const layout_piece& p = layout.pieces[i];
        if (p.kind != piece_kind::text || !p.node) continue;
        // The callback answers in byte offsets of the node's whole text, so its range is cut to
        // the piece next. For a word at 6 to 11 and a selection of 0 to 8, the bytes 6 to 8 are
        // marked.
        auto [from, to] = selected(p);
        from = std::max(from, p.start), to = std::min(to, p.end);
        if (from >= to) continue;
        int x1 = p.rect.left + prefix_width(fonts, p, from), x2 = p.rect.left + prefix_width(fonts, p, to);
        // A selection that goes on to the next word of the line covers the blank between them too.
        const layout_piece* next = i + 1 < layout.pieces.size() ? &layout.pieces[i + 1] : nullptr;
        // The same top and a further left edge mean that the next word follows on this line after
        // a gap; at a line break the band ends with the word.
        if (to == p.end && next && next->kind == piece_kind::text && next->node && next->rect.top == p.rect.top &&
            next->rect.left > x2) {
            auto [next_from, next_to] = selected(*next);
            // The gap is covered only if the selection also takes in the start of the next word,
            // so a selection ending at this word's end does not reach into the blank.
            if (next_from <= next->start && next_to > next->start) x2 = next->rect.left;
        }
        RECT band{x1, p.rect.top - scroll_y, x2, p.rect.bottom - scroll_y};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        fonts.select(p.style);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The selected part is drawn again over the band, in the same font and from the same
        // measured x, so the letters stay where they were.
        std::string part = p.node->text.substr(from, to - from);
        TextOut(dc, x1, band.top, part.c_str(), static_cast<int>(part.size()));
    }
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_font);
}

text_hit hit_text(const document_layout& layout, HDC dc, POINT point) {
    int text_bottom = 0;
    for (const layout_piece& p : layout.pieces)
        if (p.kind == piece_kind::text) text_bottom = std::max<int>(text_bottom, p.rect.bottom);
    // No node tells the caller that the point lies below all text. Points above the text or beside
    // it go on to the nearest piece.
    if (point.y >= text_bottom) return {};
    const layout_piece* p = nearest_text_piece(layout, point);
    if (!p) return {};
    font_cache fonts(dc);
    size_t offset = p->start;
    while (offset < p->end) {
        size_t next = offset + utf8_step(p->node->text, offset);
        int before = prefix_width(fonts, *p, offset), after = prefix_width(fonts, *p, next);
        // Compares with the middle of the character, doubled to stay in whole numbers: between
        // edges at 10 and 18, a point at 13 gives 26 < 28 and stays before it, while 14 moves on.
        if (2 * (point.x - p->rect.left) < before + after) break;  // nearer the boundary before
        offset = next;
    }
    return {p->node, offset};
}

std::string hit_link(const document_layout& layout, POINT point) {
    // The point is in document coordinates, as the pieces are. Linked image frames carry the href
    // too, so they are hit like words.
    for (const layout_piece& p : layout.pieces)
        if (!p.href.empty() && PtInRect(&p.rect, point)) return p.href;
    return {};
}

bool caret_place(const document_layout& layout, HDC dc, const html_node* node, size_t offset, POINT& top, int& height) {
    const layout_piece* best = nullptr;
    for (const layout_piece& p : layout.pieces) {
        // Looks for the last piece of the node that starts at or before the offset. If there is
        // none, as for an offset in the blanks before the first word, the function reports false
        // and sets nothing.
        if (p.kind != piece_kind::text || p.node != node || p.start > offset) continue;
        if (!best || p.start >= best->start) best = &p;
    }
    if (!best) return false;
    font_cache fonts(dc);
    int x = best->rect.left + prefix_width(fonts, *best, offset);
    // The offset lies in the blanks behind the word. In "ab  cd" with two blanks, offset 3 falls
    // past the piece 0 to 2, so the caret stands one blank after "ab"; offset 4 already belongs to
    // "cd".
    if (offset > best->end) x += fonts.width(best->style, " ");
    top = {x, best->rect.top};
    height = best->rect.bottom - best->rect.top;
    return true;
}

}  // namespace zln::win::html
