// The picture sub-commands of the report set-up command: the logo, the background image with its tiling,
// and the page image (the sample area, the model view or a file the user chose). Each keeps the globals,
// the images tab's boxes and the Create Report dialog in step.
#include "extension/report_setup/page_images.h"

#include <string>

#include "extension/report_setup/report_setup_refresh.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/report_docs/report_dialog_link.h"

namespace zln {
namespace {

// Carries picture choices between globals, the preview boxes of the open dialog and a linked
// report dialog. A command stores the new choice in the globals first, because the refresh that
// follows reads them or shows their result. The logo goes through refresh_logo_box, the background
// is passed on to the report dialog when one is linked, and the page image raises a reload flag
// before the images tab is refreshed. A missing file is answered with a fallback: a white logo
// box, or for the page image the last chosen file, a new choice or the model view.
constexpr const char* page_images_removed_logo = "no_logo_image";
constexpr const char* page_images_logo_global = "tplan_logo_image_file";
constexpr const char* page_images_logo_box = "attribute_logo_file";

// An empty path is answered here without asking the file system.
bool page_images_file_exists(const std::string& path) { return !path.empty() && does_file_exist(path, "", true); }

// The chosen page image file: folder and name both set and the file there.
bool page_images_chosen_file_exists(const std::string& folder, const std::string& name) {
    return !folder.empty() && !name.empty() && page_images_file_exists(folder + "/" + name);
}

// Code in this file only raises the flag and does not lower it, so raising it twice in one command
// does no harm.
void page_images_reload_page_image() { global_variables().set_global_bool("bzlreports_reload_page_image", true, 0); }

// Shared by the browse button and by rs_page_image_type when that finds no usable file. The images
// tab is refreshed on every path, whether a file was picked or not.
int page_images_browse_page_image(report_setup_call& call) {
    auto& table = global_variables();
    std::string folder = table.get_global_String("tplan_report_image_folder", 0, 0);
    const std::string name = table.get_global_String("tplan_report_image_file_name", 0, 0);
    if (folder.empty()) {
        // The samples folder is merely a starting point for the picker. It stays in the local
        // variable, and the folder global is written only once a file has been chosen.
        const std::string samples = get_my_documents_product_folder() + "/Duskmark";
        if (does_file_exist(samples, "", true)) folder = samples;
    }
    std::string chosen;
    if (browse_for_file(call.dialog, "Report Image File", folder + "/" + name, chosen, "image", 0)) {
        const std::string chosen_folder = parent_of_path(chosen);
        const std::string chosen_name = get_file_name_part(chosen);
        table.set_global_String("tplan_report_image_folder", chosen_folder, 0);
        table.set_global_String("tplan_report_image_file_name", chosen_name, 0);
        page_images_reload_page_image();
        // The second pair remembers the choice, so that rs_page_image_type can return to it when
        // the current pair no longer leads to a file.
        table.set_global_String("tplan_report_image_folder_last", chosen_folder, 0);
        table.set_global_String("tplan_report_image_file_name_last", chosen_name, 0);
        // Type 2 is the chosen file; picking one switches the page to it even if another type was
        // set before.
        table.set_global_int("izlreports_page_image_type", 2, 0);
        update_disabled_controls(call.dialog);
    } else if (table.get_global_int("izlreports_page_image_type", 0, 0) == 2 &&
               !page_images_chosen_file_exists(folder, name)) {
        // Cancelled without a file to show: the page falls back to the model view.
        table.set_global_int("izlreports_page_image_type", 1, 0);
        page_images_reload_page_image();
        update_disabled_controls(call.dialog);
    }
    refresh_images_tab(call);
    return 1;
}

}  // namespace

int refresh_logo_box(report_setup_call& call, const std::string& previous, const std::string& global,
                     const std::string& box_sid) {
    // The global is only read, so a path whose file is missing stays stored although the box shows
    // white. Returns -1 when there is no dialog or no such box, otherwise 1.
    std::string path = global_variables().get_global_String(global, 0, 0);
    // An unchanged path means nothing was picked and the box is already right. The removed marker
    // is let through even when unchanged, so the box is whitened again.
    if (path == previous && path != page_images_removed_logo) return 1;
    if (path == page_images_removed_logo) path.clear();
    cl_image_box* box = call.dialog ? call.dialog->get_image_box(box_sid) : nullptr;
    if (!box) return -1;
    if (!path.empty() && !page_images_file_exists(path)) path.clear();
    if (path.empty()) {
        box->set_image_from_application("Tarnplan", "white.png");
        return 1;
    }
    box->set_image_from_application("", path);
    // The box was found through call.dialog, so the dialog is known to exist from here on. A logo
    // with height 0 or position "None" would not show, so both get a starting value; settings the
    // user already made are kept.
    if (cl_dialog_item* height = call.dialog->get_control("image_height")) {
        double value = 0;
        height->get_item_value(value);
        if (value == 0) height->set_item_value(1.0);
    }
    if (cl_dialog_item* position = call.dialog->get_control("logo_position");
        position && position->get_text_from_combo_box() == "None")
        position->select_combo_box_by_value(1);
    return 1;
}

int rs_clear_logo_image(report_setup_call& call) {
    // The marker is stored instead of an empty string because refresh_logo_box is given "" as the
    // previous path: an empty global would equal it, return early and leave the old picture in the
    // box.
    global_variables().set_global_String(page_images_logo_global, page_images_removed_logo, 0);
    return refresh_logo_box(call, "", page_images_logo_global, page_images_logo_box);
}

int rs_image(report_setup_call& call) {
    if (call.context != page_images_logo_box) return 1;
    // Read before the browse command runs, since that may change the global; the difference
    // between the two is how refresh_logo_box tells a new file from a cancelled choice.
    const std::string previous = global_variables().get_global_String(call.global_name, 0, 0);
    dc_browse_file(call.command);
    return refresh_logo_box(call, previous, call.global_name, call.context);
}

int rs_clear_background_image_file(report_setup_call& call) {
    auto& table = global_variables();
    table.set_global_String("tplan_bkgnd_image_file_name", "", 0);
    // The full path, the bare name and the on flag describe one choice and are reset together.
    table.set_global_String("tplan_bkgnd_image_file_full", "", 0);
    table.set_global_bool("btplan_background_image", false, 0);
    if (cl_image_box* box = call.dialog ? call.dialog->get_image_box("background_image_file") : nullptr)
        box->set_image_from_application("", "");
    // Without a linked report dialog the globals and the box are still cleared. With one, its file
    // and flag are set before the refresh so that it does not work from the old picture.
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) {
        report->set_background_file("");
        report->set_background_image(FALSE);
        report->whiten_background_preview();
        refresh_report_dialog(call);
    }
    return 1;
}

int rs_browse_for_background_image_file(report_setup_call& call) {
    auto& table = global_variables();
    std::string chosen;
    // The picker starts from the present background file, and cancelling leaves the globals and
    // both dialogs untouched.
    if (!browse_for_file(call.dialog, "Background Image File", table.get_global_String("tplan_bkgnd_image_file_full", 0, 0),
                         chosen, "image", 0))
        return 1;
    table.set_global_String("tplan_bkgnd_image_file_full", chosen, 0);
    table.set_global_String("tplan_bkgnd_image_file_name", get_file_name_part(chosen), 0);
    // Choosing a file also switches the background on, the counterpart of the clearing command.
    table.set_global_bool("btplan_background_image", true, 0);
    update_disabled_controls(call.dialog);
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) {
        report->set_background_file(chosen);
        refresh_report_dialog(call);
    }
    return 1;
}

int rs_tile_image(report_setup_call& call) {
    if (cl_report_dialog_link* report = find_report_dialog_link(call.dialog)) {
        // The members are loaded from the globals first, as update_controls works on the dialog
        // afterwards; in the other order the controls would be updated before the new tiling had
        // arrived.
        report->set_dlg_members_from_tplan_globals();
        report->update_controls();
    }
    return 1;
}

int rs_page_image_type(report_setup_call& call) {
    auto& table = global_variables();
    // Only type 2 needs a file. If the current pair leads to none, the last chosen pair is tried
    // and, when its file exists, copied back into the current globals.
    if (table.get_global_int("izlreports_page_image_type", 0, 0) == 2 &&
        !page_images_chosen_file_exists(table.get_global_String("tplan_report_image_folder", 0, 0),
                                        table.get_global_String("tplan_report_image_file_name", 0, 0))) {
        const std::string folder = table.get_global_String("tplan_report_image_folder_last", 0, 0);
        const std::string name = table.get_global_String("tplan_report_image_file_name_last", 0, 0);
        // With no usable file at all the user is asked for one. That routine does its own refresh,
        // and if it is cancelled here the type goes from 2 back to 1, so the page is not left on a
        // file that is not there.
        if (!page_images_chosen_file_exists(folder, name)) return page_images_browse_page_image(call);
        table.set_global_String("tplan_report_image_folder", folder, 0);
        table.set_global_String("tplan_report_image_file_name", name, 0);
    }
    page_images_reload_page_image();
    refresh_images_tab(call);
    return 1;
}

int rs_browse_for_page_image_file(report_setup_call& call) { return page_images_browse_page_image(call); }

}  // namespace zln
