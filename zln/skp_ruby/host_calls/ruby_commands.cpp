/*
 * Builds Ruby command texts and evaluates them. The command functions all end in run_rb_command2,
 * which completes the text and passes it to eval_ruby_string_protected, where the interpreter is
 * called and errors are taken up. Callers that put values into a command must quote them with
 * ruby_quote first, since the later wrapping only protects the outer literal.
 */
#include "zln/skp_ruby/host_calls/ruby_commands.h"

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_lifetime.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

bool eval_ruby_string_protected(const char* text, VALUE* result) {
    // Set before any return, so a refused or failed evaluation leaves nil and not an old value.
    if (result) *result = Qnil;
    if (!text || refuse_ruby_after_unload(text)) return false;
    int state = 0;
    VALUE value = rb_eval_string_protect(text, &state);
    if (state != 0) {
        // Must run before the error is cleared, because afterwards rb_errinfo no longer holds the
        // signal.
        end_process_on_signal(rb_errinfo());
        rb_set_errinfo(Qnil);
        return false;
    }
    if (result) *result = value;
    return true;
}

std::string eval_ruby_string(const char* text) {
    VALUE value = Qnil;
    // The outcome can be ignored: after a failure value is still nil, which becomes empty text.
    eval_ruby_string_protected(text, &value);
    return value_to_charp(value);
}

VALUE run_rb_command2(const std::string& command) {
    VALUE result = Qnil;
    const std::string& prefix = get_skp_dll_app().ruby_command_prefix;
    std::string text = prefix + command;
    // The command becomes the literal argument of rb_eval, so nothing in it can end the literal early.
    if (text.find("rb_eval") == std::string::npos) text = prefix + "rb_eval(\"" + ruby_double_quote(text) + "\")";
    if (!eval_ruby_string_protected(text.c_str(), &result)) {
        ZLN_TRACE("run_rb_command2", 4, 0);
        trace("Could not run ruby command: %s", text);
    }
    return result;
}

VALUE run_rb_command(std::string command) { return run_rb_command2(command); }

VALUE run_rb_command_traced(const std::string& command, const char* source_file, int line, const char* method) {
    {
        cl_trace trace(source_file, line, method, 0, 2);
        trace("RUN_RB_COMMAND(\"%s\")", command);
    }
    return run_rb_command2(command);
}

void cl_ruby::save_model_image(const std::string& path) {
    std::string ruby_path = path;
    replace_in_text(ruby_path, "\\\\", "\\");
    replace_in_text(ruby_path, "\\", "/");
    ZLN_RUN_RB_COMMAND_TRACED(format("save_model_image('%s')", ruby_quote(ruby_path)), "cl_ruby::save_model_image");
}

int dc_run_rb_auto(const std::string& name, const std::vector<std::string>& parameters,
                   const std::string& last_key_text) {
    if (parameters.empty()) {
        {
            ZLN_TRACE("cl_dialog_command::dc_run_rb_auto", 1, 0);
            trace("dc_run_rb_AUTO: %s", name);
        }
        run_rb_command(name);
        return 0;
    }
    std::string first = parameters.front();
    // Replaced before quoting, so the key text is escaped along with the rest of the parameter.
    if (!last_key_text.empty()) replace_in_text(first, "%KEY%", last_key_text);
    // The name rb_f with the parameters a and it's gives rb_f('a', 'it\'s').
    std::string text = format("%s('%s'", name, ruby_quote(first));
    for (size_t i = 1; i < parameters.size(); ++i) text += ", '" + ruby_quote(parameters[i]) + "'";
    text += ")";
    run_rb_command(text);
    return 0;
}

}  // namespace zln
