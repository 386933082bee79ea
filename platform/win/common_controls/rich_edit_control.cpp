// The rich edit control: a document of formatted Unicode text, streamed in and out as RTF or plain text
// through the caller's callback in chunks, edited by typing, WM_SETTEXT and EM_REPLACESEL, painted
// word-wrapped in its runs' fonts. The user selects with the mouse (click, drag, Shift+click, double
// click) and the keys (Ctrl+A, Shift with the caret keys), hit-tested on the layout the control paints.
// RTF streamed in goes out again byte for byte until the content is edited; after an edit it is
// written from the document. EN_CHANGE goes to the parent only when the event mask asks.
//
// Positions (the selection, EM_ messages, the text limit) count UTF-16 code units, as the platform's rich
// edit counts them, so a character beyond the basic plane takes two; the caret, Backspace and Delete
// step over such a character whole, and a selection whose end falls between its halves takes it whole
// (a caret there stands before it). The library's callers stream RTF and select all or the end, so none
// of their positions depends on the unit; code written against the platform's contract holds. The texts
// that cross as bytes (WM_SETTEXT, WM_GETTEXT, EM_REPLACESEL, plain-text streams) are the library's
// UTF-8, a byte that is not UTF-8 read as its Windows-1252 character; WM_GETTEXTLENGTH counts those
// bytes, which is what a WM_GETTEXT buffer needs, and EM_GETTEXTLENGTHEX counts characters. Typed
// characters come as WM_CHAR: a character outside ASCII as its UTF-8 bytes one message each, as an
// ANSI window receives the bytes of its code page, or as a UTF-16 code unit above 0xFF (the two halves
// of a character beyond the basic plane in two messages).
#include <algorithm>
#include <cctype>

#include "platform/text/utf8.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/common_controls/rich_edit_layout.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/core/code_page.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

constexpr LONG stream_chunk = 4096;
constexpr LONG default_limit = 32767;
constexpr int margin = rich_edit_margin;
constexpr int wheel_lines = 3;  // lines a notch of the wheel scrolls

bool is_high_half(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Paragraph marks as the document holds them: "\r\n" and a lone "\n" become "\r".
std::u16string without_lf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            if (i == 0 || text[i - 1] != u'\r') out += u'\r';
            continue;
        }
        out += text[i];
    }
    return out;
}

std::u16string document_text_of(std::string_view bytes) { return without_lf(platform::utf16_of_utf8(bytes)); }

std::string with_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

class rich_edit : public control_base {
public:
    rich_edit(HWND hwnd, const CREATESTRUCT& cs) : control_base(hwnd) {
        if (cs.lpszName && *cs.lpszName) set_content(cs.lpszName, false);
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    std::string plain_text() const { return with_crlf(document_.utf8()); }
    std::string rtf() const { return has_original_ ? original_rtf_ : write_rtf(document_); }

private:
    rich_text document_;
    char_format default_format_;
    std::string original_rtf_;  // as streamed in, while nobody has edited the content
    bool has_original_ = false;
    size_t sel_start_ = 0, sel_end_ = 0;  // the selection's anchor and its moving end, where the caret stands
    selecting_drag drag_;
    // The caret was put at the end of a wrapped line, the same position as the next line's start: it
    // shows at the end, where the user clicked.
    bool caret_at_line_end_ = false;
    size_t limit_ = default_limit;
    LPARAM event_mask_ = ENM_NONE;
    bool modified_ = false;
    typed_characters typing_;
    // The format an empty box types in: the first deleted character's when the user emptied it.
    char_format empty_format_;
    int scroll_y_ = 0;  // how far the text is scrolled up, in pixels
    int goal_x_ = -1;   // the x that Up, Down, Page Up and Page Down keep while they follow each other
    wheel_steps wheel_;

    bool is_read_only() const { return style() & ES_READONLY; }
    size_t sel_from() const { return std::min(sel_start_, sel_end_); }
    size_t sel_to() const { return std::max(sel_start_, sel_end_); }
    void set_caret(size_t at) {
        sel_start_ = sel_end_ = document_.character_start(at);
        caret_at_line_end_ = false;
        goal_x_ = -1;
    }
    // Typing takes the format of the text it replaces, else of the character before the caret; at the
    // start of a paragraph, of the character after it.
    const char_format& typing_format() const {
        size_t at = sel_from(), n = document_.size();
        if (n == 0) return empty_format_;
        const std::u16string& t = document_.text();
        if (at < n && (sel_from() != sel_to() || at == 0 || (t[at - 1] == u'\r' && t[at] != u'\r')))
            return document_.format_at(at);
        return document_.format_at(at > 0 ? at - 1 : 0);
    }
    void changed() {
        has_original_ = false;
        modified_ = true;
        refresh();
        if (event_mask_ & ENM_CHANGE) notify(EN_CHANGE);
    }
    // A new content: the caret at its start, the text scrolled to its top.
    void load(std::string_view bytes, bool is_rtf) {
        if (is_rtf) {
            document_ = read_rtf(bytes, default_format_);
        } else {
            document_.clear();
            document_.replace(0, 0, document_text_of(bytes), default_format_);
        }
        empty_format_ = default_format_;
        set_caret(0);
        scroll_y_ = 0;
    }
    void set_content(std::string_view bytes, bool tell) {
        load(bytes, looks_like_rtf(bytes));
        if (tell) changed();
        else refresh();
    }
    // Replaces the selection; the user's typing is held to the text limit, which never parts a character.
    void replace_selection(std::u16string t, bool by_user) {
        size_t from = sel_from(), to = sel_to();
        if (by_user) {
            size_t kept = document_.size() - (to - from);
            size_t room = limit_ > kept ? limit_ - kept : 0;
            if (t.size() > room) {
                t.resize(room);
                if (!t.empty() && is_high_half(t.back())) t.pop_back();
            }
            if (t.empty() && from == to) return;
        }
        char_format f = typing_format();
        if (t.empty() && from == 0 && to == document_.size() && to > 0) empty_format_ = document_.format_at(0);
        document_.replace(from, to, t, f);
        set_caret(from + t.size());
        scroll_to_caret();
        changed();
    }
    LRESULT stream_in(WPARAM format, EDITSTREAM* stream);
    LRESULT stream_out(WPARAM format, EDITSTREAM* stream) const;
    LRESULT set_selection(long long from, long long to);
    LRESULT text_length(const GETTEXTLENGTHEX* how) const;
    void key(WPARAM key);
    // Moves the caret, or with extend the selection's moving end, and scrolls it into view; at_line_end
    // shows it at the end of a wrapped line rather than at the next line's start.
    void move_to(size_t at, bool extend, bool at_line_end = false) {
        if (extend) sel_end_ = document_.character_start(at), goal_x_ = -1;
        else set_caret(at);
        caret_at_line_end_ = at_line_end;
        scroll_to_caret();
        refresh();
    }
    void select_word(size_t at);
    std::vector<placed_line> lay_out(HDC dc) const;
    // The layout with the context it was measured in, for as long as the object lives.
    struct measured {
        explicit measured(const rich_edit& e) : hwnd(e.hwnd), dc(GetDC(e.hwnd)) {
            if (dc) lines = e.lay_out(dc);
        }
        ~measured() {
            if (dc) ReleaseDC(hwnd, dc);
        }
        measured(const measured&) = delete;
        measured& operator=(const measured&) = delete;
        HWND hwnd;
        HDC dc;
        std::vector<placed_line> lines;
    };
    int text_width() const {
        RECT c = client();
        return c.right - c.left - 2 * margin;
    }
    int page_height() const {
        RECT c = client();
        return c.bottom - c.top;
    }
    // With at_line_end: whether the point lies beyond the end of a wrapped line.
    size_t position_at(POINT point, bool* at_line_end = nullptr) const;
    // The caret moved by lines (Up, Down) or by pages (Page Up, Page Down), kept at its x.
    void move_by_lines(int lines, bool extend);
    void move_by_page(int direction, bool extend);
    // Home and End: the ends of the caret's line.
    void move_to_line_end(bool to_end, bool extend);
    POINT place_of(size_t at) const;
    // Scrolling: the text's top at y (kept inside the text), the caret's line brought into view, a number
    // of lines up or down, and the frame's scroll bar told how the text stands. Everything but the thumb
    // scrolls by whole lines: the first line shown stands where the first line of an unscrolled box does.
    int highest_scroll(const std::vector<placed_line>& lines) const;
    int lines_a_page_shows(const std::vector<placed_line>& lines) const;
    void scroll_to(int y, const std::vector<placed_line>& lines);
    void scroll_to_caret();
    void scroll_lines(int count);
    void vertical_scroll(WPARAM request);
    void refresh();
    // A WM_CHAR: an ASCII character, a byte of a UTF-8 character, or a UTF-16 code unit.
    void typed(WPARAM code) {
        typing_.add(code, [this](char32_t c) { character(c); });
    }
    void settle_typing() {
        typing_.settle([this](char32_t c) { character(c); });
    }
    void character(char32_t c);
};

LRESULT rich_edit::stream_in(WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback) return 0;
    std::string bytes;
    std::vector<BYTE> buffer(static_cast<size_t>(stream_chunk));
    stream->dwError = 0;
    for (;;) {
        LONG done = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, buffer.data(), stream_chunk, &done);
        if (error) {
            // A failed source loads nothing: the control keeps what it had.
            stream->dwError = error;
            return 0;
        }
        if (done <= 0) break;
        bytes.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(std::min(done, stream_chunk)));
    }
    bool rtf = (format & SF_RTF) && looks_like_rtf(bytes);
    if (format & SFF_SELECTION) {
        rich_text piece = rtf ? read_rtf(bytes, default_format_) : rich_text{};
        if (!rtf) piece.replace(0, 0, document_text_of(bytes), typing_format());
        size_t from = sel_from();
        document_.replace(from, sel_to(), piece);
        set_caret(from + piece.size());
        changed();
        return static_cast<LRESULT>(piece.size());
    }
    load(bytes, rtf);
    changed();
    modified_ = false;
    if (rtf) {
        original_rtf_ = bytes;
        has_original_ = true;
    }
    return static_cast<LRESULT>(document_.size());
}

LRESULT rich_edit::stream_out(WPARAM format, EDITSTREAM* stream) const {
    if (!stream || !stream->pfnCallback) return 0;
    std::string bytes;
    size_t from = 0, to = document_.size();
    if (format & SFF_SELECTION) from = sel_from(), to = sel_to();
    if (format & SF_RTF) {
        bytes = (format & SFF_SELECTION) ? write_rtf(document_, from, to) : rtf();
    } else {
        bytes = with_crlf(platform::utf8_of_utf16(std::u16string_view(document_.text()).substr(from, to - from)));
    }
    stream->dwError = 0;
    size_t sent = 0;
    while (sent < bytes.size()) {
        LONG count = static_cast<LONG>(std::min<size_t>(static_cast<size_t>(stream_chunk), bytes.size() - sent));
        LONG done = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<BYTE*>(bytes.data() + sent), count, &done);
        if (error) {
            stream->dwError = error;
            break;
        }
        if (done <= 0) break;  // the writer takes nothing more
        sent += static_cast<size_t>(std::min(done, count));
    }
    return static_cast<LRESULT>(sent);
}

// EM_SETSEL and EM_EXSETSEL: (0, -1) selects everything, a negative start leaves the caret at the end.
LRESULT rich_edit::set_selection(long long from, long long to) {
    long long n = static_cast<long long>(document_.size());
    if (from == 0 && to == -1) {
        from = 0, to = n;
    } else if (from < 0) {
        from = to = n;
    }
    if (to < 0 || to > n) to = n;
    // An end between the two halves of a character takes the character whole; a caret stands before it.
    size_t start = static_cast<size_t>(std::min(from, n)), end = static_cast<size_t>(to);
    if (start == end) {
        set_caret(start);
    } else {
        size_t& low = start < end ? start : end;
        size_t& high = start < end ? end : start;
        low = document_.character_start(low);
        if (document_.character_start(high) != high) high = document_.next_character(high);
        sel_start_ = start, sel_end_ = end;
    }
    redraw();
    return static_cast<LRESULT>(sel_to());
}

// The text's length as EM_GETTEXTLENGTHEX asks: in UTF-16 code units (characters, or twice as many
// bytes) for code page 1200, else in characters or in the bytes of its UTF-8; with GTL_USECRLF each
// paragraph mark counts as the two of "\r\n".
LRESULT rich_edit::text_length(const GETTEXTLENGTHEX* how) const {
    DWORD flags = how ? how->flags : GTL_DEFAULT;
    if ((flags & GTL_NUMCHARS) && (flags & GTL_NUMBYTES)) return E_INVALIDARG;
    bool crlf = flags & GTL_USECRLF;
    size_t marks = crlf ? static_cast<size_t>(std::count(document_.text().begin(), document_.text().end(), u'\r')) : 0;
    size_t units = document_.size() + marks;
    if (how && how->codepage == CP_UNICODE_UTF16) return static_cast<LRESULT>((flags & GTL_NUMBYTES) ? 2 * units : units);
    if (flags & GTL_NUMCHARS) return static_cast<LRESULT>(units);
    return static_cast<LRESULT>(document_.utf8().size() + marks);
}

void rich_edit::key(WPARAM vk) {
    // A key that moves or deletes ends a character being typed; any other key (the key that carries the
    // next byte among them) leaves it be.
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN && vk != VK_HOME && vk != VK_END &&
        vk != VK_PRIOR && vk != VK_NEXT && vk != VK_DELETE)
        return;
    settle_typing();
    // With Shift the keys move the selection's moving end; without, an arrow across a selection stops at
    // its edge. Home and End go to the ends of the line, with Ctrl to those of the text.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool selected = sel_start_ != sel_end_;
    switch (vk) {
    case VK_LEFT: move_to(selected && !shift ? sel_from() : document_.previous_character(sel_end_), shift); break;
    case VK_RIGHT: move_to(selected && !shift ? sel_to() : document_.next_character(sel_end_), shift); break;
    case VK_UP: move_by_lines(-1, shift); break;
    case VK_DOWN: move_by_lines(1, shift); break;
    case VK_PRIOR: move_by_page(-1, shift); break;
    case VK_NEXT: move_by_page(1, shift); break;
    case VK_HOME:
        if (control) move_to(0, shift);
        else move_to_line_end(false, shift);
        break;
    case VK_END:
        if (control) move_to(document_.size(), shift);
        else move_to_line_end(true, shift);
        break;
    case VK_DELETE:
        if (is_read_only()) break;
        if (sel_start_ == sel_end_) sel_end_ = document_.next_character(sel_end_);
        if (sel_start_ != sel_end_) replace_selection({}, true);
        break;
    default: break;
    }
}

// A double click selects the word under the pointer (or the blanks, or the marks, there).
void rich_edit::select_word(size_t at) {
    const std::u16string& t = document_.text();
    auto kind = [&](size_t i) {
        char16_t c = t[i];
        if (c == u'\r' || c == u'\v') return 0;
        if (c == u' ' || c == u'\t') return 1;
        if (c < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) && c != u'_') return 2;
        return 3;
    };
    // The character after the point, or the one before it at the end of a line.
    size_t i = at;
    if (i >= t.size() || kind(i) == 0) {
        if (i == 0 || kind(i - 1) == 0) return move_to(at, false);
        --i;
    }
    int k = kind(i);
    size_t from = i, to = i + 1;
    while (from > 0 && kind(from - 1) == k) --from;
    while (to < t.size() && kind(to) == k) ++to;
    sel_start_ = from, sel_end_ = to;
    goal_x_ = -1;
    scroll_to_caret();
    refresh();
}

void rich_edit::character(char32_t c) {
    if (c == 0x01) {  // Ctrl+A
        sel_start_ = 0, sel_end_ = document_.size();
        redraw();
        return;
    }
    if (is_read_only()) return;
    if (c == '\b') {
        if (sel_start_ == sel_end_) sel_start_ = document_.previous_character(sel_start_);
        if (sel_start_ != sel_end_) replace_selection({}, true);
        return;
    }
    if (c == '\r' || c == '\n') {
        if (style() & ES_MULTILINE) replace_selection(u"\r", true);
        return;
    }
    if (c < 0x20 && c != '\t') return;
    std::u16string units;
    platform::append_utf16_character(units, c);
    replace_selection(units, true);
}

std::vector<placed_line> rich_edit::lay_out(HDC dc) const {
    return lay_out_rich_text(dc, document_, text_width(), document_.size() ? default_format_ : empty_format_);
}

// The position a point of the client area names: on the line under it (above the first line, the
// first), below the last line the end of the text.
size_t rich_edit::position_at(POINT point, bool* at_line_end) const {
    if (at_line_end) *at_line_end = false;
    measured m(*this);
    if (!m.dc) return sel_end_;
    int y = point.y + scroll_y_;
    if (y >= m.lines.back().top + m.lines.back().height) return document_.size();
    const placed_line& line = line_at(m.lines, y);
    size_t at = position_in_line(m.dc, line, point.x);
    if (at_line_end && &line != &m.lines.back()) *at_line_end = at == line.end && (&line)[1].start == at;
    return at;
}

// A position on a line nearest to x; true in at_line_end when it stands at the end of a wrapped line.
size_t position_on_line(HDC dc, const std::vector<placed_line>& lines, size_t index, int x, bool* at_line_end) {
    size_t at = position_in_line(dc, lines[index], x);
    *at_line_end = index + 1 < lines.size() && at == lines[index].end && lines[index + 1].start == at;
    return at;
}

// Up and Down keep the x the caret had when the first of them came; past the first or last line the
// caret goes to it, and there it stays.
void rich_edit::move_by_lines(int count, bool extend) {
    measured m(*this);
    if (!m.dc) return;
    const placed_line& line = line_showing(m.lines, sel_end_, caret_at_line_end_);
    int x = goal_x_ >= 0 ? goal_x_ : x_of(m.dc, line, sel_end_);
    long long now = &line - m.lines.data();
    long long index = std::max<long long>(0, std::min<long long>(now + count, static_cast<long long>(m.lines.size()) - 1));
    if (index == now) return;
    bool at_line_end = false;
    size_t at = position_on_line(m.dc, m.lines, static_cast<size_t>(index), x, &at_line_end);
    move_to(at, extend, at_line_end);
    goal_x_ = x;
}

// Page Up and Page Down scroll the text by the lines a page shows and take the caret as many lines.
void rich_edit::move_by_page(int direction, bool extend) {
    int count = 1;
    {
        measured m(*this);
        if (!m.dc) return;
        count = lines_a_page_shows(m.lines);
    }
    scroll_lines(direction * count);
    move_by_lines(direction * count, extend);
}

void rich_edit::move_to_line_end(bool to_end, bool extend) {
    measured m(*this);
    if (!m.dc) return;
    const placed_line& line = line_showing(m.lines, sel_end_, caret_at_line_end_);
    size_t index = static_cast<size_t>(&line - m.lines.data());
    if (!to_end) return move_to(line.start, extend);
    // The end of a wrapped line is the next line's start: the caret shows at the end.
    move_to(line.end, extend, index + 1 < m.lines.size() && m.lines[index + 1].start == line.end);
}

// Where a position is drawn: the left of its character and the top of its line, in the client area.
POINT rich_edit::place_of(size_t at) const {
    measured m(*this);
    if (!m.dc) return POINT{margin, margin - scroll_y_};
    const placed_line& line = line_showing(m.lines, document_.character_start(at));
    return POINT{x_of(m.dc, line, document_.character_start(at)), line.top - scroll_y_};
}

// How far the text may scroll: to the first line that, standing first, shows the rest of the text whole,
// so that whole lines reach the end; in a box lower than the last line, until the text's end shows.
int rich_edit::highest_scroll(const std::vector<placed_line>& lines) const {
    int least = std::max(0, laid_out_height(lines) + margin - page_height());
    for (const placed_line& l : lines)
        if (l.top - margin >= least) return l.top - margin;
    return least;
}

// The lines shown whole from the first line in view; at least one.
int rich_edit::lines_a_page_shows(const std::vector<placed_line>& lines) const {
    const placed_line& first = line_at(lines, scroll_y_ + margin);
    int shown = 0;
    for (const placed_line* l = &first; l != lines.data() + lines.size(); ++l)
        if (l->top >= scroll_y_ && l->top + l->height - scroll_y_ <= page_height()) ++shown;
    return std::max(1, shown);
}

// The text's top at y, kept between the text's top and the highest scroll.
void rich_edit::scroll_to(int y, const std::vector<placed_line>& lines) {
    y = std::max(0, std::min(y, highest_scroll(lines)));
    if (y == scroll_y_) return;
    scroll_y_ = y;
    redraw();
}

// A line above the view becomes the first shown; one below it brings as many whole lines into view
// as it takes to show it whole at the bottom.
void rich_edit::scroll_to_caret() {
    measured m(*this);
    if (!m.dc) return;
    const placed_line& line = line_showing(m.lines, sel_end_, caret_at_line_end_);
    int y = scroll_y_;
    int bottom = line.top + line.height;
    if (line.top - margin < y) {
        y = line.top - margin;
    } else if (bottom > y + page_height()) {
        y = line.top - margin;
        for (const placed_line* l = m.lines.data(); l != &line; ++l)
            if (l->top - margin >= bottom - page_height()) {
                y = l->top - margin;
                break;
            }
    }
    scroll_to(y, m.lines);
}

// Whole lines: the first line in view moves by count lines, its top to where the first line's top
// stands in an unscrolled box.
void rich_edit::scroll_lines(int count) {
    measured m(*this);
    if (!m.dc || count == 0) return;
    const placed_line& first = line_at(m.lines, scroll_y_ + margin);
    long long index = (&first - m.lines.data()) + count;
    // A line cut by the top edge counts as the first: one line up shows it whole.
    if (count < 0 && first.top < scroll_y_ + margin) ++index;
    index = std::max<long long>(0, std::min<long long>(index, static_cast<long long>(m.lines.size()) - 1));
    scroll_to(m.lines[static_cast<size_t>(index)].top - margin, m.lines);
    refresh();
}

// The thumb scrolls to the pixel it stands for, read from the bar whole: the message carries only 16
// bits of a position that a long text takes past 65,535.
void rich_edit::vertical_scroll(WPARAM request) {
    UINT code = LOWORD(request);
    switch (code) {
    case SB_LINEUP: scroll_lines(-1); break;
    case SB_LINEDOWN: scroll_lines(1); break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        int count = 1;
        {
            measured m(*this);
            if (!m.dc) return;
            count = lines_a_page_shows(m.lines);
        }
        scroll_lines(code == SB_PAGEUP ? -count : count);
        break;
    }
    case SB_TOP:
    case SB_BOTTOM:
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        measured m(*this);
        if (!m.dc) return;
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        si.nTrackPos = code == SB_TOP ? 0 : highest_scroll(m.lines);
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) GetScrollInfo(hwnd, SB_VERT, &si);
        scroll_to(si.nTrackPos, m.lines);
        refresh();
        break;
    }
    default: break;
    }
}

// Repaints, and tells the frame's scroll bar how the text stands: its height in pixels, a page of the
// client area, the text's top at the position. The scroll is kept inside the text first (an edit or a
// resize may have made it shorter).
void rich_edit::refresh() {
    redraw();
    measured m(*this);
    if (!m.dc) return;
    scroll_to(scroll_y_, m.lines);
    if (!(style() & WS_VSCROLL)) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    // The range ends a page below the highest scroll, which may leave room below the text.
    si.nMax = highest_scroll(m.lines) + page_height() - 1;
    si.nPage = static_cast<UINT>(std::max(0, page_height()));
    si.nPos = scroll_y_;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void rich_edit::paint(HDC dc) {
    RECT c = client();
    COLORREF back = GetSysColor(is_enabled() ? COLOR_WINDOW : COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &c, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    std::vector<placed_line> lines = lay_out(dc);
    // The text shows below the top margin, as an unscrolled box shows its first line: nothing of a line
    // scrolled above it peeps out there.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, c.left, c.top + margin, c.right, c.bottom);
    // The selection shows while the control has the focus (always with ES_NOHIDESEL); the caret while
    // it has the focus and nothing is selected.
    bool show_selection = sel_from() != sel_to() && (has_focus() || (style() & ES_NOHIDESEL));
    for (const placed_line& line : lines) {
        int top = line.top - scroll_y_;
        if (top >= c.bottom || top + line.height <= c.top) continue;
        for (const placed_piece& p : line.pieces) {
            if (p.text.empty()) continue;
            run_font font(dc, p.format);
            int y = top + line.ascent - p.ascent;
            SetTextColor(dc, p.format.has_colour ? p.format.colour : GetSysColor(COLOR_WINDOWTEXT));
            TextOutW(dc, p.x, y, p.text.c_str(), static_cast<int>(p.text.size()));
            size_t from = std::max(sel_from(), p.start), to = std::min(sel_to(), p.end);
            if (!show_selection || from >= to) continue;
            std::u16string_view text = p.text;
            int x1 = p.x + width_of(dc, text.substr(0, from - p.start));
            int x2 = p.x + width_of(dc, text.substr(0, to - p.start));
            RECT band{x1, top, x2, top + line.height};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::u16string_view chosen = text.substr(from - p.start, to - from);
            TextOutW(dc, x1, y, chosen.data(), static_cast<int>(chosen.size()));
        }
    }
    if (has_focus() && sel_from() == sel_to() && !lines.empty()) {
        const placed_line& line = line_showing(lines, sel_end_, caret_at_line_end_);
        int x = x_of(dc, line, sel_end_);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x, line.top - scroll_y_, nullptr);
        LineTo(dc, x, line.top - scroll_y_ + line.height);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    RestoreDC(dc, saved);
}

LRESULT rich_edit::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        if ((style() & ES_MULTILINE) && (style() & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case EM_STREAMIN: return stream_in(wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    case EM_STREAMOUT: return stream_out(wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    case WM_SETTEXT:
        set_content(lparam ? std::string_view(reinterpret_cast<const char*>(lparam)) : std::string_view(), true);
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(plain_text().size());
    case WM_GETTEXT:
        return static_cast<LRESULT>(copy_ansi_text(plain_text(), reinterpret_cast<char*>(lparam), static_cast<size_t>(wparam)));
    case EM_GETTEXTLENGTHEX: return text_length(reinterpret_cast<const GETTEXTLENGTHEX*>(wparam));
    case EM_REPLACESEL:
        replace_selection(document_text_of(lparam ? std::string_view(reinterpret_cast<const char*>(lparam)) : std::string_view()), false);
        return 0;
    case EM_GETSEL:
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(sel_from());
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(sel_to());
        return MAKELRESULT(unsigned(sel_from()), unsigned(sel_to()));
    case EM_SETSEL: set_selection(static_cast<std::intptr_t>(wparam), lparam); return 0;
    case EM_EXSETSEL:
        if (!lparam) return set_selection(0, 0);
        return set_selection(reinterpret_cast<const CHARRANGE*>(lparam)->cpMin, reinterpret_cast<const CHARRANGE*>(lparam)->cpMax);
    case EM_EXGETSEL:
        if (lparam) {
            auto* r = reinterpret_cast<CHARRANGE*>(lparam);
            r->cpMin = static_cast<LONG>(sel_from());
            r->cpMax = static_cast<LONG>(sel_to());
        }
        return 0;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        size_t n = static_cast<size_t>(message == EM_LIMITTEXT ? wparam : static_cast<std::uintptr_t>(lparam));
        limit_ = n == 0 ? static_cast<size_t>(65536) : n;
        return 0;
    }
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    // As the platform's rich edit takes them: the point through a pointer (a POINTL, the layout of POINT).
    case EM_POSFROMCHAR:
        if (wparam) *reinterpret_cast<POINT*>(wparam) = place_of(static_cast<size_t>(lparam));
        return 0;
    case EM_CHARFROMPOS: return lparam ? static_cast<LRESULT>(position_at(*reinterpret_cast<const POINT*>(lparam))) : 0;
    case EM_SETEVENTMASK: {
        LPARAM old = event_mask_;
        event_mask_ = lparam;
        return old;
    }
    case EM_GETEVENTMASK: return event_mask_;
    case EM_SETREADONLY:
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wparam ? style() | ES_READONLY : style() & ~ES_READONLY));
        redraw();
        return TRUE;
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wparam != 0; return 0;
    case WM_SETFONT: {
        LOGFONT lf{};
        if (wparam && GetObject(reinterpret_cast<HFONT>(wparam), sizeof lf, &lf)) {
            default_format_.face = lf.lfFaceName;
            HDC dc = GetDC(hwnd);
            int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
            if (dc) ReleaseDC(hwnd, dc);
            if (lf.lfHeight) default_format_.half_points = MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 144, dpi);
            if (document_.size() == 0) empty_format_ = default_format_;
            refresh();
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The caret goes to the character boundary under the pointer; Shift+click extends the selection
        // to it, and a drag selects from it.
        settle_typing();
        SetFocus(hwnd);
        bool at_line_end = false;
        size_t at = position_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &at_line_end);
        move_to(at, GetKeyState(VK_SHIFT) < 0, at_line_end);
        drag_.begin(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (drag_.is_active()) {
            bool at_line_end = false;
            size_t at = position_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &at_line_end);
            if (at != sel_end_ || at_line_end != caret_at_line_end_) move_to(at, true, at_line_end);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: drag_.end(message); return 0;
    case WM_LBUTTONDBLCLK:
        settle_typing();
        select_word(position_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}));
        return 0;
    case WM_KEYDOWN: key(wparam); return 0;
    case WM_CHAR: typed(wparam); return 0;
    case WM_VSCROLL: vertical_scroll(wparam); return 0;
    case WM_MOUSEWHEEL: scroll_lines(-wheel_.units_for(static_cast<SHORT>(HIWORD(wparam)), wheel_lines)); return 0;
    case EM_SCROLLCARET: scroll_to_caret(); refresh(); return 0;
    case EM_LINESCROLL: scroll_lines(static_cast<int>(lparam)); return TRUE;
    case EM_GETFIRSTVISIBLELINE: {
        measured m(*this);
        return m.dc ? static_cast<LRESULT>(&line_at(m.lines, scroll_y_ + margin) - m.lines.data()) : 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: redraw(); return control_base::handle(message, wparam, lparam);
    case WM_SIZE: refresh(); return control_base::handle(message, wparam, lparam);
    default: return control_base::handle(message, wparam, lparam);
    }
}

[[maybe_unused]] const bool registered = (register_control_class<rich_edit>(RICHEDIT_CLASSA), true);

rich_edit* rich_edit_of(HWND hwnd) { return control_of_class<rich_edit>(hwnd, RICHEDIT_CLASSA); }

}  // namespace
}  // namespace zln::win::detail

namespace zln::win {

std::string rich_edit_text(HWND hwnd) {
    auto* r = detail::rich_edit_of(hwnd);
    return r ? r->plain_text() : std::string();
}

std::string rich_edit_rtf(HWND hwnd) {
    auto* r = detail::rich_edit_of(hwnd);
    return r ? r->rtf() : std::string();
}

}  // namespace zln::win
