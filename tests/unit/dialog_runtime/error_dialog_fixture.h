/*
 * Prepares a test in which a raised error travels from the trace's error output to the real error
 * dialog, with registry and folders redirected to temporary ones. SetUp redirects the environment
 * first, then starts the dialog fixture, fills in the application record and connects the hooks
 * that lead to the dialog. The hooks, the suppression list, the command text and the message box
 * record are shared by the whole process, so they are cleared or saved here and the changed hooks
 * are put back in TearDown. The window helpers read whichever window is active, so they belong in
 * callbacks queued while a dialog is up.
 */
#pragma once
// Errors shown as the user sees them: the trace's error output connected to the error dialog, a fresh
// registry, profile and documents folder with a fixed computer name, and the product's e-mail dialogs.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/win/core/clipboard.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/special_windows/error_dialog.h"
#include "zln/editions/application_data.h"
#include "zln/editions/edition_hooks.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/system/registry_access.h"

namespace zln {

class error_dialog_test : public dialog_test {
protected:
    void SetUp() override {
        // The redirection comes before the base SetUp and the registry write below, so that both
        // already work in the temporary folders.
        for (const char* name : {"ZLN_REGISTRY", "ZLN_APPDATA", "ZLN_DOCUMENTS", "ZLN_TEMP", "ZLN_LOCALAPPDATA"})
            env.set(name, folders.path(name));
        dialog_test::SetUp();
        set_registry_string_data(registry_root::local_machine,
                                 "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName\\ComputerName",
                                 "drafting-pc", 0);
        current_application().display_name = "Tarnplan Pro";
        current_application().support_subject = "Zelnor Support Request";
        current_application().support_address = "support@zelnor-systems.example";
        current_application().version_text = get_application_code();
        // The support block reads the edition record, as in the loaded library.
        saved_hooks = get_application_hooks();
        // This changes the application hooks, so the copy for TearDown is taken just before it.
        connect_edition_record();
        tree = std::make_unique<zln_test::dcl_tree>(source_text("appl/comm/dcl/comm_vida_common.dcl"));
        for (const char* name : {"zln_email.dcl", "zln_html_email.dcl"})
            tree->plain("zln", name, source_text(std::string("appl/zln/dcl/") + name));
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        // After the description tree, whose own capture would take the error output.
        get_trace_hooks().debugger_sink = [this](const std::string& line) { traces.lines.push_back(line); };
        get_trace_hooks().error_out = do_error_out;
        get_trace_hooks().is_closing = [] { return get_skp_dll_app().closing; };
        error_suppression_list().clear();
        current_command_text().clear();
        clear_message_box_record();
        win::reset_clipboard();
    }
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        get_application_hooks() = saved_hooks;
        // A test may remove one of the error dialog's templates. Registering them again keeps the
        // next test independent of that.
        register_error_dialog_templates();
        error_suppression_list().clear();
        current_command_text().clear();
        get_skp_dll_app().closing = false;
        dialog_test::TearDown();
        tree.reset();
    }

    // A file that cannot be opened gives an empty string and no failure at this point.
    static std::string source_text(const std::string& path) {
        std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/" + path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string window_text(HWND window) {
        // Text beyond 8191 characters is cut off. The buffer starts empty, so a window that cannot
        // be read gives "".
        char buffer[8192] = "";
        ::GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    // The error dialog on top and its text box.
    static HWND shown_dialog() { return ::GetActiveWindow(); }
    static std::string shown_text() { return window_text(::GetDlgItem(shown_dialog(), error_dialog_text_id)); }
    static std::string version() { return get_application_code() + " - " + get_computer_name(); }

    // Members are destroyed in reverse order, so the environment override goes before the folders
    // its variables point to.
    zln_test::temp_tree folders;
    zln_test::environment_override env;
    std::unique_ptr<zln_test::dcl_tree> tree;
    // The loader accessor returns a reference. Stripping it makes this a copy, which keeps the old
    // value when the loader is replaced.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
    application_hooks saved_hooks;
};

}  // namespace zln
