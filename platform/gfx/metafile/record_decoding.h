#pragma once
// What both metafile players read out of records the same way: the bitmaps they carry, their text in a
// font's character set or in UTF-16, and the two walks (Windows and enhanced records) that drive a
// canvas.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/metafile_player.h"
#include "platform/gfx/metafile/record_view.h"
#include "platform/image/image_codec.h"
#include "platform/image/pixel_image.h"

namespace zln::gfx::metafile {

// A device-independent bitmap given as its info header with colour table, and its bits (which may be
// a JPEG or PNG file, as the compression field says). Nothing when it does not decode.
std::optional<::platform::image::pixel_image> decode_record_bitmap(std::span<const std::uint8_t> info,
                                                                 std::span<const std::uint8_t> bits,
                                                                 const bitmap_limits& limits = {});
// A packed one: header, colour table and bits in one run of bytes.
std::optional<::platform::image::pixel_image> decode_packed_bitmap(std::span<const std::uint8_t> packed,
                                                                 const bitmap_limits& limits = {});
// The size of a packed bitmap's header with its colour table (entries of entry_bytes each) and colour
// masks; 0 when the header is not one of a bitmap.
std::size_t packed_info_size(std::span<const std::uint8_t> packed, std::size_t entry_bytes);
// A bitmap's own size by its header; nothing for a header that is not one of a bitmap.
std::optional<::platform::image::image_size> bitmap_header_size(std::span<const std::uint8_t> info);
int bitmap_header_bits(std::span<const std::uint8_t> info);
// True when the bitmap's rows are stored from the bottom.
bool is_bottom_up(std::span<const std::uint8_t> info);

// A logical palette's colours, and the platform's default one (its twenty reserved colours).
using logical_palette = std::vector<::platform::image::rgb_quad>;
const logical_palette& default_palette();
// count entries of a palette record from byte at (red, green, blue and flags each); none, and a bad
// view, when they are not there.
logical_palette palette_entries(record_view& r, std::size_t at, std::size_t count);
// The info header with a colour table of palette indexes (16 bits each) turned into one of the palette's
// colours; nothing for a header that has no such table.
std::optional<std::vector<std::uint8_t>> with_palette_colours(std::span<const std::uint8_t> info, const logical_palette& palette);

// A device-dependent bitmap of the old form: its 10-byte header (type, width, height, bytes a row,
// planes, bits a pixel) and its rows from the top. Monochrome ones come as indexes 0 and 1 on black and
// white; 4 and 8 bits a pixel take the platform's default colours; several planes of one bit give each
// pixel one bit of its colour index from each plane.
std::optional<::platform::image::pixel_image> decode_device_bitmap(std::span<const std::uint8_t> header,
                                                                 std::span<const std::uint8_t> bits);

// The source rectangle of a bitmap of that full size, in the pixels of the picture decoded from it
// (which may be reduced).
rect scaled_source(const rect& source, const ::platform::image::image_size& full, const ::platform::image::pixel_image& picture);

// The bits a record sets to the device: its bits hold only `scans` rows from row first_scan (counted
// from the bottom of a bottom-up bitmap, as the source rectangle's y is). The rows of the source
// rectangle that lie in the band, as a picture and the rectangle within it, and where they start below
// the source rectangle's top. Nothing when no row of the source lies in the band.
struct scan_band {
    ::platform::image::pixel_image picture;  // decoded reduced where it far outsizes its place
    rect source;  // in the picture's pixels
    point size;  // the source rectangle's pixels of the bitmap, which the device shows at their own size
    double rows_above = 0;
};
std::optional<scan_band> decode_scan_band(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                          std::uint32_t first_scan, std::uint32_t scans, const rect& source,
                                          const bitmap_limits& limits = {});
// The limits of a band of bits set to the device at a logical point on the canvas, each pixel one of the
// reference device: the size the source rectangle needs there.
bitmap_limits scan_band_limits(metafile_canvas& canvas, point at, const rect& source, std::span<const std::uint8_t> info);
// Draws the band at a logical point, each pixel one of the reference device.
void draw_scan_band(metafile_canvas& canvas, const scan_band& band, point at);

// Pattern brushes whose bitmap is decoded when they are drawn (within the limits the canvas gives). The spans must outlive the brush (they
// lie in the metafile being played). Null when the header is not one of a bitmap. monochrome is set
// from the header's one bit a pixel; the caller clears it where the bitmap's own colours count.
std::shared_ptr<pattern_bitmap> dib_pattern(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
std::shared_ptr<pattern_bitmap> packed_dib_pattern(std::span<const std::uint8_t> packed);
std::shared_ptr<pattern_bitmap> device_bitmap_pattern(std::span<const std::uint8_t> header,
                                                            std::span<const std::uint8_t> bits);

// Bytes of text in the character set a font names (its code page), and UTF-16 text.
std::u32string decode_charset_text(std::span<const std::uint8_t> bytes, int charset);
std::u32string decode_utf16_text(std::span<const std::uint8_t> bytes);

// The face name a font record gives (up to its first zero), as UTF-8.
std::string face_name_from_bytes(std::span<const std::uint8_t> bytes);
std::string face_name_from_utf16(std::span<const std::uint8_t> bytes);

// The rectangles of a region as the records carry it: a Windows metafile's region object (scans of
// rows, each with its runs) at offset, and an enhanced metafile's region data (a header, then the
// rectangles) of size bytes at offset. Nothing (and a bad view) when it does not fit what it says.
std::optional<region_spec> windows_region(record_view& r, std::size_t at);
std::optional<region_spec> enhanced_region(record_view& r, std::size_t at, std::uint32_t size);

// What walking one record costs in the playback's budget, whatever it draws.
constexpr auto record_cost = static_cast<std::uint64_t>(rate::record);

// Counts a record that was not drawn.
inline void note_skipped(play_report& report, const std::string& what) { ++report.skipped[what]; }

// The walks over the records after the header, onto a canvas set up for the picture.
void play_windows_records(std::span<const std::uint8_t> data, std::size_t first_record, metafile_canvas& canvas,
                          play_report& report);
void play_enhanced_records(std::span<const std::uint8_t> data, metafile_canvas& canvas, play_report& report);

}  // namespace zln::gfx::metafile
