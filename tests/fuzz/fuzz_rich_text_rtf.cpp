// RTF for the rich edit control: reading any bytes never fails, the writer writes 7-bit RTF, and what it
// writes of the document reads back as the same text in the same formats (paragraph marks carry no
// format of their own: the writer leaves them to the run before them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win/common_controls/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rtf(reinterpret_cast<const char*>(data), size);
    zln::win::rich_text document = zln::win::read_rtf(rtf);
    std::string written = zln::win::write_rtf(document);
    for (char c : written)
        if (static_cast<unsigned char>(c) >= 0x80) std::abort();
    zln::win::rich_text again = zln::win::read_rtf(written);
    if (again.text() != document.text()) std::abort();
    for (size_t i = 0; i < document.size(); ++i)
        if (document.text()[i] != '\r' && !(again.format_at(i) == document.format_at(i))) std::abort();
    return 0;
}
