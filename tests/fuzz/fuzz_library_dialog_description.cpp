// Any bytes as a dialog description, read through the loader and the parser with a fixed common file,
// then through the preparation that runs before a window is made (layout, includes, window classes).
// Besides the absence of faults: a load that succeeds has built its dialog, one that fails has none.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zln/dialog_language/dcl_loader.h"
#include "zln/dialog_language/dialog_preparation.h"
#include "zln/dialog_language/dialog_command_table.h"
#include "zln/dialog_language/dynamic_dialog.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"

namespace {

void write(const std::string& path, const char* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

const std::string& application_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/zln_fuzz_dcl_XXXXXX";
        std::string made = mkdtemp(name) ? name : "/tmp";
        for (const char* variable : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_REGISTRY", "ZLN_TEMP"})
            setenv(variable, made.c_str(), 1);
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        std::string root = made + "/";
        zln::get_application_hooks().application_folder_override = [root] { return root; };
        const std::string common = "ok_row : row { push_button { label = \"OK\"; command { dc_ok(); } } }\n";
        write(root + "appl/comm/dcl/comm_vida_common.dcl", common.data(), common.size());
        zln::add_dialog_commands();
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = application_folder();
    write(root + "/appl/tplan/dcl/tplan_fuzz.dcl", reinterpret_cast<const char*>(data), size);
    zln::cl_dcl_loader loader;
    int status = loader.load_from_dcl("tplan", "tplan_fuzz", "", false, "modal");
    if ((status == 0) != (loader.dialog != nullptr)) std::abort();
    if (status != 0) return 0;
    if (loader.error_count != 0) std::abort();
    try {
        zln::prepare_dialog(loader, *loader.dialog);
    } catch (const zln::dcl_too_many_errors&) {
        // The eleventh error of the pass ends it; the caller of a real load reports it.
    }
    return 0;
}
