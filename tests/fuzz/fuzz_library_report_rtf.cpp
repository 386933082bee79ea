// The text listing of report RTF pieces on arbitrary bytes. Besides the absence of faults: any text,
// escaped for RTF and put in a piece, comes back whole in the listing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extension/report_docs/rtf_text_extraction.h"
#include "zln/report_docs/rtf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    zln::rtf_text_listing(bytes);

    std::string piece = "{\\rtf1\\viewkind4\\f0 " + zln::escape_rtf_text(bytes) + "}";
    if (zln::rtf_text_listing(piece) != "\n*@f0;" + bytes) std::abort();
    return 0;
}
