#pragma once
// The file and folder pickers of the library and the runs of its modal dialogs: failures are traced
// in one place, a cancelled file picker leaves the numeric conventions neutral, and a short kind of
// file gives the picker its filters, default extension and start folder.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/afx/afx_dialog.h"
#include "platform/win/afx/common_dialogs.h"

namespace zln {

// The dialog's end code; 0 when running it threw.
INT_PTR do_modal_dialog(CDialog* dialog, const std::string& name);
// Nonzero when a file was chosen; 0 when the dialog threw.
BOOL do_getopenfilename(OPENFILENAME* request);
BOOL do_getsavefilename(OPENFILENAME* request);

bool browse_for_folder(CWnd* owner, const std::string& title, const std::string& start_folder, std::string& path);

// Dialog types: 0 open an existing file; 1 open without checks; 2 save with an overwrite prompt; 3 save
// without; 4 open several files.
bool browse_for_file(CWnd* owner, const std::string& title, const std::string& start, std::string& path,
                     const std::string& kind, int dialog_type);

// What a kind of file gives the picker.
struct file_kind {
    std::vector<std::pair<std::string, std::string>> filters;  // display text, patterns
    std::string default_extension;  // may be empty
    std::string trace_line;         // written when the kind is used; may be empty
    bool starts_in_groundcovers = false;
};
// The kind compared without case; any kind the table lacks gets one filter of its own name.
file_kind file_kind_of(const std::string& kind);
// The picker flags of a dialog type.
DWORD file_dialog_flags(int dialog_type);

}  // namespace zln
