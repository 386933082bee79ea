// The command bodies of the runner itself, and the adapters of the two bodies whose work lies in the
// Ruby bridge and the application code.
#include <string>
#include <vector>

#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

int return_one(cl_dialog_command&) { return 1; }
int return_zero(cl_dialog_command&) { return 0; }

int dc_command_not_found(cl_dialog_command& command) {
    ZLN_TRACE("cl_dialog_command::dc_command_not_found", 2, 0);
    trace("Command not defined in this project: %s", command.command_name());
    return 0;
}

int dc_test_command(cl_dialog_command& command) {
    ZLN_TRACE("cl_dialog_command::dc_test_command", 0, 0);
    trace("dc_test_command: %s", command.get_string_parameter(2, ""));
    return 0;
}

int dc_run_rb_auto(cl_dialog_command& command) {
    std::vector<std::string> parameters;
    for (int n = 1; n <= command.parameter_count(); ++n) parameters.push_back(command.get_string_parameter(n, ""));
    return dc_run_rb_auto(command.command_name(), parameters, last_key_text());
}

int rb_lumetra_support_dlg(cl_dialog_command& command) { return rb_lumetra_support_dlg(command.dialog); }

}  // namespace zln
