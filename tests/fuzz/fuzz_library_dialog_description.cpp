// Any bytes as a dialog description, through the harness the unit tests replay findings with, over a
// fixed common file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/dialog_description_harness.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"

namespace {

// The initialiser of the static runs on the first call only, so later inputs reuse the same
// folder, hooks and command table.
const std::string& application_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/zln_fuzz_dcl_XXXXXX";
        // mkdtemp fills in the X's in place, which is why the name is a writable array; if it
        // fails, the shared /tmp serves instead.
        std::string made = mkdtemp(name) ? name : "/tmp";
        for (const char* variable : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_REGISTRY", "ZLN_TEMP"})
            setenv(variable, made.c_str(), 1);
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        std::string root = made + "/";
        // Captured by copy, because the hook outlives this local.
        zln::get_application_hooks().application_folder_override = [root] { return root; };
        const std::string common = "ok_row : row { push_button { label = \"OK\"; command { dc_ok(); } } }\n";
        zln::fuzz::write_description_file(root + "appl/comm/dcl/comm_vida_common.dcl", common.data(), common.size());
        zln::add_dialog_commands();
        return root;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder is an argument, so its one-time setup is complete before the harness body sees
    // the first input.
    zln::fuzz::load_dialog_description(application_folder(), data, size);
    return 0;
}
