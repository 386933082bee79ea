// Windows metafile pictures of the RTF report turned into bitmaps. Only the bitmap records are taken:
// the bitmap of the last stretched-bitmap record fills the picture; other drawing records (lines, text,
// fills) are not played, and where no bitmap record is found the picture stays white.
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

// The pixel size of a metafile picture; the last bitmap record's source size replaces it.
struct cl_metafile_picture {
    int width = 100, height = 100;
};

// The bitmap of the metafile data (hexadecimal text unless raw): that of its last bitmap record, else a
// white one of the picture's pixel size (at most 1024 a side). The picture's size becomes the record's
// source size. Nothing for a picture without a size.
std::optional<platform::image::pixel_image> convert_metafile_to_bitmap(std::string data, bool raw,
                                                                       cl_metafile_picture& picture);

}  // namespace quillpress
