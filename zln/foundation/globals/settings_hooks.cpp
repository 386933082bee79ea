/*
 * Keeps one shared set of hooks and, apart from it, the script runner, so that a reset rebuilds
 * the hooks without losing the runner; after a settings read, two script functions go through that
 * runner in a fixed order.
 */
#include "zln/foundation/globals/settings_hooks.h"

#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

std::function<void(const std::string&)>& ruby_function_runner() {
    static std::function<void(const std::string&)> runner;
    return runner;
}

settings_hooks make_default_hooks() {
    settings_hooks hooks;
    hooks.run_ruby_function = ruby_function_runner();
    return hooks;
}

}  // namespace

settings_hooks& get_settings_hooks() {
    static settings_hooks hooks = make_default_hooks();
    return hooks;
}

void reset_settings_hooks() { get_settings_hooks() = make_default_hooks(); }

void set_ruby_function_runner(std::function<void(const std::string& function)> runner) {
    // Copied before the move below; in the other order the stored default could end up empty.
    ruby_function_runner() = runner;
    get_settings_hooks().run_ruby_function = std::move(runner);
}

void save_globals_to_model_after_settings_read() {
    {
        ZLN_TRACE("save_globals_to_model_after_settings_read", 0, 0);
        trace("CALLING rb_save_globals_to_sketchup_model in read_globals_from_settings_file");
    }
    auto& run = get_settings_hooks().run_ruby_function;
    if (!run) return;
    run("rb_save_globals_to_sketchup_model");
    run("rb_ok_to_save_globals");
}

}  // namespace zln
