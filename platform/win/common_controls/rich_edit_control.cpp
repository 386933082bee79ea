// The rich edit control: a document of formatted Unicode text, streamed in and out as RTF or plain text
// through the caller's callback in chunks, edited by typing, WM_SETTEXT and EM_REPLACESEL, painted
// word-wrapped in its runs' fonts. RTF streamed in goes out again byte for byte until the content is
// edited; after an edit it is written from the document. EN_CHANGE goes to the parent only when the
// event mask asks.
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

#include "platform/text/utf8.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/common_controls/rich_text.h"
#include "platform/win/core/code_page.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

constexpr LONG stream_chunk = 4096;
constexpr LONG default_limit = 32767;
constexpr int margin = 2;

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
    size_t sel_start_ = 0, sel_end_ = 0;
    size_t limit_ = default_limit;
    LPARAM event_mask_ = ENM_NONE;
    bool modified_ = false;
    typed_characters typing_;

    bool is_read_only() const { return style() & ES_READONLY; }
    size_t sel_from() const { return std::min(sel_start_, sel_end_); }
    size_t sel_to() const { return std::max(sel_start_, sel_end_); }
    void set_caret(size_t at) { sel_start_ = sel_end_ = document_.character_start(at); }
    const char_format& typing_format() const {
        size_t at = sel_from();
        return at > 0 && at <= document_.size() ? document_.format_at(at - 1) : default_format_;
    }
    void changed() {
        has_original_ = false;
        modified_ = true;
        redraw();
        if (event_mask_ & ENM_CHANGE) notify(EN_CHANGE);
    }
    void set_content(std::string_view bytes, bool tell) {
        if (looks_like_rtf(bytes)) {
            document_ = read_rtf(bytes, default_format_);
        } else {
            document_.clear();
            document_.replace(0, 0, document_text_of(bytes), default_format_);
        }
        sel_start_ = sel_end_ = 0;
        if (tell) changed();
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
        document_.replace(from, to, t, f);
        set_caret(from + t.size());
        changed();
    }
    LRESULT stream_in(WPARAM format, EDITSTREAM* stream);
    LRESULT stream_out(WPARAM format, EDITSTREAM* stream) const;
    LRESULT set_selection(long long from, long long to);
    LRESULT text_length(const GETTEXTLENGTHEX* how) const;
    void key(WPARAM key);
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
    if (rtf) {
        document_ = read_rtf(bytes, default_format_);
    } else {
        document_.clear();
        document_.replace(0, 0, document_text_of(bytes), default_format_);
    }
    sel_start_ = sel_end_ = 0;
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
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_HOME && vk != VK_END && vk != VK_DELETE) return;
    settle_typing();
    size_t n = document_.size();
    switch (vk) {
    case VK_LEFT: set_caret(document_.previous_character(sel_from())); break;
    case VK_RIGHT: set_caret(sel_start_ == sel_end_ ? document_.next_character(sel_to()) : sel_to()); break;
    case VK_HOME: set_caret(0); break;
    case VK_END: set_caret(n); break;
    case VK_DELETE:
        if (is_read_only()) break;
        if (sel_start_ == sel_end_) sel_end_ = document_.next_character(sel_end_);
        if (sel_start_ != sel_end_) replace_selection({}, true);
        break;
    default: break;
    }
}

void rich_edit::character(char32_t c) {
    if (is_read_only()) return;
    if (c == '\b') {
        if (sel_start_ == sel_end_) sel_start_ = document_.previous_character(sel_start_);
        if (sel_start_ != sel_end_) {
            size_t from = sel_from();
            document_.replace(from, sel_to(), u"", default_format_);
            set_caret(from);
            changed();
        }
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

// Where a line may break: after the blanks that end a word, and before and after a character of the
// scripts written without blanks between words (Chinese, Japanese, Korean), which stands alone.
bool stands_alone(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The document laid out line by line: words wrap at the client width, each run in its own font; a word
// wider than the line is broken between two characters.
void rich_edit::paint(HDC dc) {
    RECT c = client();
    COLORREF back = GetSysColor(is_enabled() ? COLOR_WINDOW : COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &c, brush);
    DeleteObject(brush);
    int width = c.right - c.left - 2 * margin;
    int y = margin;
    SetBkMode(dc, TRANSPARENT);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    auto font_for = [&](const char_format& f) {
        return CreateFont(-MulDiv(f.half_points, dpi, 144), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline,
                          0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, f.face.c_str());
    };
    auto width_of = [&](std::u16string_view text) {
        SIZE s{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s);
        return static_cast<int>(s.cx);
    };
    for (const rich_paragraph& paragraph : document_.paragraphs()) {
        struct piece {
            std::u16string text;
            const char_format* format;
            int width, height, ascent;
            bool breaks_line;
        };
        std::vector<piece> pieces;
        for (const rich_run& run : paragraph) {
            HFONT f = font_for(run.format);
            HGDIOBJ old = SelectObject(dc, f);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            auto add = [&](std::u16string word) {
                std::replace(word.begin(), word.end(), u'\t', u' ');
                std::u16string_view rest = word;
                while (!rest.empty()) {
                    size_t end = rest.size();
                    int w = width_of(rest);
                    if (w > width) {
                        // As much as fits, at least one character.
                        end = 0;
                        for (size_t next = 0; next < rest.size();) {
                            platform::next_utf16_character(rest, next);
                            if (end > 0 && width_of(rest.substr(0, next)) > width) break;
                            end = next;
                        }
                        w = width_of(rest.substr(0, end));
                    }
                    pieces.push_back({std::u16string(rest.substr(0, end)), &run.format, w, static_cast<int>(tm.tmHeight),
                                      static_cast<int>(tm.tmAscent), false});
                    rest.remove_prefix(end);
                }
            };
            const std::u16string& t = run.text;
            std::u16string word;
            for (size_t i = 0; i < t.size();) {
                size_t at = i;
                char32_t ch = platform::next_utf16_character(t, i);
                if (ch == '\v') {
                    if (!word.empty()) add(std::move(word)), word.clear();
                    pieces.push_back({u"", &run.format, 0, static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAscent), true});
                    continue;
                }
                bool blank = ch == ' ' || ch == '\t';
                bool ends_word = !word.empty() && !blank && (stands_alone(ch) || word.back() == u' ' || word.back() == u'\t');
                if (ends_word) add(std::move(word)), word.clear();
                word.append(t, at, i - at);
                if (stands_alone(ch) && i < t.size() && t[i] != u' ' && t[i] != u'\t') add(std::move(word)), word.clear();
            }
            if (!word.empty()) add(std::move(word));
            SelectObject(dc, old);
            DeleteObject(f);
        }
        if (pieces.empty()) {
            HFONT f = font_for(default_format_);
            HGDIOBJ old = SelectObject(dc, f);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            SelectObject(dc, old);
            DeleteObject(f);
            y += tm.tmHeight;
            continue;
        }
        size_t at = 0;
        while (at < pieces.size()) {
            size_t end = at;
            int line_width = 0, ascent = 0, height = 0;
            while (end < pieces.size()) {
                const piece& p = pieces[end];
                if (end > at && line_width + p.width > width && !p.breaks_line) break;
                line_width += p.width;
                ascent = std::max(ascent, p.ascent);
                height = std::max(height, p.height);
                ++end;
                if (p.breaks_line) break;
            }
            int x = margin;
            for (size_t k = at; k < end; ++k) {
                const piece& p = pieces[k];
                if (p.text.empty()) continue;
                HFONT f = font_for(*p.format);
                HGDIOBJ old = SelectObject(dc, f);
                SetTextColor(dc, p.format->has_colour ? p.format->colour : GetSysColor(COLOR_WINDOWTEXT));
                TextOutW(dc, x, y + ascent - p.ascent, p.text.c_str(), static_cast<int>(p.text.size()));
                SelectObject(dc, old);
                DeleteObject(f);
                x += p.width;
            }
            y += height;
            at = end;
        }
    }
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
        }
        return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_KEYDOWN: key(wparam); return 0;
    case WM_CHAR: typed(wparam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE: redraw(); return control_base::handle(message, wparam, lparam);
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
