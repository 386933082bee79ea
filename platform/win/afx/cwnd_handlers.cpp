// The overridable handlers of the common messages: the parameters unpacked, and the defaults.
#include "platform/win/afx/cwnd.h"
#include "platform/win/afx/afx_app.h"
#include "platform/win/dialogs/message_box.h"

namespace {

// Unpacks the WPARAM and LPARAM of common window messages into typed arguments and calls the
// handler for each message. OnWndMsg comes to dispatch_common_message after the handler maps have
// found nothing, and a FALSE from it sends the message on to DefWindowProc. The default handlers
// ignore their arguments and call Default, which replays the message saved in the routing code.
// For scroll bars, owner-drawn items and control colours, the defaults first offer the message to
// the control through ReflectLastMsg and call Default when it declines.
CWnd* window_of(WPARAM wparam) { return CWnd::FromHandle(reinterpret_cast<HWND>(wparam)); }
CWnd* window_of_l(LPARAM lparam) { return CWnd::FromHandle(reinterpret_cast<HWND>(lparam)); }
UINT low(std::uintptr_t v) { return LOWORD(v); }
UINT high(std::uintptr_t v) { return HIWORD(v); }
// The coordinates are read as signed: a low word of 0xFFF6 gives -10, where LOWORD would give
// 65526. Points left of or above the origin, as during mouse capture, depend on this.
CPoint point_of(LPARAM lparam) { return CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); }

}  // namespace

// TRUE means that a handler ran and *result is the answer; void handlers answer 0, whatever
// Default returned inside them. The result pointer must not be null, which OnWndMsg sees to.
BOOL CWnd::dispatch_common_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // The casts here are made for every message but read no memory; cs is a real pointer just for
    // the two creation messages.
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
    // Key messages pack two values in lparam: 0x001E0001 gives a repeat count of 1 and key flags
    // of 0x001E.
    auto key_flags = static_cast<UINT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
    auto repeat = static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
    auto flags = static_cast<UINT>(wparam);
    *result = 0;
    switch (message) {
    case WM_NCCREATE: *result = OnNcCreate(cs); return TRUE;
    case WM_CREATE: *result = OnCreate(cs); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;  // the object may be gone now
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_SIZE: OnSize(flags, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wparam), static_cast<UINT>(lparam)); return TRUE;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wparam)); return TRUE;
    case WM_SETFOCUS: OnSetFocus(window_of(wparam)); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(window_of(wparam)); return TRUE;
    // The low word of wparam is the activation state and the high word is non-zero for a minimized
    // window.
    case WM_ACTIVATE: OnActivate(low(wparam), window_of_l(lparam), high(wparam)); return TRUE;
    // The timer id is passed as the whole wparam, since it is pointer-sized and flags holds just
    // 32 bits of it.
    case WM_TIMER: OnTimer(wparam); return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wparam), lparam); return TRUE;
    case WM_KEYDOWN: OnKeyDown(flags, repeat, key_flags); return TRUE;
    case WM_KEYUP: OnKeyUp(flags, repeat, key_flags); return TRUE;
    case WM_CHAR: OnChar(flags, repeat, key_flags); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(flags, point_of(lparam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point_of(lparam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(flags, point_of(lparam)); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point_of(lparam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point_of(lparam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(flags, point_of(lparam)); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point_of(lparam)); return TRUE;
    case WM_MOUSEHOVER: OnMouseHover(flags, point_of(lparam)); return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    // The point is in screen coordinates here, unlike that of the button messages. A menu asked
    // for from the keyboard comes as (-1, -1), which the signed unpacking keeps.
    case WM_CONTEXTMENU: OnContextMenu(window_of(wparam), point_of(lparam)); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(window_of_l(lparam)); return TRUE;
    // The low word is the scroll code and the high word the thumb position, so a position is cut
    // to 16 bits: 70000 arrives as 4464.
    case WM_HSCROLL: OnHScroll(low(wparam), high(wparam), window_of_l(lparam)); return TRUE;
    case WM_VSCROLL: OnVScroll(low(wparam), high(wparam), window_of_l(lparam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wparam))); return TRUE;
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(wparam), reinterpret_cast<DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wparam), reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_COMPAREITEM:
        *result = OnCompareItem(static_cast<int>(wparam), reinterpret_cast<COMPAREITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_DELETEITEM:
        OnDeleteItem(static_cast<int>(wparam), reinterpret_cast<DELETEITEMSTRUCT*>(lparam));
        return TRUE;
    // Leaves the switch instead of returning, so that the colour messages can be tested as a range
    // below.
    default: break;
    }
    // The seven colour messages have consecutive numbers in the order of the CTLCOLOR_ constants,
    // so the difference is the control type: WM_CTLCOLORSTATIC gives 6, CTLCOLOR_STATIC.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wparam), window_of_l(lparam), message - WM_CTLCOLORMSGBOX);
        *result = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    return FALSE;
}

// An override that calls the base handler with changed arguments does not change what the default
// procedure sees, as Default works from the saved message.
BOOL CWnd::OnNcCreate(CREATESTRUCT*) { return static_cast<BOOL>(Default()); }
// The value becomes the answer to WM_CREATE, where -1 makes the creation of the window fail.
int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }

// A null scroll_bar means the window's own scroll bar, which has no control to reflect to, so the
// message goes straight to Default.
void CWnd::OnHScroll(UINT, UINT, CWnd* scroll_bar) {
    if (!scroll_bar || !ReflectLastMsg(scroll_bar->m_hWnd)) Default();
}

void CWnd::OnVScroll(UINT, UINT, CWnd* scroll_bar) {
    if (!scroll_bar || !ReflectLastMsg(scroll_bar->m_hWnd)) Default();
}

// For a menu item hwndItem holds a menu handle, not a window, so ODT_MENU is ruled out before
// reflecting.
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* draw) {
    if (!draw || draw->CtlType == ODT_MENU || !ReflectLastMsg(draw->hwndItem)) Default();
}

// MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id. Menus and a
// failed lookup both leave item null and end in Default.
void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) {
    HWND item = measure && measure->CtlType != ODT_MENU ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!item || !ReflectLastMsg(item)) Default();
}

// The control's answer is the sort order itself, so it is collected through result, where the
// drawing handlers need to know just whether the control took the message.
int CWnd::OnCompareItem(int, COMPAREITEMSTRUCT* compare) {
    LRESULT result = 0;
    if (compare && ReflectLastMsg(compare->hwndItem, &result)) return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, DELETEITEMSTRUCT* item) {
    if (!item || !ReflectLastMsg(item->hwndItem)) Default();
}

// Once the control takes the message its brush is returned as it is, even a null one; Default
// supplies the brush when the control declines.
HBRUSH CWnd::OnCtlColor(HDC, CWnd* control, UINT) {
    LRESULT result = 0;
    if (control && ReflectLastMsg(control->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

// The :: is needed to reach the global function, which this method hides. A null caption is
// replaced by the application's name.
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetApp()->m_pszAppName.c_str(), type);
}
