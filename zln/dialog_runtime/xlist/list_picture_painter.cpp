/*
 * Draws the pictures of a list view's items through a callback, the visible ones at once and the
 * rest in small batches on a timer. A start registers the painter under its list's window, draws
 * what is in view and sets the timer if anything is left; each tick looks the painter up again and
 * takes one step. The callback may stop, restart or destroy the painter, so after each call the
 * code checks the registration through a local copy of the window handle before it touches a
 * member.
 */
#include "zln/dialog_runtime/xlist/list_picture_painter.h"

#include <map>

#include "platform/win/core/control_constants.h"

namespace zln {
namespace {

constexpr UINT_PTR painter_timer_id = 0x5A71;

// The painter working on each list, for the timer's procedure; a painter leaves when it stops.
std::map<HWND, cl_list_picture_painter*>& working_painters() {
    // One entry for each list: a second painter started on the same list replaces the first, whose
    // loops then end.
    static std::map<HWND, cl_list_picture_painter*> painters;
    return painters;
}

cl_list_picture_painter* painter_of(HWND list) {
    auto found = working_painters().find(list);
    return found == working_painters().end() ? nullptr : found->second;
}

RECT item_bounds(HWND list, int item) {
    // The message reads the wanted kind of rectangle from left and then overwrites all four
    // fields.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return r;
}

}  // namespace

list_item_range items_in_view(HWND list) {
    list_item_range range;
    const int count = ::IsWindow(list) ? static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
    if (count <= 0) return range;
    RECT client{};
    ::GetClientRect(list, &client);
    const bool by_columns = (::GetWindowLongPtr(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_LIST;
    // Holds for a leading run of items and for none after it, which the halving below relies on.
    auto before_view = [&](int item) {
        RECT r = item_bounds(list, item);
        return by_columns ? r.right <= client.left : r.bottom <= client.top;
    };
    auto past_view = [&](int item) {
        RECT r = item_bounds(list, item);
        return by_columns ? r.left >= client.right : r.top >= client.bottom;
    };
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before_view(middle)) low = middle + 1;
        else high = middle;
    }
    // With rows 20 high, a client area from 0 to 200 and item 30 at its top, item 29 ends at 0 and
    // is before the view, and item 40 starts at 200 and is past it: the range is 30 to 39. If all
    // items lie before the view, last is one less than first and a loop over the range does
    // nothing.
    range.first = low;
    range.last = low - 1;
    for (int item = low; item < count && !past_view(item); ++item) range.last = item;
    return range;
}

cl_list_picture_painter::~cl_list_picture_painter() { stop(); }

void cl_list_picture_painter::start(HWND list, int count, draw_item draw) {
    stop();
    if (!::IsWindow(list) || count <= 0 || !draw) return;
    list_ = list;
    draw_ = std::make_shared<const draw_item>(std::move(draw));
    drawn_.assign(static_cast<size_t>(count), false);
    drawn_count_ = 0;
    next_ = 0;
    // Must precede the drawing, whose loop runs only while this painter is registered.
    working_painters()[list_] = this;
    draw_items_in_view();
    if (painter_of(list) != this) return;  // drawing closed the list
    if (!done()) ::SetTimer(list_, painter_timer_id, tick_milliseconds, &cl_list_picture_painter::on_timer);
    else leave();
}

void cl_list_picture_painter::stop() {
    leave();
    drawn_.clear();
    drawn_count_ = 0;
    next_ = 0;
}

// No more ticks; what was drawn stays known.
void cl_list_picture_painter::leave() {
    if (list_) {
        // The entry may belong to another painter by now, and that one must stay.
        if (painter_of(list_) == this) working_painters().erase(list_);
        if (::IsWindow(list_)) ::KillTimer(list_, painter_timer_id);
    }
    list_ = nullptr;
    draw_ = nullptr;
}

void cl_list_picture_painter::finish() {
    const HWND list = list_;
    while (list && painter_of(list) == this && !done()) step();
}

void cl_list_picture_painter::on_timer(HWND list, UINT, UINT_PTR, DWORD) {
    // The painter is looked up by window, so a late tick never reaches one that has left.
    if (cl_list_picture_painter* painter = painter_of(list)) painter->step();
    else ::KillTimer(list, painter_timer_id);
}

// One tick: whatever came into view first, then the next items in order, a batch in all.
void cl_list_picture_painter::step() {
    const HWND list = list_;
    if (!list || !::IsWindow(list)) {
        stop();
        return;
    }
    draw_items_in_view();
    // Counts only items taken in order; those just scrolled into view come on top. With 20 items
    // and 0 to 4 drawn at the start, the first tick draws 5 to 12 and the second 13 to 19, which
    // ends the timer.
    for (int made = 0; painter_of(list) == this && made < batch && !done(); ++made) {
        while (next_ < static_cast<int>(drawn_.size()) && drawn_[static_cast<size_t>(next_)]) ++next_;
        if (next_ >= static_cast<int>(drawn_.size())) break;
        draw(next_);
    }
    if (painter_of(list) == this && done()) leave();
}

void cl_list_picture_painter::draw_items_in_view() {
    const HWND list = list_;
    const list_item_range range = items_in_view(list);
    for (int item = range.first; item <= range.last && painter_of(list) == this; ++item)
        if (!is_drawn(item)) draw(item);
}

// Marks the item first: a picture that cannot be made is not tried again on every tick.
void cl_list_picture_painter::draw(int item) {
    // Also passes over items added to the list since start, which lie beyond the count given
    // there.
    if (item < 0 || item >= static_cast<int>(drawn_.size()) || drawn_[static_cast<size_t>(item)]) return;
    drawn_[static_cast<size_t>(item)] = true;
    ++drawn_count_;
    const std::shared_ptr<const draw_item> call = draw_;  // the call may stop or restart this painter
    (*call)(item);
}

}  // namespace zln
