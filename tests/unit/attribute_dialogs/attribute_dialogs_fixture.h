#pragma once
// The product's attribute dialogs opened by name from the installed descriptions, over an empty model
// in the simulated host whose scripts hand their answers back through a small stand-in library class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attribute_dialogs/attribute_test_base.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

class attribute_dialog_test : public attribute_test_base {
protected:
    void SetUp() override {
        attribute_test_base::SetUp();
        install_window_message_box();
    }

    static cl_report_field& add_definition(const std::string& name, const std::string& title, bool report = true) {
        cl_report_field field(name);
        field.stitle = title;
        field.allow_report = report;
        auto& fields = Tarnplan_Common().report_data.report_fields;
        fields.add(field);
        return fields.element_at(fields.get_size() - 1);
    }

    static cl_dynamic_dialog& open_dialog(const std::string& name) {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly(name);
        if (!dialog) throw std::runtime_error(name + " is not open");
        return *dialog;
    }

    // The user's step inside the modal dialog of that name.
    static void queue_step(const std::string& dialog_name, const std::string& what,
                           std::function<void(cl_dynamic_dialog&)> step) {
        win::queue_callback(what, [=] { step(open_dialog(dialog_name)); });
    }
    // A click on the dialog's item, as its command list runs it; "IDOK" and "IDCANCEL" end the dialog.
    static void queue_press(const std::string& dialog_name, const std::string& sid) {
        queue_step(dialog_name, "press " + sid, [sid](cl_dynamic_dialog& d) {
            if (sid == "IDCANCEL") return d.OnCancel();
            if (sid == "IDOK") return d.OnOK();
            cl_dialog_item* item = d.get_control(sid);
            ASSERT_NE(nullptr, item) << sid;
            auto alive = d.lifetime();
            item->command_list(dcl_list::command).run_commands(&d, item);
            if (*alive && item->attributes.retire) d.OnOK();
        });
    }

    // Trace lines and error reports that hold the part.
    int count_traces(const std::string& part) const {
        int n = count_lines(part);
        for (const auto& [kind, text] : traces.errors)
            if (text.find(part) != std::string::npos) ++n;
        return n;
    }

};

}  // namespace zln
