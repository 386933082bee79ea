// Windows metafile pictures of the RTF report turned into bitmaps: the whole metafile is played (lines,
// shapes, text, bitmaps) into a white bitmap of the picture's pixel size, which the last stretched-bitmap
// record's source size replaces.
#pragma once

#include <optional>
#include <string>

#include "platform/image/pixel_image.h"

namespace quillpress {

// The value of two hexadecimal digits: another first character counts as 0, another second character
// adds nothing.
int decode_hex_pair(char high, char low);

// Decodes hexadecimal text in place, two digits to a byte from the start of the buffer on; characters
// other than hexadecimal digits (line ends, blanks) are passed over and a single digit left at the end
// is dropped. Answers the number of bytes, to which the buffer is cut.
std::size_t decode_hex_buffer(std::string& buffer);

// A metafile picture: its size in pixels (the last bitmap record's source size replaces it), the
// mapping mode it was recorded in (that of the picture's wmetafile word) and the size it is shown at.
struct cl_metafile_picture {
    int width = 100, height = 100;
    int mapping_mode = 8;
    int goal_width = 0, goal_height = 0;  // twips
};

// The bitmap of the metafile data (hexadecimal text unless raw), played at the picture's size (a very
// large picture is drawn smaller, keeping its shape). Nothing for a picture without a size or data that
// is no Windows metafile. What playback passed over is written to the standard error stream.
std::optional<platform::image::pixel_image> convert_metafile_to_bitmap(std::string data, bool raw,
                                                                       cl_metafile_picture& picture);

}  // namespace quillpress
