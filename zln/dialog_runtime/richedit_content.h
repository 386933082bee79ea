#pragma once
// The content of rich-edit items moves through RTF files in the temporary folder, named by the item's sid.
#include <string>

class CRichEditCtrl;

namespace zln {

class cl_dynamic_dialog;

// Streams the RTF file into the control; a file that cannot be opened leaves the control as it was.
void load_rtf_file(CRichEditCtrl& control, const std::string& path);
// Writes the text into the file as a text file, then loads the file.
void write_and_load_rtf(CRichEditCtrl& control, const std::string& text, const std::string& path);
// The control's content as RTF, written through the file (made anew); empty when the file cannot be made.
std::string get_richedit_rtf(CRichEditCtrl& control, const std::string& path);
// Loads the rich-edit item of that sid from its file, made first from the string global named like the
// sid when missing: 1, or -1 when the dialog has no item of that sid.
int show_rtf_data(cl_dynamic_dialog* dialog, const std::string& sid);
// The exchange file of the item of that sid.
std::string rtf_exchange_path(const std::string& sid);

}  // namespace zln
