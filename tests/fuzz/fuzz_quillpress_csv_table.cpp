// Any bytes as a report's CSV table, drawn on the recording kit: reading fields, settling the columns
// and drawing over pages must end, whatever the quotes, line ends and lengths.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillpress;
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_quillpress_csv_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        return std::string(name);
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    cl_conversion_settings settings;
    settings.csv_files = {path};
    settings.page_height = 200;  // small pages: tables go over many
    settings.column_widths = {{"Name", "120"}, {"*@1", "80"}};
    settings.right_justified_columns = {"price"};
    settings.fit_tables_to_width = size % 2 == 1;
    auto recording = std::make_shared<cl_kit_recording>();
    cl_recording_kit kit(recording);
    start_writer(kit, 1, settings);
    draw_csv_table(0);
    return 0;
}
