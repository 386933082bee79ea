#include "zln/foundation/ui/message_box_hook.h"

#include <deque>
#include <mutex>

namespace zln {
namespace {

// What a box answers when no answer is scripted: its cancel action (IDOK, IDCANCEL, IDABORT or IDNO by
// the button set), as a person pressing Escape would, so a retry loop cannot spin without end.
int cancel_answer(unsigned flags) {
    switch (flags & 0xF) {
    case 0: return 1;  // MB_OK: IDOK
    case 2: return 3;  // MB_ABORTRETRYIGNORE: IDABORT
    case 4: return 7;  // MB_YESNO: IDNO
    default: return 2; // IDCANCEL
    }
}

std::mutex& hook_mutex() {
    static std::mutex m;
    return m;
}

struct hook_state {
    message_box_handler handler;
    std::vector<message_box_call> record;
    std::deque<int> answers;
};

hook_state& state() {
    static hook_state s;
    return s;
}

}  // namespace

void set_message_box_handler(message_box_handler handler) {
    std::lock_guard lock(hook_mutex());
    state().handler = std::move(handler);
}

int call_message_box_hook(const std::string& text, const std::string& caption, unsigned flags, void* owner) {
    message_box_handler handler;
    message_box_call call{text, caption, flags, owner};
    {
        // Every box is recorded, and an answer queued here is taken first, with or without a handler.
        std::lock_guard lock(hook_mutex());
        state().record.push_back(call);
        if (!state().answers.empty()) {
            int answer = state().answers.front();
            state().answers.pop_front();
            return answer;
        }
        handler = state().handler;
        if (!handler) return cancel_answer(flags);
    }
    return handler(call);
}

std::vector<message_box_call>& recorded_message_boxes() { return state().record; }

void queue_message_box_answer(int answer) {
    std::lock_guard lock(hook_mutex());
    state().answers.push_back(answer);
}

void clear_message_box_record() {
    std::lock_guard lock(hook_mutex());
    state().record.clear();
    state().answers.clear();
}

}  // namespace zln
