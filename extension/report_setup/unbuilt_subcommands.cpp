// Fallback handlers of the report set-up command: every sub-command whose group has not supplied its own
// handler traces that and answers 1, so the event list goes on. A group's own definition replaces the
// weak one at link time. (Kept out of unity batches: a batch holding a group's file would define the
// handler twice in one unit.)
#include "extension/report_setup/report_setup_handlers.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

int report_setup_unbuilt(const report_setup_call& call) {
    ZLN_TRACE(report_setup_method, 0, 0);
    trace("dc_report_setup: %s not built yet", call.name);
    return 1;
}

}  // namespace

#define ZLN_REPORT_SETUP_SUBCOMMAND(name, handler) \
    __attribute__((weak)) int handler(report_setup_call& call) { return report_setup_unbuilt(call); }
#include "extension/report_setup/report_setup_subcommands.def"

}  // namespace zln
