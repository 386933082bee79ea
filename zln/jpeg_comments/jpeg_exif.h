#pragma once
// The EXIF data of an APP1 section: its image file directories walked in Intel ("II") or Motorola
// ("MM") byte order for the little the comment writer keeps (camera make, date and time, orientation
// count), and the minimal EXIF section written into every rewritten file.
#include <cstdint>
#include <span>
#include <vector>

#include "zln/jpeg_comments/jpeg_file_state.h"

namespace zln {

// Reads the section (its length bytes, "Exif", two zero bytes, then the TIFF-form data) into the
// record. Every problem is a nonfatal error; every read stays inside the section.
void read_exif_data(std::span<const std::uint8_t> section, jpeg_image_info& info, const jpeg_report& report);

// The 134 bytes of a new EXIF section (length bytes first), in Intel order: the kept date and time in
// both date fields when the file had a date-time tag, else the calendar clock's local time.
std::vector<std::uint8_t> make_exif_section(const jpeg_image_info& info);

}  // namespace zln
