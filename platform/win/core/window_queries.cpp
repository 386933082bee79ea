// Finding windows and reading their state and message logs, without sending any message.
#include "platform/win/core/window_queries.h"

#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace zln::win {
namespace {

// A field left at its default sets no condition, so a default query matches any window. Visibility
// includes the ancestors, as IsWindowVisible walks up the chain.
bool matches(const window_record& w, const window_query& q) {
    if (q.id != -1 && w.id != q.id) return false;
    if (!q.class_name.empty() && !same_name(w.cls->name, q.class_name.c_str())) return false;
    if (!q.text.empty() && w.text != q.text) return false;
    if (!q.sid.empty() && w.sid != q.sid) return false;
    if (q.visible_only && !IsWindowVisible(w.handle)) return false;
    return true;
}

// A window is added before its children are searched, which gives the order the callers rely on.
// With include_self false the starting window is left out, but its descendants are still tested.
void search(HWND hwnd, const window_query& q, bool include_self, std::vector<HWND>& out) {
    window_record* w = find(hwnd);
    if (!w) return;
    if (include_self && matches(*w, q)) out.push_back(hwnd);
    for (HWND child : w->children) search(child, q, true, out);
}

}  // namespace

void set_window_sid(HWND hwnd, const std::string& sid) {
    if (window_record* w = find(hwnd)) w->sid = sid;
}

std::string get_window_sid(HWND hwnd) {
    window_record* w = find(hwnd);
    return w ? w->sid : std::string();
}

std::vector<HWND> find_windows(const window_query& query) {
    std::vector<HWND> out;
    if (query.hwnd) {
        // The remaining fields still apply, so a live window that fails one of them gives an empty
        // result, as a dead handle does.
        if (window_record* w = find(query.hwnd); w && matches(*w, query)) out.push_back(query.hwnd);
        return out;
    }
    if (query.within)
        search(query.within, query, false, out);
    else
        search(desktop_handle(), query, false, out);
    return out;
}

HWND find_window(const window_query& query) {
    // The full list is built and its first entry taken, so several matches resolve to the first in
    // search order.
    auto all = find_windows(query);
    return all.empty() ? nullptr : all.front();
}

HWND resolve_target(const window_query& query) {
    // A query that already says where to look skips the preference for the active window.
    if (query.hwnd || query.within) return find_window(query);
    if (HWND active = GetActiveWindow()) {
        std::vector<HWND> near;
        // The active window itself may match. If neither it nor a descendant does, the search
        // below covers all windows.
        search(active, query, true, near);
        if (!near.empty()) return near.front();
    }
    return find_window(query);
}

std::string describe_query(const window_query& q) {
    if (q.hwnd) return "window " + handle_text(q.hwnd);
    std::string text;
    // Puts a space between parts but not before the first: id 5 with text OK gives: id 5 text
    // "OK".
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (q.id != -1) add("id " + std::to_string(q.id));
    if (!q.class_name.empty()) add("class \"" + q.class_name + "\"");
    if (!q.text.empty()) add("text \"" + q.text + "\"");
    if (!q.sid.empty()) add("sid \"" + q.sid + "\"");
    if (q.within) add("within " + handle_text(q.within));
    return text.empty() ? "any window" : text;
}

window_info inspect_window(HWND hwnd) {
    window_info info;
    info.handle = hwnd;
    // For a window that is gone, the result keeps the handle, is_alive stays false and the other
    // fields keep their defaults.
    window_record* w = find(hwnd);
    if (!w) return info;
    info.is_alive = true;
    info.class_name = w->cls->name;
    info.text = w->text;
    info.id = static_cast<int>(w->id);
    info.style = w->style;
    info.ex_style = w->ex_style;
    GetWindowRect(hwnd, &info.window_rect);
    GetClientRect(hwnd, &info.client_rect);
    info.is_visible = IsWindowVisible(hwnd);
    info.is_enabled = IsWindowEnabled(hwnd);
    info.has_focus = GetFocus() == hwnd;
    info.is_active = GetActiveWindow() == hwnd;
    // Top-level windows report null rather than the parent held in their record.
    info.parent = is_top_level(*w) ? nullptr : w->parent;
    info.owner = w->owner;
    info.process_id = w->process_id;
    return info;
}

std::vector<message_log_entry> message_log(HWND hwnd) {
    // Uses the lookup that includes destroyed windows, so a test can read the log afterwards. The
    // entries are copied, so later messages don't change the result.
    window_record* w = find_including_dead(hwnd);
    return w ? std::vector<message_log_entry>(w->log.begin(), w->log.end()) : std::vector<message_log_entry>{};
}

std::vector<UINT> logged_messages(HWND hwnd) {
    std::vector<UINT> out;
    for (const auto& e : message_log(hwnd)) out.push_back(e.message);
    return out;
}

void clear_message_log(HWND hwnd) {
    if (window_record* w = find_including_dead(hwnd)) w->log.clear();
}

std::string message_name(UINT message) {
    switch (message) {
// Each entry of the two message lists becomes one case returning its own name as text. A value
// present twice would not compile, so the lists must not overlap.
#define ZLN_WIN_MESSAGE_NAME(name, value) \
    case value: return #name;
        ZLN_WIN_MESSAGES(ZLN_WIN_MESSAGE_NAME)
        ZLN_WIN_CONTROL_MESSAGES(ZLN_WIN_MESSAGE_NAME)
#undef ZLN_WIN_MESSAGE_NAME
    default: break;
    }
    // Exact names are tried before the ranges below, so a range name is given only to a message
    // without its own.
    if (const std::string* name = registered_message_name(message)) return *name;
    // The base is taken off and the rest named by a second call: WM_REFLECT_BASE + WM_COMMAND
    // gives "reflected WM_COMMAND".
    if (message >= WM_REFLECT_BASE && message < WM_REFLECT_BASE + WM_USER)
        return "reflected " + message_name(message - WM_REFLECT_BASE);
    // The upper bound leaves registered messages out: one without a known name falls through to
    // the hex form.
    if (message >= WM_APP && message < ZLN_FIRST_REGISTERED_MESSAGE)
        return "WM_APP+" + std::to_string(message - WM_APP);
    if (message >= WM_USER && message < WM_APP) return "WM_USER+" + std::to_string(message - WM_USER);
    char text[16];
    // Pads to at least four digits, so 0x3F prints as 0x003F. Even eight digits fit the buffer
    // with the prefix and the terminator.
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
}

}  // namespace zln::win
