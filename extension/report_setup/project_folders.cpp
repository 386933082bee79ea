// The project and components folders of the report set-up command, the project's default settings and
// attribute definition files kept under the project folder, and the factory values of every report
// option.
#include <string>

#include "extension/report_setup/report_setup_handlers.h"
#include "extension/report_setup/report_setup_refresh.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/globals/settings_file.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_images.h"
#include "zln/report_docs/report_dialog_link.h"
#include "zln/report_docs/report_paths.h"
#include "zln/report_docs/report_texts.h"

namespace zln {
namespace {

// An empty string in either folder global means no folder is chosen: the clear commands store it,
// and project_folder_usable rejects it.
constexpr const char* project_folder_global = "scomm_project_folder";
constexpr const char* components_folder_global = "scomm_components_folder";
constexpr const char* last_settings_global = "tplan_last_settings_file";
constexpr const char* last_attributes_global = "tplan_last_attributes_file";

std::string project_text(const char* name) { return global_variables().get_global_String(name, 0, 0); }
void set_project_text(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }

// The folder is joined as it stands, so "C:/Jobs/A" gives "C:/Jobs/A/Settings/default.qjs". An
// empty folder would give a path from the root, which is why saving and loading check the folder
// first.
std::string project_settings_file(const std::string& folder) { return folder + "/Settings/default" + ".qjs"; }
std::string project_attributes_file(const std::string& folder) { return folder + "/Attributes/default.qja"; }

// Message boxes of the command have no owner: the window system makes them system-modal.
int ask_project_question(const std::string& text, const std::string& caption, unsigned buttons) {
    return show_message_box(text, translate_text(caption), buttons, nullptr);
}

// Every loaded page of the report dialog shows what was read, the margins page its working set copied
// from the margin globals again.
void project_show_loaded_settings(report_setup_call& call) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) report->refresh_subdialogs();
}

// Writes both default files over whatever the project holds. The Settings and Attributes folders
// are expected to be there, so both callers run make_folder for them first.
void write_project_defaults(const std::string& folder) {
    const std::string settings = project_settings_file(folder);
    set_project_text(last_settings_global, settings);
    write_tplan_settings(settings);
    const std::string attributes = project_attributes_file(folder);
    set_project_text(last_attributes_global, attributes);
    Tarnplan_Common().report_data.save_report_data_to_file(attributes);
}

// Reads those of the two default files that are there, naming a missing one in the log; false when
// neither is.
bool read_project_defaults(const std::string& folder) {
    bool any = false;
    // Both files go through the same steps and differ only in the global that records the path and
    // in the reader passed in.
    auto read_one = [&](const std::string& path, const char* last_global, auto&& read) {
        // A missing file is logged and skipped: its global keeps the earlier path, and the values
        // in memory stay as they were.
        if (!does_file_exist(path, "", true)) {
            ZLN_TRACE(report_setup_method, 1, 0);
            trace("No default file: %s", path);
            return;
        }
        set_project_text(last_global, path);
        read(path);
        any = true;
    };
    read_one(project_settings_file(folder), last_settings_global, [](const std::string& path) { read_tplan_settings(path); });
    read_one(project_attributes_file(folder), last_attributes_global,
             [](const std::string& path) { Tarnplan_Common().report_data.load_report_data_from_file(path); });
    // One file is enough. With only default.qja present, the settings step logs and returns, the
    // attributes step sets the flag, and the result is true.
    return any;
}

// The empty test comes first, so does_folder_exist is never asked about an empty path.
bool project_folder_usable(const std::string& folder) { return !folder.empty() && does_folder_exist(folder); }

// The text is a trace format and must hold exactly one %s, which the folder fills.
void project_folder_error(const char* text, const std::string& folder) {
    ZLN_TRACE(report_setup_method, 2, 0);
    trace(text, folder);
}

// Shows a picture file in a box of the page when the file is there, else empties the box.
void project_show_picture_or_clear(cl_dynamic_dialog& page, const char* sid, const char* global) {
    cl_image_box* box = page.get_image_box(sid);
    // A page without this box is left alone, so the caller need not know which boxes the page has.
    if (!box) return;
    const std::string path = project_text(global);
    if (!path.empty() && does_file_exist(path, "", true))
        box->set_image_from_application("", path);
    else
        box->set_image_from_application("", "");
}

}  // namespace

// Cancelling the folder picker leaves the stored folder unchanged and still returns 1.
int rs_components(report_setup_call& call) {
    std::string chosen;
    if (browse_for_folder(call.dialog, "Components folder", project_text(components_folder_global), chosen)) {
        set_project_text(components_folder_global, chosen);
        update_disabled_controls(call.dialog);
    }
    return 1;
}

// Only the global is emptied; nothing on disk is touched. The controls are updated afterwards so
// that they follow the new value.
int rs_clear_components(report_setup_call& call) {
    set_project_text(components_folder_global, "");
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_clear_project(report_setup_call& call) {
    set_project_text(project_folder_global, "");
    update_disabled_controls(call.dialog);
    return 1;
}

// Picks a folder, asks whether to load or create the project there, and on Yes reads or writes its
// default files. It returns 1 when the picker is cancelled or the work is done, and -1 when the
// question is answered No or Cancel.
int rs_project(report_setup_call& call) {
    std::string folder;
    if (!browse_for_folder(call.dialog, "Project folder", project_text(project_folder_global), folder)) return 1;
    // The Settings path alone decides between loading and creating; the default files themselves
    // are not looked for here. This must be asked before the make_folder calls below, which would
    // make every folder look like an existing project.
    const bool existing = does_file_exist(folder + "/Settings/", "Project Settings", true);
    const int answer =
        existing ? ask_project_question("Load Project - " + folder + ".\n\nLoad attribute definitions and current settings?",
                                        "Load Project", MB_YESNOCANCEL)
                 : ask_project_question("Create new Project - " + folder +
                                            ".\n\nand save attribute definitions and current settings?",
                                        "New Project", MB_YESNOCANCEL);
    // No still makes this the project folder, just without loading or saving anything. Cancel
    // keeps the previous one.
    if (answer != IDCANCEL) {
        set_project_text(project_folder_global, folder);
        update_disabled_controls(call.dialog);
    }
    if (answer != IDYES) return -1;
    // These run for an existing project too, so one that has Settings but no Models folder is
    // completed. For a new project they must come before the default files are written.
    make_folder(folder + "/Settings/", "Settings");
    make_folder(folder + "/Attributes/", "Attributes");
    make_folder(folder + "/Components/", "Components");
    make_folder(folder + "/Models/", "Models");
    if (existing) {
        // The result is not needed: a project without default files is still opened, with the
        // missing files named in the log.
        read_project_defaults(folder);
        project_show_loaded_settings(call);
    } else {
        write_project_defaults(folder);
    }
    return 1;
}

// Saves to the project folder already chosen, without asking before overwriting; the message box
// only reports where the files went. An unusable folder is logged and returns -1 before anything
// is created.
int rs_save_defaults(report_setup_call&) {
    const std::string folder = project_text(project_folder_global);
    if (!project_folder_usable(folder)) {
        project_folder_error("Project Folder not defined properly. Please use Browse to select a Project Folder: %s", folder);
        return -1;
    }
    make_folder(folder + "/Settings/", "Settings");
    make_folder(folder + "/Attributes/", "Attributes");
    write_project_defaults(folder);
    ask_project_question("Settings and Attributes saved to: " + folder, "Save Defaults", MB_OK);
    return 1;
}

int rs_load_defaults(report_setup_call& call) {
    const std::string folder = project_text(project_folder_global);
    if (!project_folder_usable(folder)) {
        project_folder_error("Project Folder not defined properly. Please use Browse to define a Project Folder: %s", folder);
        return -1;
    }
    // Fails only when both files are missing. With one of them the command goes on, and the
    // closing message is the same as for two.
    if (!read_project_defaults(folder)) {
        project_folder_error("No default settings or attributes found in: %s", folder);
        return -1;
    }
    // The refresh follows the reading, because the controls and pages are filled from the values
    // just read.
    update_disabled_controls(call.dialog);
    project_show_loaded_settings(call);
    ask_project_question("Settings and Attributes loaded from: " + folder, "Load Defaults", MB_OK);
    return 1;
}

int rs_load_factory(report_setup_call& call) {
    const std::string question = "Load Factory Default settings for " + current_application().display_name +
                                 "?\n\nThis will override the current settings on all of the option tabs.";
    // No and Cancel both leave everything unchanged and return 1, unlike rs_project, which returns
    // -1 for them.
    if (ask_project_question(question, "Load Default Settings", MB_YESNOCANCEL) != IDYES) return 1;
    // The output name and folder are held here across the preset and put back after it, so a reset
    // of the options does not redirect the user's report.
    const std::string file_name = project_text("tplan_report_file_name");
    const std::string output_folder = project_text("tplan_report_output_folder");
    preset_report_globals(1);
    // The image checks and the text conversion work on the values the preset has just stored, so
    // they must follow it.
    check_background_image_file();
    check_logo_image_file();
    convert_report_texts_to_rtf();
    set_project_text("tplan_report_file_name", file_name);
    set_project_text("tplan_report_output_folder", output_folder);
    // Called after the name and folder are restored, so that the path is worked out from the
    // user's values and not the factory ones.
    get_report_output_file_path();
    cl_report_dialog_link* report = find_report_dialog_link(call.dialog);
    // Without a report dialog the factory values are already in the globals; only the display
    // steps below are skipped.
    if (!report) return 1;
    report->refresh_subdialogs();
    // From here call.dialog is the images page, or null when that page is not open; a prefix
    // "tplan" looks for "tplan_page_images_tab". The report link has to be found before this line,
    // since the lookup starts from the original dialog.
    call.dialog = find_open_dialog(call.prefix + "_page_images_tab");
    if (call.dialog) {
        project_show_picture_or_clear(*call.dialog, "attribute_logo_file", "tplan_logo_image_file");
        project_show_picture_or_clear(*call.dialog, "background_image_file", "tplan_bkgnd_image_file_full");
    }
    report->update_controls();
    // The factory margins reach the margins page through SetMarginText, which the page set-up refresh runs.
    if (report->has_page_setup_dialog())
        refresh_page_setup(*report, false);
    else
        report->SetMarginText();
    return 1;
}

}  // namespace zln
