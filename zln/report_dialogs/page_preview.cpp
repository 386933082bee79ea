// The embedded page set-up dialog's preview: the report page drawn in control 1405 with placeholders
// for the report's parts, the dashed margin frame with its handles and the model image's bottom line,
// and the drags that change the margins and the image height. The paper is painted once into an
// off-screen buffer; a drag restores only the strip under the old frame from it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/core/resources.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/image_drawing.h"
#include "zln/report_dialogs/page_setup_dialog.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {
namespace {

// The order left, right, top, bottom is relied on by index: compute_margin_rect passes 0 to 3 to
// its lambda, and OnMouseMove binds l, r, t, b to the same places.
constexpr const char* page_preview_margin_names[] = {"rlu_left_margin", "rlu_right_margin", "rlu_top_margin",
                                                     "rlu_bottom_margin"};
constexpr COLORREF page_preview_grey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF page_preview_silver = RGB(0xC0, 0xC0, 0xC0);
// Handles 0 to 8 form a 3 by 3 grid over the margin frame, column i / 3 and row i % 3; 9 is the
// extra one on the image's bottom line.
constexpr int page_preview_image_handle = 9;
// The grid's centre, never drawn as a square; it also stands for a grab anywhere inside the frame.
constexpr int page_preview_move_handle = 4;

bool page_preview_file_exists(const std::string& path) { return !path.empty() && does_file_exist(path, "", true); }

// A picture with a side of 0 counts as missing: its aspect cannot be taken.
bool page_preview_usable(const cl_ximage& image) { return image.is_valid() && image.width() > 0 && image.height() > 0; }

// The load itself reports nothing here, so success is judged from the picture afterwards. When the
// file is missing, the image keeps what it held before.
bool page_preview_load(cl_ximage& image, const std::string& path) {
    if (!page_preview_file_exists(path)) return false;
    image.load_file(path, 0);
    return page_preview_usable(image);
}

void page_preview_draw_image(CDC* dc, const cl_ximage& image, int x, int y, int width, int height) {
    draw_pixels_stretched(dc, image.pixels(), x, y, width, height);
}

void page_preview_outline(CDC* dc, int l, int t, int r, int b) {
    CBrush black(RGB(0, 0, 0));
    RECT box{l, t, r, b};
    dc->FrameRect(&box, &black);
}

void page_preview_text(CDC* dc, const char* text, int l, int t, int r, int b, unsigned format) {
    RECT box{l, t, r, b};
    dc->DrawText(text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

// The table follows the handle numbering: 0 is the top left corner, 2 the bottom left, 6 the top
// right, 8 the bottom right, 4 the move and 9 the image line. A handle outside 0 to 9, such as -1
// for no hit, gives the arrow.
HCURSOR page_preview_cursor(int handle) {
    static const char* const cursors[] = {IDC_SIZENWSE, IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZEALL,
                                          IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENWSE, IDC_SIZENS};
    return ::LoadCursor(nullptr, handle >= 0 && handle <= 9 ? cursors[handle] : IDC_ARROW);
}

// The model image's file: the saved view, the user's file, the folder's file (type 2), the 3D
// placeholder (type 3) when none exists.
std::string page_preview_model_image_file(const Czlr2pdfDlg& report, int type) {
    // Later choices override earlier ones, and a candidate replaces the saved view only if its
    // file exists. The path returned may still name no file, so the caller checks it again.
    auto& table = global_variables();
    std::string file = saved_model_image_path();
    if (!report.m_bUseSketchUpImage && page_preview_file_exists(report.m_sUserImageFile)) file = report.m_sUserImageFile;
    if (type == 2) {
        const std::string folder_file = table.get_global_String("tplan_report_image_folder", 0, 0) + "/" +
                                        table.get_global_String("tplan_report_image_file_name", 0, 0);
        if (page_preview_file_exists(folder_file)) file = folder_file;
    }
    if (type == 3 && !page_preview_file_exists(file))
        file = report.m_sTemplateFolder + "u3d_template_files/u3d_image_area.jpg";
    return file;
}

// The cursor relative to the preview control's window.
POINT page_preview_cursor_in(HWND dialog) {
    POINT at{};
    ::GetCursorPos(&at);
    RECT window{};
    ::GetWindowRect(::GetDlgItem(dialog, page_setup_preview_id), &window);
    return POINT{at.x - window.left, at.y - window.top};
}

}  // namespace

// Turns the margin globals into pixel edges inside m_rcPage, so OnDrawItem must have set that
// rectangle first. With an empty page rectangle or no page height, the former edges and scale stay
// as they were.
void cl_page_setup_dlg::compute_margin_rect() {
    // The preview shows the margins the report will have: what the user typed or dragged is in them
    // already, and a working set left behind by settings loaded since must not overwrite them.
    m_pReportDlg->read_active_margins();
    if (m_rcPage.right - m_rcPage.left <= 0 || m_pReportDlg->m_dPageHeight <= 0) return;
    auto& table = global_variables();
    // Pixels per unit of the page height: a page 400 pixels high with a height of 11 gives about
    // 36.4, so a margin of 1 becomes 36 pixels.
    const double s = (m_rcPage.bottom - m_rcPage.top) / m_pReportDlg->m_dPageHeight;
    m_dPixelsPerUnit = s;
    // A margin's pixels, at most the page's side: a margin wider or higher than the page (which the report
    // refuses) must not draw the frame outside the page picture.
    auto pixels = [&](int i, LONG side) {
        const double distance = s * table.get_global_double(page_preview_margin_names[i], 0, 0);
        // A zero or negative margin counts as 0, and a large one stops at the side: 350 pixels on
        // a page 300 wide become 300.
        return distance > 0 ? static_cast<int>(std::min(distance, static_cast<double>(side))) : 0;
    };
    const LONG width = m_rcPage.right - m_rcPage.left, height = m_rcPage.bottom - m_rcPage.top;
    m_nMarginLeft = m_rcPage.left + pixels(0, width);
    m_nMarginRight = m_rcPage.right - pixels(1, width);
    m_nMarginTop = m_rcPage.top + pixels(2, height);
    m_nMarginBottom = m_rcPage.bottom - pixels(3, height);
}

// Fits the page into the control, paints the paper into the buffer, copies it to the screen and
// lets draw_margin_frame put the contents on top. The buffer holds the paper alone, which is what
// lets a drag wipe old contents by copying from it.
void cl_page_setup_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    Czlr2pdfDlg& report = *m_pReportDlg;
    if (report.m_dPageWidth <= 0) {
        ZLN_TRACE("cl_page_setup_dlg::OnDrawItem", 1, 0);
        trace("Page Width not set.");
        return;
    }
    if (id != page_setup_preview_id) return CDialog::OnDrawItem(id, draw);
    if (report.m_bInSizeMove) return;
    RECT page = draw->rcItem;
    const int w = page.right - page.left, h = page.bottom - page.top;
    if (w <= 0 || h <= 0) return;
    // The page keeps its own proportions and is centred in the control. A page 8.5 by 11 has r =
    // 1.294; in a control 400 wide and 300 high it is taller than 0.75, so d = 400 - 300 / 1.294 =
    // 168 and each side moves in by 84.
    const double r = report.m_dPageHeight / report.m_dPageWidth;
    if (r > static_cast<double>(h) / w) {
        const int d = static_cast<int>(std::abs(w - h / r));
        page.left += d / 2, page.right -= d / 2;
    } else if (r < static_cast<double>(h) / w) {
        const int d = static_cast<int>(std::abs(h - w * r));
        page.top += d / 2, page.bottom -= d / 2;
    }
    RECT window{};
    ::GetWindowRect(draw->hwndItem, &window);
    m_nViewWidth = window.right - window.left, m_nViewHeight = window.bottom - window.top;
    CDC* dc = CDC::FromHandle(draw->hDC);
    // Created on the first paint and kept. The bitmap is made compatible with the screen DC,
    // because a new memory DC holds a monochrome bitmap and would yield another. Buffer and
    // control share the same coordinates, so the copies use equal source and target positions.
    if (!m_MemDC.GetSafeHdc()) {
        m_MemDC.CreateCompatibleDC(dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc, 2 * m_nViewWidth, 2 * m_nViewHeight);
        m_MemDC.SelectObject(&bitmap);
        bitmap.Detach();  // the buffer owns it for the dialog's life
    }
    CPen face_pen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNFACE));
    CBrush face_brush(::GetSysColor(COLOR_BTNFACE));
    CPen* old_pen = m_MemDC.SelectObject(&face_pen);
    CBrush* old_brush = m_MemDC.SelectObject(&face_brush);
    {
        ZLN_TRACE("cl_page_setup_dlg::OnDrawItem", 0, 0);
        trace("m_bIncludePageData(2): %d", static_cast<int>(report.m_bIncludePageData));
    }
    // The preview always works with page data switched on; the trace above records the value
    // before it is overwritten.
    report.m_bIncludePageData = TRUE;
    const int pw = page.right - page.left, ph = page.bottom - page.top;
    if (report.m_bBackgroundImage) {
        const cl_ximage background = report.get_page_background_image();
        ZLN_TRACE("cl_page_setup_dlg::OnDrawItem", 0, 0);
        trace("draw bkgnd image: %d, %d, wid: %d, ht: %d", static_cast<int>(page.left), static_cast<int>(page.top), pw, ph);
        if (!page_preview_usable(background)) {
            m_MemDC.FillSolidRect(&page, RGB(255, 255, 255));
        } else if (report.m_bTileBackground) {
            // Tiles on the right and bottom edges overhang the page and are cut by the clip: with
            // a page 232 wide and tiles of 100, the third shows 32 pixels. The clip must be undone
            // because the buffer outlives this call. The usable check guarantees sides above 0,
            // without which the loops would not advance.
            m_MemDC.SaveDC();
            m_MemDC.IntersectClipRect(&page);
            for (int y = page.top; y < page.bottom; y += background.height())
                for (int x = page.left; x < page.right; x += background.width())
                    page_preview_draw_image(&m_MemDC, background, x, y, background.width(), background.height());
            m_MemDC.RestoreDC(-1);
        } else {
            page_preview_draw_image(&m_MemDC, background, page.left, page.top, pw, ph);
        }
    } else {
        m_MemDC.FillSolidRect(&page, RGB(255, 255, 255));
    }
    // The pen and brush are locals, so they must leave the long-lived buffer DC before their
    // destructors delete them.
    m_MemDC.SelectObject(old_pen);
    m_MemDC.SelectObject(old_brush);
    // Must be set before draw_margin_frame, which derives the margin edges from it.
    m_rcPage = page;
    // Outside the page the control shows the dialog's face, so a page of another shape leaves nothing.
    dc->FillSolidRect(&draw->rcItem, ::GetSysColor(COLOR_BTNFACE));
    dc->BitBlt(page.left, page.top, pw, ph, &m_MemDC, page.left, page.top, SRCCOPY);
    draw_margin_frame();
}

// Draws contents, frame and handles over paper that is already on the screen. It takes its own DC
// for the control, so that OnMouseMove can call it outside a paint. It erases nothing: the caller
// restores the paper first.
void cl_page_setup_dlg::draw_margin_frame() {
    HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id);
    if (!preview) return;
    HDC hdc = ::GetDC(preview);
    if (!hdc) return;
    CDC* dc = CDC::FromHandle(hdc);
    dc->SelectClipRgn(nullptr);
    CPen black_pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white_brush(RGB(255, 255, 255));
    CPen* old_pen = dc->SelectObject(&black_pen);
    CBrush* old_brush = dc->SelectObject(&white_brush);

    compute_margin_rect();
    const Czlr2pdfDlg& report = *m_pReportDlg;
    if (report.m_dPageHeight > 0) {
        // compute_margin_rect leaves the scale per page unit, which is what margins need. The
        // contents are sized in inches, so for a metric page the factor 25.4 turns pixels per
        // millimetre into pixels per inch.
        m_dPixelsPerUnit = (m_rcPage.bottom - m_rcPage.top) / report.m_dPageHeight;
        if (report.m_bPageIsMetric) m_dPixelsPerUnit *= 25.4;
    }
    const int l = m_nMarginLeft, r = m_nMarginRight, t = m_nMarginTop, b = m_nMarginBottom;
    // Must come before the handles are placed, since it sets m_nImageBottom, from which the image
    // handle and its line are taken.
    draw_page_in_rect(dc, RECT{l, t, r, b}, m_dPixelsPerUnit);

    CPen dash(PS_DASHDOT, 0, page_preview_grey);
    dc->SelectObject(&dash);
    // Without the null brush, Rectangle would fill the frame and wipe out the contents just drawn.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(l, t, r, b);

    const int xs[] = {l, (l + r) / 2, r}, ys[] = {t, (t + b) / 2, b};
    // For example, i = 5 gives column 1 and row 2, the middle of the bottom edge. hit_test_handle
    // and the drag depend on this same layout.
    for (int i = 0; i < 9; ++i) m_ptHandles[i] = POINT{xs[i / 3], ys[i % 3]};
    m_ptHandles[page_preview_image_handle] = POINT{(l + r) / 2, report.m_nImageBottom};
    // A page without a model image has its bottom at 0: no handle then, as the drag already treats it.
    m_nImageHandleY = report.m_nImageBottom > 0 && report.m_nImageBottom < b ? report.m_nImageBottom : -1;
    CBrush silver(page_preview_silver);
    dc->SelectObject(&black_pen);
    dc->SelectObject(&silver);
    for (int i = 0; i < 10; ++i) {
        if (i == page_preview_move_handle || (i == page_preview_image_handle && m_nImageHandleY < 0)) continue;
        dc->Rectangle(m_ptHandles[i].x - 4, m_ptHandles[i].y - 4, m_ptHandles[i].x + 4, m_ptHandles[i].y + 4);
    }
    if (m_nImageHandleY >= 0) {
        dc->SelectObject(&dash);
        dc->MoveTo(l, m_nImageHandleY);
        dc->LineTo(r, m_nImageHandleY);
    }
    // The squares reach 4 pixels beyond the frame, so 5 covers them. The next drag step uses this
    // rectangle to know what to erase.
    m_rcFrame = RECT{l - 5, t - 5, r + 5, b + 5};
    dc->FrameRect(&m_rcPage, &silver);
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
    ::ReleaseDC(preview, hdc);
}

// Lays the parts out from top to bottom, with y as the running position that a part in the flow
// moves down by its own height. s is in pixels per inch. Besides drawing, it records the image's
// top and bottom in the report for the handle and the drag.
void cl_page_setup_dlg::draw_page_in_rect(CDC* dc, RECT area, double s) {
    Czlr2pdfDlg& report = *m_pReportDlg;
    auto& table = global_variables();
    report.m_bIncludePageData = TRUE;
    // When set, titles, texts, buttons and a lower logo are left out; an upper logo, the model
    // image and the sample table are still drawn.
    const bool just_image = table.get_global_bool("b3dpdf_just_save_image", 0, 0);
    const int x0 = area.left + 1, y0 = area.top + 1, x1 = area.right - 1, y1 = area.bottom - 1;
    const int area_width = area.right - area.left, area_height = area.bottom - area.top;
    CPen silver_pen(PS_SOLID, 0, page_preview_silver);
    CBrush white_brush(RGB(255, 255, 255));
    CPen* old_pen = dc->SelectObject(&silver_pen);
    CBrush* old_brush = dc->SelectObject(&white_brush);
    // Contents too long for the margins are cut at the frame. The saved state has to come back at
    // the end, or the handles, which stick out over the frame, would be clipped as well.
    dc->SaveDC();
    dc->IntersectClipRect(x0, y0, x1, y1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    int y = y0;
    const std::string& position = report.m_sLogoPosition;
    const bool logo_right = position.ends_with("Right");

    // The corner picture goes with the report; the preview only loads it.
    if (!report.m_sTemplateFolder.empty()) {
        // A position other than the three named here falls back to the upper left picture.
        const char* corner = position == "Upper Right" ? "upper_right.png"
                             : position == "Lower Left" ? "lower_left.png"
                             : position == "Lower Right" ? "lower_right.png"
                                                         : "upper_left.png";
        const std::string corner_file = report.m_sTemplateFolder + corner;
        if (page_preview_file_exists(corner_file)) report.m_LogoCornerImage.load_file(corner_file, 0);
    }

    // The logo sized by its height on the page; false when it is missing.
    auto place_logo = [&](RECT& logo, bool lower) {
        // On failure the caller's rectangle is left untouched, so its preset values must already
        // describe a logo of no size.
        if (report.m_sLogoFile.empty() || !page_preview_load(report.m_LogoImage, report.m_sLogoFile)) return false;
        // The width follows from the picture's aspect: at 36 pixels per inch a logo 0.75 high is
        // 27 pixels, and a 200 by 100 picture becomes 54 wide. The cast keeps the division from
        // being done in integers.
        const int h = static_cast<int>(s * report.m_dLogoHeight);
        const int w = static_cast<int>(h * static_cast<double>(report.m_LogoImage.width()) / report.m_LogoImage.height());
        if (lower) {
            ZLN_TRACE("cl_page_setup_dlg::draw_page_in_rect", 0, 0);
            trace("ht_in_pixels  %d  wd_in_pixels  %d", h, w);
        }
        logo.left = logo_right ? x1 - w : x0;
        logo.right = logo.left + w;
        logo.top = lower ? y1 - h : y0;
        logo.bottom = logo.top + h;
        page_preview_draw_image(dc, report.m_LogoImage, logo.left, logo.top, w, h);
        if (report.m_bShowLogoBorder) page_preview_outline(dc, logo.left, logo.top, logo.right, logo.bottom);
        return true;
    };

    if (position.starts_with("Upper")) {
        RECT logo{x0, y0, x0, y0};
        const bool has_logo = place_logo(logo, false);
        int h = logo.bottom - logo.top;
        // The title shares the logo's band, on the side the logo leaves free. Without a logo it
        // gets a centred line of 25 pixels, and h is set so that the next part starts below it.
        if (!just_image && !report.m_sTitle.empty()) {
            if (!has_logo) {
                page_preview_text(dc, "TITLE", x0, y0, x1, y0 + 25, DT_CENTER);
                h = 25;
            } else if (logo_right) {
                page_preview_text(dc, "TITLE", x0, y0, logo.left, logo.bottom, DT_LEFT);
            } else {
                page_preview_text(dc, "TITLE", logo.right, y0, x1, logo.bottom, DT_RIGHT);
            }
        }
        y = area.top + 3 + h;
    }

    if (!just_image) {
        if (!report.m_sHeading.empty()) {
            page_preview_text(dc, "HEADING", x0, y, x1, y + 25, DT_CENTER);
            y += 25;
        }
        if (!report.m_sIntro.empty()) {
            page_preview_text(dc, "INTRODUCTION", x0, y, x1, y + 15, DT_LEFT);
            page_preview_text(dc, "(Multile lines are allowed.)", x0, y + 15, x1, y + 30, DT_LEFT);
            y += 35;
        }
    }

    const int image_type = table.get_global_int("izlreports_page_image_type", 0, 0);
    report.m_nImageTop = report.m_nImageBottom = 0;  // no image drawn: no image handle
    if (image_type > 0) {
        const std::string file = page_preview_model_image_file(report, image_type);
        if (page_preview_file_exists(file)) {
            // The picture is kept between calls, because a drag redraws at every mouse move.
            // Another file choice therefore shows only after the reload flag is set, which is
            // cleared here once it has been honoured.
            if (!report.m_PageImage.is_valid() || table.get_global_bool("bzlreports_reload_page_image", 0, 0))
                report.m_PageImage.load_file(file, 0);
            table.set_global_bool("bzlreports_reload_page_image", false, 0);
        }
        // The file is tested again so that a picture still in memory is not drawn after its file
        // has gone.
        if (page_preview_usable(report.m_PageImage) && page_preview_file_exists(file)) {
            int hp = static_cast<int>(s * table.get_global_double("rtplan_image_height", 0, 0));
            const int wp = static_cast<int>(hp * static_cast<double>(report.m_PageImage.width()) / report.m_PageImage.height());
            int top = y, left = area.left, right = area.right;
            // A picture narrower than the area is centred: 120 in an area of 200 starts 40 from
            // the left. A wider one is squeezed to the area's width while its height stays, so it
            // loses its aspect.
            if (area_width > wp) left = area.left + (area_width - wp) / 2, right = left + wp;
            if (just_image) {
                // The edges are fractions of the area: left 0.25 and right 0.75 of a width of 200
                // give 50 and 150. The height still comes from the image height global.
                top = static_cast<int>(area.top + area_height * table.get_global_double("r3dpdf_image_top", 0, 0));
                left = static_cast<int>(area.left + area_width * table.get_global_double("r3dpdf_image_left", 0, 0));
                right = static_cast<int>(area.left + area_width * table.get_global_double("r3dpdf_image_right", 0, 0));
            }
            // Comes last because it overrides both placements above: without page data the image
            // fills the whole area.
            if (!table.get_global_bool("b3dpdf_include_page_data", 0, 0)) {
                top = area.top, left = area.left, right = area.right, hp = area_height;
            }
            report.m_nImageTop = top;
            report.m_nImageBottom = top + hp;
            page_preview_draw_image(dc, report.m_PageImage, left, top, right - left, hp);
            if (table.get_global_bool("btplan_image_border", 0, 0)) page_preview_outline(dc, left, top, right, top + hp);
            y = top + hp + 5;
        }
    }

    if (!just_image && !report.m_sCaption.empty()) {
        page_preview_text(dc, "CAPTION", x0, y, x1, y + 15, DT_CENTER);
        y += 15;
    }

    cl_ximage sample;
    if (table.get_global_bool("bzlreports_include_report", 0, 0) &&
        page_preview_load(sample, get_installation_folder() + "/CSV_Sample.png")) {
        y += 5;
        const int inner = x1 - x0;
        const int height = static_cast<int>(inner * static_cast<double>(sample.height()) / sample.width());
        const int width = table.get_global_bool("btplan_fit_tables_to_width", 0, 0) ? inner : static_cast<int>(inner * 0.8);
        page_preview_draw_image(dc, sample, (x0 + x1) / 2 - width / 2, y, width, height);
        y += height + 5;
    }

    if (!just_image) {
        cl_ximage show_image, show_model;
        // Both pictures must load or neither button is drawn. The model button takes its size from
        // the image button's.
        if (!table.get_global_bool("b3dpdf_no_toggle_buttons", 0, 0) && !report.m_bNoU3D &&
            page_preview_load(show_image, report.m_sTemplateFolder + "show_image_button.png") &&
            page_preview_load(show_model, report.m_sTemplateFolder + "show_model_button.png")) {
            const int height = static_cast<int>(s * 0.3);
            const int width = static_cast<int>(height * static_cast<double>(show_image.width()) / show_image.height());
            const int c = (x0 + x1) / 2;
            page_preview_draw_image(dc, show_image, c - width - 3, y, width, height);
            page_preview_draw_image(dc, show_model, c + 5, y, width - 2, height);
            y += height + 5;
        }
        if (!report.m_sBody.empty()) {
            page_preview_text(dc, "Body", x0, y, x1, y + 15, DT_LEFT);
            page_preview_text(dc, "(Multile lines are allowed.)", x0, y + 15, x1, y + 30, DT_LEFT);
            y += 40;
        }
        if (!report.m_sTrailer.empty())
            page_preview_text(dc, "Trailer", x0, y, x1, y + 15, report.m_bCenterTrailer ? DT_CENTER : DT_LEFT);
        // The lower logo and title are anchored to the bottom edge, not to y, so the flow above
        // does not move them. Drawn last, they lie over any contents that reach that far down.
        if (position.starts_with("Lower")) {
            // A missing logo places the title as for a logo of width 0 at its corner.
            RECT logo{logo_right ? x1 : x0, y1, logo_right ? x1 : x0, y1};
            place_logo(logo, true);
            if (!report.m_sTitle.empty()) {
                RECT measured{logo.right, y0, x1, y1};
                // DT_CALCRECT draws nothing; it shrinks the rectangle to the text, so that
                // measured.right becomes the logo's right edge plus the text's width.
                dc->DrawText("TITLE", -1, &measured, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
                const int text_height = measured.bottom - measured.top;
                if (logo_right) {
                    page_preview_text(dc, "TITLE", x0, y1 - text_height, logo.right, y1, DT_LEFT | DT_BOTTOM);
                } else {
                    // The title's box starts one text width right of the logo: with the logo
                    // ending at 60 and a text 40 wide it begins at 100. If that would reach the
                    // right edge, it begins at the logo instead.
                    const int left = measured.right >= x1 ? logo.right : measured.right;
                    page_preview_text(dc, "TITLE", left, y1 - text_height, x1, y1, DT_RIGHT | DT_BOTTOM);
                }
            }
        }
    }
    dc->RestoreDC(-1);
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
}

// Gives 0 to 9 for a handle, 4 for elsewhere inside the frame and -1 for no hit. The margin edges
// are computed afresh, but the handle points are those of the last draw_margin_frame.
int cl_page_setup_dlg::hit_test_handle() {
    HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id);
    if (!preview) return -1;
    compute_margin_rect();
    const POINT at = page_preview_cursor_in(m_hWnd);
    for (int i = 0; i < 10; ++i) {
        const double dx = at.x - m_ptHandles[i].x, dy = at.y - m_ptHandles[i].y;
        // The handles are tested before the interior, or a grab near an edge would count as a
        // move. Where two handles lie close together, the lower number wins.
        if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) < 8) return i;
    }
    if (at.x > m_nMarginLeft && at.x < m_nMarginRight && at.y > m_nMarginTop && at.y < m_nMarginBottom)
        return page_preview_move_handle;
    return -1;
}

void cl_page_setup_dlg::OnLButtonDown(UINT flags, CPoint point) {
    m_nDragHandle = hit_test_handle();
    ::SetCursor(page_preview_cursor(m_nDragHandle));
    if (m_nDragHandle != 0 && m_nDragHandle != page_preview_image_handle) {
        compute_margin_rect();
        POINT at = page_preview_cursor_in(m_hWnd);
        // The distance from the frame's centre to the grab point. Taking it off in OnMouseMove
        // keeps the frame from jumping: grabbed 30 pixels right of the centre, the offset is 30
        // and a cursor that has not moved gives a shift of 0.
        m_nDragOffsetX = at.x - (m_nMarginLeft + m_nMarginRight) / 2;
        m_nDragOffsetY = at.y - (m_nMarginTop + m_nMarginBottom) / 2;
    }
    CDialog::OnLButtonDown(flags, point);
}

// Without a drag it just shows the cursor for what lies under the mouse. During one, a step
// restores the paper, changes the image height or the margins, stores them and redraws from the
// stored values.
void cl_page_setup_dlg::OnMouseMove(UINT flags, CPoint point) {
    HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id);
    if (!preview || m_nDragHandle == -1) {
        ::SetCursor(page_preview_cursor(hit_test_handle()));
        return CDialog::OnMouseMove(flags, point);
    }
    HDC hdc = ::GetDC(preview);
    if (!hdc) return;
    CDC* dc = CDC::FromHandle(hdc);
    ::SetCursor(page_preview_cursor(m_nDragHandle));
    POINT at = page_preview_cursor_in(m_hWnd);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    CPen face_pen(PS_SOLID, 0, face);
    CBrush face_brush(face);
    CPen* old_pen = dc->SelectObject(&face_pen);
    CBrush* old_brush = dc->SelectObject(&face_brush);
    Czlr2pdfDlg& report = *m_pReportDlg;
    const RECT page = m_rcPage;
    const int pw = page.right - page.left, ph = page.bottom - page.top;
    if (m_nDragHandle == page_preview_image_handle) {
        // Handle 9 can be hit even when no image line is drawn, as its point is still set; then
        // the height stays unchanged.
        if (m_nImageHandleY > 0) {
            const int old_height = report.m_nImageBottom - report.m_nImageTop;
            // Held at one pixel at least, and a step from no height is ignored: the height stays positive.
            const int new_height = std::max(1, old_height + at.y - m_nImageHandleY);
            if (new_height == old_height || old_height <= 0) {
                dc->SelectObject(old_pen);
                dc->SelectObject(old_brush);
                ::ReleaseDC(preview, hdc);
                return;
            }
            // Scaled by the ratio of pixel heights, so no unit conversion is needed: 100 pixels
            // dragged to 110 turn a height of 3.0 into 3.3.
            report.m_dImageHeight = report.m_dImageHeight * new_height / old_height;
            // The whole page is restored, because the parts below the image move with its height.
            dc->BitBlt(page.left, page.top, pw, ph, &m_MemDC, page.left, page.top, SRCCOPY);
        }
    } else {
        // Holding the cursor on the page keeps a dragged edge from leaving it, which the absolute
        // distances below would turn into a false positive margin.
        at.x = std::clamp<int>(at.x, page.left, page.right);
        at.y = std::clamp<int>(at.y, page.top, page.bottom);
        // The old frame erased: outside the page in the face colour, inside from the buffer.
        RECT frame{m_rcFrame.left - 2, m_rcFrame.top - 2, m_rcFrame.right + 2, m_rcFrame.bottom + 2};
        // The page is excluded so that the face colour reaches only the parts of handles that
        // stick out over the paper's edge.
        dc->SaveDC();
        dc->ExcludeClipRect(&page);
        dc->FillSolidRect(&frame, face);
        dc->RestoreDC(-1);
        RECT inside{std::max(frame.left, page.left), std::max(frame.top, page.top), std::min(frame.right, page.right),
                    std::min(frame.bottom, page.bottom)};
        if (inside.right > inside.left && inside.bottom > inside.top)
            dc->BitBlt(inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, &m_MemDC,
                       inside.left, inside.top, SRCCOPY);
        // Needed before the scale is read: the last draw may have left it multiplied by 25.4,
        // while margins are in page units. It also renews the four edges that the drag starts
        // from.
        compute_margin_rect();
        auto& table = global_variables();
        double m[4];
        for (int i = 0; i < 4; ++i) m[i] = table.get_global_double(page_preview_margin_names[i], 0, 0);
        // These are references into m, so changes made through them are what the loop below rounds
        // and stores.
        double &l = m[0], &r = m[1], &t = m[2], &b = m[3];
        const double s = m_dPixelsPerUnit;
        int &L = m_nMarginLeft, &R = m_nMarginRight, &T = m_nMarginTop, &B = m_nMarginBottom;
        if (s > 0 && m_nDragHandle == page_preview_move_handle) {
            // The shift is reduced pixel by pixel until the frame lies within the page again, so a
            // move stops at the paper's edge and the frame keeps its size.
            int dx = at.x - (L + R) / 2 - m_nDragOffsetX, dy = at.y - (T + B) / 2 - m_nDragOffsetY;
            while (L + dx < page.left) ++dx;
            while (R + dx > page.right) --dx;
            while (T + dy < page.top) ++dy;
            while (B + dy > page.bottom) --dy;
            L += dx, R += dx, T += dy, B += dy;
            const double new_l = std::abs(L - page.left) / s, new_t = std::abs(T - page.top) / s;
            // The opposite margins give up what these gain, so the sums stay constant: left 1 and
            // right 1 with a new left of 1.5 make right 0.5. This must run before l and t are
            // overwritten.
            r -= new_l - l, b -= new_t - t;
            l = new_l, t = new_t;
        } else if (s > 0) {
            // One axis: the low edge (place 0) or the high edge (place 2) follows the cursor; dragged
            // past the other edge, the two swap.
            auto drag_axis = [s](int place, int& low, int& high, int cursor, int page_low, int page_high,
                                 double& margin_low, double& margin_high) {
                if (place == 0) {
                    const int old_high = high;
                    low = cursor;
                    // With edges 100 and 200, a page from 50 to 250 and s = 50, dragging low to
                    // 220 makes high 220 and low 200; the margins become 30 / 50 = 0.6 and 150 /
                    // 50 = 3.
                    if (old_high < cursor) high = cursor, low = old_high, margin_high = std::abs(cursor - page_high) / s;
                    margin_low = std::abs(low - page_low) / s;
                } else if (place == 2) {
                    high = cursor;
                    // The low margin is taken from the cursor first; then high must receive the
                    // old low before low is overwritten.
                    if (cursor < low) margin_low = std::abs(cursor - page_low) / s, high = low, low = cursor;
                    margin_high = std::abs(high - page_high) / s;
                }
            };
            // The quotient picks the column and the remainder the row. Place 1 leaves its axis
            // alone, so handle 1 moves the left edge only, while handle 0 moves left and top.
            drag_axis(m_nDragHandle / 3, L, R, at.x, page.left, page.right, l, r);
            drag_axis(m_nDragHandle % 3, T, B, at.y, page.top, page.bottom, t, b);
        }
        for (int i = 0; i < 4; ++i) {
            // Cut to two decimals, not rounded: 1.379 becomes 1.37.
            m[i] = static_cast<int>(m[i] * 100) / 100.0;
            table.set_global_double(page_preview_margin_names[i], m[i], 0);
        }
        ZLN_TRACE("cl_page_setup_dlg::OnMouseMove", 0, 0);
        trace("New margins: %f, %f, %f, %f", l, r, t, b);
        report.set_margin_globals_from_dialog_values(false);
    }
    report.set_image_height_global();
    // Has to follow the storing, since it computes the edges again from the globals and so shows
    // the cut values, not the raw cursor position.
    draw_margin_frame();
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
    ::ReleaseDC(preview, hdc);
    CDialog::OnMouseMove(flags, point);
}

// Ends the drag and stores the image height, even after a plain click. The invalidation then
// brings a full OnDrawItem, which repaints the buffer and replaces what the drag steps drew
// directly on the screen.
void cl_page_setup_dlg::OnLButtonUp(UINT flags, CPoint point) {
    m_nDragHandle = -1;
    CDialog::OnLButtonUp(flags, point);
    global_variables().set_global_double("rtplan_image_height", m_pReportDlg->m_dImageHeight, 0);
    m_pReportDlg->SetMarginText();
    compute_margin_rect();
    if (HWND preview = ::GetDlgItem(m_hWnd, page_setup_preview_id)) ::InvalidateRect(preview, nullptr, TRUE);
}

}  // namespace zln
