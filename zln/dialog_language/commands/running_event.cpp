// The running-event marks, the last key text and the current dynamic dialog.
#include "zln/dialog_language/commands/running_event.h"

namespace zln {

cl_dynamic_dialog*& running_event_dialog() {
    static cl_dynamic_dialog* dialog = nullptr;
    return dialog;
}

bool& running_event_dialog_alive() {
    static bool alive = false;
    return alive;
}

std::string& last_key_text() {
    static std::string text;
    return text;
}

cl_dynamic_dialog*& current_dynamic_dialog() {
    static cl_dynamic_dialog* dialog = nullptr;
    return dialog;
}

}  // namespace zln
