// The output sub-commands of the report set-up command: making and previewing the report through the
// Create Report dialog, the output file's name and folder, the output-format strip's buttons (opening the
// report's output file among them), the 3D quality values, the transparent 3D background, the trace log
// and the 3D-PDF tutorial page.
#include <string>

#include "extension/report_setup/report_setup_handlers.h"
#include "extension/report_setup/report_setup_refresh.h"
#include "zln/dialog_commands/file_web_commands.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/report_dialogs/pdf_document_defaults.h"
#include "zln/report_dialogs/report_images.h"
#include "zln/report_docs/report_dialog_link.h"
#include "zln/report_docs/report_paths.h"

namespace zln {
namespace {

// A report made by the buttons is the real one: no preview, no picture-only run.
void report_output_clear_preview_flags() {
    auto& table = global_variables();
    table.set_global_bool("b3dpdf_is_preview", false, 0);
    table.set_global_bool("b3dpdf_just_save_image", false, 0);
}

// The report's output file is shown in more than one box: its name on the document page and in the
// output name strip, its folder on the document page, both on the output page. Whatever route set their
// globals (a Browse, a box typed in), each open box that shows another value is given the global's, so
// that no box, collected when the report is made, undoes the last choice. Only those boxes are set: the
// other controls of a page may hold values not collected yet.
struct report_output_box {
    const char* sid;
    const char* global;
};
constexpr report_output_box report_output_boxes[] = {{"report_file_name", "tplan_report_file_name"},
                                                     {"report_output_folder", "tplan_report_output_folder"}};
constexpr const char* report_output_shown_on[] = {"_doc_tab", "_file_name_subdlg", "_report_tab"};

void show_report_output_path(const std::string& prefix) {
    auto& table = global_variables();
    for (const char* shown_on : report_output_shown_on) {
        cl_dynamic_dialog* dialog = find_open_dialog(prefix + shown_on);
        if (!dialog) continue;
        for (const auto& box : report_output_boxes) {
            const std::string value = table.get_global_String(box.global, 0, 0);
            if (dialog->get_control(box.sid) && get_control_text(dialog, box.sid) != value)
                set_control_text(dialog, box.sid, value);
        }
    }
}

void report_output_name_steps(report_setup_call& call) {
    set_pdf_document_defaults();
    (void)get_report_output_file_path();
    auto& table = global_variables();
    std::string name = table.get_global_String("tplan_report_file_name", 0, 0);
    if (name.size() >= 4 && to_lower_ascii(name.substr(name.size() - 4)) == ".csv") {
        name.replace(name.size() - 4, 4, ".pdf");
        table.set_global_String("tplan_report_file_name", name, 0);
    }
    update_disabled_controls(call.dialog);
    show_report_output_path(call.prefix);
}

// The strip's buttons by output format; the open button names the file kind its error messages give.
struct report_output_captions {
    const char* create;
    const char* open;
    bool open_enabled;
    const char* open_description;
};

report_output_captions report_output_captions_for(int mode) {
    switch (mode) {
    case 1: return {"Create U3D", "Open PDF", false, "PDF file"};
    case 2: return {"Create HTML", "Open HTML", true, "HTML file"};
    case 3: return {"Create 3JS", "Open HTML", true, "HTML file"};
    default: return {"Create PDF", "Open PDF", true, "PDF file"};
    }
}

report_output_captions report_output_current_captions() {
    return report_output_captions_for(global_variables().get_global_int("i3dpdf_create_mode", 0, 0));
}

void report_output_label_buttons(cl_dynamic_dialog* dialog) {
    if (!dialog) return;
    const report_output_captions captions = report_output_current_captions();
    if (dialog->get_control("create_3dpdf")) set_control_text(dialog, "create_3dpdf", captions.create);
    if (dialog->get_control("open")) {
        set_control_text(dialog, "open", captions.open);
        dialog->enable_control("open", captions.open_enabled);
    }
}

}  // namespace

int rs_make_report(report_setup_call& call) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) {
        report_output_clear_preview_flags();
        report->make_report(0);
    }
    return 1;
}

int rs_create_3dpdf(report_setup_call& call) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) {
        report->update_controls();
        global_variables().set_global_int("itplan_report_format", 0, 0);
        report_output_clear_preview_flags();
        report->make_report(0);
    }
    return 1;
}

int rs_preview_3dpdf(report_setup_call& call) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) report->OnBnClickedPreview();
    return 1;
}

// Opened through the association table, never a shell, so the address cannot become a command.
int rs_help_3dpdf(report_setup_call&) {
    load_url(web_site_root() + "/tutorials/3dpdf.htm");
    return 1;
}

int rs_3dpdf_file_type(report_setup_call& call) {
    (void)get_report_output_file_path();
    update_disabled_controls(call.dialog);
    if (cl_dynamic_dialog* strip = find_open_dialog(call.prefix + "_file_type_subdlg")) {
        call.dialog = strip;
        report_output_label_buttons(strip);
    }
    return 1;
}

int rs_init_file_type_subdlg(report_setup_call& call) {
    report_output_label_buttons(call.dialog);
    return 1;
}

// The strip's open button: the report's output file opened as a finished report is, by its associated
// program without waiting; a missing file is reported by the opening itself. Nothing in the format whose
// button is disabled.
int rs_open_report_file(report_setup_call&) {
    const report_output_captions captions = report_output_current_captions();
    if (!captions.open_enabled) return 1;
    // The report made last, while it is there: with unique names on, the output path already names the
    // next free file, which no report has been written to yet.
    std::string path = global_variables().get_global_String("spdf_full_path", 0, 0);
    if (path.empty() || !does_file_exist(path, "", true)) path = get_report_output_file_path();
    (void)launch_file(path, captions.open_description, true, true, 0);
    return 1;
}

int rs_init_create_report_tab(report_setup_call& call) {
    check_background_image_file();
    report_output_name_steps(call);
    return 1;
}

int rs_display_file_name(report_setup_call& call) { return rs_init_create_report_tab(call); }

// A name or folder typed in a box is the report's at once, and the other boxes show it.
int rs_share_report_output_path(report_setup_call& call) {
    cl_dialog_item* typed = call.dialog ? call.dialog->get_control(call.control_sid) : nullptr;
    if (!typed || !typed->m_hWnd) return 1;
    for (const auto& box : report_output_boxes)
        if (call.control_sid == box.sid)
            global_variables().set_global_String(box.global, get_control_text(call.dialog, call.control_sid), 0);
    show_report_output_path(call.prefix);
    return 1;
}

int rs_browse_for_output_file(report_setup_call& call) {
    auto& table = global_variables();
    const std::string folder = table.get_global_String("tplan_report_output_folder", 0, 0);
    const std::string name = table.get_global_String("tplan_report_file_name", 0, 0);
    std::string chosen;
    if (!browse_for_file(call.dialog, "Report Output File", folder + "/" + name, chosen, "pdf", 2)) return 1;
    table.set_global_String("tplan_report_output_folder", parent_of_path(chosen), 0);
    table.set_global_String("tplan_report_file_name", get_file_name_part(chosen), 0);
    report_output_name_steps(call);
    return 1;
}

int rs_close_this_dialog(report_setup_call& call) {
    if (call.dialog) call.dialog->OnOK();
    return 1;
}

int rs_u3d_quality(report_setup_call& call) {
    (void)dlg_load_dialog_ex("zl3dpdf_quality", call.dialog, "", 0, 0, true);
    return 1;
}

// The names the quality dialog, the stored presets and the 3D-PDF step use.
int rs_reset_pdf_quality(report_setup_call& call) {
    auto& table = global_variables();
    table.set_global_int("i3dpdf_jpeg_quality", 75, 0);
    for (const char* name : {"i3dpdf_pos_quality", "i3dpdf_tex_quality", "i3dpdf_norm_quality", "i3dpdf_dif_quality",
                             "i3dpdf_spec_quality"})
        table.set_global_int(name, 50, 0);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_show_log_file(report_setup_call&) {
    show_log_file();
    return 1;
}

int rs_create_layer_materials(report_setup_call&) { return 1; }

int rs_clear_transparency_for_backbround(report_setup_call& call) {
    global_variables().set_global_bool("b3dpdf_transparent_background", false, 0);
    if (cl_dynamic_dialog* tab = dialog_table().find_dialog(call.prefix + "_3dpdf_tab")) update_disabled_controls(tab);
    refresh_report_dialog(call);
    return 1;
}

}  // namespace zln
