// Any bytes as an argument file: records are applied or refused with the argument-file error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quillpress/argument_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillpress::cl_conversion_settings settings;
    try {
        quillpress::read_argument_settings(std::string_view(reinterpret_cast<const char*>(data), size), settings);
    } catch (const quillpress::argument_file_error&) {
    }
    return 0;
}
