/*
 * Builds a pop-up window of common controls over the host window and logs what happens to it.
 * make_controls_window registers the class, empties the shared record, creates the window and its
 * children, streams the RTF into the rich edit and ties a tool tip to the time box. From then on
 * controls_window_proc turns notifications and file drops into strings in that record. The record
 * belongs to the process, not to a window, so two windows alive together would write to the same
 * one.
 */
#pragma once
// A window with the common controls on it, for tests in C++ and through zln_test_ui: a two-row tab
// control, a date box, a time box with a tool tip, and a rich edit; it accepts dropped files and keeps
// a record of the notifications and drops it gets.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/window_system.h"

namespace zln::win::testing {

inline constexpr int controls_tabs_id = 101;
inline constexpr int controls_date_id = 102;
inline constexpr int controls_time_id = 103;
inline constexpr int controls_rich_edit_id = 104;
inline constexpr const char* controls_time_tip = "Time the report is made";

inline std::vector<std::string>& controls_window_record() {
    static std::vector<std::string> record;
    return record;
}

inline LRESULT controls_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NOTIFY) {
        // Each WM_NOTIFY starts with an NMHDR, whatever the control, so the code can be read
        // before the sender is known. The 0 returned below also lets a tab change go on, since a
        // nonzero answer to TCN_SELCHANGING would stop it.
        UINT code = reinterpret_cast<NMHDR*>(lparam)->code;
        const char* name = code == TCN_SELCHANGING     ? "TCN_SELCHANGING"
                           : code == TCN_SELCHANGE     ? "TCN_SELCHANGE"
                           : code == DTN_DATETIMECHANGE ? "DTN_DATETIMECHANGE"
                                                        : nullptr;
        if (name) controls_window_record().push_back(name);
        return 0;
    }
    if (message == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wparam);
        for (UINT i = 0, n = DragQueryFile(drop, drag_query_count, nullptr, 0); i < n; ++i) {
            // The length asked for leaves out the final null, hence the + 1. For "/tmp/a" the
            // buffer has 7 bytes, the second call returns 6, and the resize cuts the null off.
            std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
            name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
            controls_window_record().push_back("dropped " + name);
        }
        DragFinish(drop);
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// Takes corners, not sizes: {10, 130, 250, 152} gives a child 240 wide and 22 high.
inline HWND controls_window_child(HWND parent, const char* class_name, DWORD style, RECT r, int id) {
    return CreateWindowEx(0, class_name, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                          nullptr);
}

inline HWND make_controls_window(const std::string& rtf) {
    WNDCLASS wc{};
    wc.lpfnWndProc = controls_window_proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ControlsWindow";
    RegisterClass(&wc);  // once per process
    // Emptied before the window exists, so whatever its creation causes is kept.
    controls_window_record().clear();
    HWND w = CreateWindowEx(WS_EX_ACCEPTFILES, "ControlsWindow", "Report set-up", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                            150, 150, 420, 320, host_window(), nullptr, nullptr, nullptr);
    HWND tabs = controls_window_child(w, WC_TABCONTROL, TCS_MULTILINE, {10, 10, 400, 120}, controls_tabs_id);
    for (const char* label : {"Page set-up", "Text and fonts", "Model views", "3D output", "Materials", "Components"}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(label);
        // Inserting at the present count appends, which keeps the tabs in the order of the labels.
        SendMessage(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&item));
    }
    controls_window_child(w, DATETIMEPICK_CLASS, DTS_LONGDATEFORMAT, {10, 130, 250, 152}, controls_date_id);
    HWND time = controls_window_child(w, DATETIMEPICK_CLASS, DTS_TIMEFORMAT, {260, 130, 400, 152}, controls_time_id);
    HWND rich = controls_window_child(w, RICHEDIT_CLASSA, WS_BORDER | ES_MULTILINE, {10, 160, 400, 285},
                                      controls_rich_edit_id);
    struct source {
        const std::string* bytes;
        size_t at;
    } from{&rtf, 0};
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&from);
    stream.pfnCallback = [](DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) -> DWORD {
        auto* f = reinterpret_cast<source*>(cookie);
        // Gives no more than is left: 10 bytes asked for by 4 go out as 4, 4, 2 and then 0, which
        // ends the stream.
        size_t n = std::min(static_cast<size_t>(count), f->bytes->size() - f->at);
        std::copy_n(f->bytes->data() + f->at, n, buffer);
        f->at += n;
        *done = static_cast<LONG>(n);
        return 0;
    };
    // SendMessage returns only when the stream is read, so the cookie may point at locals.
    SendMessage(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, w, nullptr, nullptr, nullptr);
    TOOLINFOA ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = w;
    // With TTF_IDISHWND the tool is named by its window handle, not by a number.
    ti.uId = reinterpret_cast<UINT_PTR>(time);
    ti.lpszText = const_cast<char*>(controls_time_tip);
    SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    return w;
}

}  // namespace zln::win::testing
