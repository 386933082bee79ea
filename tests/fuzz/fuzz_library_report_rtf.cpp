// The text listing of report RTF pieces on arbitrary bytes. Besides the absence of faults: any text (valid
// UTF-8, as the library's texts are), escaped for RTF and put in a piece, comes back whole in the listing.
// Bytes that are not UTF-8 keep their Windows-1252 reading, so they come back as its characters: the
// listing is UTF-8 whatever the text was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extension/report_docs/rtf_text_extraction.h"
#include "zln/foundation/text/utf8_text.h"
#include "zln/report_docs/rtf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    zln::rtf_text_listing(bytes);

    std::string piece = "{\\rtf1\\viewkind4\\f0 " + zln::escape_rtf_text(bytes) + "}";
    const std::string listed = zln::rtf_text_listing(piece);
    if (!zln::is_valid_utf8(listed)) std::abort();
    if (zln::is_valid_utf8(bytes) && listed != "\n*@f0;" + bytes) std::abort();
    return 0;
}
