#pragma once
// One input of the RTF reader's fuzz target: any bytes as an RTF report, read with callbacks that answer
// the style word as the writer does, so the tables, the stylesheet and style replay are all reached.
// Picture groups go to the picture reader, which hands its pictures to a writer on the recording kit.
// The fuzzer and the regression tests that replay its findings both run this.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "quillpress/conversion_failure.h"
#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/images/picture_files.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress::fuzz {

inline std::size_t& tokens_seen() {
    static std::size_t count = 0;
    return count;
}

inline void count_token() { ++tokens_seen(); }

inline void control_word() {
    ++tokens_seen();
    if (rtf_token_has(rtf_major::paragraph_attr, rtf_minor::paragraph_attr_s) ||
        rtf_token_has(rtf_major::paragraph_attr, rtf_minor::paragraph_attr_pard))
        expand_rtf_style(rtf_current_token().parameter == rtf_no_parameter ? 0 : rtf_current_token().parameter);
}

inline void read_rtf_input(const std::uint8_t* data, std::size_t size) {
    std::vector<char> bytes(data, data + size);
    std::FILE* input = size ? ::fmemopen(bytes.data(), size, "rb") : std::tmpfile();
    if (!input) return;
    cl_conversion_settings settings;
    cl_recording_kit kit;
    start_writer(kit, 1, settings);
    init_rtf_reader();
    clear_packed_rtf_colors();
    set_rtf_input_file(input);
    for (int c = 0; c < 5; ++c) set_rtf_class_callback(c, count_token);
    set_rtf_class_callback(rtf_class::control, control_word);
    try {
        read_rtf_stream();
    } catch (const cl_conversion_failure&) {
        // A picture that cannot be made ends the reading: the fuzz build has no player program beside
        // its targets.
    }
    find_rtf_font(-1);
    find_rtf_color(-1);
    for (int style = 0; style < 4; ++style) expand_rtf_style(style);
    set_rtf_input_file(nullptr);
    std::fclose(input);
    remove_picture_temp_folder();
}

}  // namespace quillpress::fuzz
