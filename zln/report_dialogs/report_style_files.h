#pragma once
// Report style files: the whole set of report settings kept in a settings file of the project's
// "Settings" folder, chosen with a file picker. Shared by the Create Report dialog and the attribute
// report dialog.
#include <string>

class CWnd;

namespace zln {

// Makes the style folder when missing (its failure shown, the picker still offered), asks for a file
// starting at the style saved or loaded last, with that title, and writes the settings to it or reads
// them from it. False when the picker was cancelled: nothing else changed then.
bool run_report_style_file(CWnd* owner, bool save, const std::string& title);

}  // namespace zln
