// Fallback bodies of the report dialog's operations that its other chapters (page size and margins,
// drawing, page set-up, create, style files) supply: the chapter's own definition replaces the weak one
// at link time. Until then each traces "not built yet" and does nothing.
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
__attribute__((weak)) cl_page_setup_dlg* Czlr2pdfDlg::make_page_setup_dlg() {
    not_built_yet("Czlr2pdfDlg::make_page_setup_dlg");
    return nullptr;
}
__attribute__((weak)) CDialog* Czlr2pdfDlg::page_setup_window() const { return nullptr; }
__attribute__((weak)) void Czlr2pdfDlg::compute_preview_margin_rect() {}
__attribute__((weak)) void Czlr2pdfDlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) { CDialog::OnDrawItem(id, draw); }
__attribute__((weak)) void Czlr2pdfDlg::show_logo_position() { not_built_yet("Czlr2pdfDlg::show_logo_position"); }
__attribute__((weak)) void Czlr2pdfDlg::make_report(int) { not_built_yet("Czlr2pdfDlg::make_report"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedPreview() { not_built_yet("Czlr2pdfDlg::OnBnClickedPreview"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedCreate() { not_built_yet("Czlr2pdfDlg::OnBnClickedCreate"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedRemake() { not_built_yet("Czlr2pdfDlg::OnBnClickedRemake"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedLoadStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedLoadStyle"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedSaveStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedSaveStyle"); }

}  // namespace zln
