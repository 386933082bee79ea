#pragma once
// The structures and calls of the tool tips, the tab control, the date-time picker, the rich edit
// control and dropped files; the calendar clock the pickers read; and the scripted user's actions on
// these controls with the calls that inspect them (they read state and send no message).
#include <string>
#include <vector>

#include "platform/win/core/code_page.h"
#include "platform/win/core/dropped_files.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"

struct TOOLINFOA {
    UINT cbSize = sizeof(TOOLINFOA);
    UINT uFlags = 0;
    HWND hwnd = nullptr;  // the window that owns the tool and gets its notifications
    UINT_PTR uId = 0;     // the tool's id, or its window with TTF_IDISHWND
    RECT rect{};          // in hwnd's client coordinates, unless TTF_IDISHWND
    HINSTANCE hinst = nullptr;
    char* lpszText = nullptr;  // LPSTR_TEXTCALLBACK asks the owner each time
    LPARAM lParam = 0;
    void* lpReserved = nullptr;
};
using TOOLINFO = TOOLINFOA;
inline char* const LPSTR_TEXTCALLBACKA = reinterpret_cast<char*>(static_cast<std::intptr_t>(-1));
inline char* const LPSTR_TEXTCALLBACK = LPSTR_TEXTCALLBACKA;

struct TTHITTESTINFOA {
    HWND hwnd;
    POINT pt;
    TOOLINFOA ti;
};

// TTN_GETDISPINFOA (TTN_NEEDTEXTA): the owner points lpszText at its text or fills szText.
struct NMTTDISPINFOA {
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
struct NMTTDISPINFOW {
    NMHDR hdr;
    WCHAR* lpszText;
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using TOOLTIPTEXTA = NMTTDISPINFOA;
using TOOLTIPTEXTW = NMTTDISPINFOW;

struct TCITEMA {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using TCITEM = TCITEMA;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;  // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};

using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);
struct EDITSTREAM {
    DWORD_PTR dwCookie = 0;
    DWORD dwError = 0;  // the callback's non-zero answer, which stopped the stream
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// What EM_GETTEXTLENGTHEX counts: GTL_ flags, and the code page (1200: UTF-16 code units).
struct GETTEXTLENGTHEX {
    DWORD flags = GTL_DEFAULT;
    UINT codepage = 0;
};


// The calendar clock: the local date and time, which tests may fix.
void GetLocalTime(SYSTEMTIME* time);


namespace zln::win {

// Fixes the calendar clock at this local time; the clock then runs with the virtual clock.
void set_calendar_clock(const SYSTEMTIME& local_time);
// Back to the computer's own clock.
void clear_calendar_clock();

// The scripted user: a click on the tab (by label when given, else by index).
void queue_choose_tab(const window_query& target, int index, const std::string& label = {});
// Gives the picker the keyboard focus and sets its value as the user's edit of its fields would: the
// picker tells its parent (DTN_DATETIMECHANGE) when the value changed.
void queue_set_picker(const window_query& target, const SYSTEMTIME& value);
// Drops the files on the window at the screen point; refused and recorded when neither that window
// nor an ancestor accepts files.
void queue_drop_files(POINT screen_point, std::vector<std::string> paths);

// Inspection.
// The tip that a tool-tip control shows now (empty when none shows).
std::string shown_tool_tip_text();
HWND shown_tool_tip_window();
std::vector<std::string> tab_labels(HWND tab_control);
int tab_selection(HWND tab_control);
// The picker's value (wYear 0 when it has none) and the text it shows.
SYSTEMTIME picker_value(HWND picker);
std::string picker_text(HWND picker);
// The rich edit's plain text, UTF-8 (paragraphs end in "\r\n" but the last), and its content as RTF.
std::string rich_edit_text(HWND rich_edit);
std::string rich_edit_rtf(HWND rich_edit);

}  // namespace zln::win
