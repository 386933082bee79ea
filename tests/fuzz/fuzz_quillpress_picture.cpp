// Any bytes as the rest of a picture group (pre-scanned, metafile sizes, record walk) and as metafile
// data given raw: the scan and the walk must end and read nothing outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quillpress/images/metafile_bitmap.h"
#include "quillpress/reader/rtf_picture.h"
#include "quillpress/reader/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillpress;
    // Played in the fuzzer's own process: its limits bound it, and a child per input would be slow.
    static const std::shared_ptr<cl_document_pictures> pictures = std::make_shared<cl_document_pictures>(cl_picture_budget{}, true);
    rtf_reader().pictures = pictures;
    std::vector<char> bytes(data, data + size);
    if (std::FILE* in = size ? ::fmemopen(bytes.data(), size, "rb") : nullptr) {
        process_rtf_picture_words(in, '\\');
        std::fclose(in);
    }
    cl_metafile_picture picture{64, 64};
    convert_metafile_to_bitmap(std::string(bytes.begin(), bytes.end()), true, picture, *pictures);
    return 0;
}
