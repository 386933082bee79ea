#pragma once
// cl_page_setup_dlg, the page set-up dialog the Create Report dialog embeds as a child in its "Page"
// frame: one owner-drawn control (1405) showing the report page, over which the mouse drags the
// margins and the model image. It holds no settings of its own: what it shows lives in the report
// dialog's members and the globals.
#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/afx_dialog.h"

namespace zln {

class Czlr2pdfDlg;

inline constexpr UINT page_setup_dialog_template = 41019;
inline constexpr int page_setup_preview_id = 1405;

class cl_page_setup_dlg : public CDialog {
public:
    explicit cl_page_setup_dlg(CWnd* parent);
    ~cl_page_setup_dlg() override;

    const message_map* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override {}
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    // The margin texts, the background picture, the page-size name, then the preview redrawn.
    void init_controls();
    // Reloads the report dialog's background picture and fits it to the page; a file that cannot be
    // opened is forgotten and the background switched off.
    void update_controls();
    // Keeps the report dialog's page-size name in the page's unit system (inches or millimetres).
    void fill_pagesize_combo_box();
    // Redraws the preview after the logo position changed.
    void show_logo_position();
    // The pixels per page unit and the margin rectangle in the preview, from the margin globals; a
    // page without height leaves both as they are.
    void compute_margin_rect();
    // The page's content, the dashed margin frame, its handles and the image line, onto the control.
    void draw_margin_frame();
    // The placeholders of the report's parts inside the area, at s pixels per page unit.
    void draw_page_in_rect(CDC* dc, RECT area, double s);
    // The handle under the cursor (0 to 9), 4 inside the frame, else -1.
    int hit_test_handle();

    RECT m_rcPage;
    int m_nMarginLeft, m_nMarginRight, m_nMarginTop, m_nMarginBottom;
    double m_dPixelsPerUnit;
    bool m_bEmbedded;
    CDC m_MemDC;  // the preview's off-screen buffer, made by its first paint
    RECT m_rcFrame;
    int m_nViewWidth, m_nViewHeight;
    int m_nDragHandle;    // -1: no drag in progress
    int m_nImageHandleY;  // -1: the image-bottom handle is not shown
    POINT m_ptHandles[10];
    Czlr2pdfDlg* m_pReportDlg;  // the owner; not owned
    int m_nDragOffsetX, m_nDragOffsetY;
};

}  // namespace zln
