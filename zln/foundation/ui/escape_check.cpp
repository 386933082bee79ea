// The Escape check inside long work: it handles the pending messages of a window, so the windows stay
// alive, and asks the user whether to stop when Escape was pressed.
#include "platform/win/afx/afx_app.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

bool quit_received = false;
bool stop_processing = false;
constexpr int most_messages = 11;

}  // namespace

void set_quit_received_flag(bool value) { quit_received = value; }
void set_stop_processing_flag(bool value) { stop_processing = value; }
bool get_quit_received_flag() { return quit_received; }
bool get_stop_processing_flag() { return stop_processing; }

int check_escape_key(CWnd* window) {
    if (!window) return 0;
    int handled = 0;
    MSG msg{};
    while (::IsWindow(window->m_hWnd) && ::PeekMessage(&msg, window->m_hWnd, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) quit_received = true;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE &&
            show_message_box("Escape Entered - Do you want to stop processing?", "Escape Message", MB_YESNO, nullptr) == IDYES) {
            stop_processing = true;
            return -1;
        }
        if (!AfxGetApp()->PumpMessage()) {
            ::PostQuitMessage(0);
            quit_received = true;
            return -1;
        }
        if (quit_received) {
            quit_received = false;
            stop_processing = true;
            return -1;
        }
        if (++handled == most_messages) return most_messages;
    }
    return handled;
}

}  // namespace zln
