// The scripted user on list views, headers and tree views, and reading their items for tests.
#include <algorithm>

#include "platform/win/common_controls/header_items.h"
#include "platform/win/common_controls/list_view.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace zln::win {
namespace {

// Plays a user's mouse on lists, headers and trees, and reads their items back as plain copies.
// Each queue function only describes and queues an action; when the action runs it finds the
// window, looks up the item, works out a point in client coordinates and posts cursor and button
// input there in screen coordinates. A target that cannot be used ends the action early, and a
// missing item is noted in the script record. The reading functions go straight to the control's
// own data and give an empty result for other windows.
POINT on_screen(HWND hwnd, POINT client_point) {
    ClientToScreen(hwnd, &client_point);
    return client_point;
}

// A click on a state image or a tree button is also a single press; it differs in the point and
// not in the kind.
enum class press { single, double_click, right };

// Modifier keys are held around the clicks, as a person holds them.
void click_with(HWND hwnd, POINT client_point, press kind, unsigned modifiers) {
    // Keys go down before the first button message and come up in reverse order after the last, so
    // the whole click falls inside them.
    if (modifiers & key_control) detail::post_key_input(WM_KEYDOWN, VK_CONTROL, 0);
    if (modifiers & key_shift) detail::post_key_input(WM_KEYDOWN, VK_SHIFT, 0);
    POINT p = on_screen(hwnd, client_point);
    detail::move_cursor(p, hwnd);
    UINT down = kind == press::right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    UINT up = kind == press::right ? WM_RBUTTONUP : WM_LBUTTONUP;
    detail::post_mouse_input(down, p, hwnd, false);
    detail::post_mouse_input(up, p, hwnd, false);
    // A double click is down, up, down, up, and the second down is the one posted with true as its
    // last argument.
    if (kind == press::double_click) {
        detail::post_mouse_input(WM_LBUTTONDOWN, p, hwnd, true);
        detail::post_mouse_input(WM_LBUTTONUP, p, hwnd, false);
    }
    if (modifiers & key_shift) detail::post_key_input(WM_KEYUP, VK_SHIFT, 0);
    if (modifiers & key_control) detail::post_key_input(WM_KEYUP, VK_CONTROL, 0);
}

// The class is checked before control_of is asked for a list_view, so other windows give null.
detail::list_view* list_of(HWND hwnd) {
    return detail::is_window_of_class(hwnd, WC_LISTVIEW) ? detail::control_of<detail::list_view>(hwnd) : nullptr;
}

// A header named directly, or the header of a list view.
HWND header_window(HWND hwnd) {
    if (auto* list = list_of(hwnd)) return list->header();
    return detail::is_window_of_class(hwnd, WC_HEADER) ? hwnd : nullptr;
}

// These words open a sentence for the script record, such as: right click item 3 in, followed by
// the target.
const char* kind_name(list_click kind) {
    switch (kind) {
    case list_click::click: return "click";
    case list_click::double_click: return "double click";
    case list_click::right_click: return "right click";
    default: return "click the state image of";
    }
}

RECT header_item_rect(HWND header, int item) {
    // Stays empty if the header turns the index down, so callers check the item first.
    RECT r{};
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Presses at from, moves to to in two steps (past the drag distance), releases there.
void drag(HWND hwnd, POINT from, POINT to) {
    POINT a = on_screen(hwnd, from), b = on_screen(hwnd, to);
    detail::move_cursor(a, hwnd);
    detail::post_mouse_input(WM_LBUTTONDOWN, a, hwnd, false);
    // From x = 50 to 250 the cursor stops at 150. On a header item the first move past the drag
    // distance starts the drag, and the second takes it to its end.
    detail::move_cursor(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, hwnd);
    detail::move_cursor(b, hwnd);
    detail::post_mouse_input(WM_LBUTTONUP, b, hwnd, false);
}

// The header the action is on, when it has the item; else null, noted in the record.
HWND header_with_item(const window_query& target, int item, const std::string& what) {
    HWND hwnd = detail::reachable_target(target, what);
    HWND header = hwnd ? header_window(hwnd) : nullptr;
    // A window that was not found leaves header null, so it ends in the same note as a bad index.
    // The null test has to come before the message is sent.
    if (!header || item < 0 || item >= SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) {
        note_in_script_record(what + ": no such header item");
        return nullptr;
    }
    return header;
}

}  // namespace

void queue_list_click(const window_query& target, int item, int sub_item, list_click kind, unsigned modifiers,
                      const std::string& text) {
    // The text names the item when it is given, otherwise the number does; sub-item 0 is not
    // mentioned.
    std::string what = std::string(kind_name(kind)) + " " +
                       (text.empty() ? "item " + std::to_string(item) : "\"" + text + "\"") +
                       (sub_item ? " sub-item " + std::to_string(sub_item) : "") + " in " + describe_query(target);
    // The action runs after this function has returned, so the target, the text and the rest are
    // captured by copy.
    queue_action({what, [=] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      auto* list = list_of(hwnd);
                      if (!list) {
                          note_in_script_record(what + ": not a list view");
                          return;
                      }
                      int index = item;
                      // A text overrides the item number. The first item whose text in that
                      // sub-item is exactly equal wins, and no match leaves -1, which the check
                      // below turns away.
                      if (!text.empty()) {
                          index = -1;
                          for (int i = 0; i < list->items().count() && index < 0; ++i)
                              if (list->display_text(i, sub_item) == text) index = i;
                      }
                      if (!list->items().valid(index)) {
                          note_in_script_record(what + ": no such item");
                          return;
                      }
                      // Scrolling comes before click_point, since it can move the item; FALSE asks
                      // for the item to be wholly visible.
                      SendMessage(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
                      POINT p = list->click_point(index, sub_item, kind == list_click::state_image);
                      press how = kind == list_click::double_click ? press::double_click
                                  : kind == list_click::right_click ? press::right
                                                                    : press::single;
                      click_with(hwnd, p, how, modifiers);
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

// An item from 30 to 80 in a header 20 high is clicked at 55, 10. With a width of 6 or less the
// middle lies within reach of the item's own divider, and the header takes the press as one on a
// divider.
void queue_header_click(const window_query& target, int item) {
    std::string what = "click header item " + std::to_string(item) + " of " + describe_query(target);
    queue_action({what, [=] {
                      HWND header = header_with_item(target, item, what);
                      if (!header) return;
                      RECT r = header_item_rect(header, item);
                      click_with(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, press::single, 0);
                      note_in_script_record(what);
                  }});
}

// The press lands exactly on the item's right edge, which the header counts as its divider. A
// width of 80 and dx of 15 end at 95 if the parent agrees; a dx below -80 ends at 0.
void queue_header_divider_drag(const window_query& target, int item, int dx) {
    std::string what = "drag the divider of header item " + std::to_string(item) + " of " + describe_query(target) +
                       " by " + std::to_string(dx);
    queue_action({what, [=] {
                      HWND header = header_with_item(target, item, what);
                      if (!header) return;
                      RECT r = header_item_rect(header, item);
                      int y = (r.top + r.bottom) / 2;
                      drag(header, POINT{r.right, y}, POINT{r.right + dx, y});
                      note_in_script_record(what);
                  }});
}

// The item is an index but to_position is a place in the display order, so the two are looked up
// differently.
void queue_header_item_drag(const window_query& target, int item, int to_position) {
    std::string what = "drag header item " + std::to_string(item) + " of " + describe_query(target) + " to position " +
                       std::to_string(to_position);
    queue_action({what, [=] {
                      HWND header = header_with_item(target, item, what);
                      if (!header) return;
                      // Checked here because HDM_ORDERTOINDEX gives a position out of range back
                      // as if it were an index.
                      if (to_position < 0 || to_position >= SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) {
                          note_in_script_record(what + ": no such position");
                          return;
                      }
                      RECT from = header_item_rect(header, item);
                      // With order {2, 0, 1} and position 0 this is item 2. Releasing over the
                      // middle of the item now shown there makes the header work out the wanted
                      // position.
                      int shown = static_cast<int>(SendMessage(header, HDM_ORDERTOINDEX, static_cast<WPARAM>(to_position), 0));
                      RECT to = header_item_rect(header, shown);
                      int y = (from.top + from.bottom) / 2;
                      drag(header, POINT{(from.left + from.right) / 2, y}, POINT{(to.left + to.right) / 2, y});
                      note_in_script_record(what);
                  }});
}

void queue_tree_click(const window_query& target, const std::vector<std::string>& path, tree_click kind) {
    std::string named;
    // The joined form serves the record alone; the search uses the separate names, so a slash
    // inside a name does no harm.
    for (const auto& p : path) named += (named.empty() ? "" : "/") + p;
    // Indexed by the value of kind, so the entries have to stay in the order of tree_click.
    static const char* const names[] = {"click", "double click", "right click", "click the button of",
                                        "click the state image of"};
    std::string what = std::string(names[static_cast<int>(kind)]) + " tree item \"" + named + "\" in " + describe_query(target);
    queue_action({what, [=] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      // Looked up when the action runs, so an item added after the click was
                      // queued can still be found.
                      HTREEITEM item = detail::tree_item_at_path(hwnd, path);
                      if (!item) {
                          note_in_script_record(what + ": no such tree item");
                          return;
                      }
                      // The part decides where the press lands; double and right clicks go to the
                      // label like a plain click.
                      UINT part = kind == tree_click::button        ? TVHT_ONITEMBUTTON
                                  : kind == tree_click::state_image ? TVHT_ONITEMSTATEICON
                                                                    : TVHT_ONITEMLABEL;
                      press how = kind == tree_click::double_click ? press::double_click
                                  : kind == tree_click::right_click ? press::right
                                                                    : press::single;
                      click_with(hwnd, detail::tree_click_point(hwnd, item, part), how, 0);
                      note_in_script_record(what + " (" + detail::handle_text(hwnd) + ")");
                  }});
}

std::vector<list_item_info> list_view_items(HWND hwnd) {
    std::vector<list_item_info> out;
    auto* list = list_of(hwnd);
    if (!list) return out;
    // One more than the highest sub-item that a column shows: columns for sub-items 0 and 3 give
    // four texts per item. Starting at 1 keeps the item's own text when there are no columns.
    int subs = 1;
    for (int c = 0; c < list->column_count(); ++c) subs = std::max(subs, list->sub_item_of_column(c) + 1);
    for (int i = 0; i < list->items().count(); ++i) {
        const auto& item = list->items().items[static_cast<size_t>(i)];
        list_item_info info;
        // The same display_text that a click by text compares with, so a text read here can be
        // used to name the item.
        for (int s = 0; s < subs; ++s) info.texts.push_back(list->display_text(i, s));
        info.state = item.state;
        info.check = detail::check_of_state(item.state);
        info.image = item.image;
        info.param = item.param;
        info.indent = item.indent;
        out.push_back(info);
    }
    return out;
}

// Takes a header or a list view that has one. The result is in index order, and the place on
// screen is a field of its own: with order {2, 0, 1}, item 0 reports position 1.
std::vector<header_item_info> header_items(HWND hwnd) {
    std::vector<header_item_info> out;
    HWND header = header_window(hwnd);
    const detail::header_items* items = header ? detail::header_items_of(header) : nullptr;
    if (!items) return out;
    for (int i = 0; i < items->count(); ++i) {
        const auto& item = items->items[static_cast<size_t>(i)];
        out.push_back({item.text, item.width, item.format, items->position_of(i), item.image, item.param});
    }
    return out;
}

}  // namespace zln::win
