#pragma once
// One input of the writer's fuzz target: any bytes as a report converted on the recording kit, with a
// report footer and report fonts, so that the writer's dispatch, markers, layout, the documents' own
// headers, notes, fields and lists are all reached and must end. The fuzzer and the regression tests
// that replay its findings both run this.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "quillpress/conversion_failure.h"
#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/rtf_to_pdf.h"

namespace quillpress::fuzz {

// Answers how many kit calls the conversion made.
inline std::size_t convert_writer_input(const std::uint8_t* data, std::size_t size) {
    std::vector<char> bytes(data, data + size);
    std::FILE* input = size ? ::fmemopen(bytes.data(), size, "rb") : std::tmpfile();
    if (!input) return 0;
    cl_conversion_settings settings;
    settings.title_text = "Title\nline";
    settings.caption_text = "Caption";
    settings.footer_text = "Page %PAGE% of %PAGET%";
    settings.has_footer = true;
    settings.font_faces = {"Arial", "Arial", "Times New Roman", "Arial"};
    settings.font_weights = {700, 400, 400, 400};
    settings.font_italics = {0, 0, 0, 1};
    settings.font_sizes = {18, 14, 12, 12};
    settings.font_colors = {0, 0, 0, 255};
    auto recording = std::make_shared<cl_kit_recording>();
    cl_recording_kit kit(recording);
    try {
        convert_rtf_to_pdf(input, kit, 1, settings);
        draw_footers(kit, 1, settings);
    } catch (const std::out_of_range&) {
        // A report font list shorter than the title or caption asks for ends the conversion.
    } catch (const cl_conversion_failure&) {
        // So does a picture that cannot be made: the fuzz build has no player program beside its targets.
    }
    set_rtf_input_file(nullptr);
    std::fclose(input);
    return recording->calls.size();
}

}  // namespace quillpress::fuzz
