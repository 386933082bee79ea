// Fallback bodies of the report dialog's operations that its other chapters (pages, sub-dialogs,
// layout and geometry, page size and margins, drawing, page set-up, create, style files) supply: the
// chapter's own definition replaces the weak one at link time. Until then each traces "not built yet"
// and does nothing.
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {
namespace {

void not_built_yet(const char* name) {
    ZLN_TRACE("Czlr2pdfDlg::not_built_yet", 0, 0);
    trace("not built yet: %s", name);
}

}  // namespace

__attribute__((weak)) void Czlr2pdfDlg::get_page_size() { not_built_yet("Czlr2pdfDlg::get_page_size"); }
__attribute__((weak)) void Czlr2pdfDlg::check_page_margins() { not_built_yet("Czlr2pdfDlg::check_page_margins"); }
__attribute__((weak)) void Czlr2pdfDlg::SetMarginText() { not_built_yet("Czlr2pdfDlg::SetMarginText"); }
__attribute__((weak)) void Czlr2pdfDlg::refresh_subdialogs() { not_built_yet("Czlr2pdfDlg::refresh_subdialogs"); }
__attribute__((weak)) void Czlr2pdfDlg::get_globals_from_dcl_dialogs() {
    not_built_yet("Czlr2pdfDlg::get_globals_from_dcl_dialogs");
}
__attribute__((weak)) void Czlr2pdfDlg::create_page_setup_dlg() { not_built_yet("Czlr2pdfDlg::create_page_setup_dlg"); }
__attribute__((weak)) void Czlr2pdfDlg::show_page(std::string) { not_built_yet("Czlr2pdfDlg::show_page"); }
__attribute__((weak)) void Czlr2pdfDlg::layout_page_tabs(int) { not_built_yet("Czlr2pdfDlg::layout_page_tabs"); }
__attribute__((weak)) void Czlr2pdfDlg::build_page_list() { not_built_yet("Czlr2pdfDlg::build_page_list"); }
__attribute__((weak)) void Czlr2pdfDlg::OnLvnItemchangedPageList(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
}
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedPrevious() { not_built_yet("Czlr2pdfDlg::OnBnClickedPrevious"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedNext() { not_built_yet("Czlr2pdfDlg::OnBnClickedNext"); }
__attribute__((weak)) void Czlr2pdfDlg::restore_window_geometry() {
    not_built_yet("Czlr2pdfDlg::restore_window_geometry");
}
__attribute__((weak)) void Czlr2pdfDlg::layout_controls() { not_built_yet("Czlr2pdfDlg::layout_controls"); }
__attribute__((weak)) void Czlr2pdfDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
__attribute__((weak)) void Czlr2pdfDlg::OnMove(int x, int y) { CDialog::OnMove(x, y); }
__attribute__((weak)) LRESULT Czlr2pdfDlg::OnEnterSizeMove(WPARAM, LPARAM) { return 1; }
__attribute__((weak)) LRESULT Czlr2pdfDlg::OnExitSizeMove(WPARAM, LPARAM) { return 1; }
__attribute__((weak)) void Czlr2pdfDlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) { CDialog::OnDrawItem(id, draw); }
__attribute__((weak)) void Czlr2pdfDlg::show_logo_position() { not_built_yet("Czlr2pdfDlg::show_logo_position"); }
__attribute__((weak)) void Czlr2pdfDlg::make_report(int) { not_built_yet("Czlr2pdfDlg::make_report"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedPreview() { not_built_yet("Czlr2pdfDlg::OnBnClickedPreview"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedCreate() { not_built_yet("Czlr2pdfDlg::OnBnClickedCreate"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedRemake() { not_built_yet("Czlr2pdfDlg::OnBnClickedRemake"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedLoadStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedLoadStyle"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedSaveStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedSaveStyle"); }

}  // namespace zln
