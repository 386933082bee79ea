// The plot-to-PDF dialog's command: the combo boxes at the start and when the units change, the output
// file, the enabled controls, and OK, which checks the output file and the page size, stores the settings
// in globals and in the registry and ends the dialog with 2.
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "platform/win/afx/common_dialogs.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/plot_to_pdf.h"

namespace zln {
namespace {

// Compared exactly, case included, with the stored size and the combo text. A typed "auto size" is
// therefore not automatic: read_page_size takes it for an A size, sees "AU" and reports it as not
// supported.
constexpr const char* auto_size = "Auto Size";
constexpr const char* method = "cl_dialog_command::dc_ovdll_pdf_dlg";
// Ends in a backslash, so a value name is appended to it directly.
constexpr const char* registry_key = "HKEY_CURRENT_USER\\SOFTWARE\\Zelnor Systems\\ZLN Marvoline\\";

cl_global_variable_array& g() { return global_variables(); }

// A control that is there and not hidden.
cl_dialog_item* shown_control(cl_dynamic_dialog* dialog, const std::string& sid) {
    cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
    // The test reads the control's own style bit, so a control counts as shown even while the
    // dialog around it is not yet on screen.
    if (!item || !item->m_hWnd || !(::GetWindowLongPtr(item->m_hWnd, GWL_STYLE) & WS_VISIBLE)) return nullptr;
    return item;
}

// The colon counts as well, so a path that starts with a drive letter is left alone, and so is a
// relative path such as "plots/a.pdf".
bool has_folder(const std::string& path) { return path.find_first_of("\\/:") != std::string::npos; }

// Returns the part before the last separator, without the separator: "C:/jobs/plan.pdf" gives
// "C:/jobs". A bare name gives an empty text.
std::string folder_of(const std::string& path) {
    auto at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// A name without a folder goes beside the model.
std::string placed_beside_model(const std::string& path) {
    if (has_folder(path)) return path;
    // With the model at "C:/jobs/house.skp", "plan.pdf" becomes "C:/jobs/plan.pdf".
    return folder_of(g().get_global_String("sdrolm_pdf_model_fullpath", 0, 0)) + "/" + path;
}

std::string without_extension(const std::string& path) {
    auto dot = path.rfind('.');
    auto separator = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder name, so "C:/v1.2/plan" comes back
    // unchanged, while "C:/v1.2/plan.pdf" loses its ".pdf".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
    return path.substr(0, dot);
}

bool path_exists(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw on a file system error; a path that cannot be
    // examined reads as not there.
    return std::filesystem::exists(path, error);
}

void report_error(const std::string& text) {
    ZLN_TRACE(method, 2, 0);
    // The message goes through "%s" because it can hold text the user typed, and a percent sign in
    // it must not be read as a format directive.
    trace("%s", text);
}

// Sets the enabled state from the globals alone, so a changed setting must be in its global before
// this runs. The fit setting is applied first and the automatic page size second, because the
// second overrides part of the first.
void enable_controls(cl_dynamic_dialog* dialog) {
    bool fit = g().get_global_int("idrolm_pdf_fit_to_page", 0, 0) != 0;
    for (const char* sid : {"skpout", "prtout", "pdf_skpout_val", "pdf_prtout_val", "screen", "drawing", "extents"})
        dialog->enable_control(sid, !fit);
    for (const char* sid : {"screen_fit", "drawing_fit"}) dialog->enable_control(sid, fit);
    bool automatic = g().get_global_String("sdrolm_pdf_pagesize", 0, 0) == auto_size;
    dialog->enable_control("orient", !automatic);
    dialog->enable_control("orient2", !automatic);
    if (!automatic) {
        dialog->enable_control("fit", true);
    } else {
        // An automatic size has the last word here: with fit off, the loops above enabled
        // "screen", "drawing" and "extents" and disabled the two fit choices, and these two loops
        // turn that round.
        for (const char* sid : {"screen_fit", "drawing_fit"}) dialog->enable_control(sid, true);
        for (const char* sid : {"screen", "drawing", "extents", "fit"}) dialog->enable_control(sid, false);
    }
}

void take_page_size(cl_dynamic_dialog* dialog) {
    cl_dialog_item* page_size = shown_control(dialog, "page_size");
    if (!page_size) return;
    std::string text = page_size->get_text_from_combo_box();
    g().set_global_String("sdrolm_pdf_pagesize", text, 0);
    // Automatic size and fit to page exclude each other. The fit flag has to be cleared here
    // because enable_controls disables the "fit" box for an automatic size; a flag left at 1 would
    // keep the scale fields disabled with no way to untick it.
    if (shown_control(dialog, "fit") && text == auto_size) {
        g().set_global_int("idrolm_pdf_fit_to_page", 0, 0);
        set_control_int_value(dialog, "fit", 0);
    }
}

void browse_output_file(cl_dynamic_dialog* dialog) {
    std::string path = placed_beside_model(g().get_global_String("sdrolm_pdf_fullpath", 0, 0));
    // 12 is the length of "Untitled.pdf"; the size test keeps the subtraction from going below
    // zero. A placeholder name like this is not offered, so the picker opens with an empty name
    // and no initial folder.
    bool untitled = path.size() >= 12 && path.compare(path.size() - 12, 12, "Untitled.pdf") == 0;
    char file[260] = {};
    std::string folder;
    if (!untitled) {
        // The buffer starts zeroed and at most 259 characters are copied, so it stays terminated
        // however long the path is.
        std::strncpy(file, path.c_str(), sizeof file - 1);
        folder = folder_of(path);
    }
    // The filter is a list of pairs that ends with two nulls; the second one is the literal's own
    // terminator.
    static const char filter[] = "PDF Files (*.pdf)\0*.pdf\0";
    OPENFILENAME request;
    request.hwndOwner = dialog ? dialog->m_hWnd : nullptr;
    request.lpstrFilter = filter;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    // The request keeps only a pointer, so the folder text has to live until the picker has
    // returned.
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = "Plot to PDF file";
    request.lpstrDefExt = "pdf";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_SHOWHELP;
    // When the picker returns without a choice, the global and the field keep their old path.
    if (!do_getopenfilename(&request)) return;
    // The global and the field are set together: confirm_plot reads the path from the global,
    // while the user sees the field.
    g().set_global_String("sdrolm_pdf_fullpath", file, 0);
    set_control_text(dialog, "fullpath", file);
}

// The next free "<name>#<n>.pdf" beside the path while a file is there.
std::string unique_path(std::string path) {
    std::string folder = folder_of(path);
    for (int counter = 1; path_exists(path); ++counter) {
        std::string name = without_extension(get_file_name_part(path));
        // The number of the round before is cut off first, so numbers replace each other and do
        // not pile up: with "plan.pdf" and "plan#1.pdf" both there, the name goes from "plan" to
        // "plan#1", back to "plan" and on to "plan#2".
        if (auto hash = name.rfind('#'); hash != std::string::npos) name.erase(hash);
        path = format("%s/%s#%d.pdf", folder, name, counter);
    }
    return path;
}

// Clears the way for the new file; false when the user keeps the old one.
bool make_way_for(const std::string& path) {
    if (!path_exists(path)) return true;
    int answer = show_message_box("PDF file: \n\n" + path + "\n\nalready exsts.\n\nOverwrite this file?",
                                  "Overwrite Existing File", MB_YESNO, nullptr);
    if (answer != IDYES) return false;
    ::unlink(path.c_str());
    // Success is judged by whether the file is gone, not by the result of the deletion. Each Retry
    // deletes again and looks again; any other answer gives up.
    while (path_exists(path)) {
        std::string text = format(
            "Cannot write to file:\n\n %s.\n\nFile may be open in another application, probably the PDF viewer.\n\n"
            "Try closing the file in that application.",
            path);
        if (show_message_box(text, "Plot to PDF Error", MB_RETRYCANCEL, nullptr) != IDRETRY) return false;
        ::unlink(path.c_str());
    }
    return true;
}

// Both sides stay 0 for an automatic page size, and also when the dialog shows no page size
// control.
struct page_sides {
    double width = 0;
    double height = 0;
};

// The width and height of the page size text (the smaller side first); nothing after an error reported.
std::optional<page_sides> read_page_size(const std::string& shown) {
    page_sides sides;
    // Automatic is a valid answer of 0 by 0, which the caller can tell from the empty result of an
    // error.
    if (shown == auto_size) return sides;
    std::string text = shown;
    // A named size is replaced by its dimensions and then goes through the same parsing as typed
    // ones: "a4" picks entry 4, "297x210", which ends as 210 by 297.
    if (!text.empty() && to_upper_ascii(text.substr(0, 1)) == "A") {
        static const char* const named[] = {"1189x841", "841x594", "594x420", "420x297",
                                            "297x210",  "210x148", "148x105", "105x74"};
        std::string name = to_upper_ascii(text.substr(0, 2));
        // The length is tested before the second character is read, and the range 0 to 7 keeps the
        // index inside the eight entries.
        if (name.size() < 2 || name[1] < '0' || name[1] > '7') {
            report_error(format("Page Size: %s not yet supported.\n\nEnter dimensions i.e. '100 x 200' or '24 x 36'", shown));
            return std::nullopt;
        }
        text = named[name[1] - '0'];
    }
    // Lower case lets "24 X 36" pass as well as "24 x 36".
    std::string lower = to_lower_ascii(text);
    auto x = lower.find('x');
    if (x == std::string::npos) {
        report_error(format("Page Size: %s\n\nEntered Page Size must contain an 'x'.\n\ni.e. '8.5 x 11' or '24 x 36'", shown));
        return std::nullopt;
    }
    sides.width = atof_text(lower.substr(0, x));
    sides.height = atof_text(lower.substr(x + 1));
    // Written as a negation so that a value that is not a number fails too, as do zero and
    // negative sides.
    if (!(sides.width > 0) || !(sides.height > 0)) {
        report_error(format("Page Size: %s\n\nPage Size format not valid.\n\ni.e. '8.5 x 11' or '24 x 36'", shown));
        return std::nullopt;
    }
    // The same limit in either unit: 100 inches are 2540 mm. A side exactly at the limit passes.
    double limit = g().get_global_int("idrolm_pdf_units", 0, 0) != 0 ? 2540 : 100;
    if (sides.width > limit || sides.height > limit) {
        // The sides are rounded up for the message, so 100.5 is shown as 101 and not as 100, which
        // would look like an allowed size.
        report_error(format("Page Size: %d x %d is too large.\n\nPage size limited to 100 inches (254 cm)\nfor this output type.",
                            static_cast<int>(sides.width + 0.9999), static_cast<int>(sides.height + 0.9999)));
        return std::nullopt;
    }
    // The order typed does not matter: "11 x 8.5" is kept as 8.5 by 11. Orientation is a setting
    // of its own.
    if (sides.width > sides.height) std::swap(sides.width, sides.height);
    return sides;
}

// A scale value that is not above 0 becomes 1.
double stored_scale(const char* global) {
    double value = g().get_global_double(global, 0, 0);
    // Zero, negative and not-a-number values are all replaced, and the 1 is written back to the
    // global so that write_plot_settings stores it too.
    if (!(value > 0)) {
        value = 1.0;
        g().set_global_double(global, value, 0);
    }
    return value;
}

void write_plot_settings(const page_sides& sides) {
    auto key = [](const char* name) { return std::string(registry_key) + name; };
    auto write_int = [&](const char* global) { set_registry_int(key(global), g().get_global_int(global, 0, 0), 0); };
    auto write_double = [&](const char* global) {
        set_registry_double(key(global), g().get_global_double(global, 0, 0), 0);
    };
    // The sides come from the argument, since they were parsed from the page size text; the other
    // settings are read back from their globals, which must be up to date by now.
    set_registry_double(key("rdrolm_pdf_wid"), sides.width, 0);
    set_registry_double(key("rdrolm_pdf_hgt"), sides.height, 0);
    for (const char* margin : {"rdrolm_pdf_left", "rdrolm_pdf_right", "rdrolm_pdf_top", "rdrolm_pdf_bottom"})
        write_double(margin);
    // This call takes the root key as a separate argument, so the root's name and its backslash
    // are cut from the front of the path.
    set_registry_string_data(registry_root::current_user,
                             std::string(registry_key).substr(std::strlen("HKEY_CURRENT_USER\\")) + "sdrolm_pdf_pagesize",
                             g().get_global_String("sdrolm_pdf_pagesize", 0, 0), 0);
    write_int("idrolm_pdf_orientation");
    write_double("rdrolm_pdf_prtout_val");
    write_int("idrolm_pdf_printout");
    write_double("rdrolm_pdf_skpout_val");
    for (const char* global : {"idrolm_pdf_skpout", "idrolm_pdf_fit_to_page", "idrolm_pdf_window_type", "idrolm_pdf_origin",
                               "idrolm_pdf_launch_reader", "idrolm_pdf_units", "idrolm_pdf_include_faces"})
        write_int(global);
}

// Returns -1 after a reported error and 0 otherwise, also when the user declines to overwrite. In
// each of these early exits the dialog stays open and idrolm_plot_mode is not set.
int confirm_plot(cl_dynamic_dialog* dialog) {
    std::string path = g().get_global_String("sdrolm_pdf_fullpath", 0, 0);
    if (path.empty()) {
        report_error("PDF file name not set");
        return -1;
    }
    path = placed_beside_model(path);
    if (g().get_global_int("idrolm_pdf_make_unique", 0, 0) != 0) path = unique_path(path);
    if (!make_way_for(path)) return 0;
    // Only this global gets the final path, numbered if asked for and with the extension
    // exchanged: "C:/jobs/plan.pdf" becomes "C:/jobs/plan.zln_2d_pdf". The path the user chose
    // stays as it was.
    g().set_global_String("sdrolm_pdf_with_unique_extension", without_extension(path) + ".zln_2d_pdf", 0);

    // The stored size stands when the page size control is not shown; the sides then stay 0.
    std::string size = g().get_global_String("sdrolm_pdf_pagesize", 0, 0);
    page_sides sides;
    if (cl_dialog_item* page_size = shown_control(dialog, "page_size")) {
        size = trim_blanks(page_size->get_item_text());
        std::optional<page_sides> read = read_page_size(size);
        if (!read) return -1;
        sides = *read;
    }
    static const char* const margins[][2] = {{"left", "rdrolm_pdf_left"},
                                             {"right", "rdrolm_pdf_right"},
                                             {"top", "rdrolm_pdf_top"},
                                             {"bottom", "rdrolm_pdf_bottom"}};
    for (const auto& [sid, global] : margins) g().set_global_double(global, atof_text(get_control_text(dialog, sid)), 0);
    g().set_global_String("sdrolm_pdf_pagesize", size, 0);
    g().set_global_int("idrolm_plot_mode", 1, 0);
    if (dialog) {
        // 2 is the cancel code: the caller learns of the requested plot from idrolm_plot_mode.
        dialog->cancelled = true;
        // Ending the dialog does not leave this function: the scales and the registry are still to
        // be written below.
        dialog->EndDialog(2);
    }
    // Both scales are corrected before write_plot_settings, which reads them from the globals.
    stored_scale("rdrolm_pdf_prtout_val");
    stored_scale("rdrolm_pdf_skpout_val");
    write_plot_settings(sides);
    return 0;
}

}  // namespace

int dc_ovdll_pdf_dlg(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    // An action that is missing or not listed here does nothing and returns 0.
    const std::string action = command.get_string_parameter(1, "");
    if (action == "init") {
        // Cleared at the start, so that a 1 found after the dialog means its OK went through.
        g().set_global_int("idrolm_plot_mode", 0, 0);
        fill_combo_boxes(dialog, g().get_global_int("idrolm_pdf_units", 0, 0));
        if (dialog) enable_controls(dialog);
    } else if (action == "browse") {
        browse_output_file(dialog);
    } else if (action == "OK") {
        return confirm_plot(dialog);
    } else if (action == "update") {
        if (dialog) enable_controls(dialog);
    } else if (action == "units") {
        // The new unit arrives as the command's second parameter and is used directly, not read
        // from the global.
        fill_combo_boxes(dialog, command.get_int_parameter(2, 0));
    } else if (action == "page_size") {
        // The size goes into its global first, because enable_controls decides from there.
        take_page_size(dialog);
        if (dialog) enable_controls(dialog);
    }
    return 0;
}

}  // namespace zln
