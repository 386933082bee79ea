/*
 * Ties the library to its SketchUp host. do_dll_init selects the edition, fills its record and
 * derives the application's names and length unit from it; InitInstance looks up the main window
 * and lets the dialog commands register. Window lookups share one cached handle, and dialog
 * requests go either to a hook or to the support dialog loader, whose answer is mapped to the code
 * the caller gets.
 */
#include "zln/skp_ruby/application/skp_dll_app.h"

#include <algorithm>
#include <cstdint>

#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/image/application_images.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// SketchUp's unit numbers 0 to 4 in order: inches, feet, millimetres, centimetres, metres.
constexpr int unit_codes_by_sketchup_unit[] = {unit_inches, unit_feet, unit_millimetres, unit_centimetres, unit_metres};

DWORD own_process_id() {
    static const DWORD id = GetCurrentProcessId();
    return id;
}

// One character more than the reported length leaves room for the terminating null that
// GetWindowText writes. The text is then cut to the count really copied, which is 0 for a window
// without a title or on failure.
std::string window_text(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowText(window, text.data(), static_cast<int>(text.size())))));
    return text;
}

}  // namespace

// Built on first use, so a subsystem can fill its hook during static initialisation, whatever the
// order of the source files.
application_object_hooks& get_application_object_hooks() {
    static application_object_hooks hooks;
    return hooks;
}

// Copies app_name as it stands now, so app_name has to be set before this call.
void cl_win_app::SetRegistryKey(const std::string& key) {
    registry_key = key;
    profile_name = app_name;
}

bool cl_skp_dll_app::InitInstance() {
    cl_win_app::InitInstance();
    set_library_started(true);
    main_window = get_sketchup_window();
    // The hook is tested because calling an empty std::function throws.
    if (auto& add = get_application_object_hooks().add_dialog_commands) add();
    return true;
}

int cl_skp_dll_app::ExitInstance() {
    // Set before the base class runs, so code reached from there already sees the application as
    // closing.
    closing = true;
    return cl_win_app::ExitInstance();
}

void cl_skp_dll_app::do_dll_init(const std::string& prefix, const std::string& /*unused*/,
                                 const std::string& edition_name, int sketchup_unit,
                                 const std::string& sketchup_version) {
    // The selection comes first: the reference taken next is the record that all later lines fill.
    application_table().select_application_by_name(edition_name, true);
    auto& edition = current_application();
    edition.sketchup_version = sketchup_version;
    ruby_command_prefix = prefix;
    edition.appl_number = 11;
    edition.debug_folder = "ZlTools\\zlt_debug";
    if (edition_name == "Inkvane") edition.short_code = "ikv";
    // Spaces are replaced in the record itself, before app_name is derived from it: "My Tool"
    // becomes "My_Tool".
    for (char& c : edition.folder_name)
        if (c == ' ') c = '_';
    edition.version_text = get_application_code();
    edition.build_code = get_application_code_base();
    // Both texts name a registry key and the profile's file: they must stay one plain word each.
    app_name = make_plain_file_name_word(edition.folder_name);
    registry_key.clear();
    SetRegistryKey(make_plain_file_name_word(edition.vendor));
    fix_company_word(edition.vendor);
    {
        ZLN_TRACE("cl_skp_dll_app::do_dll_init", 1, 0);
        trace("after SetRegistryKey  m_pszRegistryKey: %s (m_pszAppName: %s)", registry_key, app_name);
    }
    set_length_unit(*this, sketchup_unit);
}

// The code goes to both the shared length unit and the application object, which keeps the two in
// step. The range test guards the table index: 2 picks unit_millimetres, while -1 or 5 leaves both
// places as they were.
void set_length_unit(cl_skp_dll_app& app, int sketchup_unit) {
    if (sketchup_unit < 0 || sketchup_unit >= static_cast<int>(std::size(unit_codes_by_sketchup_unit))) return;
    int code = unit_codes_by_sketchup_unit[sketchup_unit];
    get_length_unit().unit = code;
    app.length_unit = code;
}

HWND check_for_sketchup_window(HWND window, const std::string& tag) {
    if (!window || !IsWindow(window)) {
        ZLN_TRACE("check_for_sketchup_window", 1, 0);
        trace("Bad window to check: %#x %s", reinterpret_cast<std::uintptr_t>(window), tag);
        return nullptr;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Another running SketchUp has the same kind of title, so only the process id tells its
    // windows apart from ours.
    if (process != own_process_id()) return nullptr;
    return window_text(window).find(" - SketchUp") != std::string::npos ? window : nullptr;
}

HWND cl_skp_dll_app::get_sketchup_window() {
    // A window handle goes stale when its window is destroyed, so the cached one is tested before
    // each reuse.
    if (sketchup_window && IsWindow(sketchup_window)) return sketchup_window;
    // Walks the top-level windows from the top of the Z order down and stops at the first match.
    for (HWND window = GetTopWindow(GetDesktopWindow()); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (check_for_sketchup_window(window, "Desktop Child")) {
            sketchup_window = window;
            return window;
        }
    }
    ZLN_TRACE("cl_skp_dll_app::get_sketchup_window", 4, 0);
    trace("GET SKETCHUP WINDOW: return null");
    // This fallback may belong to another program. It is not cached, so the next call searches
    // again.
    return GetForegroundWindow();
}

unsigned cl_skp_dll_app::do_load_dialog(const std::string& name, const std::string& file, const std::string& parent) {
    std::string options = file.empty() ? std::string() : format("-f %s", file);
    if (!parent.empty()) {
        ZLN_TRACE("cl_skp_dll_app::do_load_dialog", 1, 0);
        trace("DO LOAD DIALOG: PARENT: %s", parent);
    }
    if (name == "tplan_report_tabs") {
        if (auto& load = get_application_object_hooks().load_report_tab_dialog) load();
        return 1;
    }
    auto& load = support_dialog_loader();
    // Without a loader the answer is -1, which falls through to 2.
    int answer = load ? load(nullptr, name, options, false, 0, 0, true) : -1;
    if (answer == 0) return 0;
    if (answer == 1) {
        // Of the loader's answers, only 1 saves the global variables.
        global_variables().save_all_globals();
        return 1;
    }
    return 2;
}

cl_zip_file& cl_skp_dll_app::comm_pack_zip() { return get_image_pack_reader("comm"); }
cl_zip_file& cl_skp_dll_app::other_pack_zip() { return get_image_pack_reader(""); }

}  // namespace zln
