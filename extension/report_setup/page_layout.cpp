// The page layout and margin sub-commands of the report set-up command, run in the Create Report dialog's
// page set-up tabs: preparing a tab once it is loaded, switching tabs, the margins, and the page size
// chosen from the page-size combo box or typed into it as width "x" height.
#include <string>

#include "extension/report_setup/page_images.h"
#include "extension/report_setup/report_setup_handlers.h"
#include "extension/report_setup/report_setup_refresh.h"
#include "platform/win/core/win_api.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_docs/report_dialog_link.h"
#include "zln/report_docs/rich_edit_files.h"

namespace zln {
namespace {

constexpr const char* page_layout_margins[] = {"rzlreports_top_margin", "rzlreports_bottom_margin",
                                               "rzlreports_left_margin", "rzlreports_right_margin"};

bool page_layout_file_exists(const std::string& path) { return !path.empty() && does_file_exist(path, "", true); }

void page_layout_show_picture(cl_image_box& box, const std::string& path) {
    box.set_image_from_application("", page_layout_file_exists(path) ? path : "white.png");
}

// The images tab as it opens: the background only while it is switched on, the page image only when
// the user chose one (type 2), else the model view the report dialog saved.
void page_layout_prepare_images_tab(report_setup_call& call) {
    auto& table = global_variables();
    if (cl_image_box* box = call.dialog->get_image_box("background_image_file")) {
        const bool on = table.get_global_bool("btplan_background_image", 0, 0);
        page_layout_show_picture(*box, on ? table.get_global_String("tplan_bkgnd_image_file_full", 0, 0) : "");
    }
    if (cl_image_box* box = call.dialog->get_image_box("model_image_file")) {
        cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
        std::string path = report ? report->get_saved_model_image_path() : saved_model_image_path();
        const std::string chosen = table.get_global_String("tplan_report_image_folder", 0, 0) + "/" +
                                   table.get_global_String("tplan_report_image_file_name", 0, 0);
        if (table.get_global_int("izlreports_page_image_type", 0, 0) == 2 && page_layout_file_exists(chosen))
            path = chosen;
        page_layout_show_picture(*box, path);
    }
}

int page_layout_set_margins(report_setup_call& call, double value) {
    for (const char* name : page_layout_margins) global_variables().set_global_double(name, value, 0);
    // The margins page shows the report dialog's working set, which only this copies the new margins to.
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) report->SetMarginText();
    update_disabled_controls(call.dialog);
    refresh_page_tabs(call);
    return 1;
}

void page_layout_show_tab(report_setup_call& call, int tab) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) report->layout_page_tabs(tab);
}

}  // namespace

int rs_init(report_setup_call& call) {
    if (!call.dialog) return 1;
    const std::string& name = call.context;
    if (name.ends_with("_page_tabs")) {
        for (const char* sid : {"radio_tab_1", "radio_tab_2", "radio_tab_3"})
            if (cl_dialog_item* tab = call.dialog->get_control(sid); tab && tab->m_hWnd) tab->ModifyStyle(0, BS_PUSHLIKE);
    }
    const bool setup_tab = name.ends_with("_page_setup_tab");
    const bool images_tab = name.ends_with("_page_images_tab");
    if (setup_tab) fill_pdf_page_sizes(call.dialog, call.name);
    if (images_tab) page_layout_prepare_images_tab(call);
    if (setup_tab || images_tab) return refresh_logo_box(call, "", "tplan_logo_image_file", "attribute_logo_file");
    if (name.ends_with("_page_layout_tab")) fill_pdf_page_sizes(call.dialog, call.name);
    return 1;
}

// The page's size, orientation and units are shown by the preview at once, as its margins are.
int rs_change_page_units(report_setup_call& call) {
    fill_pdf_page_sizes(call.dialog, call.name);
    refresh_page_tabs(call);
    return 1;
}

int rs_show_layout_dlg(report_setup_call& call) {
    if (!call.context.ends_with("_page_layout_tab")) page_layout_show_tab(call, 0);
    return 1;
}

int rs_show_margins_dlg(report_setup_call& call) {
    if (call.context != "tplan_page_margins_tab") page_layout_show_tab(call, 1);
    return 1;
}

int rs_show_images_dlg(report_setup_call& call) {
    if (call.context != "tplan_page_images_tab") page_layout_show_tab(call, 2);
    return 1;
}

int rs_margins_dlg_clear(report_setup_call& call) { return page_layout_set_margins(call, 0); }

int rs_margins_dlg_defaults(report_setup_call& call) { return page_layout_set_margins(call, 0.5); }

int rs_get_page_size(report_setup_call& call) {
    cl_dialog_item* combo = call.dialog ? call.dialog->get_control("page_combo") : nullptr;
    HWND box = combo && combo->m_hWnd && ::IsWindow(combo->m_hWnd) ? combo->m_hWnd : nullptr;
    // A typed text that selects no entry is not a page size yet.
    if (!box || ::SendMessage(box, CB_GETCURSEL, 0, 0) < 0 || ::SendMessage(box, CB_GETCOUNT, 0, 0) <= 1) return 1;
    const std::string chosen = combo->get_text_from_combo_box();
    if (chosen.empty()) return 1;
    global_variables().set_global_String("tplan_page_size", chosen, 0);
    refresh_page_tabs(call);
    return 1;
}

int rs_page_combo_edit_command(report_setup_call& call) {
    if (!call.context.ends_with("_page_layout_tab") && !call.context.ends_with("_page_setup_tab")) return 1;
    auto& table = global_variables();
    const bool metric = table.get_global_int("izlreports_page_is_metric", 0, 0) != 0;
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    cl_dialog_item* combo = call.dialog ? call.dialog->get_control("page_combo") : nullptr;
    if (!report || !combo) return 1;
    std::string typed;
    if (combo->m_hWnd) combo->GetWindowText(typed);
    {
        ZLN_TRACE(report_setup_method, 0, 0);
        trace("stext: %s", typed);
    }
    const width_by_height size = read_width_by_height(typed);
    const double low = metric ? 25 : 1, high = metric ? 2500 : 100;
    if (!(size.width > low && size.height > low && size.width < high && size.height < high)) return 1;
    table.set_global_int("izlreports_page_size", 4, 0);
    // Stored whatever dialog is open, so that the refill below keeps the typed size.
    table.set_global_String("tplan_page_size", typed, 0);
    if (report->has_page_setup_dialog()) {
        report->set_page_size_name(typed);
        refresh_page_setup(*report, false);
    }
    fill_pdf_page_sizes(call.dialog, call.name);
    return 1;
}

int rs_display_tplan_page(report_setup_call& call) {
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    // From the margins tab this is the notice of a typed margin: the report dialog takes the working
    // set into the margins the report uses before the refresh shows them again.
    if (report && call.context.ends_with("_page_margins_tab")) report->set_margin_globals_from_dialog_values(false);
    refresh_page_tabs(call);
    // A choice that two places of the report dialog show is shown by both.
    if (report) report->refresh_output_choices();
    return 1;
}

}  // namespace zln
