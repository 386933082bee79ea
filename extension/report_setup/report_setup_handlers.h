#pragma once
// The report set-up command dc_report_setup: what one run of it hands its sub-command (the call), the
// handlers of every sub-command (one per row of report_setup_subcommands.def, each defined in the file
// of its group; a group not built yet answers through its weak fallback), and the table that dispatch
// reads.
#include <span>
#include <string>

namespace zln {

class cl_dialog_command;
class cl_dynamic_dialog;

// One run of the command: its parameters read as text, the application prefix, and the dialog the
// sub-command works on (the running dialog, until a sub-command switches to another open one).
struct report_setup_call {
    cl_dialog_command& command;
    cl_dynamic_dialog* dialog;
    std::string context;      // parameter 1: the calling dialog's name (for "image" the image box's sid)
    std::string control_sid;  // parameter 2: the control a sub-command fills or reads, or the button pressed
    std::string name;         // parameter 3: the sub-command
    std::string global_name;  // parameter 4: a global's name or a rich-edit item's sid
    std::string prefix;       // the application prefix, from parameter 1
};

// The text of parameter 1 before its first "_" when that is not its first character, else "tplan".
std::string report_setup_prefix(const std::string& context);

using report_setup_handler = int (*)(report_setup_call&);

struct report_setup_subcommand {
    const char* name;
    report_setup_handler handler;
};

#define ZLN_REPORT_SETUP_SUBCOMMAND(name, handler) int handler(report_setup_call& call);
#include "extension/report_setup/report_setup_subcommands.def"

// The table as built, in comparison order.
std::span<const report_setup_subcommand> report_setup_subcommands();

// Runs the sub-command that the command's parameter 3 names in the table: the first row whose name is
// equal, case included. A name in no row is traced as an error shown to the user and answers -1.
int dispatch_report_setup(cl_dialog_command& command, std::span<const report_setup_subcommand> table);

// The table dc_report_setup dispatches through: the built one, or while one of these lives (tests), the
// one it was given.
class report_setup_table_swap {
public:
    explicit report_setup_table_swap(std::span<const report_setup_subcommand> table);
    ~report_setup_table_swap();
    report_setup_table_swap(const report_setup_table_swap&) = delete;
    report_setup_table_swap& operator=(const report_setup_table_swap&) = delete;

private:
    std::span<const report_setup_subcommand> saved_;
};

// The method name of the command's traces.
inline constexpr const char* report_setup_method = "cl_dialog_command::dc_report_setup";

}  // namespace zln
