// The metafile player on arbitrary bytes: Windows metafiles with and without their placeable header and
// enhanced metafiles, every record walked and played onto a small picture.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/metafile/player_child.h"
#include "tests/fuzz/metafile_player_harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // An input is held to what the player program's child is allowed: its memory as the fuzzer's malloc
    // limit, its processor time per picture as the fuzzer's time-out (flags given later still win).
    const zln::gfx::metafile::child_limits limits = zln::gfx::metafile::default_child_limits();
    static std::vector<std::string> added{"-malloc_limit_mb=" + std::to_string(limits.address_space >> 20),
                                          "-timeout=" + std::to_string(limits.cpu_seconds)};
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, {added[0].data(), added[1].data()});
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    // fontconfig keeps its configuration until it is finished, which the leak check would report: it is
    // finished at exit, once Cairo's caches have let go of its patterns.
    std::atexit([] {
        cairo_debug_reset_static_data();
        FcFini();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zln::fuzz::play_metafile_input(data, size);
    return 0;
}
