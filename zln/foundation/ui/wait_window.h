#pragma once
// The wait window that long waits show over SketchUp's window. The dialog runtime installs its
// window (cl_sleep_dialog) as the maker; until then, and in tests, a stand-in records what would be shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zln {

class cl_wait_window {
public:
    virtual ~cl_wait_window() = default;  // closes the window
    // Sets the progress (0 to 100) and the second line of text.
    virtual void update(int percent, const std::string& text) = 0;
};

using wait_window_maker =
    std::function<std::unique_ptr<cl_wait_window>(const std::string& title, const std::string& message)>;

// An empty maker puts the recording stand-in back.
void set_wait_window_maker(wait_window_maker maker);
std::unique_ptr<cl_wait_window> open_wait_window(const std::string& title, const std::string& message);

// What the stand-in records: "open" with title and message, "update" with percent and text, "close".
struct wait_window_event {
    std::string what;
    std::string title_or_text;
    std::string message;
    int percent = 0;
};
std::vector<wait_window_event>& recorded_wait_window_events();
// Stand-in windows open now.
int open_wait_window_count();

}  // namespace zln
