#pragma once
// The model's dictionary of attribute definitions, so that the definitions travel with the model.
#include "extension/reports/report_data.h"

namespace zln {

inline constexpr const char* attribute_definitions_dictionary = "zln_attribute_definitions";

// Appends the definitions stored in the active model, in stored order; returns the stored count (0 when
// the model holds none). A stored index without its name key is skipped; a missing option reads as 0,
// false or the empty text.
int read_report_fields_from_model(cl_report_data& data);

}  // namespace zln
