#pragma once
// The class library's window contexts: a client or whole-window context held for the object's life,
// and the paint context of a paint handler (BeginPaint when made, EndPaint when gone).
#include "platform/win/afx/cwnd.h"

// A context of the window, taken from the window system when made and given back when gone.
template <HDC (*take)(HWND)>
class window_context_dc : public CDC {
public:
    explicit window_context_dc(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) { Attach(take(m_hWnd)); }
    ~window_context_dc() override { ::ReleaseDC(m_hWnd, Detach()); }

protected:
    HWND m_hWnd;
};

class CClientDC : public window_context_dc<::GetDC> {
public:
    using window_context_dc::window_context_dc;
};

class CWindowDC : public window_context_dc<::GetWindowDC> {
public:
    using window_context_dc::window_context_dc;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
        Attach(::BeginPaint(m_hWnd, &m_ps));
    }
    ~CPaintDC() override {
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
