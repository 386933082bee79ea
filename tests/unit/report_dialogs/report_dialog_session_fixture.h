#pragma once
// The Create Report dialog opened through the bridge as Ruby opens it, on the sample model with scenes:
// a step runs while the dialog is open, then the close box ends it.
#include <functional>
#include <string>
#include <utility>

#include "report_dialog_fixture.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {

inline VALUE session_set_int(VALUE self, VALUE name, VALUE value) {
    VALUE argv[] = {name, value};
    return dll_call_set_global_int(self, argv);
}
inline VALUE session_set_string(VALUE self, VALUE name, VALUE value) {
    VALUE argv[] = {name, value};
    return dll_call_set_global_String(self, argv);
}
inline VALUE session_get_globals(VALUE self, VALUE model_saved, VALUE option) {
    VALUE argv[] = {model_saved, option};
    return dll_call_get_globals(self, argv);
}

class report_dialog_session : public report_dialog_test {
protected:
    void SetUp() override {
        report_dialog_test::SetUp();
        last_report_page() = 0;
        last_page_setup_tab() = 0;
        static bool library_class_made = false;
        if (!library_class_made) {
            VALUE klass = rb_define_class("ZlnReportDialogTestLibrary", rb_cObject);
            rb_define_method(klass, "dll_call_set_global_int", RUBY_METHOD_FUNC(session_set_int), 2);
            rb_define_method(klass, "dll_call_set_global_String", RUBY_METHOD_FUNC(session_set_string), 2);
            rb_define_method(klass, "dll_call_get_globals", RUBY_METHOD_FUNC(session_get_globals), 2);
            library_class_made = true;
        }
        ruby("ExtensionScripts.library = ZlnReportDialogTestLibrary.new; ExtensionScripts.clear");
        ruby("HostSim.load_model('" + std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/report_dialogs/scenes.json')");
    }
    void TearDown() override {
        ruby("ExtensionScripts.library = nil");
        report_dialog_test::TearDown();
    }
    static void then(const std::string& what, std::function<void()> step) { win::queue_callback(what, std::move(step)); }
    // Opens the dialog as the bridge does; the step runs while it is open, then the close box ends it.
    void run_session(std::function<void(Czlr2pdfDlg&)> step) {
        then("look at the open dialog", [step] {
            Czlr2pdfDlg* open = get_open_report_dialog();
            ASSERT_NE(nullptr, open);
            win::pump_pending_messages();
            step(*open);
        });
        win::queue_close(win::window_of_class(report_dialog_class_name));
        EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_report_tabs", "", ""));
        EXPECT_EQ(nullptr, get_open_report_dialog());
    }
    static std::string window_text(HWND window) {
        char text[256] = {};
        ::GetWindowText(window, text, sizeof text);
        return text;
    }
};

}  // namespace zln
