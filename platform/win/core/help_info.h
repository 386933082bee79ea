#pragma once
// The request of WM_HELP: what asks for help and where the mouse was, in screen coordinates.
#include "platform/win/core/win_types.h"

struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
