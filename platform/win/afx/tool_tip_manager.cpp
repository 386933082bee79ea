// The object layer's tool-tip manager: one tool-tip control for the whole thread, fed by the filter
// that windows with tool tips on run over the mouse messages of their children. The tool under the
// mouse comes from the window's OnToolHitTest; when it changes, the control's one tool is replaced.
#include <set>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/afx/cwnd.h"

namespace {

struct manager_state {
    std::set<HWND> windows_with_tips;
    HWND tip = nullptr;
    HWND tool_owner = nullptr;  // the tool the control holds now
    UINT_PTR tool_id = 0;
    bool has_tool = false;
};

manager_state& state() {
    static manager_state s;
    return s;
}

bool is_mouse_message(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN || message == WM_MBUTTONUP ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
}

// The manager's control, made on first use (again when its owner took it down).
HWND manager_tip(HWND for_window) {
    manager_state& s = state();
    if (!::IsWindow(s.tip)) {
        s.tip = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                 ::GetAncestor(for_window, GA_ROOT), nullptr, nullptr, nullptr);
        s.has_tool = false;
    }
    return s.tip;
}

void drop_tool(HWND tip) {
    manager_state& s = state();
    if (!s.has_tool) return;
    TOOLINFOA ti;
    ti.hwnd = s.tool_owner;
    ti.uId = s.tool_id;
    ::SendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    s.has_tool = false;
}

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable) {
    auto& windows = state().windows_with_tips;
    bool was = windows.count(m_hWnd) != 0;
    if (enable) {
        windows.insert(m_hWnd);
    } else {
        windows.erase(m_hWnd);
        if (::IsWindow(state().tip)) {
            ::SendMessage(state().tip, TTM_POP, 0, 0);
            drop_tool(state().tip);
        }
    }
    return was ? TRUE : FALSE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const {
    HWND child = nullptr;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(h, &r);
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        // Labels without an id of their own (0xFFFF) have no tip, as hidden windows have none.
        if (::IsWindowVisible(h) && (::GetDlgCtrlID(h) & 0xFFFF) != 0xFFFF && ::PtInRect(&r, screen)) {
            child = h;
            break;
        }
    }
    if (!child) return -1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(child);
        info->uFlags = TTF_IDISHWND;
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return ::GetDlgCtrlID(child);
}

void CWnd::FilterToolTipMessage(MSG* msg) {
    manager_state& s = state();
    if (!msg || !is_mouse_message(msg->message) || !s.windows_with_tips.count(m_hWnd)) return;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return;
    POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ::MapWindowPoints(msg->hwnd, m_hWnd, &p, 1);
    TOOLINFOA ti;
    INT_PTR hit = OnToolHitTest(CPoint(p.x, p.y), &ti);
    HWND tip = manager_tip(m_hWnd);
    if (!tip) return;
    if (hit == -1) {
        ::SendMessage(tip, TTM_POP, 0, 0);
        drop_tool(tip);
        return;
    }
    if (!s.has_tool || s.tool_owner != ti.hwnd || s.tool_id != ti.uId) {
        drop_tool(tip);
        ::SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        s.tool_owner = ti.hwnd;
        s.tool_id = ti.uId;
        s.has_tool = true;
        ::SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    }
    // The message goes on as the tool's own window would see it.
    MSG relayed = *msg;
    HWND tool_window = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd;
    POINT q = p;
    ::MapWindowPoints(m_hWnd, tool_window, &q, 1);
    relayed.hwnd = tool_window;
    relayed.lParam = MAKELPARAM(static_cast<unsigned>(q.x), static_cast<unsigned>(q.y));
    ::SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}
