#pragma once
// What the report dialogs need of the product layer above them: the report field definitions (kept by
// the product's common object) and the application's batch folder. The product fills the hooks when
// the library starts; an unfilled hook does nothing and answers the empty value.
#include <functional>
#include <string>

namespace zln {

struct report_dialog_hooks {
    // Rebuilds the report field definitions and writes the attribute definitions file of the temporary folder.
    std::function<void()> refresh_report_fields;
    std::function<int()> field_count;
    // Sets suppress_from_report of the field of that index.
    std::function<void(int index, bool suppress)> set_field_suppressed;
    // Stores the field definitions in the model.
    std::function<void()> save_fields_in_model;
    // The folder of batch runs (the temporary folder + "Tarnplan").
    std::function<std::string()> batch_folder;
    // Told the path each time the report dialog reads its background picture from the file.
    std::function<void(const std::string& path)> background_picture_read;
};
report_dialog_hooks& get_report_dialog_hooks();

// The hooks' calls, each doing nothing (0, "") while its hook is empty.
void refresh_report_fields();
int report_field_count();
void set_report_field_suppressed(int index, bool suppress);
void save_report_fields_in_model();
std::string report_batch_folder();

}  // namespace zln
