#pragma once
// Screens, DPI, system metrics and colours: fixed defaults (a 1920 x 1080 screen at 96 dpi with the
// standard Windows metrics and colours) so every run lays out and paints alike; tests may change them.
#include <vector>

#include "platform/win/win_api.h"

namespace zln::win {

// Monitors in screen coordinates; the first is the primary one and should start at (0, 0).
void set_monitors(const std::vector<RECT>& monitors);
std::vector<RECT> monitors();
void set_screen_size(int width, int height);  // one monitor of that size
void set_screen_dpi(UINT dpi);
void set_system_metric(int index, int value);
void set_system_colour(int index, COLORREF colour);
void set_mouse_hover_time(UINT milliseconds);
UINT mouse_hover_time();
void set_double_click_time(UINT milliseconds);
void reset_system_values();

}  // namespace zln::win
