/*
 * Starts and ends the library's application object, finds SketchUp's window and passes dialog
 * requests on. The window system and the dialogs are reached through hook tables that start out
 * empty, so the calls test a hook first and fall back to a default. do_dll_init selects the
 * edition and derives the registry names and the length unit from its arguments and that edition's
 * record.
 */
#include "skp_ruby/skp_dll_app.h"

#include <unistd.h>

#include "zln/editions/application_table.h"
#include "zln/foundation/application_code.h"
#include "zln/foundation/application_images.h"
#include "zln/foundation/format.h"
#include "zln/foundation/global_variable_table.h"
#include "zln/foundation/length_unit.h"
#include "zln/foundation/path_text.h"
#include "zln/foundation/trace.h"

namespace zln {
namespace {

// SketchUp's unit numbers 0 to 4 in order: inches, feet, millimetres, centimetres, metres.
constexpr int unit_codes_by_sketchup_unit[] = {unit_inches, unit_feet, unit_millimetres, unit_centimetres, unit_metres};

unsigned long own_process_id() {
    static const unsigned long id = static_cast<unsigned long>(::getpid());
    return id;
}

// R is deduced from the hook and the fallback alike, so the two must agree exactly; this is why
// callers write 0UL or window_id{0} instead of a plain 0.
template <class R, class... A>
R call_or(const std::function<R(A...)>& hook, R fallback, A... args) {
    return hook ? hook(args...) : fallback;
}

}  // namespace

host_window_hooks& get_host_window_hooks() {
    static host_window_hooks hooks;
    return hooks;
}

application_object_hooks& get_application_object_hooks() {
    static application_object_hooks hooks;
    return hooks;
}

void cl_win_app::SetRegistryKey(const std::string& key) {
    registry_key = key;
    // Copies app_name as it stands, so app_name must be set before this call, as do_dll_init does.
    profile_name = app_name;
}

bool cl_skp_dll_app::InitInstance() {
    cl_win_app::InitInstance();
    set_library_started(true);
    auto& windows = get_host_window_hooks();
    // The window is settled before the dialog commands are added, so that hook can already rely on
    // main_window.
    main_window = windows.parent_window ? windows.parent_window() : get_sketchup_window();
    if (auto& add = get_application_object_hooks().add_dialog_commands) add();
    return true;
}

int cl_skp_dll_app::ExitInstance() {
    closing = true;
    return cl_win_app::ExitInstance();
}

void cl_skp_dll_app::do_dll_init(const std::string& prefix, const std::string& /*unused*/,
                                 const std::string& edition_name, int sketchup_unit,
                                 const std::string& sketchup_version) {
    // Must come first: the fields below are written into the record that current_application()
    // then returns.
    application_table().select_application_by_name(edition_name, true);
    auto& edition = current_application();
    edition.sketchup_version = sketchup_version;
    ruby_command_prefix = prefix;
    edition.appl_number = 11;
    edition.debug_folder = "ZlTools\\zlt_debug";
    if (edition_name == "Inkvane") edition.short_code = "ikv";
    // Changes the edition's own record, so later readers see the underscores too: "My App" becomes
    // "My_App".
    for (char& c : edition.folder_name)
        if (c == ' ') c = '_';
    edition.version_text = get_application_code();
    edition.build_code = get_application_code_base();
    // Both texts name a registry key and the profile's file: they must stay one plain word each.
    app_name = make_plain_file_name_word(edition.folder_name);
    registry_key.clear();
    SetRegistryKey(make_plain_file_name_word(edition.vendor));
    {
        ZLN_TRACE("cl_skp_dll_app::do_dll_init", 1, 0);
        trace("after SetRegistryKey  m_pszRegistryKey: %s (m_pszAppName: %s)", registry_key, app_name);
    }
    set_length_unit(*this, sketchup_unit);
}

void set_length_unit(cl_skp_dll_app& app, int sketchup_unit) {
    // A number outside 0 to 4 leaves both copies of the unit as they were; 2 sets both to
    // millimetres.
    if (sketchup_unit < 0 || sketchup_unit >= static_cast<int>(std::size(unit_codes_by_sketchup_unit))) return;
    int code = unit_codes_by_sketchup_unit[sketchup_unit];
    get_length_unit().unit = code;
    app.length_unit = code;
}

window_id check_for_sketchup_window(window_id window, const std::string& tag) {
    auto& hooks = get_host_window_hooks();
    // Without an is_window hook the fallback is false, so every handle counts as bad.
    if (window == 0 || !call_or(hooks.is_window, false, window)) {
        ZLN_TRACE("check_for_sketchup_window", 1, 0);
        trace("Bad window to check: %#x %s", static_cast<unsigned long long>(window), tag);
        return 0;
    }
    if (call_or(hooks.process_id, 0UL, window) != own_process_id()) return 0;
    // The title must hold the text with its leading blank and dash: "house.skp - SketchUp Pro"
    // passes, "SketchUp" alone does not.
    return call_or(hooks.window_text, std::string(), window).find(" - SketchUp") != std::string::npos ? window : 0;
}

window_id cl_skp_dll_app::get_sketchup_window() {
    auto& hooks = get_host_window_hooks();
    // A remembered handle is only tested for still being a window; its title and process are not
    // checked again.
    if (sketchup_window != 0 && call_or(hooks.is_window, false, sketchup_window)) return sketchup_window;
    auto windows = hooks.top_level_windows ? hooks.top_level_windows() : std::vector<window_id>{};
    for (window_id window : windows) {
        if (check_for_sketchup_window(window, "Desktop Child") != 0) {
            sketchup_window = window;
            return window;
        }
    }
    ZLN_TRACE("cl_skp_dll_app::get_sketchup_window", 4, 0);
    trace("GET SKETCHUP WINDOW: return null");
    // The foreground window is returned but not remembered, so the next call searches the
    // top-level windows again.
    return call_or(hooks.foreground_window, window_id{0});
}

unsigned cl_skp_dll_app::do_load_dialog(const std::string& name, const std::string& file, const std::string& parent) {
    std::string options = file.empty() ? std::string() : format("-f %s", file);
    if (!parent.empty()) {
        ZLN_TRACE("cl_skp_dll_app::do_load_dialog", 1, 0);
        trace("DO LOAD DIALOG: PARENT: %s", parent);
    }
    // This dialog has its own hook and answers 1 whether or not the hook is set, without saving
    // the global variables.
    if (name == "tplan_report_tabs") {
        if (auto& load = get_application_object_hooks().load_report_tab_dialog) load();
        return 1;
    }
    auto& load = support_dialog_loader();
    // A missing loader counts as -1 and so ends in 2, like any answer other than 0 and 1. Only an
    // answer of 1 saves the global variables.
    int answer = load ? load(nullptr, name, options, false, 0, 0, true) : -1;
    if (answer == 0) return 0;
    if (answer == 1) {
        global_variables().save_all_globals();
        return 1;
    }
    return 2;
}

cl_zip_file& cl_skp_dll_app::comm_pack_zip() { return get_image_pack_reader("comm"); }
cl_zip_file& cl_skp_dll_app::other_pack_zip() { return get_image_pack_reader(""); }

}  // namespace zln
