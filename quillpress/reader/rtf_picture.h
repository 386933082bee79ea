// The reader of picture groups in the RTF report. Each picture becomes a JPEG file in the run's picture
// folder, handed to the writer as an image run: a Windows metafile played into a bitmap, any other
// picture data decoded by its content (PNG, JPEG, GIF, BMP, an enhanced metafile, ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/pixel_image.h"

namespace quillpress {

// Destination reader for a picture group, the picture word current.
void read_rtf_picture();

// A picture group read into its JPEG file, with the sizes it gives.
struct cl_rtf_picture_file {
    std::string path;
    int pixel_width = 0, pixel_height = 0;
    int shown_width = 0, shown_height = 0;  // twips: the goal size, else the pixel size (a metafile: its goal size)
    bool is_saved = false;  // the data made a picture and its file was written
};

// Reads the picture group open around the current picture word up to its closing brace, which is left
// current and not routed; answers nothing for a picture that is dropped (no data, no size to show it
// at, no folder for its file). Every picture group counts in the files' numbers.
std::optional<cl_rtf_picture_file> read_rtf_picture_file();

// One control word of a picture group as the pre-scan reads it; value 0 when it has none.
struct cl_rtf_control_word {
    std::string word;
    std::int32_t value = 0;
};

struct cl_picture_scan {
    std::vector<cl_rtf_control_word> words;  // in reading order
    std::optional<platform::image::pixel_image> bitmap;  // made only for a metafile
    int pixel_width = 0, pixel_height = 0;  // the metafile picture's size in pixels
    int goal_width = 0, goal_height = 0;  // twips
};

// Reads the rest of the picture group from the stream's position on, byte by byte, and makes the
// bitmap of a metafile picture; first_byte is a byte the tokenizer already took from the stream (-1:
// none). Leaves the stream anywhere: the caller puts it back.
cl_picture_scan process_rtf_picture_words(std::FILE* stream, int first_byte = -1);

}  // namespace quillpress
