// The tool-tip control: tools (a rectangle of a window, or a whole window), the messages relayed to
// it, and the tip that shows after the mouse has rested on a tool for the initial delay, topmost and
// without activation, and goes at the pop delay, on a click or when the mouse leaves the tool. A
// tracking tool (TTF_TRACK) shows only while its owner keeps it active, where its owner places it.
#include <algorithm>
#include <climits>
#include <map>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

constexpr UINT_PTR initial_timer = 1;
constexpr UINT_PTR pop_timer = 2;
constexpr UINT_PTR leave_timer = 3;  // watches the cursor while a tool is waited on or shown
// Bounds how long a tip may outlast the mouse's departure when no further message is relayed.
constexpr UINT leave_check_ms = 100;
// Between text and frame; measure() and paint() add one more pixel for the frame itself.
constexpr int text_margin = 3;
constexpr int cursor_gap = 20;  // the tip's top edge below the cursor's point

// Owner and id together identify a tool, and TTM_ADDTOOLA refuses a second one with the same pair.
struct tool {
    UINT flags = 0;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    // In client coordinates of the owner. Hit testing ignores it when the tool is a whole window.
    RECT rect{};
    // The text is asked from the owner when needed, and the stored text stays empty until the
    // owner lets it be kept.
    bool is_callback = false;
    std::string text;
    LPARAM lparam = 0;

    bool is_window_tool() const { return flags & TTF_IDISHWND; }
    bool is_tracking() const { return flags & TTF_TRACK; }
    // For a whole-window tool the id is itself the window handle, so the owner may be a different
    // window, usually its parent.
    HWND tool_window() const { return is_window_tool() ? reinterpret_cast<HWND>(id) : owner; }
    bool same(HWND h, UINT_PTR i) const { return owner == h && id == i; }
};

class tool_tip;

// Windows whose messages a tool tip takes on the way (TTF_SUBCLASS): their former procedures.
struct subclassed_window {
    WNDPROC former = nullptr;
    // One entry for each subclassing tool, so a tip with two tools on the same window is listed
    // twice and removing one tool leaves the other served.
    std::vector<HWND> tips;
};
// Shared by all tips, since a window can have only one former procedure however many tips listen
// to it.
std::map<HWND, subclassed_window>& subclassed() {
    static std::map<HWND, subclassed_window> windows;
    return windows;
}
LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// For ordinary tools relay() picks current_ and starts the wait, initial_timer leads to show(),
// pop_timer to hide(), and leave_timer to leave_tool() once the cursor has gone. Tracking tools
// bypass the timers and go through track(). Both ways share current_, showing_ and the window, and
// tracking_ tells which of them owns the tip on show.
class tool_tip : public control_base {
public:
    tool_tip(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}
    // Takes the tip out of the shared map, so that no subclassed window goes on listing it.
    ~tool_tip() override {
        for (const tool& t : tools_) stop_subclassing(t);
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;
    void relay(const MSG& msg);

    bool is_showing() const { return showing_; }
    const std::string& shown_text() const { return shown_text_; }

private:
    std::vector<tool> tools_;
    bool active_ = true;
    int initial_ = -1, autopop_ = -1, reshow_ = -1;  // -1: from the double-click time
    // Zero or less means a single line of any length; a positive width turns on word wrapping.
    int max_width_ = -1;
    // An index into tools_, or -1. It also names the tracking tool while a tracking tip shows, and
    // it must be shifted when an earlier tool is deleted.
    int current_ = -1;          // the tool under the mouse
    bool showing_ = false;
    bool suppressed_ = false;   // a click hid the tip; it stays hidden until the mouse leaves the tool
    // No message can carry this point, so it never equals a real mouse position.
    POINT last_point_{INT_MIN, INT_MIN};
    // Means something only once was_shown_ is set.
    ULONGLONG hidden_at_ = 0;
    bool was_shown_ = false;
    std::string shown_text_;
    bool tracking_ = false;  // the shown tip is a tracking tool's
    POINT track_at_{0, 0};   // screen point given by TTM_TRACKPOSITION

    int delay(WPARAM which) const;
    int find_tool(HWND owner, UINT_PTR id) const;
    int tool_at(HWND hwnd, POINT client_point) const;
    bool cursor_on_current() const;
    void fill_info(const tool& t, TOOLINFOA* out) const;
    std::string text_of(tool& t);
    void show();
    void track(int tool, bool activate);
    SIZE place(const std::string& text, POINT at);
    void wait_to_show(int milliseconds);
    void hide();
    void leave_tool();
    SIZE measure(const std::string& text) const;
    void start_subclassing(const tool& t);
    void stop_subclassing(const tool& t);
    LRESULT notify_owner(const tool& t, UINT code, NMHDR* header) const;
};

// With a double-click time of 500 ms the defaults are 500 to show, 5000 to pop and 100 to show
// again. Each delay can be set on its own, and an unknown selector yields the double-click time.
int tool_tip::delay(WPARAM which) const {
    int base = static_cast<int>(GetDoubleClickTime());
    switch (which) {
    case TTDT_INITIAL: return initial_ >= 0 ? initial_ : base;
    case TTDT_AUTOPOP: return autopop_ >= 0 ? autopop_ : base * 10;
    case TTDT_RESHOW: return reshow_ >= 0 ? reshow_ : base / 5;
    default: return base;
    }
}

int tool_tip::find_tool(HWND owner, UINT_PTR id) const {
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].same(owner, id)) return static_cast<int>(i);
    return -1;
}

// The first match in the order of adding wins where rectangles overlap. Tracking tools are passed
// over, so the mouse never triggers them.
int tool_tip::tool_at(HWND hwnd, POINT p) const {
    for (size_t i = 0; i < tools_.size(); ++i) {
        const tool& t = tools_[i];
        if (t.is_tracking()) continue;
        if (t.is_window_tool() ? reinterpret_cast<HWND>(t.id) == hwnd : t.owner == hwnd && PtInRect(&t.rect, p))
            return static_cast<int>(i);
    }
    return -1;
}

// Asks for the real cursor position instead of relying on messages, which stop once the mouse is
// over another window. A child of the tool's window counts as part of it, but a rectangle tool
// must also contain the point, converted to client coordinates.
bool tool_tip::cursor_on_current() const {
    if (current_ < 0) return false;
    POINT p{};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    const tool& t = tools_[static_cast<size_t>(current_)];
    HWND w = t.tool_window();
    if (under != w && !IsChild(w, under)) return false;
    if (t.is_window_tool()) return true;
    ScreenToClient(w, &p);
    return PtInRect(&t.rect, p) != FALSE;
}

void tool_tip::fill_info(const tool& t, TOOLINFOA* out) const {
    out->uFlags = t.flags;
    out->hwnd = t.owner;
    out->uId = t.id;
    out->rect = t.rect;
    out->lParam = t.lparam;
    if (out->lpszText && out->lpszText != LPSTR_TEXTCALLBACKA) {
        // A callback tool reports an empty text here; the owner is not asked just because someone
        // queries the tool.
        if (t.is_callback) {
            out->lpszText[0] = '\0';
        } else {
            std::copy(t.text.begin(), t.text.end(), out->lpszText);
            out->lpszText[t.text.size()] = '\0';
        }
    }
}

// Owners get the tool's id, not the control's, as sender id. A larger structure can be passed
// through its header because the header is its first member.
LRESULT tool_tip::notify_owner(const tool& t, UINT code, NMHDR* header) const {
    header->hwndFrom = hwnd;
    header->idFrom = t.id;
    header->code = code;
    return t.owner ? SendMessage(t.owner, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(header)) : 0;
}

// A callback text is asked for each time, in the form the owner says it takes (WM_NOTIFYFORMAT).
std::string tool_tip::text_of(tool& t) {
    if (!t.is_callback) return t.text;
    bool wide = t.owner && SendMessage(t.owner, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) == NFR_UNICODE;
    std::string text;
    if (wide) {
        NMTTDISPINFOW info{};
        // The owner may fill this 80-character buffer or point lpszText at a string of its own;
        // comparing the pointers afterwards tells which it did.
        info.lpszText = info.szText;
        info.uFlags = t.flags;
        info.lParam = t.lparam;
        notify_owner(t, TTN_GETDISPINFOW, &info.hdr);
        if (info.lpszText == info.szText) {
            // Ends the text even if the owner filled the whole buffer.
            info.szText[79] = 0;
            text = utf16_to_ansi(info.szText);
        } else if (info.lpszText && reinterpret_cast<std::intptr_t>(info.lpszText) != -1) {
            text = utf16_to_ansi(info.lpszText);
        }
        // With TTF_DI_SETITEM the owner lets the answer be kept: the tool becomes an ordinary one
        // and is not asked again.
        if (info.uFlags & TTF_DI_SETITEM) t.text = text, t.is_callback = false;
        return text;
    }
    // The same exchange for an ANSI owner, with no conversion needed.
    NMTTDISPINFOA info{};
    info.lpszText = info.szText;
    info.uFlags = t.flags;
    info.lParam = t.lparam;
    notify_owner(t, TTN_GETDISPINFOA, &info.hdr);
    if (info.lpszText == info.szText) {
        info.szText[79] = '\0';
        text = info.szText;
    } else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA) {
        text = info.lpszText;
    }
    if (info.uFlags & TTF_DI_SETITEM) t.text = text, t.is_callback = false;
    return text;
}

// DT_CALCRECT only measures. Each direction gets the margin twice plus two pixels of frame, so a
// text of 50 by 13 needs a window of 58 by 21. The wrapping flags must match those in paint(), or
// the text would not fit.
SIZE tool_tip::measure(const std::string& text) const {
    HDC dc = GetDC(hwnd);
    RECT r{0, 0, max_width_ > 0 ? max_width_ : 0, 0};
    HGDIOBJ old = SelectObject(dc, painting_font());
    UINT format = DT_CALCRECT | DT_NOPREFIX | (max_width_ > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return SIZE{r.right - r.left + 2 * text_margin + 2, r.bottom - r.top + 2 * text_margin + 2};
}

void tool_tip::show() {
    // Windows timers repeat until killed, and the wait must end only once.
    KillTimer(hwnd, initial_timer);
    // The mouse may have left during the wait without any message reaching the tip, so the cursor
    // is looked up again.
    if (current_ < 0 || !active_ || !cursor_on_current()) return;
    tool& t = tools_[static_cast<size_t>(current_)];
    std::string text = text_of(t);
    // text_of() can run the owner's code, so current_ is checked once more. An empty text shows
    // nothing, which lets an owner decline a tip.
    if (current_ < 0 || text.empty()) return;
    POINT p{};
    GetCursorPos(&p);
    p.y += cursor_gap;
    place(text, p);
    NMHDR header{};
    // Sent after placing but before the window appears. The next call neither moves nor sizes, so
    // a position the owner sets while handling this is kept.
    notify_owner(t, TTN_SHOW, &header);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    showing_ = was_shown_ = true;
    tracking_ = false;
    redraw();
    SetTimer(hwnd, pop_timer, static_cast<UINT>(delay(TTDT_AUTOPOP)), nullptr);
}

// The tip's text, size and place, kept on the screen.
SIZE tool_tip::place(const std::string& text, POINT p) {
    shown_text_ = text;
    set_text_silently(text);
    SIZE size = measure(text);
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a tip of 200 at 1800 moves to 1720. The outer max comes last, so a
    // tip wider than the screen starts at 0 and runs off the right, keeping its beginning
    // readable.
    p.x = std::max<LONG>(0, std::min<LONG>(p.x, screen_w - size.cx));
    p.y = std::max<LONG>(0, std::min<LONG>(p.y, screen_h - size.cy));
    SetWindowPos(hwnd, HWND_TOPMOST, p.x, p.y, size.cx, size.cy, SWP_NOACTIVATE);
    return size;
}

// A tracking tip has no delays: it shows at the tracking point while active, and never pops by itself.
void tool_tip::track(int index, bool activate) {
    if (!activate) {
        // A negative index, from a missing or unknown tool, ends whichever tracking tip shows; a
        // valid one ends only its own. An ordinary tip is left alone.
        if (tracking_ && (index < 0 || index == current_)) {
            hide();
            current_ = -1;
        }
        return;
    }
    if (index < 0 || !tools_[static_cast<size_t>(index)].is_tracking() || !active_) return;
    // An ordinary tip on show is closed first, so that its owner gets TTN_POP and its timers stop
    // before current_ changes.
    if (showing_ && !tracking_) leave_tool();
    current_ = index;
    tool& t = tools_[static_cast<size_t>(index)];
    std::string text = text_of(t);
    if (text.empty()) return;
    place(text, track_at_);
    // TTN_SHOW goes out only on first appearance; later calls from TTM_TRACKPOSITION just move the
    // tip and refresh its text.
    if (!showing_) {
        NMHDR header{};
        notify_owner(t, TTN_SHOW, &header);
    }
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    showing_ = was_shown_ = tracking_ = true;
    redraw();
}

// Timers stop even when nothing shows, which cancels a pending wait. TTN_POP follows only a
// visible tip. current_ is kept, so a tip hidden by a click still belongs to its tool.
void tool_tip::hide() {
    KillTimer(hwnd, initial_timer);
    KillTimer(hwnd, pop_timer);
    if (!showing_) return;
    // Cleared before the owner is notified, so a hide() called from its handler finds nothing to
    // do.
    showing_ = tracking_ = false;
    hidden_at_ = GetTickCount64();
    ShowWindow(hwnd, SW_HIDE);
    if (current_ >= 0) {
        NMHDR header{};
        notify_owner(tools_[static_cast<size_t>(current_)], TTN_POP, &header);
    }
}

// hide() must come before current_ is cleared, because TTN_POP goes to the current tool's owner.
// This is also the place where a click's suppression ends.
void tool_tip::leave_tool() {
    hide();
    KillTimer(hwnd, leave_timer);
    current_ = -1;
    suppressed_ = false;
    last_point_ = POINT{INT_MIN, INT_MIN};
}

// A moving mouse restarts the wait; a click hides the tip until the mouse goes to another tool.
void tool_tip::relay(const MSG& msg) {
    bool is_click = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN ||
                    msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP ||
                    msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK ||
                    msg.message == WM_NCLBUTTONDOWN;
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE && !is_click) return;
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // WM_NCMOUSEMOVE carries a screen point, while tool rectangles are in client coordinates.
    if (msg.message == WM_NCMOUSEMOVE) ScreenToClient(msg.hwnd, &p);
    int at = tool_at(msg.hwnd, p);
    if (at != current_) {
        // Worked out before leave_tool(), which clears showing_ and may stamp a new hiding time.
        // With a reshow delay of 100, reaching a new tool 80 ms after the last tip went uses the
        // short delay; after 150 ms the full initial delay applies.
        bool reshow = showing_ || (was_shown_ && GetTickCount64() - hidden_at_ <= static_cast<ULONGLONG>(delay(TTDT_RESHOW)));
        leave_tool();
        current_ = at;
        if (at < 0) return;
        // Started even when a click brought the mouse here, since the suppression has to end when
        // the cursor leaves.
        SetTimer(hwnd, leave_timer, leave_check_ms, nullptr);
        if (is_click) {
            suppressed_ = true;
            return;
        }
        last_point_ = p;
        wait_to_show(delay(reshow ? TTDT_RESHOW : TTDT_INITIAL));
        return;
    }
    if (at < 0) return;
    if (is_click) {
        hide();
        suppressed_ = true;
        return;
    }
    // Windows can send WM_MOUSEMOVE without any movement, and such a message must not restart the
    // wait. With a delay of 500, real moves at 0 and 300 ms show the tip at about 800.
    if (showing_ || suppressed_ || (p.x == last_point_.x && p.y == last_point_.y)) return;
    last_point_ = p;
    wait_to_show(delay(TTDT_INITIAL));
}

// A delay shorter than the shortest timer shows the tip at once.
void tool_tip::wait_to_show(int milliseconds) {
    if (milliseconds < static_cast<int>(USER_TIMER_MINIMUM)) {
        show();
        return;
    }
    // Setting a timer whose id is already running replaces it, which is how a move restarts the
    // wait.
    SetTimer(hwnd, initial_timer, static_cast<UINT>(milliseconds), nullptr);
}

void tool_tip::start_subclassing(const tool& t) {
    if (!(t.flags & TTF_SUBCLASS)) return;
    HWND w = t.tool_window();
    if (!IsWindow(w)) return;
    auto& entry = subclassed()[w];
    // The former procedure is recorded only for the first tool on a window. Reading it again would
    // store subclass_proc as its own predecessor, and every message would then recurse.
    if (!entry.former) {
        entry.former = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc));
    }
    entry.tips.push_back(hwnd);
}

void tool_tip::stop_subclassing(const tool& t) {
    if (!(t.flags & TTF_SUBCLASS)) return;
    HWND w = t.tool_window();
    auto it = subclassed().find(w);
    if (it == subclassed().end()) return;
    auto& tips = it->second.tips;
    auto one = std::find(tips.begin(), tips.end(), hwnd);
    if (one != tips.end()) tips.erase(one);
    if (tips.empty()) {
        // Put back only while subclass_proc is still the current procedure; otherwise a later
        // subclassing laid over it would be cut out.
        if (IsWindow(w) && reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)) == subclass_proc)
            SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.former));
        subclassed().erase(it);
    }
}

// Tips see the mouse message before the window's own procedure, which still gets every message
// unchanged.
LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto it = subclassed().find(hwnd);
    if (it == subclassed().end()) return DefWindowProc(hwnd, message, wparam, lparam);
    // Copied out because relay() runs owners' code and the entry may be gone by the time of the
    // final call.
    WNDPROC former = it->second.former;
    if ((message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) || message == WM_NCMOUSEMOVE) {
        MSG msg{hwnd, message, wparam, lparam, GetTickCount(), {}};
        // Loops over a copy, as a handler reached through relay() may add or remove tips. A handle
        // that no longer belongs to a tip is skipped.
        for (HWND tip : std::vector<HWND>(it->second.tips))
            if (auto* t = control_of<tool_tip>(tip)) t->relay(msg);
    }
    // The last message a window receives: the entry goes so that a new window reusing the handle
    // does not inherit it.
    if (message == WM_NCDESTROY) subclassed().erase(hwnd);
    return CallWindowProc(former, hwnd, message, wparam, lparam);
}

void tool_tip::paint(HDC dc) {
    RECT r = client();
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    FillRect(dc, &r, back);
    DeleteObject(back);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    // The same four pixels on each side that measure() added around the text.
    InflateRect(&r, -(text_margin + 1), -(text_margin + 1));
    HGDIOBJ old = SelectObject(dc, painting_font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawText(dc, shown_text_.c_str(), static_cast<int>(shown_text_.size()), &r,
             DT_NOPREFIX | (max_width_ > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
}

LRESULT tool_tip::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Only the messages that carry a TOOLINFO use this; elsewhere lparam holds a number, a point
    // or another structure.
    auto* info = reinterpret_cast<TOOLINFOA*>(lparam);
    switch (message) {
    case TTM_ACTIVATE:
        active_ = wparam != 0;
        // Also cancels a running wait. The tools stay registered, ready for the next activation.
        if (!active_) hide();
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is signed: 0xFFFF becomes -1 and restores the default, and 32767 ms is the
        // longest delay.
        int ms = static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam))));
        // One value sets all three delays in the proportions of the defaults: 500 gives 500, 5000
        // and 100.
        if (wparam == TTDT_AUTOMATIC) {
            initial_ = ms < 0 ? -1 : ms;
            autopop_ = ms < 0 ? -1 : ms * 10;
            reshow_ = ms < 0 ? -1 : ms / 5;
        } else if (wparam == TTDT_INITIAL) {
            initial_ = ms;
        } else if (wparam == TTDT_AUTOPOP) {
            autopop_ = ms;
        } else if (wparam == TTDT_RESHOW) {
            reshow_ = ms;
        }
        return 0;
    }
    case TTM_GETDELAYTIME: return delay(wparam);
    case TTM_ADDTOOLA: {
        if (!info || find_tool(info->hwnd, info->uId) >= 0) return FALSE;
        tool t;
        t.flags = info->uFlags;
        t.owner = info->hwnd;
        t.id = info->uId;
        t.rect = info->rect;
        t.is_callback = info->lpszText == LPSTR_TEXTCALLBACKA;
        // A tool added without text is valid but shows nothing until it gets one.
        if (info->lpszText && !t.is_callback) t.text = info->lpszText;
        t.lparam = info->lParam;
        tools_.push_back(t);
        start_subclassing(t);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        int i = info ? find_tool(info->hwnd, info->uId) : -1;
        if (i < 0) return 0;
        // The tool is left and its subclassing ended while its index is still valid; only then is
        // it erased. With tool 3 current, deleting tool 1 makes the current index 2.
        if (i == current_) leave_tool();
        stop_subclassing(tools_[static_cast<size_t>(i)]);
        tools_.erase(tools_.begin() + i);
        if (current_ > i) --current_;
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        int i = info ? find_tool(info->hwnd, info->uId) : -1;
        if (i >= 0) tools_[static_cast<size_t>(i)].rect = info->rect;
        return 0;
    }
    case TTM_SETTOOLINFOA: {
        int i = info ? find_tool(info->hwnd, info->uId) : -1;
        if (i < 0) return 0;
        tool& t = tools_[static_cast<size_t>(i)];
        t.flags = info->uFlags;
        t.rect = info->rect;
        t.lparam = info->lParam;
        t.is_callback = info->lpszText == LPSTR_TEXTCALLBACKA;
        t.text = info->lpszText && !t.is_callback ? info->lpszText : "";
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        int i = info ? find_tool(info->hwnd, info->uId) : -1;
        if (i < 0) return 0;
        tool& t = tools_[static_cast<size_t>(i)];
        t.is_callback = info->lpszText == LPSTR_TEXTCALLBACKA;
        t.text = info->lpszText && !t.is_callback ? info->lpszText : "";
        if (i == current_ && showing_) {
            // Goes through text_of(), so a tool just switched to callback text asks its owner at
            // once.
            shown_text_ = text_of(t);
            redraw();
        }
        return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        int i = info ? find_tool(info->hwnd, info->uId) : -1;
        if (i < 0) return FALSE;
        fill_info(tools_[static_cast<size_t>(i)], info);
        return TRUE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools_.size());
    case TTM_ENUMTOOLSA:
        // wparam is a position in the order of adding. It is unsigned, so one comparison also
        // refuses negative values.
        if (!info || wparam >= tools_.size()) return FALSE;
        fill_info(tools_[wparam], info);
        return TRUE;
    case TTM_GETCURRENTTOOLA:
        if (current_ < 0 || !showing_) return FALSE;
        // Without a structure the call only tells whether a tip is showing.
        if (info) fill_info(tools_[static_cast<size_t>(current_)], info);
        return TRUE;
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lparam);
        if (!hit) return FALSE;
        int i = tool_at(hit->hwnd, hit->pt);
        if (i < 0) return FALSE;
        fill_info(tools_[static_cast<size_t>(i)], &hit->ti);
        return TRUE;
    }
    case TTM_TRACKACTIVATE: track(info ? find_tool(info->hwnd, info->uId) : -1, wparam != 0); return 0;
    case TTM_TRACKPOSITION:
        // Read as signed words, because screen coordinates can be negative with several monitors.
        // The point is remembered for the next activation, and a tracking tip already on show
        // moves at once.
        track_at_ = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (tracking_ && showing_) track(current_, true);
        return 0;
    case TTM_RELAYEVENT:
        if (lparam) relay(*reinterpret_cast<const MSG*>(lparam));
        return 0;
    case TTM_WINDOWFROMPOINT: return reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<POINT*>(lparam)));
    // Unlike the pop timer this sets no suppression, so the next move over the tool starts a new
    // wait.
    case TTM_POP: hide(); return 0;
    case TTM_UPDATE:
        if (showing_ && current_ >= 0) shown_text_ = text_of(tools_[static_cast<size_t>(current_)]);
        redraw();
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = max_width_;
        max_width_ = static_cast<int>(lparam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return max_width_;
    case WM_TIMER:
        if (wparam == initial_timer) {
            show();
        } else if (wparam == pop_timer) {
            hide();
            // After its time is up the tip stays away while the mouse remains on the tool;
            // leave_tool() lifts this.
            suppressed_ = true;
        } else if (wparam == leave_timer && !cursor_on_current()) {
            leave_tool();
        }
        return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// CS_SAVEBITS lets Windows keep the screen content under the tip and restore it when the tip goes,
// sparing the windows below a repaint.
[[maybe_unused]] const bool registered = (register_control_class<tool_tip>(TOOLTIPS_CLASS, CS_SAVEBITS), true);

}  // namespace
}  // namespace zln::win::detail

namespace zln::win {

// Both the control's own flag and the real visibility must agree. The first matching tip is
// returned, or nullptr.
HWND shown_tool_tip_window() {
    for (HWND h : find_windows(window_of_class(TOOLTIPS_CLASS))) {
        auto* t = detail::control_of<detail::tool_tip>(h);
        if (t && t->is_showing() && IsWindowVisible(h)) return h;
    }
    return nullptr;
}

std::string shown_tool_tip_text() {
    HWND h = shown_tool_tip_window();
    // A handle from shown_tool_tip_window() has already been resolved to a control there, so the
    // result is used without a null test.
    return h ? detail::control_of<detail::tool_tip>(h)->shown_text() : std::string();
}

}  // namespace zln::win
