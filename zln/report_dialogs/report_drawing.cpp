// The report dialog's drawing support: the faces of the two style buttons (their pictures; their
// captions are their tool tips), and the page's background picture prepared for the page preview.
#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {

void Czlr2pdfDlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    CDC* dc = CDC::FromHandle(draw->hDC);
    const RECT rect = draw->rcItem;
    // The pictures alone: the buttons' captions are their tool tips.
    if (id == report_load_style_button_id)
        draw_cbutton_image(dc, rect, &m_LoadStyleButton, draw->itemState, m_LoadStyleImage, false, 0, false, "", "");
    else if (id == report_save_style_button_id)
        draw_cbutton_image(dc, rect, &m_SaveStyleButton, draw->itemState, m_SaveStyleImage, false, 0, false, "", "");
    else
        CDialog::OnDrawItem(id, draw);
}

cl_ximage Czlr2pdfDlg::get_page_background_image() {
    if (m_dPageWidth == 0) return cl_ximage();
    // Prepared again only when empty or made for the other orientation.
    if (m_bBackgroundImage && (!m_BackgroundImage.is_valid() || m_bBackgroundLoaded != (m_bLandscape != 0)))
        prepare_background_image();
    return cl_ximage::construct_copy(m_BackgroundImage);
}

}  // namespace zln
