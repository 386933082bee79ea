// Any bytes as an RTF report, read with callbacks that answer the style word as the writer does, so
// the tables, the stylesheet and style replay are all reached. Picture groups go to the picture
// reader, which hands its pictures to a writer on the recording kit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/picture_files.h"
#include "quillpress/rtf_destinations.h"
#include "quillpress/rtf_reader.h"
#include "quillpress/writer_state.h"

namespace {

std::size_t tokens_seen = 0;

void count_token() { ++tokens_seen; }

void control_word() {
    ++tokens_seen;
    if (quillpress::rtf_token_has(quillpress::rtf_major::paragraph_attr, quillpress::rtf_minor::paragraph_attr_s) ||
        quillpress::rtf_token_has(quillpress::rtf_major::paragraph_attr, quillpress::rtf_minor::paragraph_attr_pard))
        quillpress::expand_rtf_style(quillpress::rtf_current_token().parameter == quillpress::rtf_no_parameter
                                         ? 0
                                         : quillpress::rtf_current_token().parameter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillpress;
    std::vector<char> bytes(data, data + size);
    std::FILE* input = size ? ::fmemopen(bytes.data(), size, "rb") : std::tmpfile();
    if (!input) return 0;
    cl_conversion_settings settings;
    cl_recording_kit kit;
    start_writer(kit, 1, settings);
    init_rtf_reader();
    clear_packed_rtf_colors();
    set_rtf_input_file(input);
    for (int c = 0; c < 5; ++c) set_rtf_class_callback(c, count_token);
    set_rtf_class_callback(rtf_class::control, control_word);
    read_rtf_stream();
    find_rtf_font(-1);
    find_rtf_color(-1);
    for (int style = 0; style < 4; ++style) expand_rtf_style(style);
    set_rtf_input_file(nullptr);
    std::fclose(input);
    remove_picture_temp_folder();
    return 0;
}
