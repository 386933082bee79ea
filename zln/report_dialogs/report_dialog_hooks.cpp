// The report dialogs' hooks into the product layer.
#include "zln/report_dialogs/report_dialog_hooks.h"

namespace zln {

// Forwards the report dialogs' requests to callbacks kept in one function-local static, which is
// built on first use. Each wrapper looks its hook up at the moment of the call, so a hook filled
// or replaced later takes effect at once.
report_dialog_hooks& get_report_dialog_hooks() {
    static report_dialog_hooks hooks;
    return hooks;
}

void refresh_report_fields() {
    if (auto& hook = get_report_dialog_hooks().refresh_report_fields) hook();
}

int report_field_count() {
    auto& hook = get_report_dialog_hooks().field_count;
    return hook ? hook() : 0;
}

void set_report_field_suppressed(int index, bool suppress) {
    if (auto& hook = get_report_dialog_hooks().set_field_suppressed) hook(index, suppress);
}

void save_report_fields_in_model() {
    if (auto& hook = get_report_dialog_hooks().save_fields_in_model) hook();
}

std::string report_batch_folder() {
    auto& hook = get_report_dialog_hooks().batch_folder;
    return hook ? hook() : std::string();
}

}  // namespace zln
