// Fallback bodies of the report dialog's operations that its other chapters (create, style files)
// supply: the chapter's own definition replaces the weak one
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

__attribute__((weak)) void Czlr2pdfDlg::make_report(int) { not_built_yet("Czlr2pdfDlg::make_report"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedPreview() { not_built_yet("Czlr2pdfDlg::OnBnClickedPreview"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedCreate() { not_built_yet("Czlr2pdfDlg::OnBnClickedCreate"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedRemake() { not_built_yet("Czlr2pdfDlg::OnBnClickedRemake"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedLoadStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedLoadStyle"); }
__attribute__((weak)) void Czlr2pdfDlg::OnBnClickedSaveStyle() { not_built_yet("Czlr2pdfDlg::OnBnClickedSaveStyle"); }

}  // namespace zln
