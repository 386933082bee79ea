#pragma once
// Where the attribute definitions go besides the list and the model: the CSV file that the extension's
// Ruby side reads before a report, and the refresh of the list from the model and the Ruby side.

namespace zln {

// Writes "ZLN_tplan_attdef.csv" in the temporary folder (its path also into szln_tplan_attdef).
void write_attribute_definitions_csv();
// Rebuilds the list, lets the Ruby side name the model's attributes in the settings, rebuilds it again
// and stores it in the model.
void reread_tplan_attributes_in_model();

}  // namespace zln
