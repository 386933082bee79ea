#pragma once
// The sample models that the attribute dialogs offer: fetched once into the temporary folder, converted
// for SketchUp versions before 8 by the installed model converter, then opened by the extension's scripts.
#include <string>

#include "zln/components/warehouse_address.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {

class cl_dynamic_dialog;

// The settings: the service's address, each sample's content id, and how long a conversion may take.
inline constexpr const char* sample_content_id_global = "stplan_sample_content_id_";  // followed by 1, 2 or 3
inline constexpr const char* sample_conversion_limit_global = "itplan_sample_conversion_limit_ms";
// The class name of the Create Report dialog's window, which a dialog opened from it ends first.
inline constexpr const char* create_report_dialog_class = report_dialog_class_name;

// Opens the named sample for the dialog: 0, or -1 for an unknown name or a sample that cannot be had.
int open_sample_model(cl_dynamic_dialog* dialog, const std::string& sample_name);

// Where a sample is converted to for the SketchUp major version (below 8).
std::string sample_conversion_target(const std::string& local_path, const std::string& sample_name, int version);

}  // namespace zln
