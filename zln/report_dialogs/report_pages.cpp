// The Create Report dialog's pages: the page list with its pictures, showing a page's sub-dialog in the
// "Page" frame, the page set-up tabs of "PDF Page Layout", and the list's and the navigation buttons'
// handlers. The page shown last and the tab shown last are kept for the next opening.
#include <initializer_list>
#include <string>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"
#include "zln/report_dialogs/report_dialog.h"

namespace zln {
namespace {

constexpr int report_page_count = 9;
constexpr int report_page_picture_size = 32;
// In milliseconds, so one hour: resting the pointer on the list practically never counts as
// hovering.
constexpr DWORD report_page_list_hover_time = 3600000;
constexpr int report_page_preview_control_id = 1405;
constexpr int report_page_extra_control_id = 1096;

struct report_page_label {
    const char* text;
    int width;  // shown and stored padded with blanks to this length
};

// The position in this table is the page's index in the list, in m_asPageNames and in
// last_report_page. The editions differ in order: index 2 is "Text Substitutions" here and
// "Attribute Selection" in the partner table. Each text must equal a label in report_page_rows,
// because pages are looked up by text.
constexpr report_page_label report_page_labels[report_page_count] = {
    {"Attribute Selection", 40}, {"Attribute Filters", 40}, {"Text Substitutions", 40},
    {"PDF Text Formatting", 40}, {"Project", 36},           {"PDF Page Layout", 40},
    {"PDF Properties", 40},      {"Other Options", 41},     {"Support Functions", 41},
};
constexpr report_page_label partner_report_page_labels[report_page_count] = {
    {"Attribute Settings", 41},  {"Attribute Filters", 40},   {"Attribute Selection", 40},
    {"Text Substitutions", 40},  {"PDF Text Formatting", 40}, {"PDF Page Layout", 40},
    {"PDF Properties", 40},      {"Other Options", 41},       {"Support Functions", 41},
};

// What a page shows. The page set-up page has no sub-dialog of its own (null member).
struct report_page_row {
    const char* label;
    const char* heading;
    const char* number;  // before the heading in the partner edition
    const char* subdlg;
    // Names the holder in the dialog that keeps the page once it is loaded. show_page tests it for
    // null to tell the page set-up page from the others.
    cl_dialog_holder Czlr2pdfDlg::*member;
    const char* picture;
};

constexpr const char* report_page_layout_label = "PDF Page Layout";

// Rows are found by label, so their order is free. One table serves both editions: "Project" is
// listed only in the ordinary one and "Attribute Settings" only in the partner one.
const report_page_row report_page_rows[] = {
    {"Attribute Settings", "Attributes Settings and Formulas", "1. ", "attr_defs_tab", &Czlr2pdfDlg::m_pAttrDefsTab,
     "wiz_attribute_definitions.png"},
    {"Attribute Filters", "Attribute Filters", "2. ", "filter_tab", &Czlr2pdfDlg::m_pFilterTab,
     "wiz_attribute_filters.png"},
    {"Attribute Selection", "Attribute Selection", "3. ", "attribute_tab", &Czlr2pdfDlg::m_pAttributeTab,
     "wiz_attribute_selection.png"},
    {"Text Substitutions", "Report Text Substitutions", "4. ", "substitutions_tab", &Czlr2pdfDlg::m_pSubstitutionsTab,
     "wiz_text_substitutions.png"},
    {"Project", "Tarnplan Projects", "", "project_tab", &Czlr2pdfDlg::m_pProjectTab, "wiz_project.png"},
    {"PDF Text Formatting", "PDF Text Formatting", "5. ", "text_tab", &Czlr2pdfDlg::m_pTextTab,
     "wiz_text_formatting.png"},
    {report_page_layout_label, "PDF Page Layout Settings", "6. ", nullptr, nullptr, "wiz_page_layout.png"},
    {"PDF Properties", "PDF Document Properties", "7. ", "doc_tab", &Czlr2pdfDlg::m_pDocTab, "wiz_pdf_properties.png"},
    {"Other Options", "Other Options", "8. ", "options_tab", &Czlr2pdfDlg::m_pOptionsTab, "wiz_other_options.png"},
    {"Support Functions", "Support Functions", "9. ", "support_functions_tab", &Czlr2pdfDlg::m_pSupportFunctionsTab,
     "wiz_support_functions.png"},
};

// The match is exact, so a label still padded with blanks finds nothing: callers trim it or pass
// the unpadded text. The result points into the constant table and stays valid, or is null for an
// unknown label.
const report_page_row* find_report_page_row(const std::string& label) {
    for (const auto& row : report_page_rows)
        if (label == row.label) return &row;
    return nullptr;
}

// The page set-up tabs 0 to 4: sub-dialog and the caption of the "Page" frame (null: left as it is).
struct report_page_tab_row {
    const char* subdlg;
    cl_dialog_holder Czlr2pdfDlg::*member;
    const char* caption;
};

// The position is the tab number. layout_page_tabs relies on 1 being the margins tab, and
// report_page_tab_count must equal the number of rows, since it bounds every index used here.
const report_page_tab_row report_page_tab_rows[] = {
    {"page_layout_tab", &Czlr2pdfDlg::m_pPageLayoutTab, nullptr},
    {"page_margins_tab", &Czlr2pdfDlg::m_pPageMarginsTab, "6. PDF Page Layout Settings"},
    {"page_images_tab", &Czlr2pdfDlg::m_pPageImagesTab, "6. PDF Page Layout Settings"},
    {"page_setup_tab", &Czlr2pdfDlg::m_pPageSetupTab, "Page Setup"},
    {"page_buttons_tab", &Czlr2pdfDlg::m_pPageButtonsTab, "Page Buttons"},
};
constexpr int report_page_tab_count = 5;

bool is_partner_report_edition() { return global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0); }

// "Project" with width 36 gets 29 blanks, while a text already as long as its width is returned
// unchanged. Code that compares these names has to trim them first, as show_page does.
std::string padded_report_page_label(const report_page_label& label) {
    std::string text = label.text;
    if (static_cast<int>(text.size()) < label.width) text.resize(static_cast<size_t>(label.width), ' ');
    return text;
}

// Accepts null and a dialog without a window, so callers can pass the content of a holder that was
// never filled.
void hide_report_subdlg(CWnd* window) {
    if (window && window->m_hWnd) window->ShowWindow(SW_HIDE);
}

RECT report_page_group_rect(HWND dialog) { return get_child_rect_in_client(dialog, report_page_group_id); }

// Moves the attached sub-dialog to the point of the report dialog's client area, keeping its size.
void place_report_subdlg(cl_dynamic_dialog* subdlg, POINT at) {
    // The rectangle is in screen coordinates, but only its width and height are used, and these
    // are the same in client coordinates.
    RECT r{};
    subdlg->GetWindowRect(&r);
    subdlg->MoveWindow(at.x, at.y, r.right - r.left, r.bottom - r.top, TRUE);
    subdlg->Invalidate(TRUE);
}

}  // namespace

// The static outlives the dialog object, so a second opening in the same run finds the page again;
// a new run starts at 0. Callers assign through the reference.
int& last_report_page() {
    static int page = 0;
    return page;
}

int& last_page_setup_tab() {
    static int tab = 0;
    return tab;
}

// On the page set-up page m_pCurrentSubdlg is empty, and the page set-up window stands for the
// page instead. Either way the result may be null.
CWnd* Czlr2pdfDlg::current_subdlg() const {
    if (m_bCurrentIsPageSetup) return m_pPageSetupDlg ? page_setup_window() : nullptr;
    return m_pCurrentSubdlg.get();
}

cl_dialog_holder& Czlr2pdfDlg::page_setup_tab(int tab) {
    // A number out of range falls back to tab 0, so the reference is valid for any argument. The
    // holder itself may still be empty.
    if (tab < 0 || tab >= report_page_tab_count) tab = 0;
    return this->*report_page_tab_rows[tab].member;
}

// Works without a list control too: the names are still collected and the last page opened, so the
// previous and next buttons have pages to go through.
void Czlr2pdfDlg::build_page_list() {
    const bool partner = is_partner_report_edition();
    const auto& labels = partner ? partner_report_page_labels : report_page_labels;
    const bool has_list = m_PageList.m_hWnd != nullptr;
    if (has_list) {
        m_PageList.SetIconSpacing(34, 36);
        m_ImageList.Create(report_page_picture_size, report_page_picture_size, ILC_COLOR32, 0, 1);
        m_SmallImageList.Create(report_page_picture_size, report_page_picture_size, ILC_COLOR32, 0, 1);
        m_PageList.SetImageList(&m_ImageList, LVSIL_NORMAL);
        m_PageList.SetImageList(&m_SmallImageList, LVSIL_SMALL);
        m_PageList.SetHoverTime(report_page_list_hover_time);
        // A report view shows its labels only in a column.
        // The header is asked by message: the plain list has no header object of the header's class.
        const HWND page_list_header = reinterpret_cast<HWND>(::SendMessage(m_PageList.m_hWnd, LVM_GETHEADER, 0, 0));
        if ((m_PageList.GetStyle() & LVS_TYPEMASK) == LVS_REPORT && ::SendMessage(page_list_header, HDM_GETITEMCOUNT, 0, 0) == 0) {
            RECT inside{};
            m_PageList.GetClientRect(&inside);
            m_PageList.InsertColumn(0, "", LVCFMT_LEFT, inside.right - inside.left);
        }
    }
    m_asPageNames.clear();
    for (int i = 0; i < report_page_count; ++i) {
        m_asPageNames.push_back(padded_report_page_label(labels[i]));
        // The list shows the label without its padding, which a report view would draw as an ellipsis.
        if (has_list) m_PageList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, labels[i].text, 0, 0, i, 0);
    }
    m_nPageCount = report_page_count;

    for (int i = 0; i < m_nPageCount && has_list; ++i) {
        std::string picture;
        if (partner) {
            // The partner pictures are numbered from one by position: index 0 takes "01.png" and
            // index 8 takes "09.png".
            picture = format("%02d.png", i + 1);
        } else if (const report_page_row* row = find_report_page_row(labels[i].text)) {
            picture = row->picture;
        }
        if (picture.empty()) continue;
        cl_ximage& image = m_PageImages[static_cast<size_t>(i)];
        if (!image.load_from_application(partner ? "qadro5d" : "tplan", picture)) continue;
        for (CImageList* list : {&m_ImageList, &m_SmallImageList}) {
            // The image list copies the bitmap, and the CBitmap deletes its DIB section at the end
            // of each pass. That is why each list gets a section of its own.
            CBitmap bitmap;
            bitmap.Attach(make_dib_section(image));
            list->Add(&bitmap, RGB(0, 0, 0));
        }
    }
    if (has_list) m_PageList.RedrawItems(0, m_nPageCount - 1);

    // Read before the text page is shown, because show_page records each listed page it opens in
    // last_report_page. The value is put back afterwards; otherwise the dialog would always open
    // on "PDF Text Formatting".
    int shown = last_report_page();
    if (shown < 0 || shown >= m_nPageCount) shown = 0;
    // The text page is loaded at once, so that its rich-text items hold the report texts from the start.
    show_page("PDF Text Formatting");
    hide_report_subdlg(m_pTextTab.get());
    last_report_page() = shown;
    // Selecting the item notifies OnLvnItemchangedPageList, which opens nothing while
    // m_bInitialized is not set. The page is therefore shown by the explicit call that follows.
    if (has_list) m_PageList.SetItemState(shown, LVIS_SELECTED, LVIS_SELECTED);
    show_page(m_asPageNames[static_cast<size_t>(shown)]);
}

// Stores the entries of the page being left, hides what was shown, then loads the wanted page if
// needed and shows it. The label may be padded: it is a copy, so trimming it leaves the caller's
// string alone.
void Czlr2pdfDlg::show_page(std::string label) {
    label = trim_blanks(label);
    // Must run before m_bCurrentIsPageSetup and m_pCurrentSubdlg change further down, as they
    // still describe the page being left. The text page is recognised by its address, because its
    // contents are collected by a method of their own.
    if (!m_bCurrentIsPageSetup) {
        if (cl_dynamic_dialog* page = m_pCurrentSubdlg.get(); page && page == m_pTextTab.get())
            collect_text_page();
        else if (page)
            page->do_getvals(DO_DIALOG_ONLY);
    } else if (cl_dynamic_dialog* tab = m_pCurrentPageTab.get()) {
        // The page set-up tab shown is the page's own: what was set there reaches its globals as well.
        tab->do_getvals(DO_DIALOG_ONLY);
    }
    hide_report_subdlg(current_subdlg());
    if (m_pPageSetupDlg) hide_report_subdlg(page_setup_window());
    for (int tab : {3, 1, 4, 2, 0}) hide_report_subdlg(page_setup_tab(tab).get());
    hide_report_subdlg(m_pSupportFunctionsTab.get());
    hide_report_subdlg(m_pPageTabs.get());

    std::string heading;
    if (HWND group = ::GetDlgItem(m_hWnd, report_page_group_id)) {
        ::InvalidateRect(group, nullptr, TRUE);
        ::UpdateWindow(group);
        const RECT frame = report_page_group_rect(m_hWnd);
        // With the frame at (200, 10) a new page is put at (202, 25). This is only its first
        // place: layout_controls fits it to the frame at the end.
        const POINT page_at{frame.left + 2, frame.top + 15};
        const report_page_row* row = find_report_page_row(label);
        if (!row) return;  // an unknown page: the frame stays as it is
        heading = std::string(is_partner_report_edition() ? row->number : "") + row->heading;
        if (row->member) {
            cl_dialog_holder& held = this->*row->member;
            // A page is loaded when first shown and then kept, so it returns as it was left. After
            // a failed load the holder stays empty, and the next showing tries again.
            if (!held) {
                if (cl_dynamic_dialog* loaded = load_subdlg(row->subdlg, this)) {
                    attach_subdlg(loaded);
                    place_report_subdlg(loaded, page_at);
                    held = cl_dialog_holder(loaded);
                    // Done on the first load only; on later showings the page still holds its
                    // documents.
                    if (row->member == &Czlr2pdfDlg::m_pTextTab) show_text_page_documents();
                }
            }
            m_bCurrentIsPageSetup = false;
            m_pCurrentSubdlg = held;
        } else {
            m_bCurrentIsPageSetup = true;
            m_pCurrentSubdlg = cl_dialog_holder();
            if (!m_pPageTabs) {
                if (cl_dynamic_dialog* tabs = load_subdlg("page_tabs", this)) {
                    attach_subdlg(tabs);
                    place_report_subdlg(tabs, page_at);
                    RECT r{};
                    tabs->GetWindowRect(&r);
                    m_nPageTabsHeight = r.bottom - r.top;
                    m_pPageTabs = cl_dialog_holder(tabs);
                }
            }
            if (cl_dynamic_dialog* tabs = m_pPageTabs.get()) tabs->ShowWindow(SW_SHOW);
            // Runs before the heading is set below, so on opening the page the heading replaces
            // any caption the tab gave the frame. A call made on its own leaves the tab's caption
            // standing.
            layout_page_tabs(last_page_setup_tab());
        }

        if (cl_dynamic_dialog* page = m_bCurrentIsPageSetup ? nullptr : m_pCurrentSubdlg.get())
            update_disabled_controls(page);
        else if (CDialog* page_setup = m_pPageSetupDlg ? page_setup_window() : nullptr; page_setup && page_setup->m_hWnd)
            page_setup->UpdateData(TRUE);
        ::SetWindowText(group, heading.c_str());
        if (CWnd* shown = current_subdlg()) {
            for (int id : {report_page_preview_control_id, report_page_extra_control_id})
                if (HWND control = ::GetDlgItem(shown->m_hWnd, id)) ::InvalidateRect(control, nullptr, TRUE);
            shown->ShowWindow(SW_SHOW);
        }
    }
    Invalidate(TRUE);
    m_sCurrentPage = label;
    // Finds the index for the label, so that the previous and next buttons go on from this page. A
    // page that has a row but is not in this edition's list is shown without changing the index.
    for (size_t i = 0; i < m_asPageNames.size(); ++i) {
        if (trim_blanks(m_asPageNames[i]) != label) continue;
        m_nCurrentPage = static_cast<int>(i);
        last_report_page() = m_nCurrentPage;
        break;
    }
    // Comes last because it sizes whatever the flag and holders set above name as current.
    layout_controls();
}

void Czlr2pdfDlg::layout_page_tabs(int tab) {
    POINT at{0, 12};
    if (::GetDlgItem(m_hWnd, report_page_group_id)) {
        const RECT frame = report_page_group_rect(m_hWnd);
        at = {frame.left, frame.top + 12};
    }
    if (cl_dynamic_dialog* tabs = m_pPageTabs.get()) {
        cl_dialog_item* first = tabs->get_control("radio_tab_1");
        if (first && first->m_hWnd) {
            RECT r{};
            ::GetWindowRect(first->m_hWnd, &r);
            // Converts both corners in place to client coordinates, so r.bottom can serve as the
            // tab's top edge. With the frame's top at 10 the tab would start at 22; a button
            // ending at 50 moves it to 50.
            ScreenToClient(&r);
            at.y = r.bottom;
        }
    }
    if (tab < 1 || tab >= report_page_tab_count) tab = 0;
    const report_page_tab_row& row = report_page_tab_rows[tab];
    cl_dialog_holder& held = this->*row.member;
    if (!held) {
        if (cl_dynamic_dialog* loaded = load_subdlg(row.subdlg, this)) {
            attach_subdlg(loaded);
            place_report_subdlg(loaded, at);
            held = cl_dialog_holder(loaded);
        }
    }
    // Must come before m_pCurrentPageTab is replaced, or the entries of the tab being left would
    // not be read. Laying out the same tab again reads nothing.
    if (cl_dynamic_dialog* left = m_pCurrentPageTab.get(); left && left != held.get()) left->do_getvals(DO_DIALOG_ONLY);
    for (int other = 0; other < report_page_tab_count; ++other)
        if (other != tab) hide_report_subdlg(page_setup_tab(other).get());
    m_pCurrentPageTab = held;
    // The margins tab shows the margins the report has now, whatever changed them since it was last shown.
    if (tab == 1) SetMarginText();
    if (cl_dynamic_dialog* shown = held.get()) {
        // Above the strip of tab buttons, whose margin below the buttons it would otherwise hide under.
        ::SetWindowPos(shown->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        update_disabled_controls(shown);
    }
    if (row.caption) ::SetDlgItemText(m_hWnd, report_page_group_id, row.caption);
    layout_controls();
    // The number kept has been through the range check above, so show_page reopens a tab that
    // exists.
    last_page_setup_tab() = tab;
}

void Czlr2pdfDlg::OnLvnItemchangedPageList(NMHDR* nm, LRESULT* result) {
    *result = 0;
    UpdateData(TRUE);
    if (!m_bInitialized) return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(nm);
    if (change->iItem == -1 || !m_PageList.m_hWnd) return;
    const std::string label = trim_blanks(m_PageList.GetItemText(change->iItem, 0));
    // The list also reports the item that loses the selection. That is normally the page still
    // shown, so the comparison drops it and only the newly selected item opens a page.
    if (label != trim_blanks(m_sCurrentPage)) show_page(label);
}

void Czlr2pdfDlg::OnBnClickedPrevious() {
    // On the first page the index goes to -1, is set back to 0, and nothing is shown again.
    --m_nCurrentPage;
    if (m_nCurrentPage < 0) {
        m_nCurrentPage = 0;
        return;
    }
    go_to_current_page();
}

void Czlr2pdfDlg::OnBnClickedNext() {
    ++m_nCurrentPage;
    // On the last of nine pages the index goes from 8 to 9 and is set back to 8, without showing
    // the page again.
    if (m_nCurrentPage >= m_nPageCount) {
        m_nCurrentPage = static_cast<int>(m_asPageNames.size()) - 1;
        return;
    }
    go_to_current_page();
}

void Czlr2pdfDlg::go_to_current_page() {
    if (m_nCurrentPage >= static_cast<int>(m_asPageNames.size())) return;
    // Once the dialog is initialised, the notification from this selection already opens the page.
    // The call below is what opens it when there is no list control.
    if (m_PageList.m_hWnd) m_PageList.SetItemState(m_nCurrentPage, LVIS_SELECTED, LVIS_SELECTED);
    show_page(m_asPageNames[static_cast<size_t>(m_nCurrentPage)]);
    // A click on a button takes the focus; giving it back to the list lets the arrow keys go on
    // through the pages.
    if (m_PageList.m_hWnd) m_PageList.SetFocus();
}

}  // namespace zln
