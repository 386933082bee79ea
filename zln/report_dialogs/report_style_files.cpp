// Report style files: settings files in the project's "Settings" folder, saved and loaded through a
// file picker, and the Create Report dialog's buttons for them.
#include "zln/report_dialogs/report_style_files.h"

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/settings_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {

bool run_report_style_file(CWnd* owner, bool save, const std::string& title) {
    ZLN_TRACE("run_report_style_file", 0, 0);
    const std::string folder = with_trailing_separator(get_project_folder()) + "Settings/";
    make_folder(folder, "Settings");
    std::string start = get_global_String_value("tplan_last_settings_file", 0, 0);
    if (start.empty()) start = folder;
    const char* kind = global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0) ? "qds" : "qjs";
    std::string chosen;
    if (!browse_for_file(owner, title, start, chosen, kind, save ? 2 : 0)) return false;
    set_global_String_value("tplan_last_settings_file", chosen, 0);
    if (save) write_tplan_settings(chosen);
    else read_tplan_settings(chosen);
    return true;
}

void Czlr2pdfDlg::OnBnClickedSaveStyle() {
    ZLN_TRACE("Czlr2pdfDlg::OnBnClickedSaveStyle", 0, 0);
    // The file holds what the user sees, whether or not a file is then chosen.
    get_globals_from_dcl_dialogs();
    run_report_style_file(this, true, "Save Settings File");
}

void Czlr2pdfDlg::OnBnClickedLoadStyle() {
    ZLN_TRACE("Czlr2pdfDlg::OnBnClickedLoadStyle", 0, 0);
    // The dialog's own members follow the globals when next loaded from them; the pages show them now.
    if (run_report_style_file(this, false, "Load Settings File")) refresh_subdialogs();
}

}  // namespace zln
