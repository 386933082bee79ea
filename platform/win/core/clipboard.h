#pragma once
// The clipboard and the global memory blocks it holds. One clipboard per process; the formats are
// kept in the order they were put on it. Tests can make opening or putting fail, as another program
// holding the clipboard or a full memory would.
#include <cstddef>
#include <string>

#include "platform/win/core/win_api.h"

using HGLOBAL = HANDLE;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);  // null when freed

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the memory (it must be open and emptied by this process); null on failure.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
UINT EnumClipboardFormats(UINT format);  // 0 starts; 0 at the end
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace zln::win {

struct clipboard_faults {
    bool allocation_fails = false;  // GlobalAlloc answers null
    bool open_fails = false;        // another program holds the clipboard
    bool put_fails = false;         // SetClipboardData refuses the data
};
void set_clipboard_faults(const clipboard_faults& faults);
// The text on the clipboard (CF_TEXT up to its first zero), for tests; empty when there is none.
std::string clipboard_text();
// An empty, closed clipboard and no faults.
void reset_clipboard();

}  // namespace zln::win
