#pragma once
// Opening a described dialog by its name: the one way every part of the library shows a dialog of a
// description file. Finds the description, loads and lays it out, makes the window and either hands back
// the live modeless dialog or runs the modal one to its end.
#include <cstdint>
#include <memory>
#include <string>

class CWnd;

namespace zln {

class cl_dcl_loader;
class cl_dynamic_dialog;

// What a load by name gave: the live modeless dialog, a modal dialog's end, or nothing.
struct dlg_load_result {
    cl_dynamic_dialog* dialog = nullptr;  // live and modeless; the dialog table owns it
    int modal_result = 0;                 // 1 OK, 2 Cancel
    // 0 a live dialog, 1 or 2 a modal dialog that ended, negative none.
    int answer() const { return dialog ? 0 : modal_result > 0 ? modal_result : -1; }
};

// The name of the dialog asked for last, loaded or not.
std::string& last_requested_dialog_name();

// Mode: empty, "modal", "move_to_cursor", or "-f " and the path of the description file; any other text
// is only the define text of the load. Offset: x in the low, y in the high 32 bits. A sub-dialog (1) is
// shown inside another dialog and always modeless. Report: a missing description is an error for the user.
dlg_load_result dlg_load_dialog_or_sub(const std::string& name, CWnd* parent, const std::string& mode, int sub_dialog,
                                       std::int64_t offset, bool report);
dlg_load_result dlg_load_dialog(const std::string& name, CWnd* parent);
dlg_load_result dlg_load_dialog_with_mode(const std::string& name, CWnd* parent, const std::string& mode,
                                          int sub_dialog, bool report);
dlg_load_result dlg_load_dialog_ex(const std::string& name, CWnd* parent, const std::string& mode, int sub_dialog,
                                   std::int64_t offset, bool report);

// The part of a load by name before the window: the named description read into a new dialog under the
// parent window, its offsets and its modeless decision set. Null when the name is refused or the
// description does not load (traced). The loader keeps the load's errors.
std::unique_ptr<cl_dynamic_dialog> load_named_description(cl_dcl_loader& loader, const std::string& name, CWnd* parent,
                                                          const std::string& mode, int sub_dialog, std::int64_t offset,
                                                          bool report);

// Makes dlg_load_dialog_or_sub the loader of the library's support and Ruby dialog calls.
void connect_dialog_loader();

}  // namespace zln
