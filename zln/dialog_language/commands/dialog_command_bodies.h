#pragma once
// The bodies the command table calls. Each takes the command's context and returns its status: 0 or 1
// for success, negative to stop the command list. The subsystem that does the work supplies each body;
// until it does, a fallback traces "not built yet" and answers 0.
namespace zln {

class cl_dialog_command;

int return_one(cl_dialog_command& command);
int return_zero(cl_dialog_command& command);

#define ZLN_DIALOG_COMMAND(name, category, count, types) int name(cl_dialog_command& command);
#define ZLN_DIALOG_COMMAND_HERE(name, category, count, types) int name(cl_dialog_command& command);
#define ZLN_DIALOG_COMMAND_BUILT(name, category, count, types) int name(cl_dialog_command& command);
#include "zln/dialog_language/commands/dialog_commands.def"

}  // namespace zln
