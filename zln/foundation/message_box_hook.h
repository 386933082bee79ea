#pragma once
// The one road to a message box for code below the window system. The window system installs the
// real message box as the handler; without it, boxes are recorded and answered from a queue of
// scripted answers (the box's cancel action when the queue is empty: IDOK for an OK box), so nothing
// waits for a person.
#include <functional>
#include <string>
#include <vector>

namespace zln {

struct message_box_call {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

using message_box_handler = std::function<int(const message_box_call&)>;

void set_message_box_handler(message_box_handler handler);
int call_message_box_hook(const std::string& text, const std::string& caption, unsigned flags);

// The default handler's record and its scripted answers.
std::vector<message_box_call>& recorded_message_boxes();
void queue_message_box_answer(int answer);
void clear_message_box_record();

}  // namespace zln
