// The scripted user's actions on controls: choosing an entry, dragging a trackbar, clicking a spin.
#include "platform/win/controls/control_support.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace zln::win {
namespace {

// The point comes in by value and ClientToScreen rewrites that copy, so callers can pass a
// temporary and their own client point stays as it was.
POINT on_screen(HWND hwnd, POINT client_point) {
    ClientToScreen(hwnd, &client_point);
    return client_point;
}

// Takes screen coordinates, so client points must go through on_screen first. The cursor arrives
// before the press, and press and release share one point, which makes this a click and not a
// drag.
void click_at(HWND hwnd, POINT screen_point) {
    detail::move_cursor(screen_point, hwnd);
    detail::post_mouse_input(WM_LBUTTONDOWN, screen_point, hwnd, false);
    detail::post_mouse_input(WM_LBUTTONUP, screen_point, hwnd, false);
}

// The index of the entry the user looks for, or -1 (noted) when there is none.
int entry_index(HWND hwnd, UINT count_message, UINT find_message, int index, const std::string& text,
                const std::string& what) {
    // Text takes precedence over the index passed in. Starting the search at -1 covers the list
    // from its first entry, and a failed search returns -1, which the range check below turns into
    // the note.
    if (!text.empty()) index = static_cast<int>(SendMessage(hwnd, find_message, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    // Valid indexes run from 0 to count - 1: with three entries, 2 passes and 3 is noted as
    // missing.
    if (index < 0 || index >= SendMessage(hwnd, count_message, 0, 0)) {
        note_in_script_record(what + ": no such entry");
        return -1;
    }
    return index;
}

}  // namespace

void queue_choose_entry(const window_query& target, int index, const std::string& text) {
    // The description is built once, up front, and serves both as the action's name and as the
    // start of every note the action writes.
    std::string what = "choose " + (text.empty() ? "entry " + std::to_string(index) : "\"" + text + "\"") + " in " +
                       describe_query(target);
    // Everything is captured by value, so the action does not depend on the caller's arguments
    // outliving this call. The window itself is looked up only when the action runs.
    queue_action({what, [target, index, text, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      if (detail::has_class(hwnd, WC_LISTBOX)) {
                          int i = entry_index(hwnd, LB_GETCOUNT, LB_FINDSTRINGEXACT, index, text, what);
                          if (i < 0) return;
                          // The user scrolls the entry into view, then clicks it.
                          RECT item{};
                          SendMessage(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                          RECT client;
                          GetClientRect(hwnd, &client);
                          // An entry that is only partly visible also counts as out of view: in a
                          // client area 100 high, an entry from 96 to 112 makes the list scroll.
                          if (item.top < client.top || item.bottom > client.bottom) {
                              SendMessage(hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
                              // Scrolling moves the entry, so the first rectangle is stale. It has
                              // to be asked for again rather than assumed to be at the top,
                              // because a list near its end cannot scroll far enough to put the
                              // entry there.
                              SendMessage(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                          }
                          click_at(hwnd, on_screen(hwnd, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}));
                      } else if (detail::has_class(hwnd, WC_COMBOBOX)) {
                          int i = entry_index(hwnd, CB_GETCOUNT, CB_FINDSTRINGEXACT, index, text, what);
                          if (i < 0) return;
                          // No mouse input is posted for a combo box: the checked index travels in
                          // the first parameter of the registered message.
                          SendMessage(hwnd, detail::choose_entry_message(), static_cast<WPARAM>(i), 0);
                      } else {
                          note_in_script_record(what + ": not a list or combo box");
                          return;
                      }
                      // Reached only once an entry was found and acted on; the failing paths
                      // return earlier, so this note stands for a choice that was carried out.
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

void queue_drag_slider(const window_query& target, int position) {
    std::string what = "drag the slider " + describe_query(target) + " to " + std::to_string(position);
    queue_action({what, [target, position, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      if (!detail::has_class(hwnd, TRACKBAR_CLASS)) {
                          note_in_script_record(what + ": not a trackbar");
                          return;
                      }
                      // The drag has to start where the thumb stands now, since a press elsewhere
                      // on a trackbar does not pick up the thumb.
                      int from = static_cast<int>(SendMessage(hwnd, TBM_GETPOS, 0, 0));
                      POINT start = on_screen(hwnd, detail::trackbar_thumb_centre(hwnd, from));
                      // Both ends are worked out before any input is posted, while the thumb is
                      // still at rest. The position is passed on without a range check here.
                      POINT end = on_screen(hwnd, detail::trackbar_thumb_centre(hwnd, position));
                      detail::move_cursor(start, hwnd);
                      detail::post_mouse_input(WM_LBUTTONDOWN, start, hwnd, false);
                      // The move falls between press and release, so the button is down while the
                      // cursor travels; the release then uses the end point, not the start.
                      detail::move_cursor(end, hwnd);
                      detail::post_mouse_input(WM_LBUTTONUP, end, hwnd, false);
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

void queue_spin_click(const window_query& target, bool up) {
    std::string what = std::string("click the ") + (up ? "up" : "down") + " arrow of " + describe_query(target);
    queue_action({what, [target, up, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      if (!detail::has_class(hwnd, UPDOWN_CLASS)) {
                          note_in_script_record(what + ": not an up-down control");
                          return;
                      }
                      RECT r;
                      GetClientRect(hwnd, &r);
                      // The style decides how the two arrows share the client area: side by side
                      // with UDS_HORZ, one above the other without it.
                      bool horizontal = GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_HORZ;
                      // A client rectangle starts at 0,0, so right and bottom are its width and
                      // height. Each arrow fills one half, and the quarter points hit the middle
                      // of a half: in a vertical control 16 by 24, up is clicked at 8,6 and down
                      // at 8,18.
                      POINT p = horizontal ? POINT{up ? r.right * 3 / 4 : r.right / 4, r.bottom / 2}
                                           : POINT{r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4};
                      click_at(hwnd, on_screen(hwnd, p));
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

}  // namespace zln::win
