#pragma once
// Metafile playback, the stand-in for the platform's: a Windows metafile (with or without its placeable
// header) or an enhanced metafile is read record by record and drawn onto a white picture. Every size,
// count and offset a record gives is checked against the data before it is used; a record that lies
// about its own size ends playback with what was drawn so far. Records that are not drawn are counted by
// name in the playback's report, never guessed at; the drawing records of an enhanced metafile's EMF+
// comments are skipped in favour of the ordinary records a dual metafile carries.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/metafile/playback_budget.h"
#include "platform/image/pixel_image.h"

namespace zln::gfx::metafile {

enum class metafile_kind { none, windows, placeable_windows, enhanced };

// What the bytes hold, by their headers.
metafile_kind detect_metafile(std::span<const std::uint8_t> data);

struct picture_size {
    int width = 0, height = 0;
};

// The picture's own size in pixels at 96 to the inch: an enhanced metafile's frame, a placeable
// header's box; none for a Windows metafile without that header (its size comes with it from outside).
std::optional<picture_size> natural_size(std::span<const std::uint8_t> data);

// Pictures are drawn at most this many pixels a side; a larger one is drawn smaller, keeping its shape.
constexpr int max_picture_side = 4096;

struct play_options {
    // The picture's size in pixels: the frame (or box) of the metafile is fitted to it.
    picture_size size;
    // For a Windows metafile, the picture on the device it was made for, at 96 pixels to the inch (none:
    // the size above): one-pixel pens, hatches and the scaled modes' viewport are reckoned on it, and it
    // is stretched onto the size above.
    picture_size reference;
    // For a Windows metafile without its placeable header, the mapping mode it was recorded in (1 to 8,
    // as its picture header gives it): with the two scaled modes its window records place it in the
    // picture; with the fixed modes its units are their physical size at 96 to the inch.
    int mapping_mode = 8;
    // What playback may spend; a picture that passes it is drawn as far as it got.
    playback_limits limits;
    // Called with the picture once it is white and before anything is drawn into it: the player program
    // keeps where it is, to hand back what was drawn when a limit of the system stops it.
    std::function<void(const ::platform::image::pixel_image&)> drawing_into;
};

struct play_report {
    std::size_t records = 0;  // records walked
    std::map<std::string, std::size_t> skipped;  // records not drawn, by name (and why)
    bool cut_short = false;  // a record did not fit in the data: playback ended there
    std::string stopped;  // why playback was stopped before its end by the budget ("" when it was not)
    std::uint64_t work = 0;  // the budget's work spent (at most the work allowed)
    std::size_t memory_peak = 0;  // the most memory the budget held at once
    // One line: the records walked, then those skipped with their counts.
    std::string summary() const;
};

// Plays the metafile onto a white picture (32 bits a pixel, no alpha) of the options' size (or smaller, as above), within the
// options' budget: a picture that passes it keeps what was drawn, and the report says why playback
// stopped. False and an empty picture when the data is no metafile or the size is out of range.
bool play_metafile(std::span<const std::uint8_t> data, const play_options& options,
                   ::platform::image::pixel_image& out, play_report* report = nullptr);

// The size at which the image decoder plays the data (its natural size), or none, error saying why.
std::optional<picture_size> decodable_size(std::span<const std::uint8_t> data, std::string* error);

// The reading of metafile data in this process: an enhanced metafile, or a Windows metafile with its
// placeable header, at its natural size. What playback skipped is written to the standard error stream.
// The image decoder reads metafiles through a child process (player_child.h); only the player program
// installs this one.
bool decode_metafile_image(std::span<const std::uint8_t> data, ::platform::image::pixel_image& out,
                           std::string* error);

}  // namespace zln::gfx::metafile
