// Create and Preview of the Create Report dialog: every value the user set goes into the globals, the
// report field definitions into the model, and the extension's Ruby function makes the report.
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_docs/report_paths.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {

void Czlr2pdfDlg::OnBnClickedCreate() {
    ZLN_TRACE("Czlr2pdfDlg::OnBnClickedCreate", 0, 0);
    global_variables().set_global_int("itplan_report_format", 0, 0);
    // b3dpdf_open_file is left as it is: a Preview's setting holds for later Creates.
    global_variables().set_global_bool("b3dpdf_is_preview", false, 0);
    global_variables().set_global_bool("b3dpdf_just_save_image", false, 0);
    make_report(0);
}

void Czlr2pdfDlg::OnBnClickedRemake() { OnBnClickedCreate(); }

void Czlr2pdfDlg::OnBnClickedPreview() {
    ZLN_TRACE("Czlr2pdfDlg::OnBnClickedPreview", 0, 0);
    // An earlier Escape or quit must not cut the run short.
    set_stop_processing_flag(false);
    set_quit_received_flag(false);
    if (CWnd* page = current_subdlg()) {
        if (auto* dialog = dynamic_cast<CDialog*>(page)) dialog->UpdateData(TRUE);
    }
    UpdateData(TRUE);
    global_variables().set_global_bool("b3dpdf_is_preview", true, 0);
    global_variables().set_global_bool("b3dpdf_open_file", true, 0);
    global_variables().set_global_bool("b3dpdf_just_save_image", false, 0);
    make_report(0);
}

void Czlr2pdfDlg::make_report(int) {
    ZLN_TRACE("Czlr2pdfDlg::make_report", 0, 0);
    cl_global_variable_array& globals = global_variables();
    UpdateData(TRUE);
    // Margins that leave the text no room would give a report of blank pages: the opening's check runs
    // again, so the user is told and the margins are the defaults again, and nothing is made this time.
    get_page_size();
    if (!check_page_margins()) return;
    // The output type strip's box stands in for the template's hidden one: what the user ticked there
    // is what the report does.
    if (cl_dynamic_dialog* strip = m_pFileTypeSubdlg.get())
        get_control_int_value(strip, "launch_report", m_bLaunchReport);
    get_report_output_file_path();  // stores the output folder and file name in their globals
    globals.set_global_bool("btplan_launch_report", m_bLaunchReport != 0, 0);
    // A 3-D page image cannot go into the report: a still image for good.
    if (globals.get_global_int("izlreports_page_image_type", 0, 0) == 3)
        globals.set_global_int("izlreports_page_image_type", 0, 0);
    get_globals_from_dcl_dialogs();
    save_report_fields_in_model();
    globals.set_global_String("szl_u3d_fullpath", "", 0);
    for (int font = 0; font < 8; ++font) ensure_report_font_globals(font);
    // A Ruby error is traced by the runner; the dialog carries on.
    ZLN_RUN_RB_COMMAND_TRACED("tplan_create_report", "make_report");
}

}  // namespace zln
