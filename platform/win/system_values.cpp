// Screens, DPI, system metrics and colours, with fixed defaults that tests may change.
#include "platform/win/system_values.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/win/window_store.h"

namespace {

constexpr UINT default_dpi = 96;
constexpr UINT default_hover_time = 400;
constexpr UINT default_double_click_time = 500;
constexpr RECT default_screen{0, 0, 1920, 1080};

// The standard metrics at 96 dpi. The screen-dependent ones are computed from the monitors unless set.
constexpr std::pair<int, int> default_metrics[] = {
    {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},    {SM_CYCAPTION, 23},   {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},    {SM_CYVTHUMB, 17},    {SM_CXHTHUMB, 17},    {SM_CXICON, 32},
    {SM_CYICON, 32},      {SM_CXCURSOR, 32},     {SM_CYCURSOR, 32},    {SM_CYMENU, 20},      {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},   {SM_CXHSCROLL, 17},    {SM_SWAPBUTTON, 0},   {SM_CXMIN, 136},      {SM_CYMIN, 39},
    {SM_CXSIZE, 36},      {SM_CYSIZE, 22},       {SM_CXFRAME, 4},      {SM_CYFRAME, 4},      {SM_CXMINTRACK, 136},
    {SM_CYMINTRACK, 39},  {SM_CXDOUBLECLK, 4},   {SM_CYDOUBLECLK, 4},  {SM_CXEDGE, 2},       {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},    {SM_CYSMICON, 16},     {SM_CYSMCAPTION, 23}, {SM_CXMENUCHECK, 15}, {SM_CYMENUCHECK, 15},
    {SM_CXFOCUSBORDER, 1}, {SM_CYFOCUSBORDER, 1},
};

// The standard colours of the Windows default theme, by COLOR_ index.
constexpr std::array<COLORREF, 31> default_colours = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// All changeable state sits in this one struct, so assigning a fresh values{} restores every
// default at once. A new setting belongs here with its default, or the resets will miss it.
struct values {
    std::vector<RECT> monitors{default_screen};
    UINT dpi = default_dpi;
    // A working copy of the default table. The screen-dependent indexes are absent from it, which
    // is what lets GetSystemMetrics go on to compute them.
    std::map<int, int> metrics{std::begin(default_metrics), std::end(default_metrics)};
    std::array<COLORREF, 31> colours = default_colours;
    UINT hover_time = default_hover_time;
    UINT double_click_time = default_double_click_time;
};

// The state is built on the first call, so code that runs during static initialisation can use it
// too.
values& v() {
    static values state;
    return state;
}

// Grows from the primary monitor, with r as both source and result of UnionRect. Monitors {0, 0,
// 1920, 1080} and {-1280, 0, 0, 1024} give {-1280, 0, 1920, 1080}.
RECT virtual_screen() {
    RECT r = v().monitors.front();
    for (const RECT& m : v().monitors) UnionRect(&r, &r, &m);
    return r;
}

// The desktop record keeps its own copy of the primary monitor's rectangle, so it must be
// rewritten after each change of the monitor list.
void screen_changed() {
    auto& desktop = zln::win::detail::desktop_record();
    desktop.window = desktop.client = zln::win::detail::primary_screen_rect();
}

}  // namespace

namespace zln::win {

void set_monitors(const std::vector<RECT>& list) {
    // An empty list is ignored: the code that calls front() on the monitors relies on there being
    // at least one.
    if (list.empty()) return;
    v().monitors = list;
    screen_changed();
}

std::vector<RECT> monitors() { return v().monitors; }

// Replaces the whole list, so monitors set earlier are gone afterwards.
void set_screen_size(int width, int height) { set_monitors({RECT{0, 0, width, height}}); }
// Changes only the reported dpi; the metrics in the map are not scaled with it.
void set_screen_dpi(UINT dpi) { v().dpi = dpi; }
// The map is searched first, so setting an index such as SM_CXSCREEN pins it: later calls of
// set_monitors no longer change that metric until the values are reset.
void set_system_metric(int index, int value) { v().metrics[index] = value; }

void set_system_colour(int index, COLORREF colour) {
    // An index outside the 31 colours is ignored; the check for below 0 comes before the cast to
    // an unsigned type.
    if (index >= 0 && index < static_cast<int>(v().colours.size())) v().colours[static_cast<size_t>(index)] = colour;
}

void set_mouse_hover_time(UINT milliseconds) { v().hover_time = milliseconds; }
UINT mouse_hover_time() { return v().hover_time; }
void set_double_click_time(UINT milliseconds) { v().double_click_time = milliseconds; }

// The desktop record is refreshed after the assignment, because screen_changed reads the monitors
// just restored.
void reset_system_values() {
    v() = values{};
    screen_changed();
}

}  // namespace zln::win

namespace zln::win::detail {

// Restores the values alone and leaves the desktop record as it is, unlike reset_system_values.
void reset_system_value_state() { v() = values{}; }

RECT primary_screen_rect() { return v().monitors.front(); }

}  // namespace zln::win::detail

int GetSystemMetrics(int index) {
    const values& s = v();
    // A metric set by a test wins, the screen-dependent ones included.
    if (auto it = s.metrics.find(index); it != s.metrics.end()) return it->second;
    // Reached only for an index with no entry in the map; the sizes below are then worked out
    // afresh from the current monitors.
    RECT primary = s.monitors.front();
    RECT all = virtual_screen();
    switch (index) {
    case SM_CXSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    // Negative when a monitor lies to the left of the primary one, as with a left edge of -1280.
    case SM_XVIRTUALSCREEN: return all.left;
    case SM_YVIRTUALSCREEN: return all.top;
    case SM_CXVIRTUALSCREEN: return all.right - all.left;
    case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
    case SM_CMONITORS: return static_cast<int>(s.monitors.size());
    // An unknown index gives 0, which a caller cannot tell from a metric whose value is 0.
    default: return 0;
    }
}

DWORD GetSysColor(int index) {
    // The result for a bad index, 0, is also the value of black.
    if (index < 0 || index >= static_cast<int>(v().colours.size())) return 0;
    return v().colours[static_cast<size_t>(index)];
}

UINT GetDpiForSystem() { return v().dpi; }

// Every live window reports the one system dpi, whichever monitor it is on; a handle that IsWindow
// rejects gives 0.
UINT GetDpiForWindow(HWND hwnd) { return IsWindow(hwnd) ? v().dpi : 0; }

UINT GetDoubleClickTime() { return v().double_click_time; }
