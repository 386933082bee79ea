// Every image decoder on arbitrary bytes: the recognised format, then the format the first byte names
// (so formats without a signature are reached too). A decoded image is written back out as PNG. The
// same bytes as a model file give the embedded-picture reader of the model thumbnails its input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"

namespace {

// One scratch file per fuzzing process, rewritten for every input.
const std::string& fuzz_model_file() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/zln_fuzz_model_" + std::to_string(::getpid()) + ".skp";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::image;
    std::span<const std::uint8_t> bytes(data, size);
    pixel_image img;
    if (decode(bytes, image_format::unknown, img)) {
        std::vector<std::uint8_t> out;
        encode(img, image_format::png, out);
    }
    if (size > 0) decode(bytes, static_cast<image_format>(data[0] % 16), img);
    if (std::FILE* f = std::fopen(fuzz_model_file().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        pixel_image thumbnail;
        model_thumbnail_from_embedded_png(fuzz_model_file(), {64, 64}, thumbnail);
    }
    return 0;
}
