// The project's default attribute definitions and report settings, loaded at the Ruby side's request.
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/settings_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// True when the project's default settings file was read; the attribute definitions are loaded
// whenever their file is there.
bool load_default_settings() {
    std::string project = get_global_String_value("scomm_project_folder", 0, 0);
    if (project.empty()) {
        // Without a project the names would point at the file-system root, which holds no defaults.
        ZLN_TRACE("load_default_settings", 1, 0);
        trace("No project folder set for default settings");
        return false;
    }
    std::string attributes = project + "/Attributes/default.qja";
    std::string settings = project + "/Settings/default.qjs";
    if (does_file_exist(attributes, "", true)) {
        {
            ZLN_TRACE("load_default_settings", 0, 0);
            trace("Get default attributes: %s", attributes);
        }
        auto& data = Tarnplan_Common().report_data;
        data.load_report_data_from_file(attributes);
        data.save_report_fields_in_sketchup();
    }
    if (!does_file_exist(settings, "", true)) return false;
    {
        ZLN_TRACE("load_default_settings", 0, 0);
        trace("Get default settings: %s", settings);
    }
    read_tplan_settings(settings);
    return true;
}

}  // namespace

VALUE dll_call_load_default_settings(VALUE, const VALUE*) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_default_settings", { return bool_to_value(load_default_settings()); });
}

}  // namespace zln
