#pragma once
// Plot to PDF: the settings of a flat plot of the model (page size, margins, orientation, scale, output
// file). The Ruby side starts it; the dialog "zltools_plot_to_pdf" keeps the settings in globals and, once
// confirmed, in the registry for the plotting that follows. Drawing the plot is not done here.
#include <string>
#include <vector>

namespace zln {

class cl_dynamic_dialog;

// Declares the plot globals, prepares the output name from the model's name and runs the dialog; its
// result. A failure is reported under this function's name.
int call_plot_to_pdf();

// Fills the page-size combo box and the four margin combo boxes for millimetres (metric 1) or inches
// (metric 0) and selects the current values, translating a stored size or margin of the other unit.
void fill_combo_boxes(cl_dynamic_dialog* dialog, int metric);

// The entries the combo boxes offer, in order.
const std::vector<std::string>& plot_page_sizes(int metric);
const std::vector<std::string>& plot_margins(int metric);

// The page size a stored size shows as in the unit given.
std::string translate_page_size(const std::string& size, int metric);

// Where a text goes in a list: the entry that begins with it (ignoring case), else the place before the
// first entry whose leading number is greater, where it is inserted; the index of the text either way.
int find_or_insert_in_number_order(std::vector<std::string>& entries, const std::string& text);
// The first entry that begins with the text, ignoring case; -1 for none.
int find_entry_prefix(const std::vector<std::string>& entries, const std::string& text);

}  // namespace zln
