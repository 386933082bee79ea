// The scripted user's queue, its input actions and its record.
#include "platform/win/core/scripted_user.h"

#include <deque>

#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace zln::win {
namespace {

// note_in_script_record drops the oldest line beyond this number, so a long run keeps its latest
// lines.
constexpr size_t record_lines_kept = 10000;

// Input actions and answers share one queue, so their relative order matters: an answer is found
// only when it has reached the front.
struct script_state {
    std::deque<scripted_action> queue;
    std::deque<std::string> record;
};

script_state& ss() {
    static script_state state;
    return state;
}

enum class click_kind { single, double_click, right };

// The cursor moves before any button message is posted. A double click is a whole single click
// followed by a second press with the last argument true, then a release: four button messages in
// all.
void click(POINT p, HWND target, click_kind kind) {
    move_cursor(p, target);
    if (kind == click_kind::right) {
        post_mouse_input(WM_RBUTTONDOWN, p, target, false);
        post_mouse_input(WM_RBUTTONUP, p, target, false);
        return;
    }
    post_mouse_input(WM_LBUTTONDOWN, p, target, false);
    post_mouse_input(WM_LBUTTONUP, p, target, false);
    if (kind == click_kind::double_click) {
        post_mouse_input(WM_LBUTTONDOWN, p, target, true);
        post_mouse_input(WM_LBUTTONUP, p, target, false);
    }
}

void queue_click_on(const window_query& target, click_kind kind, const char* name) {
    std::string what = std::string(name) + " " + describe_query(target);
    // The query is resolved when the action runs, not when it is queued, so the script may name a
    // window that does not exist yet. Everything is captured by value because the caller's
    // arguments are gone by then.
    queue_action({what, [target, kind, what] {
                      // On a miss, reachable_target has already noted the reason; the action is
                      // used up and not tried again.
                      if (HWND hwnd = reachable_target(target, what)) {
                          click(centre_on_screen(hwnd), hwnd, kind);
                          note_in_script_record(what + " on " + handle_text(hwnd));
                      }
                  }});
}

void queue_click_at_point(POINT p, click_kind kind, const char* name, unsigned modifiers = 0) {
    std::string what = std::string(name) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")" +
                       (modifiers & key_control ? " with Ctrl" : "") + (modifiers & key_shift ? " with Shift" : "") +
                       (modifiers & key_alt ? " with Alt" : "");
    queue_action({what, [p, kind, what, modifiers] {
                      // The modifiers go down before the click and come up after it in reverse
                      // order, so the click falls wholly inside them. With Ctrl and Shift the
                      // order is Ctrl down, Shift down, click, Shift up, Ctrl up.
                      if (modifiers & key_control) post_key_input(WM_KEYDOWN, VK_CONTROL, 0);
                      if (modifiers & key_shift) post_key_input(WM_KEYDOWN, VK_SHIFT, 0);
                      if (modifiers & key_alt) post_key_input(WM_KEYDOWN, VK_MENU, 0);
                      click(p, nullptr, kind);
                      if (modifiers & key_alt) post_key_input(WM_KEYUP, VK_MENU, 0);
                      if (modifiers & key_shift) post_key_input(WM_KEYUP, VK_SHIFT, 0);
                      if (modifiers & key_control) post_key_input(WM_KEYUP, VK_CONTROL, 0);
                      note_in_script_record(what);
                  }});
}

void press(int vk, unsigned char character = 0) {
    post_key_input(WM_KEYDOWN, vk, character);
    post_key_input(WM_KEYUP, vk, character);
}

// Letters, digits, space, Enter, Tab and Backspace are typed as their keys; every other character
// comes as a VK_PACKET key that carries it.
void type_character(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        // Letter keys carry the code of the capital: 'a' is 97, and 97 - 32 = 65 is the A key.
        press(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
        // A capital needs Shift around its key, since the key code alone is the same as for the
        // small letter.
        post_key_input(WM_KEYDOWN, VK_SHIFT, 0);
        press(c);
        post_key_input(WM_KEYUP, VK_SHIFT, 0);
    } else if (c >= '0' && c <= '9') {
        press(c);
    } else if (c == ' ') {
        press(VK_SPACE);
    } else if (c == '\n' || c == '\r') {
        // Both line endings become the Enter key, which character_of_key turns into '\r' unless
        // Ctrl is held.
        press(VK_RETURN);
    } else if (c == '\t') {
        press(VK_TAB);
    } else if (c == '\b') {
        press(VK_BACK);
    } else {
        // The character travels with the key, so no keyboard layout is needed: '!' is sent as a
        // packet carrying 0x21, not as Shift with 1.
        press(VK_PACKET, c);
    }
}

}  // namespace

const char* answer_kind_name(answer_kind kind) {
    switch (kind) {
    case answer_kind::message_box: return "message box";
    case answer_kind::file_picker: return "file picker";
    case answer_kind::folder_picker: return "folder picker";
    case answer_kind::colour_dialog: return "colour dialog";
    case answer_kind::popup_menu: return "pop-up menu";
    case answer_kind::font_dialog: return "font dialog";
    }
    return "?";
}

void queue_action(scripted_action action) { ss().queue.push_back(std::move(action)); }

void queue_click(const window_query& target) { queue_click_on(target, click_kind::single, "click"); }
void queue_double_click(const window_query& target) {
    queue_click_on(target, click_kind::double_click, "double click");
}
void queue_right_click(const window_query& target) { queue_click_on(target, click_kind::right, "right click"); }
void queue_click_at(POINT p, unsigned modifiers) { queue_click_at_point(p, click_kind::single, "click", modifiers); }
void queue_double_click_at(POINT p) { queue_click_at_point(p, click_kind::double_click, "double click"); }
void queue_right_click_at(POINT p) { queue_click_at_point(p, click_kind::right, "right click"); }

void queue_mouse_move(POINT p) {
    std::string what = "move mouse to (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    queue_action({what, [p, what] {
                      move_cursor(p, nullptr);
                      note_in_script_record(what);
                  }});
}

void queue_mouse_wheel(POINT p, int delta) {
    std::string what = "turn wheel by " + std::to_string(delta) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    queue_action({what, [p, delta, what] {
                      move_cursor(p, nullptr);
                      post_wheel_input(p, delta);
                      note_in_script_record(what);
                  }});
}

// Press and release are separate actions, so a script can put mouse moves between them to make a
// drag. Messages from each step can be handled before the next is performed.
static void queue_left_button_at(POINT p, bool down) {
    std::string what = std::string(down ? "press" : "release") + " left button at (" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + ")";
    queue_action({what, [p, down, what] {
                      move_cursor(p, nullptr);
                      post_mouse_input(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, p, nullptr, false);
                      note_in_script_record(what);
                  }});
}

void queue_left_button_down_at(POINT p) { queue_left_button_at(p, true); }
void queue_left_button_up_at(POINT p) { queue_left_button_at(p, false); }

void queue_mouse_move_to(const window_query& target) {
    std::string what = "move mouse onto " + describe_query(target);
    queue_action({what, [target, what] {
                      if (HWND hwnd = reachable_target(target, what)) {
                          move_cursor(centre_on_screen(hwnd), hwnd);
                          note_in_script_record(what + " (" + handle_text(hwnd) + ")");
                      }
                  }});
}

void queue_typing(const std::string& text) {
    std::string what = "type \"" + text + "\"";
    queue_action({what, [text, what] {
                      // A "\r\n" pair counts as one Enter: "a\r\nb" types a, Enter, b. A lone '\n'
                      // or '\r' is an Enter too. The whole text is entered in one action.
                      for (size_t i = 0; i < text.size(); ++i)
                          if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r'))
                              type_character(static_cast<unsigned char>(text[i]));
                      // The note follows the typing, so it shows that the input was entered, not
                      // that a window has handled it yet.
                      note_in_script_record(what);
                  }});
}

// The key is a virtual key code, not a character: 65 with key_control is Ctrl+A, from which
// character_of_key makes 1. The modifiers surround the key in the same nested order as for a
// click.
void queue_key_press(int virtual_key, unsigned modifiers) {
    std::string what = "press key " + std::to_string(virtual_key) + (modifiers & key_control ? " with Ctrl" : "") +
                       (modifiers & key_shift ? " with Shift" : "") + (modifiers & key_alt ? " with Alt" : "");
    queue_action({what, [virtual_key, modifiers, what] {
                      if (modifiers & key_control) post_key_input(WM_KEYDOWN, VK_CONTROL, 0);
                      if (modifiers & key_shift) post_key_input(WM_KEYDOWN, VK_SHIFT, 0);
                      if (modifiers & key_alt) post_key_input(WM_KEYDOWN, VK_MENU, 0);
                      press(virtual_key);
                      if (modifiers & key_alt) post_key_input(WM_KEYUP, VK_MENU, 0);
                      if (modifiers & key_shift) post_key_input(WM_KEYUP, VK_SHIFT, 0);
                      if (modifiers & key_control) post_key_input(WM_KEYUP, VK_CONTROL, 0);
                      note_in_script_record(what);
                  }});
}

void queue_close(const window_query& target) {
    std::string what = "close " + describe_query(target);
    queue_action({what, [target, what] {
                      HWND hwnd = reachable_target(target, what);
                      if (!hwnd) return;
                      // The query may match a child, but the close goes to the root window above
                      // it, and the record names that root.
                      HWND top = GetAncestor(hwnd, GA_ROOT);
                      // Posted, not sent, so the action returns at once and the program's own loop
                      // handles the close. A modal loop started by the close therefore does not
                      // run inside this action.
                      PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
                      note_in_script_record(what + " (" + handle_text(top) + ")");
                  }});
}

void queue_advance_time(DWORD milliseconds) {
    std::string what = "wait " + std::to_string(milliseconds) + " ms";
    queue_action({what, [milliseconds, what] {
                      // Noted before the clock moves, so the line bears the time at which the wait
                      // began: a 50 ms wait started at 100 reads "t=100 wait 50 ms".
                      note_in_script_record(what);
                      advance_time(milliseconds);
                  }});
}

void queue_callback(std::string description, std::function<void()> callback) {
    std::string what = "callback: " + description;
    queue_action({what, [callback = std::move(callback), what] {
                      // Noted first, so that lines written by the callback itself come after this
                      // one.
                      note_in_script_record(what);
                      callback();
                  }});
}

void queue_answer(answer_kind kind, int value, std::string text) {
    std::string what = std::string("answer the next ") + answer_kind_name(kind) + " with " + std::to_string(value) +
                       (text.empty() ? "" : " \"" + text + "\"");
    // An answer has no function to perform. The filled answer member is what tells
    // perform_next_action and take_answer that this entry waits to be asked for.
    queue_action({what, {}, scripted_answer{kind, value, std::move(text)}});
}

// Performs one entry from the front of the queue. True means that an entry was used up, not that
// it had an effect: a refused click or a dropped answer counts too, and the caller should look for
// messages again.
bool perform_next_action() {
    auto& queue = ss().queue;
    if (queue.empty()) return false;
    // The action is moved out and removed before it runs, because it may queue further actions or
    // enter a loop that calls this function again. Left at the front, it would be performed twice.
    scripted_action action = std::move(queue.front());
    queue.pop_front();
    // Reaching an answer here means that the program went on without asking for it. Dropping it
    // keeps it from blocking the actions behind it.
    if (action.answer) {
        note_in_script_record("dropped: " + action.description + " (nothing asked for it)");
    } else if (action.perform) {
        action.perform();
    }
    return true;
}

std::optional<scripted_answer> take_answer(answer_kind kind, const std::string& asked_for) {
    auto& queue = ss().queue;
    // Only the front entry counts. If a click stands before the answer, or the answer is of
    // another kind, the result is empty and the queue is left unchanged.
    if (queue.empty() || !queue.front().answer || queue.front().answer->kind != kind) {
        note_in_script_record(std::string(answer_kind_name(kind)) + " \"" + asked_for + "\": no answer queued");
        return std::nullopt;
    }
    // Copied before the pop, which destroys the entry.
    scripted_answer answer = *queue.front().answer;
    note_in_script_record(std::string(answer_kind_name(kind)) + " \"" + asked_for + "\": answered " +
                          std::to_string(answer.value) + (answer.text.empty() ? "" : " \"" + answer.text + "\""));
    queue.pop_front();
    return answer;
}

// Asks without taking: the queue stays as it is and nothing is noted, so a loop may call this
// repeatedly while it is idle.
bool next_action_is_answer(answer_kind kind) {
    auto& queue = ss().queue;
    return !queue.empty() && queue.front().answer && queue.front().answer->kind == kind;
}

size_t pending_action_count() { return ss().queue.size(); }

std::vector<std::string> pending_action_descriptions() {
    std::vector<std::string> out;
    for (const auto& a : ss().queue) out.push_back(a.description);
    return out;
}

// Clears the record together with the queue, so read scripted_user_record first if its lines are
// still wanted.
void clear_scripted_user() { ss() = script_state{}; }

std::vector<std::string> scripted_user_record() { return {ss().record.begin(), ss().record.end()}; }

void note_in_script_record(const std::string& text) {
    auto& record = ss().record;
    record.push_back("t=" + std::to_string(current_time()) + " " + text);
    if (record.size() > record_lines_kept) record.pop_front();
}

}  // namespace zln::win

namespace zln::win::detail {

// A person can only reach a window that is shown and that no disabled window holds.
HWND reachable_target(const window_query& query, const std::string& what) {
    // The checks run from match to visibility to enabled state, and the first failure is noted
    // with its reason. Callers need only test for null.
    HWND target = resolve_target(query);
    if (!target) {
        zln::win::note_in_script_record(what + ": no window matches " + describe_query(query));
        return nullptr;
    }
    if (!IsWindowVisible(target)) {
        zln::win::note_in_script_record(what + ": refused, window " + handle_text(target) + " is hidden");
        return nullptr;
    }
    // The target and each parent below the desktop must be enabled. An enabled button in a
    // disabled window is therefore refused, which keeps the script off an owner that
    // run_modal_dialog has disabled. The note names the disabled window, which may not be the
    // target.
    for (HWND h = target; h && h != GetDesktopWindow(); h = GetAncestor(h, GA_PARENT)) {
        if (!IsWindowEnabled(h)) {
            zln::win::note_in_script_record(what + ": refused, window " + handle_text(h) + " is disabled");
            return nullptr;
        }
    }
    return target;
}

POINT centre_on_screen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // The centre of the client area, leaving out caption and borders. Halves are cut off: a client
    // area of 101 by 21 gives (50, 10), which is then shifted to screen coordinates.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &p);
    return p;
}

void reset_scripted_user() { zln::win::clear_scripted_user(); }

}  // namespace zln::win::detail
