// The rich edit control: a document of formatted text, streamed in and out as RTF or plain text through
// the caller's callback in chunks, edited by typing, WM_SETTEXT and EM_REPLACESEL, painted word-wrapped
// in its runs' fonts. RTF streamed in goes out again byte for byte until the content is edited; after an
// edit it is written from the document. EN_CHANGE goes to the parent only when the event mask asks.
#include <algorithm>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/common_controls/rich_text.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

constexpr LONG stream_chunk = 4096;
constexpr LONG default_limit = 32767;
constexpr int margin = 2;

class rich_edit : public control_base {
public:
    rich_edit(HWND hwnd, const CREATESTRUCT& cs) : control_base(hwnd) {
        if (cs.lpszName && *cs.lpszName) set_content(cs.lpszName, false);
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    std::string plain_text() const { return with_crlf(document_.text()); }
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

    static std::string with_crlf(const std::string& text) {
        std::string out;
        for (char c : text) {
            out += c;
            if (c == '\r') out += '\n';
        }
        return out;
    }
    static std::string without_lf(std::string_view text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                if (i == 0 || text[i - 1] != '\r') out += '\r';
                continue;
            }
            out += text[i];
        }
        return out;
    }
    bool is_read_only() const { return style() & ES_READONLY; }
    const char_format& typing_format() const {
        size_t at = std::min(sel_start_, sel_end_);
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
            document_.replace(0, 0, without_lf(bytes), default_format_);
        }
        sel_start_ = sel_end_ = 0;
        if (tell) changed();
    }
    // Replaces the selection; the user's typing is held to the text limit.
    void replace_selection(std::string_view text, bool by_user) {
        size_t from = std::min(sel_start_, sel_end_), to = std::max(sel_start_, sel_end_);
        std::string t = without_lf(text);
        if (by_user) {
            size_t room = limit_ > document_.size() - (to - from) ? limit_ - (document_.size() - (to - from)) : 0;
            if (t.size() > room) t.resize(room);
            if (t.empty() && from == to) return;
        }
        char_format f = typing_format();
        document_.replace(from, to, t, f);
        sel_start_ = sel_end_ = from + t.size();
        changed();
    }
    LRESULT stream_in(WPARAM format, EDITSTREAM* stream);
    LRESULT stream_out(WPARAM format, EDITSTREAM* stream) const;
    void key(WPARAM key);
    void character(char c);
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
        if (!rtf) piece.replace(0, 0, without_lf(bytes), typing_format());
        size_t from = std::min(sel_start_, sel_end_), to = std::max(sel_start_, sel_end_);
        // The piece goes in run by run, keeping its formats.
        document_.replace(from, to, "", default_format_);
        size_t at = from;
        for (size_t i = 0; i < piece.size(); ++i, ++at) document_.replace(at, at, piece.text().substr(i, 1), piece.format_at(i));
        sel_start_ = sel_end_ = at;
        changed();
        return static_cast<LRESULT>(piece.size());
    }
    if (rtf) {
        document_ = read_rtf(bytes, default_format_);
    } else {
        document_.clear();
        document_.replace(0, 0, without_lf(bytes), default_format_);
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
    if (format & SFF_SELECTION) from = std::min(sel_start_, sel_end_), to = std::max(sel_start_, sel_end_);
    if (format & SF_RTF) {
        bytes = (format & SFF_SELECTION) ? write_rtf(document_, from, to) : rtf();
    } else {
        bytes = with_crlf(document_.text().substr(from, to - from));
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

void rich_edit::key(WPARAM vk) {
    size_t n = document_.size();
    switch (vk) {
    case VK_LEFT: sel_start_ = sel_end_ = std::min(sel_start_, sel_end_) > 0 ? std::min(sel_start_, sel_end_) - 1 : 0; break;
    case VK_RIGHT: sel_start_ = sel_end_ = std::min(std::max(sel_start_, sel_end_) + 1, n); break;
    case VK_HOME: sel_start_ = sel_end_ = 0; break;
    case VK_END: sel_start_ = sel_end_ = n; break;
    case VK_DELETE:
        if (is_read_only()) break;
        if (sel_start_ == sel_end_ && sel_end_ < n) ++sel_end_;
        if (sel_start_ != sel_end_) replace_selection("", true);
        break;
    default: break;
    }
}

void rich_edit::character(char c) {
    if (is_read_only()) return;
    if (c == '\b') {
        if (sel_start_ == sel_end_ && sel_start_ > 0) --sel_start_;
        if (sel_start_ != sel_end_) {
            size_t from = std::min(sel_start_, sel_end_), to = std::max(sel_start_, sel_end_);
            document_.replace(from, to, "", default_format_);
            sel_start_ = sel_end_ = from;
            changed();
        }
        return;
    }
    if (c == '\r' || c == '\n') {
        if (style() & ES_MULTILINE) replace_selection("\r", true);
        return;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
    replace_selection(std::string_view(&c, 1), true);
}

// The document laid out line by line: words wrap at the client width, each run in its own font.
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
    for (const rich_paragraph& paragraph : document_.paragraphs()) {
        struct piece {
            std::string text;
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
            size_t i = 0;
            while (i < run.text.size()) {
                if (run.text[i] == '\v') {
                    pieces.push_back({"", &run.format, 0, static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAscent), true});
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\v') ++end;
                while (end < run.text.size() && run.text[end] == ' ') ++end;
                std::string word = run.text.substr(i, end - i);
                for (char& ch : word)
                    if (ch == '\t') ch = ' ';
                SIZE s{};
                GetTextExtentPoint32(dc, word.c_str(), static_cast<int>(word.size()), &s);
                pieces.push_back({word, &run.format, s.cx, static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAscent), false});
                i = end;
            }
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
                TextOut(dc, x, y + ascent - p.ascent, p.text.c_str(), static_cast<int>(p.text.size()));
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
    case WM_GETTEXT: {
        if (wparam == 0 || !lparam) return 0;
        std::string t = plain_text();
        size_t n = std::min(t.size(), static_cast<size_t>(wparam - 1));
        std::copy_n(t.begin(), n, reinterpret_cast<char*>(lparam));
        reinterpret_cast<char*>(lparam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case EM_REPLACESEL:
        replace_selection(lparam ? std::string_view(reinterpret_cast<const char*>(lparam)) : std::string_view(), false);
        return 0;
    case EM_GETSEL:
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(std::min(sel_start_, sel_end_));
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(std::max(sel_start_, sel_end_));
        return MAKELRESULT(unsigned(std::min(sel_start_, sel_end_)), unsigned(std::max(sel_start_, sel_end_)));
    case EM_SETSEL:
    case EM_EXSETSEL: {
        long long from = 0, to = 0;
        if (message == EM_SETSEL) {
            from = static_cast<std::intptr_t>(wparam), to = lparam;
        } else if (lparam) {
            const auto* r = reinterpret_cast<const CHARRANGE*>(lparam);
            from = r->cpMin, to = r->cpMax;
        }
        long long n = static_cast<long long>(document_.size());
        if (from == 0 && to == -1) {
            from = 0, to = n;
        } else if (from < 0) {
            from = to = n;  // a negative start removes the selection, leaving the caret at the end
        }
        if (to < 0 || to > n) to = n;
        sel_start_ = static_cast<size_t>(std::min(from, n)), sel_end_ = static_cast<size_t>(to);
        return message == EM_EXSETSEL ? static_cast<LRESULT>(std::max(sel_start_, sel_end_)) : 0;
    }
    case EM_EXGETSEL:
        if (lparam) {
            auto* r = reinterpret_cast<CHARRANGE*>(lparam);
            r->cpMin = static_cast<LONG>(std::min(sel_start_, sel_end_));
            r->cpMax = static_cast<LONG>(std::max(sel_start_, sel_end_));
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
    case WM_CHAR: character(static_cast<char>(wparam)); return 0;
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
