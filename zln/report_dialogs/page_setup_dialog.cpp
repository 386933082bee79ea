// The embedded page set-up dialog: its template, creation by the report dialog, initialisation, the
// background picture fitted to the page and the page-size name kept in the page's unit system. The
// preview's drawing and dragging are in page_preview.cpp.
#include "zln/report_dialogs/page_setup_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win/afx/message_map.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/resources.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/page_size.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {
namespace {

win::dialog_template page_setup_dialog_form() {
    win::dialog_template t;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 276, t.cy = 314;
    // Disabled, so that the mouse over the preview reaches the dialog, which runs the drag.
    t.items = {win::child_item(WC_BUTTON, "", page_setup_preview_id, BS_OWNERDRAW | WS_DISABLED, 0, 0, 274, 312)};
    return t;
}

[[maybe_unused]] const bool page_setup_dialog_registered =
    (win::register_dialog_resource(page_setup_dialog_template, page_setup_dialog_form()), true);

// The named page sizes with their long and short sides in their own units (inches or millimetres).
struct page_setup_size_row {
    const char* name;
    double long_side, short_side;
};

constexpr page_setup_size_row page_setup_size_rows[] = {
    {"Letter (8.5x11)", 11, 8.5}, {"Legal (8.5x14)", 14, 8.5}, {"Ledger (11x17)", 17, 11},
    {"A2 (594x420)", 594, 420},   {"A3 (420x297)", 420, 297},  {"A4 (297x210)", 297, 210},
};

// The name's long and short sides: a named size's, else those of its width-by-height text, else 0.
void page_setup_name_sides(const std::string& name, double& long_side, double& short_side) {
    for (const auto& row : page_setup_size_rows) {
        if (name != row.name) continue;
        long_side = row.long_side, short_side = row.short_side;
        return;
    }
    double width = 0, height = 0;
    read_page_size_text(name, width, height);
    long_side = std::max(width, height);
    short_side = std::min(width, height);
}

}  // namespace

cl_page_setup_dlg::cl_page_setup_dlg(CWnd* parent)
    : CDialog(page_setup_dialog_template, parent),
      m_rcPage{},
      m_nMarginLeft(0),
      m_nMarginRight(0),
      m_nMarginTop(0),
      m_nMarginBottom(0),
      m_dPixelsPerUnit(0),
      m_bEmbedded(false),
      m_rcFrame{},
      m_nViewWidth(0),
      m_nViewHeight(0),
      m_nDragHandle(0),
      m_nImageHandleY(0),
      m_ptHandles{},
      m_pReportDlg(nullptr),
      m_nDragOffsetX(0),
      m_nDragOffsetY(0) {}

cl_page_setup_dlg::~cl_page_setup_dlg() { m_MemDC.DeleteDC(); }

const message_map* cl_page_setup_dlg::GetMessageMap() const {
    // WM_DRAWITEM and the mouse messages reach their CWnd handlers, which this class overrides.
    static const message_map map{CDialog::GetMessageMap(), {}};
    return &map;
}

BOOL cl_page_setup_dlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    ShowWindow(SW_SHOW);
    if (m_bEmbedded) {
        m_nDragHandle = -1;
        m_nImageHandleY = -1;
    }
    init_controls();
    if (m_bEmbedded)
        if (HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id)) ::InvalidateRect(preview, nullptr, TRUE);
    return result;
}

void cl_page_setup_dlg::init_controls() {
    m_pReportDlg->SetMarginText();
    update_controls();
    fill_pagesize_combo_box();
    show_logo_position();
}

void cl_page_setup_dlg::update_controls() { m_pReportDlg->reload_background_image(); }

void cl_page_setup_dlg::fill_pagesize_combo_box() {
    Czlr2pdfDlg& report = *m_pReportDlg;
    std::string& name = report.m_sPageSize;
    double long_side = 0, short_side = 0;
    page_setup_name_sides(name, long_side, short_side);
    if (!report.m_bPageIsMetric && long_side > 72) {
        if (name == "A4 (297x210)") name = "Letter (8.5x11)";
        else if (name == "A3 (420x297)") name = "Ledger (11x17)";
        else if (name == "215.9x355.6") name = "Legal (8.5x14)";
        else name = format("%0.05gx%0.05g", short_side / 25.4, long_side / 25.4);
    } else if (report.m_bPageIsMetric && long_side < 72 && long_side > 0) {
        // A name that is no size (both sides 0) is the user's own text: it stays as it is.
        if (name == "Letter (8.5x11)") name = "A4 (297x210)";
        else if (name == "Ledger (11x17)") name = "A3 (420x297)";
        else if (name == "16.535x23.386") name = "A2 (594x420)";
        else name = format("%0.05gx%0.05g", short_side * 25.4, long_side * 25.4);
    }
}

void cl_page_setup_dlg::show_logo_position() {
    if (HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id)) ::InvalidateRect(preview, nullptr, TRUE);
}

// The report dialog's side of the embedded dialog.

cl_page_setup_dlg* Czlr2pdfDlg::make_page_setup_dlg() {
    auto dialog = std::make_unique<cl_page_setup_dlg>(this);
    dialog->m_pReportDlg = this;
    dialog->m_bEmbedded = true;
    if (!dialog->Create(page_setup_dialog_template, this)) {
        ZLN_TRACE("Czlr2pdfDlg::make_page_setup_dlg", 0, 0);
        trace("The page set-up dialog could not be made.");
        return nullptr;
    }
    return dialog.release();
}

CDialog* Czlr2pdfDlg::page_setup_window() const { return m_pPageSetupDlg; }

void Czlr2pdfDlg::compute_preview_margin_rect() {
    if (m_pPageSetupDlg) m_pPageSetupDlg->compute_margin_rect();
}

void Czlr2pdfDlg::show_logo_position() {
    if (m_pPageSetupDlg) m_pPageSetupDlg->show_logo_position();
}

void Czlr2pdfDlg::delete_page_setup_dlg() {
    if (!m_pPageSetupDlg) return;
    if (m_pPageSetupDlg->m_hWnd && ::IsWindow(m_pPageSetupDlg->m_hWnd)) m_pPageSetupDlg->DestroyWindow();
    delete m_pPageSetupDlg;
    m_pPageSetupDlg = nullptr;
}

}  // namespace zln
