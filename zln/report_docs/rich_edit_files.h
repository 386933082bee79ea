#pragma once
// The rich-edit items of the report set-up dialogs and their page-size combo box: the RTF file that
// belongs to an item, editing an item's text in the outside editor ZLN_Rtfedit, and the page-size list
// of the current units with the size translated between the inch and the millimetre sets.
#include <string>

namespace zln {

class cl_dynamic_dialog;

// The path of the item's RTF file: "<name>.rtf" in the batch folder, else in the product's "PDF_Data"
// folder of the application data (made). With a dialog, the rich-edit item's content is written there
// and into the string global named after the item; empty when the dialog has no item of that name.
std::string save_rtf_file(cl_dynamic_dialog* dialog, const std::string& name);

// Hands the item's text to ZLN_Rtfedit through the item's exchange file, waits until the editor ends
// and loads the file back into the item: 1 (also for an item that is no rich-edit item), -1 when the
// dialog has no such item or the editor is missing. The sub-command text is not read.
int edit_rtf_file(const std::string& subcommand, cl_dynamic_dialog* dialog, const std::string& name);

// Fills "page_combo" with the page sizes of the current units and selects the current size
// ("tplan_page_size"), added as entry 4 when it is none of the four. Only the mode "change_page_units"
// converts a custom size from the other units.
void fill_pdf_page_sizes(cl_dynamic_dialog* dialog, const std::string& mode);

// The two numbers of a text width "x" height (the "x" of either case, the first one; the parts trimmed,
// each read as far as it is a number); 0 by 0 when the "x" is missing or comes first.
struct width_by_height {
    double width = 0;
    double height = 0;
};
width_by_height read_width_by_height(const std::string& text);

}  // namespace zln
