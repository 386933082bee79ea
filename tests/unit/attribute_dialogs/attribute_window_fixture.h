#pragma once
// Shared by the tests of the attribute windows: a fresh empty model holding the definitions a test
// names, the product's dialog descriptions found in the source tree, the scripts' library class, and
// helpers that act inside a window's modal run.
#include <gtest/gtest.h>
#include <ruby.h>

#include <functional>
#include <string>
#include <vector>

#include "attribute_dialogs/attribute_test_base.h"
#include "extension/attribute_dialogs/define_attributes_dlg.h"
#include "extension/attribute_dialogs/report_format_dlg.h"
#include "extension/reports/model_store.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/core/modal_loop.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"

namespace zln {

class attribute_window_test : public attribute_test_base {
protected:
    void SetUp() override {
        attribute_test_base::SetUp();
        for (const char* name : {"tplan_report_wall_att_name1", "tplan_report_dc_att_name1", "tplan_project_full_path",
                                 "tplan_project_base_name", "tplan_model_zln_attributes"})
            global_variables().set_global_String(name, "", 0);
        win::clear_message_box_records();
        win::clear_modal_loop_records();
    }

    // A reportable definition.
    static cl_report_field field(const std::string& name, const std::string& title, int order = -1) {
        cl_report_field f(name);
        f.stitle = title;
        f.allow_report = f.allow_view = f.allow_edit = true;
        f.report_order = order;
        return f;
    }

    // Stores the definitions in the model and rebuilds the list from it, as the windows find it.
    static void model_holds(const std::vector<cl_report_field>& fields) {
        auto& data = Tarnplan_Common().report_data;
        data.report_fields.remove_all();
        for (const auto& f : fields) data.report_fields.add(f);
        data.save_report_fields_in_sketchup();
        data.fill_report_fields_array();
    }

    static cl_report_data& list() { return Tarnplan_Common().report_data; }

    static const cl_report_field* find(const std::string& name) {
        for (const auto& f : list())
            if (f.sname == name) return &f;
        return nullptr;
    }

    // The definition as the model's dictionary holds it; a definition named "(none)" when absent.
    static cl_report_field stored(const std::string& name) {
        cl_report_data model;
        read_report_fields_from_model(model);
        for (const auto& f : model)
            if (f.sname == name) return f;
        return cl_report_field("(none)");
    }

    static int model_operations() { return NUM2INT(ruby("Sketchup.active_model.operations.size")); }

    static void act() {
        while (win::perform_next_action()) win::pump_pending_messages();
        win::pump_pending_messages();
    }

    // Runs the step inside the modal run of the window, once it is up.
    static void then(const std::string& what, std::function<void()> step) { win::queue_callback(what, std::move(step)); }

};

}  // namespace zln
