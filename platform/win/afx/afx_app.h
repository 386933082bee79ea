#pragma once
// The class library's application: the one application object of the process, its main window and
// name, and its message pump.
#include <string>

#include "platform/win/core/win_api.h"

class CWnd;

class CWinApp {
public:
    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName = "ZLN_Tarnplan";

    // Takes the next message and translates and dispatches it (PreTranslateMessage first); FALSE when
    // it was WM_QUIT, that is, when the application is quitting. With no message and nothing scripted
    // it returns TRUE at once.
    virtual BOOL PumpMessage();
    virtual ~CWinApp() = default;
};

CWinApp* AfxGetApp();
// The application's main window, when it has one (and it still exists).
CWnd* AfxGetMainWnd();
// A message box owned by the application's active window, with the application's name as caption.
int AfxMessageBox(const char* text, UINT type = MB_OK);
