// Metafile pictures of the RTF report turned into bitmaps: the whole metafile is played (lines, shapes,
// text, bitmaps) into a white bitmap of 300 pixels to the inch of the size it is printed at (a picture
// larger than the page's text area is printed smaller, to fit it; a header's or footer's picture at the
// size its room leaves it), small pictures as large ones; a Windows metafile that holds nothing but a
// bitmap at no more than that bitmap's pixels. Playback has a budget of work and memory and runs in a
// child process within limits of the system (document_pictures.h); a picture that passes them is drawn
// as far as it got, or left out, and the standard error stream names the picture and says why.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gfx/metafile/metafile_player.h"
#include "platform/image/pixel_image.h"
#include "quillpress/images/document_pictures.h"

namespace quillpress {

// The value of two hexadecimal digits: another first character counts as 0, another second character
// adds nothing.
int decode_hex_pair(char high, char low);

// Decodes hexadecimal text in place, two digits to a byte from the start of the buffer on; characters
// other than hexadecimal digits (line ends, blanks) are passed over and a single digit left at the end
// is dropped. Answers the number of bytes, to which the buffer is cut.
std::size_t decode_hex_buffer(std::string& buffer);

// A metafile picture: its size in pixels (the last bitmap record's source size replaces it), the
// mapping mode it was recorded in (that of the picture's wmetafile word), the size it is shown at, and
// the most it is printed at once fitted to the page.
struct cl_metafile_picture {
    int width = 100, height = 100;
    int mapping_mode = 8;
    int goal_width = 0, goal_height = 0;  // twips
    int printed_width = 0, printed_height = 0;  // twips; 0: the goal size
    int number = 0;  // the picture's place in the document (from 1), to name it in messages; 0: none
};

// Pixels to the inch of the size a picture is printed at.
constexpr int metafile_pixels_per_inch = 300;

// The bitmap size for a picture of that pixel size printed at that size (twips): 300 pixels to the inch
// of it, or, for a picture that holds nothing but a bitmap of its pixel size, no more than those (more
// would show nothing more), its shape kept. Without a printed size, the pixel size. At most the largest
// picture a side, its shape kept.
std::pair<int, int> metafile_bitmap_size(int printed_width, int printed_height, int pixel_width, int pixel_height,
                                         bool holds_only_a_bitmap);

// True for data that holds its own size: an enhanced metafile, or a Windows metafile with its
// placeable header.
bool is_sized_metafile(std::string_view data);

// A metafile picture ready to be played among the document's pictures: its bytes (decoded), how it is
// played, and its name in messages. Preparing one costs no playback, so a picture can wait to be played
// until something shows it, at the size it is then printed at.
struct cl_metafile_job {
    std::string data;
    zln::gfx::metafile::play_options options;
    std::string name;
    int pixel_width = 0, pixel_height = 0;  // the picture's own size
    bool holds_only_a_bitmap = false;  // of its pixel size
};

// The job played at the pixels that size (twips) is printed at needs.
void size_metafile_job(cl_metafile_job& job, int printed_width, int printed_height);

// The job of a metafile that holds its own size, played at the pixels its printed size needs (without
// one, its goal size).
// Nothing when it gives no size, which the standard error stream then says, naming the picture.
std::optional<cl_metafile_job> prepare_sized_metafile(std::string_view data, const cl_metafile_picture& picture);

// The job of the metafile data (hexadecimal text unless raw), played at the pixels its printed size
// needs (without one, its goal size; without that, the picture's size); the picture's size is the last
// bitmap record's where that replaces it. Nothing for a picture without a size or data that is no
// Windows metafile.
std::optional<cl_metafile_job> prepare_metafile(std::string data, bool raw, cl_metafile_picture& picture);

// The bitmap of a prepared metafile, played among the document's pictures. Nothing when it cannot be
// played or is left out, which the standard error stream then says, naming the picture.
std::optional<platform::image::pixel_image> play_metafile_job(const cl_metafile_job& job, cl_document_pictures& pictures);

// Prepared and played at once.
std::optional<platform::image::pixel_image> convert_sized_metafile(std::string_view data, const cl_metafile_picture& picture,
                                                                   cl_document_pictures& pictures);
std::optional<platform::image::pixel_image> convert_metafile_to_bitmap(std::string data, bool raw,
                                                                       cl_metafile_picture& picture,
                                                                       cl_document_pictures& pictures);

}  // namespace quillpress
