// The edit control: single-line and multi-line text with a selection, typing, the clipboard commands,
// one level of undo, a text limit, scrolling and the notifications of changes and focus.
//
// A multi-line control scrolls by whole lines (its first line shown) and, when it does not wrap, sideways
// by pixels; it keeps the caret in view as typing, the caret keys and clicks move it, and its own vertical
// bar, the wheel and the EM_ scrolling messages move the lines without the caret. Painting, hit-testing
// and the positions it reports all stand in the scrolled view.
//
// Its text is in the ANSI code page (UTF-8). Positions (the selection, EM_ messages, line indexes) and
// the text limit count bytes, as an ANSI edit control of a multi-byte code page counts them, so that the
// lengths and offsets callers take from the text itself select what they mean; the control works by
// characters: the caret, Backspace, Delete, wrapping and painting never part a character, a position
// given inside one moves to its start (the far end of a selection to its end), and a text that does not
// fit the limit is cut between characters. A typed character comes as its bytes one WM_CHAR each.
#include <algorithm>
#include <cstring>

#include "platform/text/utf8.h"
#include "platform/win/core/clipboard.h"
#include "platform/win/core/code_page.h"
#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

constexpr size_t default_limit = 32767;
constexpr int margin = 2;
constexpr int wheel_lines = 3;  // lines a notch of the wheel scrolls

struct line_span {
    size_t start = 0;
    size_t end = 0;  // the line's text ends here; its break (if any) follows
};

// The lines of a multi-line text as they were last laid out, and what they were laid out for.
struct line_layout {
    std::string text;
    int width = -1;
    DWORD style = 0;
    HFONT font = nullptr;
    std::vector<line_span> spans;

    bool is_for(const std::string& t, int w, DWORD s, HFONT f) const {
        return width == w && style == s && font == f && text == t;
    }
};

class edit : public control_base {
public:
    edit(HWND hwnd, const CREATESTRUCT& cs) : control_base(hwnd) {
        if (cs.style & ES_PASSWORD) password_char_ = '*';
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    size_t anchor_ = 0, caret_ = 0;
    bool modified_ = false;
    size_t limit_ = default_limit;
    char password_char_ = 0;
    int first_line_ = 0;         // multi-line: the first line shown
    int scroll_x_ = 0;           // multi-line without wrapping: pixels scrolled to the left
    size_t first_char_ = 0;      // single-line: the first character shown
    bool has_undo_ = false;
    std::string undo_text_;
    size_t undo_anchor_ = 0, undo_caret_ = 0;
    selecting_drag drag_;
    int left_margin_ = margin, right_margin_ = margin;
    typed_characters typing_;
    wheel_steps wheel_;
    mutable line_layout layout_;

    bool is_multi_line() const { return style() & ES_MULTILINE; }
    bool is_read_only() const { return style() & ES_READONLY; }
    size_t sel_start() const { return std::min(anchor_, caret_); }
    size_t sel_end() const { return std::max(anchor_, caret_); }
    // What the text looks like: a password shows one mark per character.
    std::string shown(const std::string& t) const {
        return password_char_ ? std::string(ansi_character_count(t), password_char_) : t;
    }

    int width_of(const std::string& t) const { return text_width(t); }
    int line_height() const { return font_height(); }
    RECT format_rect() const;
    bool wraps() const { return is_multi_line() && !(style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }
    std::vector<line_span> lines() const;
    int line_of(size_t index, const std::vector<line_span>& spans) const;
    int visible_lines() const;
    int last_first_line(size_t line_count) const {
        return std::max(0, static_cast<int>(line_count) - visible_lines());
    }
    int shift_x() const { return is_multi_line() ? scroll_x_ : 0; }
    size_t char_at(POINT p) const;
    size_t char_in_line(const std::vector<line_span>& spans, int line, int x) const;
    POINT position_of(size_t index) const;
    int line_x(const std::string& line_text) const;

    void set_selection(size_t anchor, size_t caret);
    void replace_selection(const std::string& insert, bool by_user, bool can_undo = true);
    void changed();
    void scroll_caret_into_view();
    void scroll_to_line(int line, bool by_user);
    void scroll_sideways_to(int x, bool by_user);
    void update_scroll_bar();
    void scroll_by_bar(WPARAM request);
    LRESULT scroll_by_request(WPARAM request);
    void drag_to(POINT p);
    void set_text(const std::string& t);
    void undo();
    void copy() const;
    void paste();
    // A character begun and never finished is taken as the Windows-1252 characters of its bytes.
    void settle_typing() {
        typing_.settle([this](char32_t c) { type_character(c); });
    }
    void type_character(char32_t c);
    void press_key(int key);
    void paint(HDC dc) override;
    LRESULT dialog_code(const MSG* msg) const;
};

RECT edit::format_rect() const {
    RECT r = client();
    r.left += left_margin_;
    r.right = std::max<int>(r.left, r.right - right_margin_);
    if (!is_multi_line()) {
        int h = line_height();
        r.top = std::max<int>(0, (r.bottom - h) / 2);
        r.bottom = r.top + h;
    } else {
        r.top += 1;
    }
    return r;
}

// Hard breaks are CR LF (or a bare LF); a wrapping control also breaks after the last blank that fits.
std::vector<line_span> edit::lines() const {
    std::string t = text();
    if (!is_multi_line()) return {{0, t.size()}};
    int width = format_rect().right - format_rect().left;
    // Measuring is the costly part: the lines are kept until the text, the width, the style or the font change.
    if (layout_.is_for(t, width, style(), painting_font())) return layout_.spans;
    std::vector<line_span> out;
    size_t start = 0;
    for (;;) {
        size_t lf = t.find('\n', start);
        size_t hard_end = lf == std::string::npos ? t.size() : (lf > start && t[lf - 1] == '\r' ? lf - 1 : lf);
        size_t at = start;
        while (wraps() && width > 0 && width_of(t.substr(at, hard_end - at)) > width) {
            // The most whole characters that fit (at least one), then back to the last blank among them.
            size_t fit = next_ansi_character(t, at);
            for (size_t next = next_ansi_character(t, fit); fit < hard_end && width_of(t.substr(at, next - at)) <= width;
                 next = next_ansi_character(t, next))
                fit = next;
            size_t blank = t.rfind(' ', fit);
            size_t cut = blank != std::string::npos && blank >= at && blank < fit ? blank + 1 : fit;
            out.push_back({at, cut});
            at = cut;
        }
        out.push_back({at, hard_end});
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    layout_ = {std::move(t), width, style(), painting_font(), out};
    return out;
}

int edit::line_of(size_t index, const std::vector<line_span>& spans) const {
    for (size_t i = spans.size(); i-- > 0;)
        if (index >= spans[i].start) return static_cast<int>(i);
    return 0;
}

int edit::visible_lines() const {
    RECT r = format_rect();
    return std::max(1, static_cast<int>(r.bottom - r.top) / line_height());
}

int edit::line_x(const std::string& line_text) const {
    RECT r = format_rect();
    int w = width_of(shown(line_text));
    switch (style() & (ES_CENTER | ES_RIGHT)) {
    case ES_CENTER: return r.left + (r.right - r.left - w) / 2;
    case ES_RIGHT: return r.right - w;
    default: return r.left;
    }
}

POINT edit::position_of(size_t index) const {
    std::string t = text();
    index = ansi_character_start(t, index);
    auto spans = lines();
    int line = line_of(index, spans);
    const line_span& s = spans[static_cast<size_t>(line)];
    RECT r = format_rect();
    size_t from = is_multi_line() ? s.start : first_char_;
    std::string line_text = t.substr(from, s.end - from);
    int x = line_x(line_text) - shift_x() + width_of(shown(t.substr(from, std::min(index, s.end) - std::min(from, index))));
    return POINT{x, static_cast<int>(r.top + (line - first_line_) * line_height())};
}

size_t edit::char_at(POINT p) const {
    auto spans = lines();
    RECT r = format_rect();
    int line = is_multi_line() ? first_line_ + std::max(0, static_cast<int>(p.y - r.top)) / line_height() : 0;
    return char_in_line(spans, std::min(line, static_cast<int>(spans.size()) - 1), p.x);
}

// The boundary in the line nearest to x.
size_t edit::char_in_line(const std::vector<line_span>& spans, int line, int x_wanted) const {
    std::string t = text();
    const line_span& s = spans[static_cast<size_t>(line)];
    size_t from = is_multi_line() ? s.start : first_char_;
    int x = line_x(t.substr(from, s.end - from)) - shift_x();
    int before = 0;
    for (size_t i = from; i < s.end;) {
        size_t next = next_ansi_character(t, i);
        int after = width_of(shown(t.substr(from, next - from)));
        if (2 * (x_wanted - x) < before + after) return i;  // nearer the boundary before (halves not rounded away)
        before = after;
        i = next;
    }
    return s.end;
}

void edit::set_selection(size_t anchor, size_t caret) {
    std::string t = text();
    anchor = std::min(anchor, t.size());
    caret = std::min(caret, t.size());
    // Inside a character: a caret stands before it, a selection takes it whole.
    size_t& far_end = anchor < caret ? caret : anchor;
    if (anchor != caret && ansi_character_start(t, far_end) != far_end) far_end = next_ansi_character(t, far_end);
    anchor = ansi_character_start(t, anchor);
    caret = ansi_character_start(t, caret);
    if (anchor == anchor_ && caret == caret_) return;
    anchor_ = anchor;
    caret_ = caret;
    redraw();
}

void edit::changed() {
    update_scroll_bar();
    redraw();
    notify(EN_UPDATE);
    notify(EN_CHANGE);
}

void edit::replace_selection(const std::string& insert, bool by_user, bool can_undo) {
    if (by_user && is_read_only()) return;
    std::string t = text();
    size_t a = sel_start(), b = sel_end();
    std::string piece = insert;
    if (!is_multi_line()) piece = piece.substr(0, piece.find_first_of("\r\n"));
    size_t room = limit_ > t.size() - (b - a) ? limit_ - (t.size() - (b - a)) : 0;
    bool truncated = piece.size() > room;
    if (truncated) piece.resize(ansi_fit(piece, room));
    if (piece.empty() && a == b) {
        if (truncated) notify(EN_MAXTEXT);
        return;
    }
    if (can_undo) {
        has_undo_ = true;
        undo_text_ = t;
        undo_anchor_ = anchor_;
        undo_caret_ = caret_;
    }
    t.replace(a, b - a, piece);
    set_text_silently(t);
    anchor_ = caret_ = a + piece.size();
    modified_ = true;
    scroll_caret_into_view();
    changed();
    if (truncated) notify(EN_MAXTEXT);
}

void edit::scroll_caret_into_view() {
    if (is_multi_line()) {
        int line = line_of(caret_, lines());
        int shown_lines = visible_lines();
        int first = first_line_;
        if (line < first) first = line;
        if (line >= first + shown_lines) first = line - shown_lines + 1;
        scroll_to_line(first, true);
        if (wraps()) return;
        // Sideways the view jumps a third of its width past the caret, as the platform's does.
        RECT r = format_rect();
        int width = r.right - r.left, third = width / 3;
        int x = position_of(caret_).x - r.left;  // from the view's left edge
        if (x < 0) scroll_sideways_to(scroll_x_ + x - third, true);
        else if (x >= width) scroll_sideways_to(scroll_x_ + x - width + third, true);
        return;
    }
    std::string t = text();
    RECT r = format_rect();
    size_t first = std::min(first_char_, caret_);
    while (first < caret_ && width_of(shown(t.substr(first, caret_ - first))) > r.right - r.left)
        first = next_ansi_character(t, first);
    if (first != first_char_) {
        first_char_ = first;
        redraw();
        notify(EN_HSCROLL);
    }
}

// The first line shown, kept where the last lines fill the view; the user's scrolling is told the parent.
void edit::scroll_to_line(int line, bool by_user) {
    line = std::max(0, std::min(line, last_first_line(lines().size())));
    if (line == first_line_) return;
    first_line_ = line;
    update_scroll_bar();
    redraw();
    if (by_user) notify(EN_VSCROLL);
}

void edit::scroll_sideways_to(int x, bool by_user) {
    x = std::max(0, x);
    if (x == scroll_x_) return;
    scroll_x_ = x;
    redraw();
    if (by_user) notify(EN_HSCROLL);
}

// A multi-line edit's own bar follows its lines: the range of lines, a page of the lines shown.
void edit::update_scroll_bar() {
    if (!is_multi_line() || !(style() & WS_VSCROLL)) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = std::max(0, static_cast<int>(lines().size()) - 1);
    si.nPage = static_cast<UINT>(visible_lines());
    si.nPos = first_line_;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// WM_VSCROLL: the bar's arrows, track and thumb move the lines, never the caret.
void edit::scroll_by_bar(WPARAM request) {
    switch (LOWORD(request)) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scroll_to_line(HIWORD(request), true); break;
    case SB_TOP: scroll_to_line(0, true); break;
    case SB_BOTTOM: scroll_to_line(last_first_line(lines().size()), true); break;
    default: scroll_by_request(LOWORD(request)); break;
    }
}

// EM_SCROLL's line or page up or down: the lines it moved, and TRUE; anything else FALSE.
LRESULT edit::scroll_by_request(WPARAM request) {
    int page = visible_lines(), before = first_line_;
    int delta = request == SB_LINEUP ? -1 : request == SB_LINEDOWN ? 1 : request == SB_PAGEUP ? -page : request == SB_PAGEDOWN ? page : 0;
    if (!delta) return FALSE;
    scroll_to_line(first_line_ + delta, true);
    return MAKELRESULT(unsigned(first_line_ - before) & 0xFFFF, TRUE);
}

// A drag selecting to a point above or below the lines shown brings the next line into view.
void edit::drag_to(POINT p) {
    auto spans = lines();
    int line = 0;
    if (is_multi_line()) {
        RECT r = format_rect();
        int row = p.y < r.top ? -1 : std::min(visible_lines(), static_cast<int>(p.y - r.top) / line_height());
        line = std::max(0, std::min(first_line_ + row, static_cast<int>(spans.size()) - 1));
    }
    set_selection(anchor_, char_in_line(spans, line, p.x));
    scroll_caret_into_view();
}

// WM_SETTEXT: the new text with the caret at its start, unmodified, with nothing to undo.
void edit::set_text(const std::string& t) {
    set_text_silently(t);
    anchor_ = caret_ = 0;
    first_line_ = 0;
    scroll_x_ = 0;
    first_char_ = 0;
    update_scroll_bar();
    modified_ = false;
    has_undo_ = false;
    redraw();
    // A single-line control reports the change; a multi-line one does not.
    if (!is_multi_line()) {
        notify(EN_UPDATE);
        notify(EN_CHANGE);
    }
}

void edit::undo() {
    if (!has_undo_) return;
    std::string now = text();
    size_t now_anchor = anchor_, now_caret = caret_;
    set_text_silently(undo_text_);
    anchor_ = undo_anchor_;
    caret_ = undo_caret_;
    // Undoing again redoes.
    undo_text_ = now;
    undo_anchor_ = now_anchor;
    undo_caret_ = now_caret;
    modified_ = true;
    scroll_caret_into_view();
    changed();
}

void edit::copy() const {
    if (password_char_ || sel_start() == sel_end()) return;
    std::string piece = text().substr(sel_start(), sel_end() - sel_start());
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, piece.size() + 1);
    if (memory) {
        std::memcpy(GlobalLock(memory), piece.c_str(), piece.size() + 1);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

void edit::paste() {
    if (is_read_only() || !OpenClipboard(hwnd)) return;
    std::string piece;
    if (HGLOBAL memory = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(memory));
        if (bytes) piece.assign(bytes, strnlen(bytes, GlobalSize(memory)));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    if (!piece.empty()) replace_selection(piece, true);
}

void edit::type_character(char32_t c) {
    switch (c) {
    case 0x01: set_selection(0, text().size()); return;  // Ctrl+A
    case 0x03: copy(); return;                            // Ctrl+C
    case 0x16: paste(); return;                           // Ctrl+V
    case 0x18:                                            // Ctrl+X
        if (!is_read_only() && !password_char_) {
            copy();
            replace_selection("", true);
        }
        return;
    case 0x1A: if (!is_read_only()) undo(); return;       // Ctrl+Z
    case 0x08:                                            // Backspace
        if (is_read_only()) return;
        if (sel_start() == sel_end() && caret_ > 0) {
            std::string t = text();
            anchor_ = caret_ >= 2 && t.compare(caret_ - 2, 2, "\r\n") == 0 ? caret_ - 2 : previous_ansi_character(t, caret_);
        }
        replace_selection("", true);
        return;
    case '\r':
    case '\n':
        if (is_multi_line()) replace_selection("\r\n", true);
        return;
    case '\t':
        if (is_multi_line()) replace_selection("\t", true);
        return;
    default: break;
    }
    if (c < 0x20 || c == 0x7F) return;
    if ((style() & ES_NUMBER) && (c < '0' || c > '9')) return;
    if ((style() & ES_UPPERCASE) && c >= 'a' && c <= 'z') c -= 32;
    if ((style() & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c += 32;
    std::string bytes;
    platform::append_utf8_character(bytes, c);
    replace_selection(bytes, true);
}

void edit::press_key(int key) {
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    std::string t = text();
    auto spans = lines();
    int line = line_of(caret_, spans);
    size_t to = caret_;
    switch (key) {
    case VK_LEFT:
        if (!shift && sel_start() != sel_end()) to = sel_start();
        else if (to > 0) to = to >= 2 && t.compare(to - 2, 2, "\r\n") == 0 ? to - 2 : previous_ansi_character(t, to);
        break;
    case VK_RIGHT:
        if (!shift && sel_start() != sel_end()) to = sel_end();
        else if (to < t.size()) to = t.compare(to, 2, "\r\n") == 0 ? to + 2 : next_ansi_character(t, to);
        break;
    case VK_HOME: to = control ? 0 : spans[static_cast<size_t>(line)].start; break;
    case VK_END: to = control ? t.size() : spans[static_cast<size_t>(line)].end; break;
    case VK_UP:
    case VK_DOWN: {
        // The caret keeps its x on the line above or below.
        if (!is_multi_line()) return;
        int target = line + (key == VK_UP ? -1 : 1);
        if (target < 0 || target >= static_cast<int>(spans.size())) return;
        to = char_in_line(spans, target, position_of(caret_).x);
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        // A page of lines: the view and the caret move together, the caret keeping its x.
        if (!is_multi_line()) return;
        int page = key == VK_PRIOR ? -visible_lines() : visible_lines();
        int target = std::max(0, std::min(line + page, static_cast<int>(spans.size()) - 1));
        int x = position_of(caret_).x;
        scroll_to_line(first_line_ + page, true);
        to = char_in_line(spans, target, x);
        break;
    }
    case VK_DELETE:
        if (is_read_only()) return;
        if (shift) {
            type_character(0x18);
            return;
        }
        if (sel_start() == sel_end() && caret_ < t.size())
            anchor_ = t.compare(caret_, 2, "\r\n") == 0 ? caret_ + 2 : next_ansi_character(t, caret_);
        replace_selection("", true);
        return;
    case VK_INSERT:
        if (control) copy();
        else if (shift) paste();
        return;
    default: return;
    }
    set_selection(shift ? anchor_ : to, to);
    scroll_caret_into_view();
}

LRESULT edit::dialog_code(const MSG* msg) const {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (is_multi_line() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (style() & ES_WANTRETURN))
        code |= DLGC_WANTMESSAGE;
    return code;
}

void edit::paint(HDC dc) {
    update_scroll_bar();
    RECT r = client();
    bool read_only_look = is_read_only() || !is_enabled();
    HBRUSH brush = control_colours(hwnd, dc, read_only_look ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &r, brush);
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    if (!is_enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF text_colour = GetTextColor(dc);
    int mode = SetBkMode(dc, TRANSPARENT);
    RECT area = format_rect();
    HRGN clip = CreateRectRgn(area.left, r.top, area.right, r.bottom);
    SelectClipRgn(dc, clip);
    std::string t = text();
    auto spans = lines();
    bool show_selection = (has_focus() || (style() & ES_NOHIDESEL)) && sel_start() != sel_end();
    int h = line_height();
    for (int i = is_multi_line() ? first_line_ : 0; i < static_cast<int>(spans.size()); ++i) {
        int y = area.top + (i - (is_multi_line() ? first_line_ : 0)) * h;
        if (y >= r.bottom) break;
        const line_span& s = spans[static_cast<size_t>(i)];
        size_t from = is_multi_line() ? s.start : first_char_;
        std::string line_text = t.substr(from, s.end - from);
        int x = line_x(line_text) - shift_x();
        std::string look = shown(line_text);
        TextOut(dc, x, y, look.c_str(), static_cast<int>(look.size()));
        size_t a = std::max(sel_start(), from), b = std::min(sel_end(), s.end);
        if (show_selection && a < b) {
            int x1 = x + width_of(shown(t.substr(from, a - from)));
            int x2 = x + width_of(shown(t.substr(from, b - from)));
            RECT band{x1, y, x2, y + h};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::string piece = shown(t.substr(a, b - a));
            TextOut(dc, x1, y, piece.c_str(), static_cast<int>(piece.size()));
            SetTextColor(dc, text_colour);
        }
    }
    // The caret, while the control has the focus and nothing is selected.
    if (has_focus() && sel_start() == sel_end()) {
        POINT at = position_of(caret_);
        HPEN pen = CreatePen(PS_SOLID, 1, text_colour);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        MoveToEx(dc, at.x, at.y, nullptr);
        LineTo(dc, at.x, at.y + h);
        SelectObject(dc, old_pen);
        DeleteObject(pen);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SetBkMode(dc, mode);
    SelectObject(dc, old_font);
}

// Whether the message moves the caret or changes the text otherwise than by typing: a character being
// typed ends first. Keys that neither move nor delete (the key that carries the next byte among them)
// leave it be.
bool ends_typing(UINT message, WPARAM wparam) {
    switch (message) {
    case WM_KEYDOWN:
        return wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN || wparam == VK_HOME ||
               wparam == VK_END || wparam == VK_PRIOR || wparam == VK_NEXT || wparam == VK_DELETE || wparam == VK_INSERT;
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_KILLFOCUS:
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_SETSEL:
    case EM_REPLACESEL: return true;
    default: return false;
    }
}

LRESULT edit::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    if (typing_.is_pending() && ends_typing(message, wparam)) settle_typing();
    switch (message) {
    case WM_GETDLGCODE: return dialog_code(reinterpret_cast<const MSG*>(lparam));
    case WM_SETTEXT: set_text(lparam ? reinterpret_cast<const char*>(lparam) : ""); return TRUE;
    case WM_CHAR: typing_.add(wparam, [this](char32_t c) { type_character(c); }); return 0;
    case WM_KEYDOWN: press_key(static_cast<int>(wparam)); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        size_t at = char_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        set_selection(GetKeyState(VK_SHIFT) < 0 ? anchor_ : at, at);
        scroll_caret_into_view();
        drag_.begin(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (drag_.is_active()) drag_to(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: drag_.end(message); return 0;
    case WM_LBUTTONDBLCLK: {
        std::string t = text();
        size_t at = char_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        auto is_word = [&](size_t i) { return i < t.size() && !std::strchr(" \t\r\n", t[i]); };
        size_t a = at, b = at;
        while (a > 0 && is_word(a - 1)) --a;
        while (is_word(b)) ++b;
        set_selection(a, b);
        return 0;
    }
    case WM_SETFOCUS:
        redraw();
        notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        redraw();
        notify(EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: redraw(); return 0;
    case WM_SIZE:
    case WM_SETFONT:
        // The lines and the page change with the box and its font (a font made again may have the old handle).
        layout_ = {};
        if (is_multi_line()) first_line_ = std::max(0, std::min(first_line_, last_first_line(lines().size())));
        update_scroll_bar();
        redraw();
        return 0;
    case WM_VSCROLL:
        if (is_multi_line()) scroll_by_bar(wparam);
        return 0;
    case WM_MOUSEWHEEL:
        if (is_multi_line()) scroll_to_line(first_line_ - wheel_.units_for(static_cast<SHORT>(HIWORD(wparam)), wheel_lines), true);
        return 0;
    case EM_GETSEL:
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(sel_start());
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(sel_end());
        return MAKELRESULT(unsigned(std::min<size_t>(sel_start(), 0xFFFF)), unsigned(std::min<size_t>(sel_end(), 0xFFFF)));
    case EM_SETSEL: {
        auto start = static_cast<long long>(static_cast<int>(wparam));
        auto end = static_cast<long long>(static_cast<int>(lparam));
        size_t n = text().size();
        if (start < 0) {
            set_selection(caret_, caret_);  // no selection; the caret stays
            return 0;
        }
        set_selection(static_cast<size_t>(start), end < 0 ? n : static_cast<size_t>(end));
        return 0;
    }
    case EM_REPLACESEL: replace_selection(lparam ? reinterpret_cast<const char*>(lparam) : "", false, wparam != 0); return 0;
    case EM_SCROLLCARET: scroll_caret_into_view(); return TRUE;
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wparam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(lines().size());
    case EM_LINEINDEX: {
        auto spans = lines();
        int line = static_cast<int>(wparam) < 0 ? line_of(caret_, spans) : static_cast<int>(wparam);
        return line < static_cast<int>(spans.size()) ? static_cast<LRESULT>(spans[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
        auto spans = lines();
        return line_of(static_cast<int>(wparam) < 0 ? caret_ : static_cast<size_t>(wparam), spans);
    }
    case EM_LINELENGTH: {
        auto spans = lines();
        size_t at = static_cast<int>(wparam) < 0 ? caret_ : static_cast<size_t>(wparam);
        const line_span& s = spans[static_cast<size_t>(line_of(at, spans))];
        return static_cast<LRESULT>(s.end - s.start);
    }
    case EM_GETLINE: {
        auto spans = lines();
        if (wparam >= spans.size() || !lparam) return 0;
        auto* buffer = reinterpret_cast<char*>(lparam);
        WORD room = 0;
        std::memcpy(&room, buffer, sizeof room);
        const line_span& s = spans[wparam];
        std::string t = text();
        size_t n = ansi_fit(std::string_view(t).substr(s.start, s.end - s.start), room);
        std::memcpy(buffer, t.data() + s.start, n);
        return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT:
        limit_ = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_CANUNDO: return has_undo_ ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        if (!has_undo_) return FALSE;
        undo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER: has_undo_ = false; return 0;
    case EM_SETREADONLY:
        SetWindowLongPtr(hwnd, GWL_STYLE, wparam ? (style() | ES_READONLY) : (style() & ~ES_READONLY));
        redraw();
        return TRUE;
    case EM_SETPASSWORDCHAR: password_char_ = static_cast<char>(wparam); redraw(); return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(password_char_);
    case EM_GETFIRSTVISIBLELINE: return is_multi_line() ? first_line_ : static_cast<LRESULT>(first_char_);
    case EM_LINESCROLL:
        // Lines down, and characters (of the font's average width) to the right where the box does not wrap.
        if (!is_multi_line()) return FALSE;
        scroll_to_line(first_line_ + static_cast<int>(lparam), false);
        if (!wraps()) scroll_sideways_to(scroll_x_ + static_cast<int>(wparam) * average_char_width(), false);
        return TRUE;
    case EM_SCROLL: return is_multi_line() ? scroll_by_request(wparam) : FALSE;
    case EM_GETRECT:
        if (lparam) *reinterpret_cast<RECT*>(lparam) = format_rect();
        return 0;
    case EM_SETMARGINS:
        if (wparam & EC_LEFTMARGIN) left_margin_ = LOWORD(static_cast<std::uintptr_t>(lparam));
        if (wparam & EC_RIGHTMARGIN) right_margin_ = HIWORD(static_cast<std::uintptr_t>(lparam));
        redraw();
        return 0;
    case EM_GETMARGINS: return MAKELRESULT(unsigned(left_margin_), unsigned(right_margin_));
    case EM_POSFROMCHAR: {
        if (wparam > text().size()) return -1;
        POINT p = position_of(wparam);
        return MAKELRESULT(unsigned(p.x), unsigned(p.y));
    }
    case EM_CHARFROMPOS: {
        size_t at = char_at(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return MAKELRESULT(unsigned(at), unsigned(line_of(at, lines())));
    }
    case WM_COPY: copy(); return 0;
    case WM_CUT: type_character(0x18); return 0;
    case WM_PASTE: paste(); return 0;
    case WM_CLEAR:
        if (!is_read_only()) replace_selection("", true);
        return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

[[maybe_unused]] const bool registered = (register_control_class<edit>(WC_EDIT), true);

}  // namespace
}  // namespace zln::win::detail
