#pragma once
// The content of rich-edit items moves through RTF files in the temporary folder, named by the item's sid.
#include <string>

class CRichEditCtrl;

namespace zln {

class cl_dynamic_dialog;

// The rich-edit control of a rich-edit item reads a file with dlg_richedit_ctrl::load_rtf_file (a file
// that cannot be opened leaves it as it was) and dlg_richedit_ctrl::write_and_load_rtf (the text written
// into the file first, as a text file).
// The control's content as RTF, written through the file (made anew); empty when the file cannot be made.
std::string get_richedit_rtf(CRichEditCtrl& control, const std::string& path);
// Loads the rich-edit item of that sid from its file, made first from the string global named like the
// sid when missing: 1, or -1 when the dialog has no item of that sid.
int show_rtf_data(cl_dynamic_dialog* dialog, const std::string& sid);
// The exchange file of the item of that sid.
std::string rtf_exchange_path(const std::string& sid);

}  // namespace zln
