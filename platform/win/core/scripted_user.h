#pragma once
// The scripted user: tests queue what a person would do, and modal loops and message pumps perform
// it when they would wait for input. Input actions post input as the hardware would (and are
// refused, with a note in the record, where a person could not do them: a hidden or disabled
// window); answers are taken by the next message box, picker, colour dialog or pop-up menu.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"

namespace zln::win {

enum class answer_kind { message_box, file_picker, folder_picker, colour_dialog, popup_menu, font_dialog };
const char* answer_kind_name(answer_kind kind);

struct scripted_answer {
    answer_kind kind = answer_kind::message_box;
    int value = 0;     // button id, menu command, colour (-1 cancels a colour dialog), or 0 for cancel
    std::string text;  // chosen path; for a font "height,weight,italic,face"
};

struct scripted_action {
    std::string description;
    std::function<void()> perform;          // empty for answers
    std::optional<scripted_answer> answer;  // set for answers
};

inline constexpr unsigned key_shift = 1;
inline constexpr unsigned key_control = 2;
inline constexpr unsigned key_alt = 4;

// Any action; later layers add their own kinds (choose a list entry, drag a slider) through this.
void queue_action(scripted_action action);

// Clicks go to the centre of the window's client area.
void queue_click(const window_query& target);
void queue_double_click(const window_query& target);
void queue_right_click(const window_query& target);
// Modifiers (key_shift, key_control, key_alt) are held down around the click.
void queue_click_at(POINT screen_point, unsigned modifiers = 0);
void queue_double_click_at(POINT screen_point);
void queue_right_click_at(POINT screen_point);
void queue_mouse_move(POINT screen_point);
// The left button pressed, or released, at the point and left so: a press held while time passes.
void queue_left_button_down_at(POINT screen_point);
void queue_left_button_up_at(POINT screen_point);
void queue_mouse_move_to(const window_query& target);
// The wheel turned over the point by delta (WHEEL_DELTA a notch; positive turns it away from the user).
void queue_mouse_wheel(POINT screen_point, int delta);
// Keys go to the focus window (or the active window when nothing has the focus).
void queue_typing(const std::string& text);
void queue_key_press(int virtual_key, unsigned modifiers = 0);
// The window's close box (WM_SYSCOMMAND SC_CLOSE to its top-level window).
void queue_close(const window_query& target);
void queue_advance_time(DWORD milliseconds);
// Runs the callback as the user's next step, e.g. a call into the library from inside a modal loop.
void queue_callback(std::string description, std::function<void()> callback);
void queue_answer(answer_kind kind, int value, std::string text = {});

// Performs the head of the queue; false when the queue is empty. An answer at the head that no box
// asked for is dropped and recorded.
bool perform_next_action();
// The head of the queue when it is an answer of this kind (taken); otherwise nothing. Either way
// the record says what happened.
std::optional<scripted_answer> take_answer(answer_kind kind, const std::string& asked_for);
// Whether the head of the queue is an answer of this kind (nothing is taken or recorded).
bool next_action_is_answer(answer_kind kind);

size_t pending_action_count();
std::vector<std::string> pending_action_descriptions();
void clear_scripted_user();

// What the scripted user did, as lines "t=<ms> <text>", oldest first.
std::vector<std::string> scripted_user_record();
void note_in_script_record(const std::string& text);

}  // namespace zln::win
