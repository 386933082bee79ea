#pragma once
// What the application object asks of the window system to find SketchUp's main window. The window
// system fills these when it starts; until then there is no window at all.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zln {

// A window handle as a number; 0 is no window.
using window_id = std::uintptr_t;

struct host_window_hooks {
    std::function<std::vector<window_id>()> top_level_windows;  // in Z order, topmost first
    std::function<bool(window_id)> is_window;
    std::function<unsigned long(window_id)> process_id;
    std::function<std::string(window_id)> window_text;
    std::function<window_id()> foreground_window;
    // The owner of the library's windows (SketchUp's window, else the window system's fallbacks).
    std::function<window_id()> parent_window;
};

host_window_hooks& get_host_window_hooks();

}  // namespace zln
