// The report field list: rebuilt from the model, the built-in and settings-defined definitions, put in
// display order with separators, and offered to the attribute dialogs through the column table's lists.
#include "extension/reports/attribute_stores.h"
#include "extension/reports/builtin_fields.h"
#include "extension/reports/model_store.h"
#include "extension/reports/report_column_table.h"
#include "extension/reports/report_field_order.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "platform/folders/replace_file.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_docs/report_texts.h"

namespace zln {
namespace {

bool read_file_bytes(const std::string& path, std::string& bytes) {
    cl_stdio_file file;
    if (!file.open_with_flags(path, cl_stdio_file::mode_read | cl_stdio_file::type_binary)) return false;
    char buffer[8192];
    for (size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    file.close();
    return true;
}

// The project's settings CSV goes to the temporary folder, where the extension's Ruby side reads it.
// A model without a project folder (not saved yet) has no settings file to look for.
void copy_project_settings_csv() {
    auto& globals = global_variables();
    std::string folder = globals.get_global_String("tplan_project_full_path", 1, 0);
    if (folder.empty()) return;
    std::string base_name = globals.get_global_String("tplan_project_base_name", 1, 0);
    std::string source = normalized_path(format("%s\\%s_settings.csv", folder, base_name));
    if (!does_file_exist(source, "", true)) {
        ZLN_TRACE("cl_report_data::fill_report_fields_array", 0, 0);
        trace("Settings file not found: %s", source);
        return;
    }
    std::string bytes;
    // A failed copy leaves the older copy; the Ruby side then reads that.
    if (read_file_bytes(source, bytes))
        platform::replace_file_contents(get_temporary_directory() + "tplan_settings.csv", bytes);
}

}  // namespace

void cl_report_data::fill_report_fields_array() {
    ZLN_TRACE("cl_report_data::fill_report_fields_array", 0, 0);
    report_fields.remove_all();
    int stored_count = read_report_fields_from_model(*this);
    trace("after read from drawing KNT: %d", report_fields.get_size());

    add_builtin_value_fields(*this);
    add_material_and_cost_fields(*this);
    add_wall_attribute_fields(*this);
    add_dc_attribute_fields(*this);

    normalise_report_fields(*this);
    sort_report_fields(*this);
    insert_report_field_separators(*this);
    rebuild_report_column_choices(report_column_table(), *this);

    if (stored_count == 0) save_report_fields_in_sketchup();
    copy_project_settings_csv();
}

void reread_tplan_attributes_in_model() {
    ZLN_TRACE("reread_tplan_attributes_in_model", 0, 0);
    auto& data = Tarnplan_Common().report_data;
    trace("0 Tarnplan_Common.report_data.report_fields: %d", data.report_fields.get_size());
    data.fill_report_fields_array();
    trace("1 Tarnplan_Common.report_data.report_fields: %d", data.report_fields.get_size());
    run_rb_command("rb_set_globals_for_all_attributes");
    trace("2 Tarnplan_Common.report_data.report_fields: %d", data.report_fields.get_size());
    data.fill_report_fields_array();
    trace("3 Tarnplan_Common.report_data.report_fields: %d", data.report_fields.get_size());
    data.save_report_fields_in_sketchup();
}

VALUE dll_call_fill_report_fields_array(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_fill_report_fields_array", {
        Tarnplan_Common().report_data.fill_report_fields_array();
        convert_report_texts_to_rtf();
        return Qtrue;
    });
}

}  // namespace zln
