// The report set-up command dc_report_setup: its parameters, the application prefix, and the dispatch
// through the sub-command table.
#include <array>

#include "extension/report_setup/report_setup_handlers.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Turns one run of dc_report_setup into a call record and hands it to the first table row whose
// name equals parameter 3. The built table comes from the .def list. Dispatch from dc_report_setup
// reads a replaceable span instead of that table directly, so a report_setup_table_swap can put
// other rows in force for its lifetime.
constexpr std::array report_setup_built_table = {
#define ZLN_REPORT_SETUP_SUBCOMMAND(name, handler) report_setup_subcommand{name, handler},
#include "extension/report_setup/report_setup_subcommands.def"
};

// Returned by reference because the swap assigns through it. The span refers to rows it does not
// own, so a table put in here must outlive its use.
std::span<const report_setup_subcommand>& report_setup_table_in_use() {
    static std::span<const report_setup_subcommand> table = report_setup_built_table;
    return table;
}

}  // namespace

std::string report_setup_prefix(const std::string& context) {
    // "tplan_page_images_tab" gives "tplan"; "image" has no underscore and "_tab" has it at
    // position 0, so both give the default.
    const size_t at = context.find('_');
    if (at == std::string::npos || at == 0) return "tplan";
    return context.substr(0, at);
}

std::span<const report_setup_subcommand> report_setup_subcommands() { return report_setup_built_table; }

int dispatch_report_setup(cl_dialog_command& command, std::span<const report_setup_subcommand> table) {
    report_setup_call call{command,
                           command.dialog,
                           command.get_string_parameter(1, ""),
                           command.get_string_parameter(2, ""),
                           command.get_string_parameter(3, ""),
                           command.get_string_parameter(4, ""),
                           {}};
    // Filled in after the aggregate because it is derived from the context member.
    call.prefix = report_setup_prefix(call.context);
    for (const report_setup_subcommand& row : table)
        if (call.name == row.name) return row.handler(call);
    ZLN_TRACE(report_setup_method, 2, 0);
    trace("dc_report_setup command not known: %s", call.name);
    return -1;
}

// The old span is saved before the body overwrites it. Nested swaps must therefore end in reverse
// order, or an outer table is restored too early.
report_setup_table_swap::report_setup_table_swap(std::span<const report_setup_subcommand> table)
    : saved_(report_setup_table_in_use()) {
    report_setup_table_in_use() = table;
}

report_setup_table_swap::~report_setup_table_swap() { report_setup_table_in_use() = saved_; }

int dc_report_setup(cl_dialog_command& command) { return dispatch_report_setup(command, report_setup_table_in_use()); }

}  // namespace zln
