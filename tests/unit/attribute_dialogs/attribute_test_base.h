#pragma once
// The set-up every attribute dialog and window test shares: an empty model in the simulated host whose
// scripts hand their answers back through a small stand-in library class, the product's dialog
// descriptions found in the source tree, the Tarnplan edition and an empty definition list.
#include <gtest/gtest.h>
#include <ruby.h>

#include <optional>
#include <string>

#include "dialog_runtime/dialog_fixture.h"
#include "product_dialogs/product_dialog_sources.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {

// The scripts hand values back through the library's class; this one has the two methods they call.
inline VALUE attribute_test_set_value(VALUE self, VALUE name, VALUE value) {
    VALUE argv[] = {name, value};
    return dll_call_set_global_value(self, argv);
}

class attribute_test_base : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        static bool library_class_made = false;
        if (!library_class_made) {
            VALUE klass = rb_define_class("ZlnAttributeTestLibrary", rb_cObject);
            rb_define_method(klass, "dll_call_set_global_value", RUBY_METHOD_FUNC(attribute_test_set_value), 2);
            rb_define_method(klass, "dll_call_set_global_String", RUBY_METHOD_FUNC(attribute_test_set_value), 2);
            library_class_made = true;
        }
        ruby("ExtensionScripts.library = ZlnAttributeTestLibrary.new; ExtensionScripts.clear;"
             "ExtensionScripts.selected_container = nil; HostSim.load_model('untitled')");
        sources.emplace();
        auto& data = Tarnplan_Common().report_data;
        data.report_fields.remove_all();
        data.insert_position = 0;
    }
    void TearDown() override {
        close_open_dialogs_last_first();
        sources.reset();
        dialog_test::TearDown();
    }

    std::optional<product_dialog_sources> sources;
};

}  // namespace zln
