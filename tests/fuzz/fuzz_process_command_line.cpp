// Command texts from settings split by the Windows rules: never a crash, and every split joins back into
// a text that splits into the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/process/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto argv = zln::platform::split_command_line(text);
    if (argv.empty() || argv[0].find('"') != std::string::npos) return 0;
    // A program name that is empty or starts with blanks cannot come back from a text.
    if (argv[0].empty()) return 0;
    if (zln::platform::split_command_line(zln::platform::join_command_line(argv)) != argv) std::abort();
    return 0;
}
