#pragma once
// Shared by the settings tests: the globals fixture (empty table, fresh profile, captured traces), a
// folder for the files of one test, and the record of the extension scripts' calls.
#include <ruby.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extension/tarn_plan_app.h"
#include "globals/globals_fixture.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/foundation/globals/settings_hooks.h"

namespace zln {

class SettingsTest : public GlobalsTest {
protected:
    static void SetUpTestSuite() {
        // The scripts store the model-saved globals through the library's Ruby class.
        static bool registered = false;
        if (!registered) protect([] { return do_init_tarnplan("ZLN_Tarnplan"); });
        registered = true;
    }
    void SetUp() override {
        GlobalsTest::SetUp();
        reset_settings_hooks();
        ruby("ExtensionScripts.clear; Sketchup.active_model = Sketchup::Model.new");
    }
    void TearDown() override {
        reset_settings_hooks();
        GlobalsTest::TearDown();
    }

    static std::string ruby(const std::string& code) {
        VALUE result = protect([&] { return rb_eval_string(code.c_str()); });
        if (!RB_TYPE_P(result, T_STRING)) return "";
        return std::string(RSTRING_PTR(result), RSTRING_LEN(result));
    }
    // The names of the script functions called since the test began (rb_eval, which runs them, left
    // out), comma-separated.
    static std::string script_calls() {
        return ruby("ExtensionScripts.calls.map(&:first).reject { |name| name == :rb_eval }.join(',')");
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name, const std::string& bytes) const { write_file(folder / name, bytes); }
    std::string read(const std::string& name) const { return read_file(folder / name); }

    // The fixture file's bytes, from tests/fixtures/settings.
    static std::string fixture(const std::string& name) {
        return read_file(std::filesystem::path(ZLN_SOURCE_DIR) / "tests/fixtures/settings" / name);
    }
};

}  // namespace zln
