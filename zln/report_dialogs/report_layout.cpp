// The Create Report dialog's layout and window geometry: the bottom strips in place of the template's
// bottom row, the page list, the "Page" frame with the page and page set-up tab, the preview and the
// style buttons placed for the client size; the window's place and size kept in globals and restored.
#include <algorithm>
#include <initializer_list>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {
namespace {

constexpr int report_layout_preview_control_id = 1405;
constexpr int report_layout_smallest_stored_size = 40;
constexpr int report_layout_default_size = 750;
constexpr int report_layout_default_position = 100;

constexpr int report_layout_preview_gap = 6;

// A size that would be negative in a window made too small is 0.
int report_layout_extent(int size) { return std::max(size, 0); }

int report_layout_width(const RECT& r) { return r.right - r.left; }
int report_layout_height(const RECT& r) { return r.bottom - r.top; }

// The window's rectangle in its parent's client coordinates.
RECT report_layout_rect_in(HWND window, HWND parent) {
    RECT r{};
    ::GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void report_layout_move(HWND window, int x, int y, int width, int height) {
    ::MoveWindow(window, x, y, report_layout_extent(width), report_layout_extent(height), TRUE);
}

// Stores the window's rectangle in the four globals of the prefix and clears its maximised flag.
void store_report_window_rect(HWND window, const char* x, const char* y, const char* width, const char* height,
                              const char* maximized) {
    RECT r{};
    ::GetWindowRect(window, &r);
    auto& table = global_variables();
    table.set_global_int(x, r.left, 0);
    table.set_global_int(y, r.top, 0);
    table.set_global_int(width, report_layout_width(r), 0);
    table.set_global_int(height, report_layout_height(r), 0);
    table.set_global_bool(maximized, false, 0);
}

bool is_report_window_at_origin(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r.left == 0 && r.top == 0;
}

void store_report_dialog_rect(HWND window) {
    store_report_window_rect(window, "izlrtopdf_dialog_x", "izlrtopdf_dialog_y", "izlrtopdf_dialog_wd",
                             "izlrtopdf_dialog_ht", "bzlrtopdf_dialog_maximized");
}

}  // namespace

cl_dynamic_dialog* Czlr2pdfDlg::load_bottom_strip(cl_dialog_holder& strip, bool& missing, const char* name) {
    if (!strip && !missing) {
        if (cl_dynamic_dialog* loaded = load_subdlg(name, this)) {
            attach_subdlg(loaded);
            strip = cl_dialog_holder(loaded);
        } else {
            missing = true;
        }
    }
    return strip.get();
}

void Czlr2pdfDlg::layout_controls() {
    if (!m_hWnd) return;
    RECT client{};
    GetClientRect(&client);
    const int W = client.right, H = client.bottom;
    int a = H;
    auto control = [this](int id) { return ::GetDlgItem(m_hWnd, id); };
    auto rect_of = [this](HWND window) { return report_layout_rect_in(window, m_hWnd); };

    if (HWND create = control(report_create_button_id)) a = rect_of(create).top - 6;
    if (HWND output = control(report_output_group_id)) {
        ::ShowWindow(output, SW_HIDE);
        a = rect_of(output).top - 6;
    }
    for (int id : {report_save_csv_button_id, report_create_button_id, report_show_when_done_id, report_output_group_id,
                   report_status_text_id, report_pdf_radio_id, report_u3d_radio_id, report_html_radio_id,
                   report_browse_button_id})
        if (HWND hidden = control(id)) ::ShowWindow(hidden, SW_HIDE);

    int x1 = 6;
    int type_strip_top = H;
    if (cl_dynamic_dialog* type_strip = load_bottom_strip(m_pFileTypeSubdlg, m_bFileTypeSubdlgMissing, "file_type_subdlg")) {
        const RECT r = rect_of(type_strip->m_hWnd);
        const int w = report_layout_width(r), h = report_layout_height(r);
        x1 = W - w - 2;
        type_strip_top = H - h - 2;
        report_layout_move(type_strip->m_hWnd, x1, type_strip_top, w, h);
        type_strip->ShowWindow(SW_SHOW);
        type_strip->Invalidate(TRUE);
    }
    if (cl_dynamic_dialog* name_strip = load_bottom_strip(m_pFileNameSubdlg, m_bFileNameSubdlgMissing, "file_name_subdlg")) {
        const int h = report_layout_height(rect_of(name_strip->m_hWnd));
        const int y2 = H - h - 2;
        report_layout_move(name_strip->m_hWnd, 6, y2, x1 - 8, h);
        name_strip->ShowWindow(SW_SHOW);
        name_strip->Invalidate(TRUE);
        a = y2 - 2;
    }
    // The output type strip may be the taller one: nothing above the strips reaches into either.
    a = std::min(a, type_strip_top - 2);

    const HWND list = control(report_page_list_id);
    const int c = list ? report_layout_width(rect_of(list)) + 6 : 6;
    const HWND group = control(report_page_group_id);
    int q = 6;
    // What the frame holds lies inside its etched line and below its caption, with a pixel to spare.
    RECT inside{q, 12, W - 6, a - 4};
    if (group) {
        const int top = rect_of(group).top;
        report_layout_move(group, c + 2, top, W - c - 6, a - top - 2);
        q = c + 2;
        const RECT frame = rect_of(group);
        inside = {frame.left + 3, frame.top + get_window_text_height(group) + 1, frame.right - 3, frame.bottom - 3};
    }
    auto fill_down = [&](HWND window, int x, int y, int width) {
        report_layout_move(window, x, y, width, inside.bottom - y);
    };
    if (CWnd* page = current_subdlg(); page && page->m_hWnd && !m_bCurrentIsPageSetup) {
        fill_down(page->m_hWnd, inside.left, inside.top, inside.right - inside.left);
        if (HWND preview = ::GetDlgItem(page->m_hWnd, report_layout_preview_control_id)) {
            report_layout_move(preview, 0, 0, report_layout_width(report_layout_rect_in(preview, page->m_hWnd)),
                               inside.bottom - inside.top);
            ::InvalidateRect(preview, nullptr, TRUE);
        }
    }
    // The page set-up page: the strip of tab buttons at the top, the tab below it and the preview beside
    // the tab, level with it.
    int tab_top = inside.top;
    if (cl_dynamic_dialog* strip = m_pPageTabs.get(); strip && m_bCurrentIsPageSetup) {
        const RECT at = rect_of(strip->m_hWnd);
        report_layout_move(strip->m_hWnd, inside.left, inside.top, report_layout_width(at), report_layout_height(at));
        tab_top = inside.top + report_layout_height(at);
    }
    int r = 0;
    if (cl_dynamic_dialog* tab = m_pCurrentPageTab.get()) {
        const RECT at = rect_of(tab->m_hWnd);
        fill_down(tab->m_hWnd, inside.left, tab_top, report_layout_width(at));
        r = inside.left + report_layout_width(at);
    }
    const bool any_tab_loaded = m_pPageSetupTab || m_pPageLayoutTab || m_pPageImagesTab || m_pPageMarginsTab ||
                                m_pPageButtonsTab;
    CWnd* preview_dialog = m_pPageSetupDlg ? page_setup_window() : nullptr;
    if (preview_dialog && preview_dialog->m_hWnd && r != 0 && any_tab_loaded && group) {
        const int x = r + report_layout_preview_gap;
        const int width = inside.right - report_layout_preview_gap - x;
        const int height = inside.bottom - report_layout_preview_gap - tab_top;
        report_layout_move(preview_dialog->m_hWnd, x, tab_top, width, height);
        preview_dialog->Invalidate(TRUE);
        if (HWND preview = ::GetDlgItem(preview_dialog->m_hWnd, report_layout_preview_control_id)) {
            report_layout_move(preview, 0, 0, width, height);
            compute_preview_margin_rect();
            ::InvalidateRect(preview, nullptr, TRUE);
        }
    }

    int s = 6;
    if (HWND styles = control(report_styles_group_id)) {
        const RECT at = rect_of(styles);
        s = a - report_layout_height(at);
        report_layout_move(styles, 6, s, report_layout_width(at), report_layout_height(at));
        a = s - 2;
    }
    const HWND save_style = control(report_save_style_button_id);
    if (save_style) {
        const RECT at = rect_of(save_style);
        report_layout_move(save_style, 14, s + 16, report_layout_width(at), report_layout_height(at));
    }
    if (HWND load_style = control(report_load_style_button_id)) {
        const RECT at = rect_of(load_style);
        const int f = save_style ? report_layout_width(rect_of(save_style)) + 17 : 6;
        report_layout_move(load_style, f, s + 16, report_layout_width(at), report_layout_height(at));
    }

    const HWND previous = control(report_previous_button_id), next = control(report_next_button_id);
    if (previous || next) {
        // "Next" is placed from "Previous" when that is there.
        const RECT at = rect_of(previous ? previous : next);
        const int g = report_layout_width(at), h = report_layout_height(at);
        const int y = a - h - 2;
        const int x = (c - 2 * g - 10) / 2 + 6;
        if (previous) report_layout_move(previous, x, y, g, h);
        if (next) report_layout_move(next, x + g + 4, y, g, h);
        a = y - 2;
    }
    if (list) report_layout_move(list, 6, 12, report_layout_width(rect_of(list)), a - 12);

    if (!m_bInitialized) return;
    auto& table = global_variables();
    if (IsIconic()) {
        if (GetStyle() & WS_MAXIMIZE) table.set_global_bool("blu_tplan_rpt_dialog_maximized", true, 0);
    } else if (IsZoomed()) {
        table.set_global_bool("blu_tplan_rpt_dialog_maximized", true, 0);
    } else {
        store_report_window_rect(m_hWnd, "ilu_tplan_rpt_dialog_x", "ilu_tplan_rpt_dialog_y", "ilu_tplan_rpt_dialog_wd",
                                 "ilu_tplan_rpt_dialog_ht", "blu_tplan_rpt_dialog_maximized");
    }
}

LRESULT Czlr2pdfDlg::OnEnterSizeMove(WPARAM, LPARAM) {
    m_bInSizeMove = true;
    return 1;
}

LRESULT Czlr2pdfDlg::OnExitSizeMove(WPARAM, LPARAM) {
    if (m_bInSizeMove) {
        m_bInSizeMove = false;
        layout_controls();
        Invalidate(TRUE);
    }
    return 1;
}

void Czlr2pdfDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    invalidate_size_grip(this);
    layout_controls();
    Invalidate(TRUE);
    if (!m_bInitialized || IsIconic() || (GetStyle() & (WS_MINIMIZE | WS_MAXIMIZE))) return;
    // The screen's corner is where a window lands by accident, never a place to remember.
    if (!is_report_window_at_origin(m_hWnd)) store_report_dialog_rect(m_hWnd);
}

void Czlr2pdfDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    const DWORD style = GetStyle();
    const bool maximized = (style & WS_MAXIMIZE) != 0, minimized = (style & WS_MINIMIZE) != 0;
    auto& table = global_variables();
    if (!m_bInitialized || IsIconic() || minimized || maximized) {
        if (maximized) table.set_global_bool("bzlrtopdf_dialog_maximized", true, 0);
        return;
    }
    if (!is_report_window_at_origin(m_hWnd)) store_report_dialog_rect(m_hWnd);
}

void Czlr2pdfDlg::restore_window_geometry() {
    auto& table = global_variables();
    int x = table.get_global_int("izlrtopdf_dialog_x", 0, 0), y = table.get_global_int("izlrtopdf_dialog_y", 0, 0);
    int width = table.get_global_int("izlrtopdf_dialog_wd", 0, 0);
    int height = table.get_global_int("izlrtopdf_dialog_ht", 0, 0);
    const bool maximized = table.get_global_bool("bzlrtopdf_dialog_maximized", 0, 0);
    // A replaced size comes with its own place, which is stored with it: the handlers store nothing
    // before the dialog is initialised, and the old place would be taken on the next opening.
    if (width < report_layout_smallest_stored_size) {
        width = report_layout_default_size;
        x = report_layout_default_position;
        table.set_global_int("izlrtopdf_dialog_x", x, 0);
    }
    if (height < report_layout_smallest_stored_size) {
        height = report_layout_default_size;
        y = report_layout_default_position;
        table.set_global_int("izlrtopdf_dialog_y", y, 0);
    }
    // The handlers never store the screen's corner, so a place there was never stored: the default
    // place, as for a size that was never stored.
    if (x == 0 && y == 0) {
        x = y = report_layout_default_position;
        table.set_global_int("izlrtopdf_dialog_x", x, 0);
        table.set_global_int("izlrtopdf_dialog_y", y, 0);
    }
    table.set_global_int("izlrtopdf_dialog_wd", width, 0);
    table.set_global_int("izlrtopdf_dialog_ht", height, 0);
    RECT r{x, y, x + width, y + height};
    move_window_onto_screen(this, r);
    ShowWindow(maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

}  // namespace zln
