// The report dialog's page size and margins: the page-size name read as inches, the two sets of page
// distances (margins with page data, image offsets without) against the working set the margins tab
// and the page preview edit, the defaults, the check that the margins fit, and the model image height.
#include "zln/report_dialogs/page_size.h"

#include <cmath>
#include <utility>
#include <string>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/page_setup_dialog.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_docs/report_margins.h"

namespace zln {
namespace {

struct page_size_row {
    const char* long_name;
    const char* short_name;
    double width, height;  // inches, portrait
};

constexpr page_size_row page_size_rows[] = {
    {"Letter (8.5x11)", "Letter", 8.5, 11},
    {"Legal (8.5x14)", "Legal", 8.5, 14},
    {"Ledger (11x17)", "Ledger", 11, 17},
    {"A2 (594x420)", "A2", 420 / 25.4, 594 / 25.4},
    {"A3 (420x297)", "A3", 297 / 25.4, 420 / 25.4},
    {"A4 (297x210)", "A4", 210 / 25.4, 297 / 25.4},
};

// The two sets of page distances and the working set, each left, right, top, bottom.
constexpr const char* page_size_margin_names[] = {"rzlreports_left_margin", "rzlreports_right_margin",
                                                  "rzlreports_top_margin", "rzlreports_bottom_margin"};
constexpr const char* page_size_offset_names[] = {"rtplan_image_left", "rtplan_image_right", "rtplan_image_top",
                                                  "rtplan_image_bottom"};
constexpr const char* page_size_working_names[] = {"rlu_left_margin", "rlu_right_margin", "rlu_top_margin",
                                                   "rlu_bottom_margin"};
constexpr double page_size_default_distances[] = {0.5, 0.5, 0.25, 0.25};
constexpr const char* page_size_side_names[] = {"left", "right", "top", "bottom"};

bool page_size_is_digit(char c) { return c >= '0' && c <= '9'; }
bool page_size_is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void page_size_copy_set(const char* const (&from)[4], const char* const (&to)[4]) {
    auto& table = global_variables();
    double values[4];
    for (int i = 0; i < 4; ++i) values[i] = table.get_global_double(from[i], 0, 0);
    for (int i = 0; i < 4; ++i) table.set_global_double(to[i], values[i], 0);
}

}  // namespace

double read_page_size_number(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && page_size_is_space(text[at])) ++at;
    const size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t digits = 0;
    while (at < text.size() && page_size_is_digit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && page_size_is_digit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return 0;
    // An exponent counts only with at least one digit after its letter and sign.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && page_size_is_digit(text[exponent])) {
            at = exponent;
            while (at < text.size() && page_size_is_digit(text[at])) ++at;
        }
    }
    const std::string number(text.substr(start, at - start));
    const double value = strtod_c(number.c_str());
    return std::isfinite(value) ? value : 0;
}

bool read_page_size_text(const std::string& name, double& width, double& height) {
    const std::string lower = to_lower_ascii(name);
    const size_t x = lower.find('x');
    if (x == std::string::npos || x < 1) return false;
    width = read_page_size_number(std::string_view(lower).substr(0, x));
    height = read_page_size_number(std::string_view(lower).substr(x + 1));
    return true;
}

void Czlr2pdfDlg::get_page_size() {
    const bool metric = global_variables().get_global_int("izlreports_page_is_metric", 0, 0) != 0;
    double width = 0, height = 0;
    bool named = false;
    for (const auto& row : page_size_rows) {
        if (m_sPageSize != row.long_name && m_sPageSize != row.short_name) continue;
        width = row.width, height = row.height;
        named = true;
        break;
    }
    if (!named) {
        // A name that is no size at all leaves the page as it is, its orientation included.
        if (!read_page_size_text(m_sPageSize, width, height)) return;
        if (metric) width /= 25.4, height /= 25.4;
    }
    if (width <= 0) width = 8.5;
    if (height <= 0) height = 11;
    if (m_bLandscape) std::swap(width, height);
    m_dPageWidth = width;
    m_dPageHeight = height;
}

// The copies go either way whether or not the margins tab was ever shown: the preview edits the working
// set too, and a drag on it must reach the report as a typed margin does.
void Czlr2pdfDlg::SetMarginText() {
    read_active_margins();
    if (cl_dynamic_dialog* margins_tab = m_pPageMarginsTab.get()) update_disabled_controls(margins_tab);
}

void Czlr2pdfDlg::set_margin_globals_from_dialog_values(bool refresh_first) {
    if (cl_dynamic_dialog* margins_tab = m_pPageMarginsTab.get(); margins_tab && refresh_first)
        update_disabled_controls(margins_tab);
    page_size_copy_set(page_size_working_names, m_bIncludePageData ? page_size_margin_names : page_size_offset_names);
}

void Czlr2pdfDlg::read_active_margins() {
    page_size_copy_set(m_bIncludePageData ? page_size_margin_names : page_size_offset_names, page_size_working_names);
}

void Czlr2pdfDlg::reset_page_margins() {
    auto& table = global_variables();
    for (int i = 0; i < 4; ++i) {
        table.set_global_double(page_size_margin_names[i], page_size_default_distances[i], 0);
        table.set_global_double(page_size_offset_names[i], page_size_default_distances[i], 0);
    }
    SetMarginText();
    // The preview shows the defaults too, not the frame of the margins they replaced.
    if (CDialog* page_setup = m_pPageSetupDlg ? page_setup_window() : nullptr; page_setup && page_setup->m_hWnd)
        if (HWND preview = ::GetDlgItem(page_setup->m_hWnd, page_setup_preview_id)) ::InvalidateRect(preview, nullptr, TRUE);
}

bool Czlr2pdfDlg::check_page_margins() {
    auto& table = global_variables();
    // Only the margins: the image offsets are not tested, whatever set is active.
    double margins[4];
    std::string below_zero;
    for (int i = 0; i < 4; ++i) {
        margins[i] = table.get_global_double(page_size_margin_names[i], 0, 0);
        if (margins[i] >= 0) continue;
        // As a margin box takes a typed one: scripts, a saved model or a settings file may hand over any.
        below_zero += format("  %s %f", page_size_side_names[i], margins[i]);
        margins[i] = 0;
        table.set_global_double(page_size_margin_names[i], 0, 0);
    }
    if (!below_zero.empty()) {
        {
            ZLN_TRACE("Czlr2pdfDlg::check_page_margins", 2, 0);
            trace(" Margins below 0 taken as 0.%s", below_zero);
        }
        SetMarginText();
    }
    const double width = m_dPageWidth / m_dScale, height = m_dPageHeight / m_dScale;
    // A page no PDF holds is the page's fault, not the margins': it is named as the converter names it,
    // and the margins, which cannot help, are kept.
    if (const std::string refused = page_size_refusal(width, height); !refused.empty()) {
        ZLN_TRACE("Czlr2pdfDlg::check_page_margins", 2, 0);
        trace(" %s\nChoose another page size.", refused);
        return false;
    }
    const auto [left, right, top, bottom] = margins;
    // The converter's rule, on the points it is given: margins that reach the page leave the text no room.
    // The message gives those very points, unwrapped, so that the sum it states holds.
    const auto refuse = [this](const char* side, double first, double second, double page) {
        {
            ZLN_TRACE("Czlr2pdfDlg::check_page_margins", 2, 0);
            trace(" Margins too great for page %s.  %s %s >= %s points\nResetting to default margins.", side,
                  points_text(inches_to_whole_points(first)), points_text(inches_to_whole_points(second)),
                  points_text(inches_to_whole_points(page)));
        }
        reset_page_margins();
        return false;
    };
    if (!margins_leave_room(left, right, width)) return refuse("width", left, right, width);
    if (!margins_leave_room(top, bottom, height)) return refuse("height", top, bottom, height);
    return true;
}

void Czlr2pdfDlg::set_image_height_global() {
    m_bRefreshing = true;
    double height = m_dImageHeight;
    if (m_bPageIsMetric) height /= 25.4;
    height = std::trunc(height * 100) / 100;  // two decimals, cut toward zero
    global_variables().set_global_double("rtplan_image_height", height, 0);
    for (cl_dialog_holder* held :
         {&m_pPageSetupTab, &m_pPageMarginsTab, &m_pPageButtonsTab, &m_pPageImagesTab, &m_pPageLayoutTab})
        if (cl_dynamic_dialog* tab = held->get()) update_disabled_controls(tab);
    m_bRefreshing = false;
}

}  // namespace zln
