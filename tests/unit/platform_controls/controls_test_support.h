#pragma once
// A fresh window system with a top-level window whose notifications (WM_NOTIFY codes and WM_COMMAND
// notifications) are recorded, and the scripted user's queue run to its end.
#include <string>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform_win/window_test_support.h"

namespace zln::win::testing {

class ControlsTest : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        clear_calendar_clock();
        top = make_top("Controls", nullptr, {100, 100, 600, 450});
        test_hook() = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
            if (hwnd != top) return std::nullopt;
            if (message == WM_NOTIFY) {
                auto* header = reinterpret_cast<NMHDR*>(lparam);
                codes.push_back(header->code);
                if (on_notify)
                    if (auto answer = on_notify(header)) return answer;
                return 0;
            }
            if (message == WM_COMMAND) commands.push_back(HIWORD(wparam));
            if (other) return other(hwnd, message, wparam, lparam);
            return std::nullopt;
        };
    }
    void TearDown() override {
        clear_calendar_clock();
        WindowTest::TearDown();
    }

    // Performs every queued action, with the messages each one caused.
    static void run_script() {
        while (perform_next_action()) pump_pending_messages();
        pump_pending_messages();
    }
    HWND make_control(const char* class_name, DWORD style, RECT r, int id = 10, const char* text = "") {
        return CreateWindowEx(0, class_name, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, top, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                              nullptr);
    }
    POINT screen_of(HWND hwnd, POINT client_point) {
        ClientToScreen(hwnd, &client_point);
        return client_point;
    }
    // The rendered window's client pixels, one row a string: '#' in the colour asked, '.' elsewhere; the
    // client area's origin at (0, 0).
    static std::vector<std::string> client_pixels_in(HWND window, COLORREF colour) {
        HBITMAP picture = gfx::render_window_to_bitmap(window);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        RECT frame, client;
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::vector<std::string> rows;
        for (int y = 0; y < client.bottom; ++y) {
            std::string row;
            for (int x = 0; x < client.right; ++x)
                row += GetPixel(dc, x + origin.x - frame.left, y + origin.y - frame.top) == colour ? '#' : '.';
            rows.push_back(row);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return rows;
    }

    HWND top = nullptr;
    std::vector<UINT> codes;     // WM_NOTIFY codes the top window got
    std::vector<UINT> commands;  // WM_COMMAND notification codes
    std::function<std::optional<LRESULT>(NMHDR*)> on_notify;
    message_hook other;
};

}  // namespace zln::win::testing
