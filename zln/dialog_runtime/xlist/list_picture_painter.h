#pragma once
// The pictures of a list's items drawn while the user does nothing: those in view at once, so that the
// list answers with its first screen, and the rest a few at a time on the window system's timer, the
// ones scrolled into view meanwhile first. A browser with thousands of thumbnails so opens at once; the
// owner says how one item's picture is made and put into its image list.
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln {

class cl_list_picture_painter {
public:
    using draw_item = std::function<void(int item)>;

    cl_list_picture_painter() = default;
    ~cl_list_picture_painter();
    cl_list_picture_painter(const cl_list_picture_painter&) = delete;
    cl_list_picture_painter& operator=(const cl_list_picture_painter&) = delete;

    // Starts over on the list's items 0..count-1 (any earlier work is dropped): the items in view are
    // drawn before this returns, the others later.
    void start(HWND list, int count, draw_item draw);
    // Drops the work not done yet (the list is refilled or goes away).
    void stop();
    // Draws every item not drawn yet, now.
    void finish();
    bool done() const { return drawn_count_ == static_cast<int>(drawn_.size()); }
    bool is_drawn(int item) const { return item >= 0 && item < static_cast<int>(drawn_.size()) && drawn_[static_cast<size_t>(item)]; }

    // Items drawn per timer tick, and the tick.
    static constexpr int batch = 8;
    static constexpr UINT tick_milliseconds = 10;

private:
    static void on_timer(HWND list, UINT message, UINT_PTR id, DWORD time);
    void step();
    void leave();
    void draw(int item);
    void draw_items_in_view();

    HWND list_ = nullptr;
    std::shared_ptr<const draw_item> draw_;  // shared, so that a call holds it however long it runs
    std::vector<bool> drawn_;
    int drawn_count_ = 0;
    int next_ = 0;  // the first item that may not be drawn yet
};

// The items of a list view that show in its client area now, first and last; {0, -1} when none do. The
// views lay their items out in index order (report, icon and small-icon views by rows, the list view
// by columns), so the first is found by halving.
struct list_item_range {
    int first = 0;
    int last = -1;
};
list_item_range items_in_view(HWND list);

}  // namespace zln
