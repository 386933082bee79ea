#pragma once
// What the settings readers need of the dialog runtime and of the extension's Ruby scripts. The dialog
// hooks stay empty until the dialog runtime fills them; then an open text tab is refreshed after a read.
#include <functional>
#include <string>

namespace zln {

struct settings_hooks {
    // True when a dialog of that name is open.
    std::function<bool(const std::string& dialog)> is_dialog_open;
    // Puts the globals into the open dialog's controls and renews their enabled state.
    std::function<void(const std::string& dialog)> refresh_dialog_controls;
    // Reloads one rich-text item of the open dialog (from its file, else from its global).
    std::function<void(const std::string& dialog, const std::string& item)> reload_rtf_item;
    // Runs a function of the extension's Ruby scripts that takes no arguments, as a Ruby command.
    std::function<void(const std::string& function)> run_ruby_function;
};

settings_hooks& get_settings_hooks();
// Back to the defaults: no dialog, script functions run by the runner the Ruby bridge set at load.
void reset_settings_hooks();
// The Ruby bridge sets how a script function runs (as a Ruby command); it becomes the default and the
// current run_ruby_function. Until then script functions are not run.
void set_ruby_function_runner(std::function<void(const std::string& function)> runner);

// Tells the scripts that the globals changed, so the model takes the model-saved ones.
void save_globals_to_model_after_settings_read();

}  // namespace zln
