#pragma once
// CWnd: the object layer's window, bound to one handle. Messages reach the object through its
// WindowProc: WM_COMMAND and WM_NOTIFY go to OnCommand and OnNotify, which first reflect a control's
// notification back to the control (OnChildNotify) and then look in the handler map; other messages
// go to the handler map, then to the overridable handlers below, then to the default procedure.
// Messages taken from the queue pass PreTranslateMessage of the target and its ancestors first.
// After WM_NCDESTROY the object is detached and PostNcDestroy runs (a self-deleting window deletes
// itself there).
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/win_api.h"

class CDataExchange;  // value exchange of dialogs, built on this layer
struct TOOLINFOA;     // a tool of the tool-tip control

enum class command_source { command, notify, reflected_command, reflected_notify };

class CWnd {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    // A window the object still owns is destroyed with it.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The handle map: the permanent object of a handle, or for a window without one a temporary
    // object that lives until the window is destroyed. Null for a null or stale handle.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The window a message box or dialog without a parent of its own hangs under: the top-level window
    // of the parent, or of the application's main window when there is no parent.
    static CWnd* GetSafeOwner(CWnd* parent = nullptr, HWND* top_level = nullptr);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Takes over an existing window's messages; its own procedure still does the default handling.
    BOOL SubclassWindow(HWND hwnd);
    // Called as the object takes over a window's messages, made by it or already there.
    virtual void PreSubclassWindow() {}
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Making and ending the window.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL CreateEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menu_or_id, void* param = nullptr);
    BOOL CreateEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    // Controls and dialogs add Create forms of their own beside this one with `using CWnd::Create`, so
    // that theirs do not hide it.
    virtual BOOL Create(const char* class_name, const char* window_name, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    virtual void PostNcDestroy();

    // Routing.
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
    virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual BOOL OnCmdMsg(UINT id, UINT code, command_source source, NMHDR* nmhdr, LRESULT* result);
    virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    // Reflects the message being handled to the child's object; TRUE when the child took it.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual const message_map* GetMessageMap() const;
    virtual void DoDataExchange(CDataExchange* dx) {}
    // The default handling of the message being handled.
    LRESULT Default();
    static const MSG* GetCurrentMessage();

    // A modeless window's own modal loop.
    virtual int RunModalLoop(DWORD flags = 0);
    virtual void EndModalLoop(int result);
    virtual BOOL ContinueModal();

    // Handlers of the common messages; each does the default handling unless overridden.
    virtual BOOL OnNcCreate(CREATESTRUCT* cs);
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnSetFocus(CWnd* old_focus);
    virtual void OnKillFocus(CWnd* new_focus);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSysCommand(UINT id, LPARAM lparam);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT character, UINT repeat, UINT flags);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnContextMenu(CWnd* window, CPoint screen_point);
    virtual void OnCaptureChanged(CWnd* new_capture);
    // Messages from controls: by default reflected to the control, else the default handling.
    virtual void OnHScroll(UINT code, UINT position, CWnd* scroll_bar);
    virtual void OnVScroll(UINT code, UINT position, CWnd* scroll_bar);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* draw);
    virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* measure);
    virtual int OnCompareItem(int id, COMPAREITEMSTRUCT* compare);
    virtual void OnDeleteItem(int id, DELETEITEMSTRUCT* item);
    virtual HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT control_type);
    // Painting: by default the paint message validates and the erase message fills with the class brush.
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);

    // The window system's calls on this window.
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
    CWnd* GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
    CWnd* GetNextWindow(UINT command = GW_HWNDNEXT) const { return GetWindow(command); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    BOOL IsChild(const CWnd* window) const { return window && ::IsChild(m_hWnd, window->m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swp_flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags = 0);
    void SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
    void SetWindowText(const std::string& text) { ::SetWindowText(m_hWnd, text.c_str()); }
    int GetWindowText(char* buffer, int size) const { return ::GetWindowText(m_hWnd, buffer, size); }
    void GetWindowText(std::string& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    // Painting through the graphics layer; a context from GetDC goes back through ReleaseDC.
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
    BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, POINT* points, UINT count) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void MoveWindow(const RECT& r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd* WindowFromPoint(POINT screen_point) { return FromHandle(::WindowFromPoint(screen_point)); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return ::SendMessage(m_hWnd, message, wparam, lparam);
    }
    BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return ::PostMessage(m_hWnd, message, wparam, lparam);
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return ::SendDlgItemMessage(m_hWnd, id, message, wparam, lparam);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

    // A message box owned by this window; the caption defaults to the application's name.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // The tool-tip manager: with tool tips on, the mouse messages of this window and its children pass
    // (in PreTranslateMessage) through a filter that asks OnToolHitTest for the tool under the mouse and
    // relays them to the manager's one tool-tip control.
    BOOL EnableToolTips(BOOL enable = TRUE);
    // The tool at the point (client coordinates) filled in and its id, or -1; by default the visible
    // child window under the point, as a window tool whose text the tip asks this window for.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const;
    void FilterToolTipMessage(MSG* msg);

protected:
    // The object takes the messages of the next window the system creates (a window made for it by
    // another layer, such as a dialog from a template) before that window's first message; the end
    // call says whether it did.
    void begin_taking_next_window();
    bool end_taking_next_window();

    // The procedure the window had before this object took its messages (its class's, for windows
    // this object created); the default handling calls it.
    WNDPROC m_pfnSuper = nullptr;

private:
    friend class object_layer;
    // The overridable handlers above, called with the message's parameters unpacked.
    BOOL dispatch_common_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    static BOOL reflect_to_child(HWND child, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
};

// The object layer's window procedure: every window with an object gets its messages through it.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The class of windows that CWnd::Create makes when it is given no class name.
inline constexpr const char* afx_window_class = "AfxWnd";

// The object of the handle when it is of class T (the type test of the handle map), else null.
template <class T>
T* window_object_cast(HWND hwnd) {
    return dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd));
}
