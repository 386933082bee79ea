// The converter's message boxes. It has no window: a box writes "caption: text" to standard error and
// takes its answer from the answer file named by QUILLPRESS_ANSWERS (one answer a line: ok, retry,
// cancel), else its default answer.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace quillpress {

enum class box_buttons { ok, retry_cancel };
enum class box_answer { ok, retry, cancel };

class cl_message_boxes {
public:
    virtual ~cl_message_boxes() = default;
    virtual box_answer show(const std::string& caption, const std::string& text, box_buttons buttons) = 0;
};

class cl_console_message_boxes : public cl_message_boxes {
public:
    box_answer show(const std::string& caption, const std::string& text, box_buttons buttons) override;

private:
    std::optional<box_answer> next_answer();
    bool answers_read_ = false;
    std::deque<std::string> answers_;
};

// The boxes a conversion shows its own failures in (a table, picture or embedded file it cannot open):
// those the run installed, else console boxes. The run installs its boxes for its own length.
void set_conversion_message_boxes(cl_message_boxes* boxes);
box_answer show_conversion_message(const std::string& caption, const std::string& text);

// The answer a box takes when nobody gives one. A retry box answers cancel, so an unattended run ends
// instead of retrying without end.
box_answer default_answer(box_buttons buttons);

}  // namespace quillpress
