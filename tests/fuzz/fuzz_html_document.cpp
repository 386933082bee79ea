// The HTML document model: any bytes parse, in both encodings; what is saved parses again; the text,
// links and typing at the end of the body work on whatever was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/html/html_document.h"
#include "platform/win/html/html_editing.h"

using namespace zln::win::html;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (source_encoding e : {source_encoding::ansi, source_encoding::detect}) {
        html_document doc = html_document::parse(bytes, e);
        html_document again = html_document::parse(doc.save());
        (void)again.text();
        (void)doc.links();
        caret_position caret = caret_at_end(doc);
        insert_text(caret, "x\xE9");
        split_block(doc, caret);
        delete_backward(doc, caret);
        delete_backward(doc, caret);
        (void)doc.save();
    }
    return 0;
}
