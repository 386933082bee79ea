// The refresh steps shared by the report set-up sub-commands.
#include "extension/report_setup/report_setup_refresh.h"

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_docs/report_dialog_link.h"

namespace zln {
namespace {

// Brings the picture boxes, the report dialog's members and its page preview into line with the
// global variables after a sub-command has changed them. The picture steps act only when the
// context ends in "_page_images_tab" and the box exists, while the report steps need a report
// dialog linked to the call's dialog. The wider refreshes are built from these steps, and the
// pictures come before the report dialog's members.
constexpr const char* report_setup_blank_picture = "white.png";

bool report_setup_on_images_page(const report_setup_call& call) { return call.context.ends_with("_page_images_tab"); }

bool report_setup_file_exists(const std::string& path) { return !path.empty() && does_file_exist(path, "", true); }

// A path that is empty or names no file shows the blank picture, so the box does not keep an
// outdated one.
void report_setup_show_picture(cl_image_box& box, const std::string& path) {
    box.set_image_from_application("", report_setup_file_exists(path) ? path : report_setup_blank_picture);
}

}  // namespace

std::string sample_area_image_path() {
    return get_installation_folder() + "/u3d_template_files/u3d_image_area.jpg";
}

void refresh_background_preview(report_setup_call& call) {
    if (!call.dialog || !report_setup_on_images_page(call)) return;
    cl_image_box* box = call.dialog->get_image_box("background_image_file");
    if (!box) return;
    report_setup_show_picture(*box, global_variables().get_global_String("tplan_bkgnd_image_file_full", 0, 0));
}

// Starts from the saved model image, taken from the report dialog when there is one, and replaces
// it only for types 0 and 2. Type 2 with a missing file therefore keeps the saved image, and the
// box turns white only if that is missing too.
void refresh_model_image_preview(report_setup_call& call) {
    if (!call.dialog || !report_setup_on_images_page(call)) return;
    cl_image_box* box = call.dialog->get_image_box("model_image_file");
    if (!box) return;
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    std::string path = report ? report->get_saved_model_image_path() : saved_model_image_path();
    auto& table = global_variables();
    const int type = table.get_global_int("izlreports_page_image_type", 0, 0);
    const std::string folder = table.get_global_String("tplan_report_image_folder", 0, 0);
    const std::string file = table.get_global_String("tplan_report_image_file_name", 0, 0);
    if (type == 0) {
        path = sample_area_image_path();
    } else if (type == 2) {
        std::string chosen = folder + "/" + file;
        // The name is tested on its own because with an empty one the joined path would be just
        // the folder and a slash, which is not empty.
        if (!file.empty() && report_setup_file_exists(chosen)) path = chosen;
    }
    report_setup_show_picture(*box, path);
}

void refresh_page_setup(cl_report_dialog_link& report, bool trace_margins) {
    // The members are loaded from the globals first, so that the page size, margin and logo steps
    // after it work on current values.
    report.set_dlg_members_from_tplan_globals();
    report.get_page_size();
    report.SetMarginText();
    if (trace_margins) {
        auto& table = global_variables();
        const BOOL include = report.get_include_page_data();
        const char* const page_margins[] = {"rzlreports_left_margin", "rzlreports_right_margin", "rzlreports_top_margin",
                                            "rzlreports_bottom_margin"};
        const char* const image_margins[] = {"rtplan_image_left", "rtplan_image_right", "rtplan_image_top",
                                             "rtplan_image_bottom"};
        // Both lists run left, right, top, bottom, so one index means the same side whichever set
        // is traced.
        const char* const* names = include ? page_margins : image_margins;
        ZLN_TRACE(report_setup_method, 0, 0);
        trace("-> (incl data: %d) %f, %f, %f, %f", include, table.get_global_double(names[0], 0, 0),
              table.get_global_double(names[1], 0, 0), table.get_global_double(names[2], 0, 0),
              table.get_global_double(names[3], 0, 0));
    }
    report.show_logo_position();
}

void sync_report_dialog(report_setup_call& call) {
    // Runs before the search for the report dialog, so the controls are updated even when there is
    // none.
    update_disabled_controls(call.dialog);
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    if (!report) return;
    auto& table = global_variables();
    report->set_no_toggle_buttons(table.get_global_bool("b3dpdf_no_toggle_buttons", 0, 0) ? TRUE : FALSE);
    const BOOL include = table.get_global_bool("b3dpdf_include_page_data", 0, 0) ? TRUE : FALSE;
    // Compared before the setter below overwrites the old value. Both sides are reduced to true or
    // false first, since a BOOL may hold any non-zero number: 2 and 1 count as no change.
    const bool changed = (report->get_include_page_data() != FALSE) != (include != FALSE);
    report->set_include_page_data(include);
    if (changed) report->SetMarginText();
    if (report->has_page_setup_dialog()) refresh_page_setup(*report, true);
}

void refresh_page_tabs(report_setup_call& call) {
    refresh_background_preview(call);
    refresh_model_image_preview(call);
    sync_report_dialog(call);
}

// Leaves the background picture as it is, unlike refresh_page_tabs.
void refresh_images_tab(report_setup_call& call) {
    refresh_model_image_preview(call);
    sync_report_dialog(call);
}

void refresh_report_dialog(report_setup_call& call) {
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    if (!report) return;
    // Reached only with a report dialog; without one the picture boxes are not refreshed here
    // either, although refresh_page_tabs alone would do so.
    report->update_controls();
    refresh_page_tabs(call);
}

}  // namespace zln
