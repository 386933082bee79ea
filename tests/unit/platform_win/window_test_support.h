/*
 * Gives the window tests a fixture that starts and ends with a reset window system, and short ways
 * to make windows and read their messages. The windows log what they receive, and a hook shared by
 * the test windows lets a test answer or change a message first. A test makes its windows, acts on
 * them and then reads the log, which is emptied by reading.
 */
#pragma once
// A fresh window system per test, with the test window classes registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/win/core/window_queries.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/win_api.h"
#include "platform/win/core/window_system.h"
#include "tests/test_ui/test_windows.h"

namespace zln::win::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_hook() = nullptr;
        reset_window_system();
        register_test_window_classes();
    }
    void TearDown() override {
        // The hook goes first, because a test's lambda may hold references to locals that are gone
        // by now, and no message during the reset may reach it.
        test_hook() = nullptr;
        reset_window_system();
    }

    static HWND make_top(const char* title = "Top", HWND owner = nullptr, RECT r = {100, 100, 500, 400},
                         DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                         const char* class_name = "TestWindow") {
        // The rectangle gives edges and CreateWindowEx wants a size, so the default {100, 100,
        // 500, 400} makes a window of 400 by 300.
        return CreateWindowEx(0, class_name, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                              nullptr, nullptr, nullptr);
    }

    // Without WS_VISIBLE in the style the dialog starts hidden, unlike a window from make_top with
    // its default style.
    static HWND make_dialog(const char* title, HWND owner) {
        return make_top(title, owner, {200, 200, 600, 500}, WS_POPUP | WS_CAPTION | WS_SYSMENU, "TestDialog");
    }

    // For a child window the menu argument carries the control id, which GetDlgItem and
    // GetDlgCtrlID read back.
    static HWND make_child(HWND parent, int id, RECT r = {10, 10, 90, 40}, const char* class_name = "TestWindow",
                           DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowEx(0, class_name, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }

    // The messages a window got since the last call, of the listed kinds only.
    static std::vector<UINT> messages_of(HWND hwnd, std::vector<UINT> kinds) {
        std::vector<UINT> out;
        for (UINT m : logged_messages(hwnd))
            if (std::find(kinds.begin(), kinds.end(), m) != kinds.end()) out.push_back(m);
        // The whole log is emptied, with the kinds that were not asked for, so ask for all the
        // needed kinds in one call.
        clear_message_log(hwnd);
        return out;
    }
};

}  // namespace zln::win::testing
