// The table of open dialogs, lookups by name, and the dialog holder.
#include "zln/dialog_runtime/window/dialog_table.h"

#include <algorithm>

#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/text/ascii_text.h"

namespace zln {

// Erasing shifts the later entries down, so the order is kept, but a loop over dialogs must not
// run on across this call.
void cl_dialog_table::remove(cl_dynamic_dialog* dialog) {
    auto at = std::find(dialogs.begin(), dialogs.end(), dialog);
    if (at != dialogs.end()) dialogs.erase(at);
}

// Compares addresses only; the dialog itself is not read.
bool cl_dialog_table::contains(const cl_dynamic_dialog* dialog) const {
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

// Case counts here, unlike in find_open_dialog. Entries are read until one matches, so listed
// pointers must be live.
cl_dynamic_dialog* cl_dialog_table::find_dialog(const std::string& name) const {
    for (auto* dialog : dialogs)
        if (dialog->dialog_name == name) return dialog;
    return nullptr;
}

// Made at the first call; later calls return the same table.
cl_dialog_table& dialog_table() {
    static cl_dialog_table table;
    return table;
}

cl_dynamic_dialog* find_open_dialog(const std::string& name) {
    for (auto* dialog : dialog_table().dialogs)
        if (equals_ignoring_case(dialog->dialog_name, name)) return dialog;
    return nullptr;
}

cl_dynamic_dialog* find_open_dialog_exactly(const std::string& name) { return dialog_table().find_dialog(name); }

}  // namespace zln
