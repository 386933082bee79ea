// The scripted user's actions on the tab control and the date-time picker.
#include <cstdio>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace zln::win {
// A label that is not empty takes precedence over the index, both in the recorded description and
// in the search.
void queue_choose_tab(const window_query& target, int index, const std::string& label) {
    std::string what = "choose tab " + (label.empty() ? std::to_string(index) : "\"" + label + "\"") + " in " +
                       describe_query(target);
    // The action captures copies, so it does not depend on the caller's arguments still existing
    // when it runs.
    queue_action({what, [target, index, label, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      if (!detail::has_class(hwnd, WC_TABCONTROL)) {
                          note_in_script_record(what + ": not a tab control");
                          return;
                      }
                      int i = index;
                      // The label is looked up when the action runs, so the tabs present at that
                      // moment count. Starting from -1 makes an unknown label fail the check
                      // below. The loop does not stop at a match: with "A", "B", "A" the label "A"
                      // gives index 2.
                      if (!label.empty()) {
                          std::vector<std::string> labels = tab_labels(hwnd);
                          i = -1;
                          for (size_t k = 0; k < labels.size(); ++k)
                              if (labels[k] == label) i = static_cast<int>(k);
                      }
                      RECT r{};
                      // The sign is tested first because a negative index would turn into a huge
                      // WPARAM.
                      if (i < 0 || !SendMessage(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r))) {
                          note_in_script_record(what + ": no such tab");
                          return;
                      }
                      // The tab's rectangle is in client coordinates, so its middle is converted
                      // to a screen point before the cursor and the two button events use it.
                      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                      ClientToScreen(hwnd, &p);
                      detail::move_cursor(p, hwnd);
                      detail::post_mouse_input(WM_LBUTTONDOWN, p, hwnd, false);
                      detail::post_mouse_input(WM_LBUTTONUP, p, hwnd, false);
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

void queue_set_picker(const window_query& target, const SYSTEMTIME& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", value.wYear, value.wMonth, value.wDay, value.wHour,
                  value.wMinute, value.wSecond);
    std::string what = std::string("set the picker ") + describe_query(target) + " to " + text;
    queue_action({what, [target, value, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      if (!detail::has_class(hwnd, DATETIMEPICK_CLASS)) {
                          note_in_script_record(what + ": not a date-time picker");
                          return;
                      }
                      // Focus moves first, so handlers of the focus change have run before the new
                      // value is reported.
                      SetFocus(hwnd);
                      // Each half packs two small fields into one word: 5 March 2024 gives 3 * 256
                      // + 5 = 773 in the low word and 2024 in the high word. The picker's handler
                      // unpacks in the same layout, so change both together.
                      WPARAM date = MAKEWPARAM(unsigned(value.wMonth) << 8 | value.wDay, value.wYear);
                      LPARAM time = MAKELPARAM(unsigned(value.wMinute) << 8 | value.wSecond, value.wHour);
                      SendMessage(hwnd, detail::picker_set_message(), date, time);
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

}  // namespace zln::win
