#include "extension/tarn_plan_app.h"

#include <ruby.h>
#include <ruby/vm.h>

#include "extension/load_set.h"
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "zln/components/component_browser_link.h"
#include "zln/components/component_data.h"
#include "zln/materials/app_material_array.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_lifetime.h"
#include "zln/skp_ruby/call_core/sketchup_classes.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/bridge/bridge_dialogs.h"
#include "zln/dialog_runtime/special_windows/error_dialog.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/editions/application_data.h"
#include "zln/editions/edition_hooks.h"
#include "zln/report_dialogs/preview_geometry.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/settings_hooks.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"

namespace zln {
namespace {

void end_of_ruby(VALUE) { get_tarn_plan_app().ExitInstance(); }

// Objects made after the load set are destroyed before its rows, after the interpreter has gone: from
// then on nothing may call into Ruby. The "Please Wait..." window still open is closed now, while the
// window classes it routes through still exist.
void end_of_interpreter(ruby_vm_t*) {
    mark_ruby_unloaded();
    close_sleep_dialog();
}

// The report dialogs reach the report field definitions and the batch folder through these.
void connect_report_dialog_hooks() {
    auto& hooks = get_report_dialog_hooks();
    hooks.refresh_report_fields = [] {
        Tarnplan_Common().report_data.fill_report_fields_array();
        write_attribute_definitions_csv();
    };
    hooks.field_count = [] { return static_cast<int>(Tarnplan_Common().report_data.report_fields.get_size()); };
    hooks.set_field_suppressed = [](int index, bool suppress) {
        Tarnplan_Common().report_data.report_fields.element_at(index).suppress_from_report = suppress;
    };
    hooks.save_fields_in_model = [] { Tarnplan_Common().report_data.save_report_fields_in_sketchup(); };
    hooks.batch_folder = [] { return get_tarn_plan_app().work_folder; };
}

void connect_foundation_hooks() {
    auto& hooks = get_trace_hooks();
    if (!hooks.ruby_puts) hooks.ruby_puts = [](const std::string& line) { cl_ruby::puts(line); };
    if (!hooks.appdata_folder) hooks.appdata_folder = [] { return get_appdata_folder(); };
    hooks.is_closing = [] { return get_tarn_plan_app().closing; };
    hooks.error_out = do_error_out;
    hooks.model_path = [] { return get_model_path(); };
    get_application_hooks().application_folder_override = [] { return get_tarn_plan_app().application_folder; };
    get_owner_window_hooks().sketchup_window = [] { return get_tarn_plan_app().get_sketchup_window(); };
    get_owner_window_hooks().main_window = [] { return get_tarn_plan_app().main_window; };
    set_wait_window_maker(open_sleep_wait_window);
    connect_edition_record();
    get_application_object_hooks().add_dialog_commands = add_dialog_commands;
    get_application_object_hooks().load_report_tab_dialog = load_report_tab_dialog;
    connect_report_dialog_hooks();
    connect_dialog_loader();
    connect_preview_geometry_slot();
    install_component_browser();
    // A fixed command text; a Ruby error is traced and the globals keep their values.
    set_ruby_function_runner([](const std::string& function) { run_rb_command(function); });
}

}  // namespace

// The component library's record and the application material array are made first, so that they
// outlive the application object.
cl_tarn_plan_app::cl_tarn_plan_app() : work_folder(get_temporary_directory() + "Tarnplan") {
    component_data();
    application_material_array();
}

bool cl_tarn_plan_app::InitInstance() {
    cl_skp_dll_app::InitInstance();
    return true;
}

cl_tarn_plan_app& get_tarn_plan_app() {
    static cl_tarn_plan_app app;
    return app;
}

cl_skp_dll_app& get_skp_dll_app() { return get_tarn_plan_app(); }

void start_application_object() {
    static bool started = false;
    if (started) return;
    started = true;
    // Load: the objects exist before the application starts; the class cache asks the running Ruby.
    build_load_set();
    connect_foundation_hooks();
    reset_trace_clock();
    get_tarn_plan_app().InitInstance();
    rb_set_end_proc(end_of_ruby, Qnil);
    ruby_vm_at_exit(end_of_interpreter);
}

}  // namespace zln
