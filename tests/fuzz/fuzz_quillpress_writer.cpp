// Any bytes as a report converted on the recording kit (see the harness for what is reached).
#include "writer_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillpress::fuzz::convert_writer_input(data, size);
    return 0;
}
