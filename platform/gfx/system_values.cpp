// The fixed system values: one table each, defaults as a standard desktop at 96 pixels per inch shows.
#include "platform/gfx/system_values.h"

#include <array>
#include <map>

#include "platform/gfx/gfx_constants.h"

namespace {

// Holds the system colours, the metrics and the screen's resolution in one process-wide object,
// built from the tables below on its first use. Every getter and setter goes through values(),
// with no lock of its own. Colours sit in an array of fixed size, so their indexes are checked;
// metrics sit in a map, so any index can be set. SetSysColors is the only function that calls the
// change hook.
constexpr int colour_count = 31;

struct colour_default {
    int index;
    COLORREF value;
};
// Each index must be below colour_count, because reset() stores through it unchecked. The order of
// the rows does not matter.
constexpr colour_default default_colours[] = {
    {COLOR_SCROLLBAR, RGB(200, 200, 200)},
    {COLOR_BACKGROUND, RGB(0, 0, 0)},
    {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
    {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
    {COLOR_MENU, RGB(240, 240, 240)},
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    {COLOR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_ACTIVEBORDER, RGB(180, 180, 180)},
    {COLOR_INACTIVEBORDER, RGB(244, 247, 252)},
    {COLOR_APPWORKSPACE, RGB(171, 171, 171)},
    {COLOR_HIGHLIGHT, RGB(51, 153, 255)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, RGB(67, 78, 84)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
    {COLOR_3DLIGHT, RGB(227, 227, 227)},
    {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, RGB(0, 102, 204)},
    {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
    {COLOR_GRADIENTINACTIVECAPTION, RGB(215, 228, 242)},
    {COLOR_MENUHILIGHT, RGB(51, 153, 255)},
    {COLOR_MENUBAR, RGB(240, 240, 240)},
};

struct metric_default {
    int index;
    int value;
};
// A metric with no row here reads as 0 until it is set, so it looks the same as one listed with 0.
constexpr metric_default default_metrics[] = {
    {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYCAPTION, 23},
    {SM_CXBORDER, 1}, {SM_CYBORDER, 1}, {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17}, {SM_CXICON, 32}, {SM_CYICON, 32}, {SM_CXCURSOR, 32}, {SM_CYCURSOR, 32},
    {SM_CYMENU, 20}, {SM_CXFULLSCREEN, 1920}, {SM_CYFULLSCREEN, 1017}, {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17}, {SM_SWAPBUTTON, 0}, {SM_CXMIN, 136}, {SM_CYMIN, 39},
    {SM_CXSIZE, 36}, {SM_CYSIZE, 22}, {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXMINTRACK, 136},
    {SM_CYMINTRACK, 39}, {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 3}, {SM_CXEDGE, 2}, {SM_CYEDGE, 2}, {SM_CXSMICON, 16},
    {SM_CYSMICON, 16}, {SM_CYSMCAPTION, 19}, {SM_CXSMSIZE, 19}, {SM_CYSMSIZE, 19}, {SM_CXMENUSIZE, 19},
    {SM_CYMENUSIZE, 19}, {SM_CXMAXTRACK, 1940}, {SM_CYMAXTRACK, 1100}, {SM_CXMAXIMIZED, 1936},
    {SM_CYMAXIMIZED, 1056}, {SM_CXDRAG, 4}, {SM_CYDRAG, 4}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
    {SM_XVIRTUALSCREEN, 0}, {SM_YVIRTUALSCREEN, 0}, {SM_CXVIRTUALSCREEN, 1920}, {SM_CYVIRTUALSCREEN, 1080},
    {SM_CMONITORS, 1}, {SM_CXFOCUSBORDER, 1}, {SM_CYFOCUSBORDER, 1}, {SM_CXPADDEDBORDER, 0},
};

constexpr int default_dpi = 96;

// The constructor and reset() share one path, so a fresh object and a reset one hold the same
// values. The hook is not among the defaults.
struct system_values {
    std::array<COLORREF, colour_count> colours{};
    std::map<int, int> metrics;
    int dpi = default_dpi;
    std::function<void()> colour_change_hook;

    system_values() { reset(); }
    void reset() {
        // Cleared first, because the table has 30 rows for 31 slots: a slot without a row must go
        // back to 0 too.
        colours.fill(0);
        for (const auto& c : default_colours) colours[c.index] = c.value;
        // Clearing also removes metrics that were added by set_system_metric and have no default.
        metrics.clear();
        for (const auto& m : default_metrics) metrics[m.index] = m.value;
        dpi = default_dpi;
    }
};

system_values& values() {
    static system_values v;
    return v;
}

}  // namespace

COLORREF GetSysColor(int index) {
    // An unknown index gives 0, which cannot be told from black.
    if (index < 0 || index >= colour_count) return 0;
    return values().colours[index];
}

bool SetSysColors(int count, const int* indexes, const COLORREF* colours) {
    // A count of 0 is valid even with null arrays; it changes nothing but still runs the hook.
    if (count < 0 || (count > 0 && (!indexes || !colours))) return false;
    // Indexes out of range are skipped and the rest still apply. The mask keeps the three colour
    // bytes, so 0x02C8C8C8 is stored as 0x00C8C8C8.
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] < colour_count) values().colours[indexes[i]] = colours[i] & 0xFFFFFF;
    // Called once after the whole batch, so a hook that reads colours sees all the new ones.
    if (values().colour_change_hook) values().colour_change_hook();
    return true;
}

int GetSystemMetrics(int index) {
    // Looked up with find, since operator[] would add an entry for each unknown index asked for.
    auto it = values().metrics.find(index);
    return it == values().metrics.end() ? 0 : it->second;
}

namespace zln::gfx {

void set_system_metric(int index, int value) { values().metrics[index] = value; }
int screen_dpi() { return values().dpi; }
// Zero and negative values fall back to 96. The metrics are not scaled along with the resolution.
void set_screen_dpi(int dpi) { values().dpi = dpi > 0 ? dpi : default_dpi; }

void reset_system_values() {
    // The hook is set aside and put back, so resetting the values does not cut off whoever
    // listens. It is not called for the reset.
    auto hook = std::move(values().colour_change_hook);
    values().reset();
    values().colour_change_hook = std::move(hook);
}

void set_system_colour_change_hook(std::function<void()> hook) { values().colour_change_hook = std::move(hook); }

}  // namespace zln::gfx
