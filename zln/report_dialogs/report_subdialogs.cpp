// The Create Report dialog's sub-dialogs: loading a page or strip by name and attaching it, the embedded
// page set-up dialog, pushing the globals into every loaded sub-dialog and collecting them back.
#include <initializer_list>
#include <string>

#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/richedit_content.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_docs/report_records.h"
#include "zln/report_docs/rich_edit_files.h"
#include "zln/report_docs/report_texts.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

// Height left free at the top of the group box, so that the embedded page set-up window starts
// below the group's caption.
constexpr int report_subdlg_caption_height = 18;

// Each row of the attribute page's list: its tick decides whether the field its item data names is
// reported. A row naming no field is shown as an error and changes nothing.
void apply_report_subdlg_field_rows(cl_dynamic_dialog* attribute_page) {
    auto* item = dynamic_cast<dlg_selection_list_box*>(attribute_page->get_control("list_box_1"));
    // Without a list window there are no ticks to read; returning here also skips the save into
    // the model, so the fields stay as they were.
    if (!item || !item->list.m_hWnd) return;
    CMyListCtrl& list = item->list;
    const int field_count = report_field_count();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const std::string text = list.GetItemText(row, 0);
        const auto index = static_cast<int>(list.GetItemData(row));
        const bool ticked = list.GetCheck(row) != FALSE;
        // The field is found by the row's item data and not by its position, so row 0 may stand
        // for field 7. Valid values run from 0 to field_count - 1.
        if (index < 0 || index >= field_count) {
            ZLN_TRACE("Czlr2pdfDlg::get_globals_from_dcl_dialogs", 2, 0);
            trace("%s, index: %d not correct for Tarnplan_Common.report_data.report_fields array.", text, index);
            continue;
        }
        // The stored flag is the opposite of the tick: a ticked row stores false.
        set_report_field_suppressed(index, !ticked);
    }
    // Saved once after the loop, when every valid row has been applied.
    save_report_fields_in_model();
}

}  // namespace

// Callers give the short name: "doc" is looked up as "tplan_doc". Null covers both a description
// that did not load and a dialog object left without a window, so a result that is not null had a
// window when it was returned.
cl_dynamic_dialog* Czlr2pdfDlg::load_subdlg(std::string name, CWnd* parent) {
    name = "tplan_" + name;
    {
        ZLN_TRACE("Czlr2pdfDlg::load_subdlg", 0, 0);
        trace("LOAD SUBDLG: %s", name);
    }
    // The loader's own message for a missing description would be a second one: this one is enough.
    cl_dynamic_dialog* loaded = dlg_load_dialog_or_sub(name, parent, "", 0, 0, false).dialog;
    if (!loaded || !loaded->m_hWnd) {
        ZLN_TRACE("Czlr2pdfDlg::load_subdlg", 2, 0);
        trace("Could not load dialog: %s", name);
        return nullptr;
    }
    return loaded;
}

// The stored parent handle is what find_report_dialog_link falls back on when the window's own
// parent is not the report dialog. The first style argument is what is taken away and the second
// what is added: the sizing border and the modal frame go, and the MDI child style comes.
void Czlr2pdfDlg::attach_subdlg(cl_dynamic_dialog* subdlg) {
    subdlg->parent_hwnd = m_hWnd;
    subdlg->ModifyStyle(WS_THICKFRAME, 0);
    subdlg->ModifyStyleEx(WS_EX_DLGMODALFRAME, WS_EX_MDICHILD);
}

void Czlr2pdfDlg::create_page_setup_dlg() {
    if (!::GetDlgItem(m_hWnd, report_page_group_id)) return;
    const RECT group = get_child_rect_in_client(m_hWnd, report_page_group_id);
    // A second call keeps the dialog already made and does not move it.
    if (m_pPageSetupDlg) return;
    m_pPageSetupDlg = make_page_setup_dlg();
    CWnd* window = page_setup_window();
    // The object can exist without a window, so pointer and window are tested separately, here and
    // in refresh_subdialogs.
    if (!window || !window->m_hWnd) return;
    window->ShowWindow(SW_HIDE);
    // Leaves 2 free at the left, right and bottom, besides the caption at the top. A group from
    // (10, 20) to (310, 220) gives a window at (12, 38), 296 wide and 180 high, ending at (308,
    // 218).
    window->MoveWindow(group.left + 2, group.top + report_subdlg_caption_height, group.right - group.left - 4,
                       group.bottom - group.top - report_subdlg_caption_height - 2, TRUE);
}

// The flag is set around the whole push, documents and redraw included; an early return added in
// between would leave it true.
void Czlr2pdfDlg::refresh_subdialogs() {
    m_bRefreshing = true;
    // The margins tab shows the working set, which follows the margins the globals hold now.
    SetMarginText();
    // The page buttons tab twice, as the collection below does.
    for (cl_dialog_holder* held :
         {&m_pAttributeTab, &m_pReportTab, &m_pPageButtonsTab, &m_pFilterTab, &m_pTextTab, &m_pDocTab,
          &m_pSubstitutionsTab, &m_pProjectTab, &m_pFileNameSubdlg, &m_pOptionsTab, &m_p3dpdfTab, &m_pPageSetupTab,
          &m_pPageLayoutTab, &m_pPageMarginsTab, &m_pPageButtonsTab, &m_pPageImagesTab})
        if (cl_dynamic_dialog* subdlg = held->get()) update_disabled_controls(subdlg);
    // The loop above also covers the text page, so its two documents are written after it, with
    // heading and trailer taken out.
    show_text_page_documents();
    if (m_pPageSetupDlg)
        if (CWnd* window = page_setup_window(); window && window->m_hWnd) window->Invalidate(TRUE);
    m_bRefreshing = false;
}

// The counterpart of collect_text_page: the globals hold the intro with its heading and the body
// with its trailer, while the page shows both documents without them. The globals are only read
// here. A control that is missing or is no rich edit box is skipped.
void Czlr2pdfDlg::show_text_page_documents() {
    cl_dynamic_dialog* text_page = m_pTextTab.get();
    if (!text_page) return;
    auto& table = global_variables();
    const std::string heading = table.get_global_String("tplan_report_heading", 0, 0);
    const std::string trailer = table.get_global_String("tplan_report_trailer", 0, 0);
    const std::pair<const char*, std::string> shown[] = {
        {"tplan_report_intro", intro_without_heading(table.get_global_String("tplan_report_intro", 0, 0), heading)},
        {"tplan_report_body", body_without_trailer(table.get_global_String("tplan_report_body", 0, 0), trailer)}};
    for (const auto& [sid, document] : shown)
        if (auto* box = dynamic_cast<cl_richedit_box*>(text_page->get_control(sid)))
            box->rich_edit.write_and_load_rtf(document, rtf_exchange_path(sid));
}

// Reads the text page back in three steps whose order matters: the documents are saved, the page's
// values are read, then heading and trailer are joined on again. Leaving out the last step would
// store the documents without the parts that show_text_page_documents expects to remove.
void Czlr2pdfDlg::collect_text_page() {
    cl_dynamic_dialog* text_page = m_pTextTab.get();
    if (!text_page) return;
    for (const char* item : {"tplan_report_intro", "tplan_report_body"}) save_rtf_file(text_page, item);
    text_page->do_getvals(DO_DIALOG_ONLY);
    auto& table = global_variables();
    // Heading and trailer are fetched after do_getvals, so a value the page has just stored is the
    // one joined on.
    table.set_global_String("tplan_report_intro",
                            intro_with_heading(table.get_global_String("tplan_report_intro", 0, 0),
                                               table.get_global_String("tplan_report_heading", 0, 0)),
                            0);
    table.set_global_String("tplan_report_body",
                            body_with_trailer(table.get_global_String("tplan_report_body", 0, 0),
                                              table.get_global_String("tplan_report_trailer", 0, 0)),
                            0);
}

// A narrow form of refresh_subdialogs for two holders: it leaves m_bRefreshing, the margins and
// the text documents alone. A holder with nothing loaded is skipped.
void Czlr2pdfDlg::refresh_output_choices() {
    for (cl_dialog_holder* held : {&m_pOptionsTab, &m_pFileTypeSubdlg})
        if (cl_dynamic_dialog* subdlg = held->get()) update_disabled_controls(subdlg);
}

// Gathers the loaded pages first, then what is derived from them: the report fonts and the field
// ticks. Pages not loaded are passed over, so their globals keep their values.
void Czlr2pdfDlg::get_globals_from_dcl_dialogs() {
    // The text page's values were read with its documents; no other page holds its globals.
    collect_text_page();
    for (cl_dialog_holder* held :
         {&m_pAttributeTab, &m_pReportTab, &m_pPageButtonsTab, &m_pFilterTab, &m_p3dpdfTab, &m_pDocTab,
          &m_pSubstitutionsTab, &m_pProjectTab, &m_pOptionsTab, &m_pPageSetupTab, &m_pPageLayoutTab,
          &m_pPageMarginsTab, &m_pPageButtonsTab, &m_pPageImagesTab, &m_pFileNameSubdlg})
        if (cl_dynamic_dialog* subdlg = held->get()) subdlg->do_getvals(DO_DIALOG_ONLY);
    {
        auto& table = global_variables();
        ZLN_TRACE("Czlr2pdfDlg::get_globals_from_dcl_dialogs", 0, 0);
        trace("btplan_make_name_unique: %d, file name: %s", table.get_global_bool("btplan_make_name_unique", 0, 0) ? 1 : 0,
              table.get_global_String("tplan_report_file_name", 0, 0));
    }
    // Comes after the pages have been read and before the Ruby commands, so the font globals are
    // up to date when those run.
    set_report_fonts_from_lists();
    if (cl_dynamic_dialog* attribute_page = m_pAttributeTab.get()) apply_report_subdlg_field_rows(attribute_page);
    // Runs last, once fonts and field ticks are stored. The first command is run again after the
    // second, so the list of three is not a slip to shorten.
    for (const char* function : {"rb_ok_to_save_globals", "rb_save_globals_to_sketchup_model", "rb_ok_to_save_globals"})
        ZLN_RUN_RB_COMMAND_TRACED(function, "Czlr2pdfDlg::get_globals_from_dcl_dialogs");
}

}  // namespace zln
