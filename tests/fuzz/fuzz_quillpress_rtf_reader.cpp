// Any bytes as an RTF report through the reader (see the harness for what is reached).
#include "rtf_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillpress::fuzz::read_rtf_input(data, size);
    return 0;
}
