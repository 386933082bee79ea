#pragma once
// The dialog description target's one input: the bytes as the description "tplan_fuzz" of an
// application folder, read through the loader and the parser, then through the preparation that runs
// before a window is made (layout, includes, window classes). Besides the absence of faults: a load
// that succeeds has built its dialog, one that fails has none. The fuzzer and the unit tests that
// replay its findings share it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zln/dialog_language/parsing/dcl_loader.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/dialog_language/items/dynamic_dialog.h"

namespace zln::fuzz {

inline void write_description_file(const std::string& path, const char* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

// The application folder (root, ending in '/') must already be the library's; answers the load's errors.
inline std::string load_dialog_description(const std::string& root, const std::uint8_t* data, std::size_t size) {
    write_description_file(root + "appl/tplan/dcl/tplan_fuzz.dcl", reinterpret_cast<const char*>(data), size);
    cl_dcl_loader loader;
    int status = loader.load_from_dcl("tplan", "tplan_fuzz", "", false, "modal");
    if ((status == 0) != (loader.dialog != nullptr)) std::abort();
    if (status != 0) return loader.error_text;
    if (loader.error_count != 0) std::abort();
    try {
        prepare_dialog(loader, *loader.dialog);
    } catch (const dcl_too_many_errors&) {
        // The eleventh error of the pass ends it; the caller of a real load reports it.
    }
    return loader.error_text;
}

}  // namespace zln::fuzz
