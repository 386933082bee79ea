// Any bytes as a JPEG file whose comment is read and then replaced: the marker scan, the sections, the
// EXIF walk and the rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/jpeg_sections_harness.h"
#include "zln/foundation/trace/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        // Every rewrite names its file on the standard output; the fuzzer's own report is on stderr.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        std::string pattern = "/tmp/zln_fuzz_jpeg_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    fuzz::read_and_rewrite_jpeg(folder, data, size);
    return 0;
}
