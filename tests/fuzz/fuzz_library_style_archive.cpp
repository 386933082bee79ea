// Any bytes as a material style archive: the member list read once, the checks of what a style may hold,
// every member read within the member limit, the pictures among them decoded, and members found again by
// name. Besides the absence of faults: a member that was read is never larger than the limit allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/image_codec.h"
#include "platform/zip/zip_reader.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/materials/material_style_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        std::string pattern = "/tmp/zln_fuzz_style_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/input.MatlStyle";
    }();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    zln::cl_zip_file zip;
    if (zip.open_zip(path, true, "") != 0) return 0;
    zln::style_archive_problem(zip);
    const std::size_t count = std::min<std::size_t>(zip.members().size(), 64);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = zip.members()[i].name;
        if (zip.find_member(name) < 0 && ::platform::zip::zip_reader::is_safe_member_name(name)) std::abort();
        if (zip.open_member_at(static_cast<long long>(i), true, "") != 0) continue;
        if (static_cast<std::uint64_t>(zip.member_length()) > zip.member_limit()) std::abort();
        ::platform::image::pixel_image picture;
        ::platform::image::decode(zip.member_data(), ::platform::image::image_format::unknown, picture);
    }
    return 0;
}
