/*
 * Prints each message on standard error and answers it from a queue that is filled once from the
 * answer file. A box prints first and then takes the front line of the queue; a line that is
 * missing, unknown or not among the box's buttons gives way to the default answer. Messages from
 * inside a conversion go through one process-wide pointer, and to a console object of their own
 * while that pointer is null.
 */
#include "quillpress/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "quillpress/file_paths.h"

namespace quillpress {
namespace {

// Blanks are dropped at the end of the line only: "Retry " is read as retry, while " retry" is no
// answer.
std::optional<box_answer> parse_answer(std::string word) {
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
    word = ascii_lower(word);
    if (word == "ok") return box_answer::ok;
    if (word == "retry") return box_answer::retry;
    if (word == "cancel") return box_answer::cancel;
    return std::nullopt;
}

bool fits(box_answer answer, box_buttons buttons) {
    if (buttons == box_buttons::ok) return answer == box_answer::ok;
    return answer == box_answer::retry || answer == box_answer::cancel;
}

// The pointer is not owned: whoever installs boxes must install others, or null, before those are
// destroyed.
cl_message_boxes*& installed_conversion_boxes() {
    static cl_message_boxes* boxes = nullptr;
    return boxes;
}

}  // namespace

void set_conversion_message_boxes(cl_message_boxes* boxes) { installed_conversion_boxes() = boxes; }

box_answer show_conversion_message(const std::string& caption, const std::string& text) {
    if (cl_message_boxes* boxes = installed_conversion_boxes()) return boxes->show(caption, text, box_buttons::ok);
    // This object keeps its own queue, so it reads the answer file from the first line, whatever
    // another console object has used.
    static cl_console_message_boxes console;
    return console.show(caption, text, box_buttons::ok);
}

box_answer default_answer(box_buttons buttons) {
    return buttons == box_buttons::ok ? box_answer::ok : box_answer::cancel;
}

std::optional<box_answer> cl_console_message_boxes::next_answer() {
    if (!answers_read_) {
        // Set before the file is opened, so a missing or unreadable file is not tried again at the
        // next box.
        answers_read_ = true;
        const char* file = std::getenv("QUILLPRESS_ANSWERS");
        if (file && *file) {
            if (auto data = read_file_bytes(native_path(file))) {
                std::istringstream lines(*data);
                for (std::string line; std::getline(lines, line);) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    answers_.push_back(line);
                }
            }
        }
    }
    if (answers_.empty()) return std::nullopt;
    std::string line = answers_.front();
    // The line is used up even when it is no valid answer, so later lines stay in step with later
    // boxes.
    answers_.pop_front();
    return parse_answer(line);
}

box_answer cl_console_message_boxes::show(const std::string& caption, const std::string& text, box_buttons buttons) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    std::optional<box_answer> answer = next_answer();
    return answer && fits(*answer, buttons) ? *answer : default_answer(buttons);
}

}  // namespace quillpress
