#pragma once
// Screens and the mouse's timing. System colours, metrics and the screen resolution are kept by the
// graphics layer (platform/gfx/system_values.h), fixed by default and settable by tests; the screens
// set here write their metrics there: a 1920 x 1080 primary screen alone unless a test says otherwise.
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln::win {

// Monitors in screen coordinates; the first is the primary one and starts at (0, 0).
void set_monitors(const std::vector<RECT>& monitors);
void set_screen_size(int width, int height);  // one monitor of that size
void set_mouse_hover_time(UINT milliseconds);
UINT mouse_hover_time();
void set_double_click_time(UINT milliseconds);

}  // namespace zln::win
