#pragma once
// The Win32-style calls of the headless window system. They keep their Win32 names, parameters and
// results, so the system's window code reads as it was written; texts are byte strings. Everything
// runs on the one user-interface thread.
#include "platform/gfx/system_values.h"
#include "platform/win/core/win_constants.h"
#include "platform/win/core/win_types.h"

// Errors.
DWORD GetLastError();
void SetLastError(DWORD error);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

// Window classes.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* class_name, WNDCLASS* wc);
int GetClassName(HWND hwnd, char* buffer, int size);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);

// Making and ending windows.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, void* param);
inline HWND CreateWindow(const char* class_name, const char* window_name, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, class_name, window_name, style, x, y, width, height, parent, menu_or_id, instance,
                          param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The window tree.
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND new_parent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT command);
inline HWND GetNextWindow(HWND hwnd, UINT command) { return GetWindow(hwnd, command); }
HWND GetTopWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindow(const char* class_name, const char* window_name);
HWND FindWindowEx(HWND parent, HWND child_after, const char* class_name, const char* window_name);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);

// Window data.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
}
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);

// Position, size and the coordinate spaces.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The window rectangle whose client area is the given rectangle, for the styles (frame, caption, edges).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
HWND WindowFromPoint(POINT screen_point);
HWND ChildWindowFromPoint(HWND parent, POINT client_point);
HWND ChildWindowFromPointEx(HWND parent, POINT client_point, UINT flags);

// Visibility, enabling, focus and activation.
// SW_MAXIMIZE fills the screen (a child: its parent's client area), the minimise commands shrink the
// window to a caption-high strip, SW_RESTORE and SW_SHOWNORMAL bring back the normal rectangle.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Messages.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
UINT RegisterWindowMessage(const char* name);
DWORD GetMessageTime();
DWORD GetMessagePos();

// Modal dialogs: ends the modal loop that runs for the window (or the one it is about to run).
BOOL EndDialog(HWND hwnd, INT_PTR result);

// Virtual time and timers.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Input state.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
SHORT GetKeyState(int virtual_key);
SHORT GetAsyncKeyState(int virtual_key);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
UINT GetDoubleClickTime();

// Screens and system values (colours and metrics come from the graphics layer's store).
UINT GetDpiForSystem();
UINT GetDpiForWindow(HWND hwnd);
