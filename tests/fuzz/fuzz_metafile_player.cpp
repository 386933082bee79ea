// The metafile player on arbitrary bytes: Windows metafiles with and without their placeable header and
// enhanced metafiles, every record walked and played onto a small picture.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/metafile_player_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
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
