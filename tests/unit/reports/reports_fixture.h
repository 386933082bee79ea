#pragma once
// Shared by the tests of the field list and its stores: a fresh empty model in the simulated host, an
// empty list, no wall or dynamic-component attributes named in the settings, and captured trace lines.
#include <gtest/gtest.h>
#include <ruby.h>

#include <string>
#include <vector>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

using zln_test::ruby;
using zln_test::ruby_text;

// The extension's scripts hand values back through the library's Ruby class; here a small class with the
// one method they call stands in for it.
inline VALUE set_global_value_for_scripts(VALUE self, VALUE name, VALUE value) {
    VALUE argv[] = {name, value};
    return dll_call_set_global_value(self, argv);
}

class reports_test : public ::testing::Test {
protected:
    void SetUp() override {
        static bool library_class_made = false;
        if (!library_class_made) {
            VALUE klass = rb_define_class("ZlnReportsTestLibrary", rb_cObject);
            rb_define_method(klass, "dll_call_set_global_value", RUBY_METHOD_FUNC(set_global_value_for_scripts), 2);
            library_class_made = true;
        }
        ruby("ExtensionScripts.library = ZlnReportsTestLibrary.new; ExtensionScripts.clear;"
             "HostSim.load_model('untitled')");
        auto& common = Tarnplan_Common();
        common.report_data.report_fields.remove_all();
        common.report_data.insert_position = 0;
        for (const char* name : {"tplan_report_wall_att_name1", "tplan_report_dc_att_name1", "tplan_project_full_path",
                                 "tplan_project_base_name", "tplan_model_zln_attributes"})
            set_global(name, "");
    }

    static void set_global(const std::string& name, const std::string& value) {
        global_variables().set_global_String(name, value, 0);
    }

    static cl_report_data& list() { return Tarnplan_Common().report_data; }

    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& field : list()) out.push_back(field.sname);
        return out;
    }

    static const cl_report_field* find(const std::string& name) {
        for (const auto& field : list())
            if (field.sname == name) return &field;
        return nullptr;
    }

    // The model dictionary of definitions, as a Ruby Hash.
    static VALUE stored_dictionary() {
        return ruby("d = Sketchup.active_model.attribute_dictionary('zln_attribute_definitions'); d && d.to_h");
    }

    zln_test::trace_capture traces;
};

}  // namespace zln
