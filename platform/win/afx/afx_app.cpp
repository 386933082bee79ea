#include "platform/win/afx/afx_app.h"

#include "platform/win/afx/cwnd.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/core/window_system.h"

// With nothing waiting and nothing left for the scripted user to do, the pump returns at once (where
// the system would wait for the next input) and reports no quit: only WM_QUIT means quitting.
BOOL CWinApp::PumpMessage() {
    MSG msg{};
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return TRUE;
    if (msg.message == WM_QUIT) return FALSE;
    if (!zln::win::filter_message(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

CWinApp* AfxGetApp() {
    static CWinApp app;
    return &app;
}

CWnd* AfxGetMainWnd() {
    CWnd* main = AfxGetApp()->m_pMainWnd;
    return main && ::IsWindow(main->m_hWnd) ? main : nullptr;
}

int AfxMessageBox(const char* text, UINT type) {
    HWND owner = ::GetActiveWindow();
    return ::MessageBox(owner, text, AfxGetApp()->m_pszAppName.c_str(), type);
}
