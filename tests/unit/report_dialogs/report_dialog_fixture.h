#pragma once
// Shared by the report dialog tests: the window system and the simulated host of the dialog tests, an
// empty globals table and profile, the product's pictures found in the source tree, an installation folder whose
// installed pictures each test chooses, and a fresh temporary folder.
#include <filesystem>
#include <optional>
#include <string>

#include "dialog_runtime/dialog_fixture.h"
#include "product_dialogs/product_dialog_sources.h"
#include "trace_capture.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"

namespace zln {

class report_dialog_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        sources.emplace();
        install.folder("lib");
        env.set("ZLN_TEMP", install.folder("temp"));
        // The dialog declares its profile-kept globals when it opens: each test starts from an empty profile.
        env.set("ZLN_APPDATA", install.folder("appdata"));
        env.set("ZLN_REGISTRY", install.folder("registry"));
        get_application_hooks().module_file_path = [this] { return install.path("lib/ZLN_Tarnplan_20_2010.so"); };
        get_report_dialog_hooks() = report_dialog_hooks{};
        get_application_object_hooks().load_report_tab_dialog = load_report_tab_dialog;
    }
    void TearDown() override {
        get_report_dialog_hooks() = report_dialog_hooks{};
        get_application_hooks().module_file_path = nullptr;
        sources.reset();
        dialog_test::TearDown();
    }

    // Puts the product's installed picture ("paper.png" or "logo.png") into the installation folder.
    std::string install_picture(const std::string& name) {
        std::string target = install.path("lib/" + name);
        std::filesystem::copy_file(std::string(ZLN_SOURCE_DIR) + "/extension/install/" + name, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    std::string installed(const std::string& name) const { return install.path("lib/" + name); }

    static void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, const char* value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
    static void set(const char* name, bool value) { global_variables().set_global_bool(name, value, 0); }
    static void set(const char* name, double value) { global_variables().set_global_double(name, value, 0); }
    static std::string text(const char* name) { return global_variables().get_global_String(name, 0, 0); }
    static int number(const char* name) { return global_variables().get_global_int(name, 0, 0); }

    zln_test::temp_tree install;
    zln_test::environment_override env;
    std::optional<product_dialog_sources> sources;
};

}  // namespace zln
