// Screens and the mouse's timing over the graphics layer's store of system values.
#include "platform/win/core/system_values.h"

#include "platform/win/core/window_store.h"

namespace {

constexpr UINT default_hover_time = 400;
constexpr UINT default_double_click_time = 500;

struct mouse_timing {
    UINT hover_time = default_hover_time;
    UINT double_click_time = default_double_click_time;
};

// The object is built on first use, and every getter, setter and reset below shares it.
mouse_timing& timing() {
    static mouse_timing state;
    return state;
}

}  // namespace

namespace zln::win {

// The bounding box of the monitors becomes the virtual screen: {0,0,1920,1080} with
// {-1280,0,0,1024} gives left -1280 and width 1920 + 1280 = 3200.
void set_monitors(const std::vector<RECT>& monitors) {
    // An empty list leaves the earlier metrics in place; front() below needs at least one element.
    if (monitors.empty()) return;
    RECT all = monitors.front();
    for (const RECT& m : monitors) UnionRect(&all, &all, &m);
    const RECT& primary = monitors.front();
    zln::gfx::set_system_metric(SM_CXSCREEN, primary.right - primary.left);
    zln::gfx::set_system_metric(SM_CYSCREEN, primary.bottom - primary.top);
    zln::gfx::set_system_metric(SM_XVIRTUALSCREEN, all.left);
    zln::gfx::set_system_metric(SM_YVIRTUALSCREEN, all.top);
    zln::gfx::set_system_metric(SM_CXVIRTUALSCREEN, all.right - all.left);
    zln::gfx::set_system_metric(SM_CYVIRTUALSCREEN, all.bottom - all.top);
    zln::gfx::set_system_metric(SM_CMONITORS, static_cast<int>(monitors.size()));
}

void set_screen_size(int width, int height) { set_monitors({RECT{0, 0, width, height}}); }
void set_mouse_hover_time(UINT milliseconds) { timing().hover_time = milliseconds; }
UINT mouse_hover_time() { return timing().hover_time; }
void set_double_click_time(UINT milliseconds) { timing().double_click_time = milliseconds; }

}  // namespace zln::win

namespace zln::win::detail {

void reset_system_value_state() {
    // Assigning a fresh value brings back 400 and 500 ms.
    timing() = mouse_timing{};
    zln::gfx::reset_system_values();
}

// Read back from the metrics, so a size a test writes straight into the store counts too.
RECT primary_screen_rect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace zln::win::detail

UINT GetDpiForSystem() { return static_cast<UINT>(zln::gfx::screen_dpi()); }

// A handle that is no window gives 0, as in Win32; live windows share the system's resolution.
UINT GetDpiForWindow(HWND hwnd) { return IsWindow(hwnd) ? GetDpiForSystem() : 0; }

UINT GetDoubleClickTime() { return timing().double_click_time; }
