// Files dropped on a window: the shell's drop handle that WM_DROPFILES carries.
#pragma once

#include "platform/win/core/win_api.h"

struct zln_drop_handle__;
using HDROP = zln_drop_handle__*;

// Files dropped on a window: the accept-files style, and the drop handle of WM_DROPFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With the index drag_query_count the number of files; with a null buffer the length of the name
// (without its terminator); else the name copied (cut to size - 1) and its copied length.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The drop point in the client coordinates of the window dropped on; TRUE when inside its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
