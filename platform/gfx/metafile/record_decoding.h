#pragma once
// What both metafile players read out of records the same way: the bitmaps they carry, their text in a
// font's character set or in UTF-16, and the two walks (Windows and enhanced records) that drive a
// canvas.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/metafile_player.h"
#include "platform/gfx/metafile/record_view.h"
#include "platform/image/pixel_image.h"

namespace zln::gfx::metafile {

// A device-independent bitmap given as its info header with colour table, and its bits (which may be
// a JPEG or PNG file, as the compression field says). Nothing when it does not decode.
std::optional<::platform::image::pixel_image> decode_record_bitmap(std::span<const std::uint8_t> info,
                                                                 std::span<const std::uint8_t> bits);
// A packed one: header, colour table and bits in one run of bytes.
std::optional<::platform::image::pixel_image> decode_packed_bitmap(std::span<const std::uint8_t> packed);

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
constexpr std::uint64_t record_cost = 64;

// Counts a record that was not drawn.
inline void note_skipped(play_report& report, const std::string& what) { ++report.skipped[what]; }

// The walks over the records after the header, onto a canvas set up for the picture.
void play_windows_records(std::span<const std::uint8_t> data, std::size_t first_record, metafile_canvas& canvas,
                          play_report& report);
void play_enhanced_records(std::span<const std::uint8_t> data, metafile_canvas& canvas, play_report& report);

}  // namespace zln::gfx::metafile
