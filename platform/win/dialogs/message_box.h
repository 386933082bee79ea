#pragma once
// The message box: a modal dialog with the text, an icon and the buttons the type asks for. The
// scripted user answers it (an answer of kind message_box naming one of its buttons), or clicks or
// presses keys in it; when nothing is left to do it takes its cancel action (Cancel, or OK for a box
// with OK alone) or, having none, its default button. Every box is recorded with its answer.
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

// A null caption reads "Error". Without an owner the box has none; with one, the owner's top-level
// window is disabled while the box is open.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace zln::win {

enum class message_box_end { answered, clicked, unanswered };

struct message_box_record {
    std::string text;
    std::string caption;
    UINT type = 0;
    HWND owner = nullptr;  // the top-level window the box hung under
    int answer = 0;
    message_box_end how = message_box_end::answered;
};

std::vector<message_box_record> message_box_records();
void clear_message_box_records();

}  // namespace zln::win
