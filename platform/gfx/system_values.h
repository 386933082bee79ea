#pragma once
// System colours, system metrics and the screen's resolution: fixed values, the same on every machine,
// that tests may change and put back.
#include <functional>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/win_types.h"

COLORREF GetSysColor(int index);
// The system's brush for a colour; it always paints the colour's current value and is never deleted.
HBRUSH GetSysColorBrush(int index);
// Changes colours as the control panel would; the window system is told through the change hook.
bool SetSysColors(int count, const int* indexes, const COLORREF* values);
int GetSystemMetrics(int index);

namespace zln::gfx {

void set_system_metric(int index, int value);
// Pixels per logical inch of the screen (96 unless a test says otherwise).
int screen_dpi();
void set_screen_dpi(int dpi);
// Puts every colour, metric and the resolution back to the fixed defaults.
void reset_system_values();
// Called after SetSysColors, so that the window system can tell its windows.
void set_system_colour_change_hook(std::function<void()> hook);

}  // namespace zln::gfx
