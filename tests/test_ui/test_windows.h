#pragma once
// Small window classes for tests, registered by the C++ units and by zln_test_ui:
//   "TestWindow": the default procedure, plus a hook that a test may set to take any message;
//   "TestButton": a child that tells its parent BN_CLICKED on a left-button release, as a button does;
//   "TestDialog": a top-level window that ends its modal loop with the id of any command it gets.
#include <functional>
#include <optional>

#include "platform/win/core/modal_loop.h"
#include "platform/win/core/win_api.h"

namespace zln::win::testing {

using message_hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline message_hook& test_hook() {
    static message_hook hook;
    return hook;
}

inline LRESULT test_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (test_hook())
        if (auto result = test_hook()(hwnd, message, wparam, lparam)) return *result;
    return DefWindowProc(hwnd, message, wparam, lparam);
}

inline LRESULT test_button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONUP)
        SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                    reinterpret_cast<LPARAM>(hwnd));
    return test_window_proc(hwnd, message, wparam, lparam);
}

inline LRESULT test_dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (test_hook())
        if (auto result = test_hook()(hwnd, message, wparam, lparam)) return *result;
    if (message == WM_COMMAND) {
        EndDialog(hwnd, LOWORD(wparam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

inline void register_test_class(const char* name, WNDPROC proc, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);  // once per process; later calls find it there
}

inline void register_test_window_classes() {
    register_test_class("TestWindow", test_window_proc, CS_DBLCLKS);
    register_test_class("TestButton", test_button_proc, 0);
    register_test_class("TestDialog", test_dialog_proc, 0);
}

}  // namespace zln::win::testing
