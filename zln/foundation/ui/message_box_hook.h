#pragma once
// The one road to a message box for code below the window system. Every box is recorded; an answer
// queued here answers it at once. Otherwise the handler shows it: the real message box of the window
// system, installed when the library loads. Without a handler a box takes its cancel action (IDOK for
// an OK box), so nothing waits for a person.
#include <functional>
#include <string>
#include <vector>

namespace zln {

struct message_box_call {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    void* owner = nullptr;  // the window the box hangs under (a window handle), or none
};

using message_box_handler = std::function<int(const message_box_call&)>;

void set_message_box_handler(message_box_handler handler);
int call_message_box_hook(const std::string& text, const std::string& caption, unsigned flags, void* owner = nullptr);

// The record of every box and the answers queued for the next boxes.
std::vector<message_box_call>& recorded_message_boxes();
void queue_message_box_answer(int answer);
void clear_message_box_record();

}  // namespace zln
