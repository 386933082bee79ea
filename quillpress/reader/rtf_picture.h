// The reader of picture groups in the RTF report. Each picture becomes a JPEG file in the run's picture
// folder, handed to the writer as an image run: a Windows metafile played into a bitmap, any other
// picture data decoded by its content (PNG, JPEG, GIF, BMP, an enhanced metafile, ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/pixel_image.h"
#include "quillpress/images/metafile_bitmap.h"

namespace quillpress {

// Destination reader for a picture group, the picture word current.
void read_rtf_picture();

class cl_pending_picture;

// A picture group read into its JPEG file, with the sizes it gives.
struct cl_rtf_picture_file {
    std::string path;
    int pixel_width = 0, pixel_height = 0;
    int shown_width = 0, shown_height = 0;  // twips: the goal size, else the pixel size (a metafile: its goal size)
    bool is_saved = false;  // the data made a picture and its file was written
    // A metafile picture read to be played later: its file is made when first asked for (is_saved stays
    // false).
    std::shared_ptr<cl_pending_picture> pending;
};

// When a picture group's file is made: as it is read, or, for a metafile, whose playback costs the
// document's budget, when something first shows it (the pictures of headers and footers, which no page
// may show).
enum class picture_making { now, when_shown };

// Reads the picture group open around the current picture word up to its closing brace, which is left
// current and not routed; answers nothing for a picture that is dropped (no data, no size to show it
// at). Every picture group counts in the files' numbers. A picture file that cannot be written (a full
// disk, no picture folder) ends the conversion (cl_conversion_failure), as does a player program that
// cannot be started.
std::optional<cl_rtf_picture_file> read_rtf_picture_file(picture_making making = picture_making::now);

// A picture group's file, made when first asked for: a metafile played, other data decoded by its
// content, and saved as a JPEG. Until then it holds the picture's data and has cost nothing.
class cl_pending_picture {
public:
    // The file once made, else nothing: the data makes no picture (the standard error stream has said
    // why where playback did). Made on the first call only, a metafile played at the pixels the size it
    // is printed at needs (twips; 0: the size it was read for). Raises cl_conversion_failure when the file
    // cannot be written or the player cannot be started.
    const std::string* file(int printed_width = 0, int printed_height = 0);

private:
    friend std::optional<cl_rtf_picture_file> read_rtf_picture_file(picture_making);
    enum class state { waiting, made, failed };
    std::string path_;
    std::optional<cl_metafile_job> metafile_;  // a metafile, played among the document's pictures
    std::string data_;                         // other picture data
    std::shared_ptr<cl_document_pictures> pictures_;
    state state_ = state::waiting;
};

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
