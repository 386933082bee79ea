// Every image decoder on arbitrary bytes: the recognised format, then the format the first byte names
// (so formats without a signature are reached too). A decoded image is written back out as PNG.
#include <cstddef>
#include <cstdint>

#include "platform/image/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::image;
    std::span<const std::uint8_t> bytes(data, size);
    pixel_image img;
    if (decode(bytes, image_format::unknown, img)) {
        std::vector<std::uint8_t> out;
        encode(img, image_format::png, out);
    }
    if (size > 0) decode(bytes, static_cast<image_format>(data[0] % 16), img);
    return 0;
}
