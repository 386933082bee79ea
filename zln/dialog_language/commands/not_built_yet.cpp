// Fallback bodies for the dialog commands and runtime services whose subsystem has not supplied them:
// the subsystem's own definition replaces the weak one at link time.
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

int not_built_yet(const char* name) {
    ZLN_TRACE("dlg_commands::not_built_yet", 0, 0);
    trace("not built yet: %s", name);
    return 0;
}

}  // namespace

#define ZLN_DIALOG_COMMAND(name, category, count, types) \
    __attribute__((weak)) int name(cl_dialog_command&) { return not_built_yet(#name); }
#include "zln/dialog_language/commands/dialog_commands.def"

__attribute__((weak)) cl_dynamic_dialog* find_open_dialog_exactly(const std::string&) { return nullptr; }

__attribute__((weak)) double get_dpi_factor() { return 1.0; }

}  // namespace zln
