#pragma once
// What every image operation offered to Ruby shares: loading, the content box of a trimming operation,
// new outputs, saving, the error report, and the size of the last trimmed image that was saved.
//
// The operations work on files: they load one or more images, compute a new one pixel by pixel and save
// it. Pixels count from the top-left; colours are COLORREF (0x00BBGGRR). A reported failure is an error
// trace (kind 2, which shows the error dialog) under the operation's traced name, such as
// "Tarnplan_calls::dll_call_add_alpha" or "RUZU_calls::dll_call_make_alpha", and the method answers false
// (nil where the method says so). A failure reported before the output is saved leaves no output file.
#include <string>
#include <string_view>

#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

constexpr COLORREF image_white = 0xFFFFFF;

// The smallest rectangle holding every content pixel, both edges included. Before any content pixel it
// holds the all-white answer of the size query: xmin = width - 1, ymin = height - 1, xmax = ymax = 0;
// is_empty() then tells it apart from a box of one pixel.
class content_box {
public:
    content_box(int image_width, int image_height)
        : xmin(image_width - 1), ymin(image_height - 1), xmax(0), ymax(0) {}

    void add(int x, int y);
    bool is_empty() const { return !has_content_; }
    int width() const { return xmax - xmin + 1; }
    int height() const { return ymax - ymin + 1; }

    int xmin, ymin, xmax, ymax;

private:
    bool has_content_ = false;
};

// The box of the pixels for which is_content(x, y) holds, over an area of that size.
template <class F>
content_box find_content_box(int width, int height, F&& is_content) {
    content_box box(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (is_content(x, y)) box.add(x, y);
    return box;
}

// True when the file loaded as an image of at least one pixel.
bool load_image(cl_fast_image& image, const std::string& path);

// A new output cleared to black. Flags: CImage::createAlphaChannel for a 32-bit image with alpha. A size
// the image kit refuses throws, which the Ruby call frame reports.
void create_output(cl_fast_image& image, int width, int height, int bits_per_pixel, unsigned flags = 0);
void create_alpha_output(cl_fast_image& image, int width, int height);

// A new target of the box's size and that depth, filled from the source's box: target (x - xmin, y - ymin)
// is source (x, y). A target with alpha takes the source's alpha (255 where the source has none).
void copy_box(cl_fast_image& source, const content_box& box, cl_fast_image& target, int bits_per_pixel,
              unsigned flags = 0);

enum class image_save_format { png, by_extension };
// Answers whether the file was written; a file that could not be written is left as it was.
bool save_image(const cl_fast_image& image, const std::string& path, image_save_format format);

// An error text with the place that reports it, so that each report keeps its own source line (which
// the error dialog shows and the user may ask not to see again). The place comes from the built-ins that
// both compilers the project builds with give a default argument, the caller's file and line; not every
// standard library they meet has std::source_location.
struct located_text {
    located_text(const char* text, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : text(text), file(file), line(line) {}
    std::string_view text;
    const char* file;
    int line;
};

// The error report under the operation's traced name; answers false, so that a method can return it.
template <class... A>
bool report_image_error(const char* traced_name, located_text fmt, const A&... args) {
    cl_trace trace(fmt.file, fmt.line, traced_name, 2, 0);
    trace(fmt.text, args...);
    return false;
}

// "Nothing to trim in image: %s" with the input path, for a box without content pixels.
inline bool report_nothing_to_trim(const char* traced_name, const std::string& input_path,
                                   const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return report_image_error(traced_name, located_text("Nothing to trim in image: %s", file, line), input_path);
}

// Saves a trimmed output and, when it was written, records its size as the trimmed-image size.
bool save_trimmed_image(const cl_fast_image& image, const std::string& path, image_save_format format);

// The size of the last trimmed image an operation saved: one per process, 0 by 0 until the first. The
// bump-map converter is handed it.
struct trimmed_image_size {
    int width = 0;
    int height = 0;
};
trimmed_image_size get_trimmed_image_size();
void set_trimmed_image_size(int width, int height);

// A whole channel value from a computed one: truncated and limited to 0..255, so that no factor can wrap
// a byte.
int channel_from(double value);

}  // namespace zln
