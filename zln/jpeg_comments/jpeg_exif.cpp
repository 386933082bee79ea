/*
 * Reads the EXIF data of one JPEG section into a jpeg_image_info and builds a new small section
 * from such a record. read_exif_data checks the headers and starts an exif_walk at the first
 * directory. walk_directory hands the entries that read_entry accepts to process_entry, which
 * stores values or follows a link into another directory. The directory walks draw on one shared
 * byte budget. Problems are reported as nonfatal, and what was stored before them stays.
 * make_exif_section lays out its directories at fixed offsets, in a form the same walk can read
 * back.
 */
#include "zln/jpeg_comments/jpeg_exif.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/win/common_controls/common_controls.h"
#include "zln/foundation/text/c_numbers.h"

namespace zln {
namespace {

// Tags are compared after the byte order has been undone. The two GPS tags are small numbers that
// mean a position only inside the GPS directory, so walk_gps tests them and process_entry does
// not.
constexpr unsigned tag_make = 0x010F;
constexpr unsigned tag_orientation = 0x0112;
constexpr unsigned tag_date_time = 0x0132;
constexpr unsigned tag_exif_directory = 0x8769;
constexpr unsigned tag_gps_directory = 0x8825;
constexpr unsigned tag_date_time_original = 0x9003;
constexpr unsigned tag_date_time_digitized = 0x9004;
constexpr unsigned tag_maker_note = 0x927C;
constexpr unsigned tag_interop_directory = 0xA005;
constexpr unsigned tag_gps_latitude = 2;
constexpr unsigned tag_gps_longitude = 4;

constexpr unsigned format_text = 2;
constexpr unsigned format_unsigned_rational = 5;
constexpr unsigned format_undefined = 7;
// Bytes per component of formats 1 to 12.
constexpr std::uint64_t bytes_per_format[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// The first directory is level 0, so levels 0 to 4 are walked. A link to a following directory
// adds a level just as a subdirectory does.
constexpr int max_nesting = 4;
constexpr int max_date_time_tags = 10;
// Bounds the size of a value: at 8 bytes per component it is at most 524288 bytes.
constexpr std::uint32_t max_components = 65536;

// One 12-byte directory entry: tag (2 bytes), format (2), component count (4) and four bytes
// holding the value or its offset. In an entry that read_entry returns, value_room bytes at
// value_at lie inside the data, and the value readers rely on that without checking again.
struct exif_entry {
    unsigned tag = 0;
    unsigned format = 0;
    std::uint64_t byte_count = 0;
    // Where the value lies (TIFF offset) and how many bytes are there to read: the entry's own four
    // bytes, or the byte count at the offset.
    std::uint64_t value_at = 0;
    // Can be more than byte_count: a single 16-bit number has a byte_count of 2 but a room of 4.
    std::uint64_t value_room = 0;
};

// One walk over the TIFF-form data of one section. Offsets count from the byte-order mark; every read
// is checked with 64-bit sums against the data's end. The walk reads no more directory bytes than the
// data holds, so directories that link to one another again and again end it instead of multiplying.
class exif_walk {
public:
    exif_walk(std::span<const std::uint8_t> tiff, bool motorola, jpeg_image_info& info, const jpeg_report& report)
        : data_(tiff), motorola_(motorola), info_(info), report_(report), budget_(tiff.size()) {}

    // Positions come from 32-bit offsets plus small directory sizes, so this sum cannot wrap.
    bool fits(std::uint64_t at, std::uint64_t count) const { return at + count <= data_.size(); }

    // Unchecked: the caller must first make sure that both bytes exist. Bytes 01 12 give 0x0112 in
    // Motorola order and 0x1201 in Intel order.
    unsigned get16(std::uint64_t at) const {
        const unsigned a = data_[at], b = data_[at + 1];
        return motorola_ ? a << 8 | b : b << 8 | a;
    }
    std::uint32_t get32(std::uint64_t at) const {
        // The names fit Motorola order. In Intel order the first pair is the lower half: 08 00 00
        // 00 gives high = 8 and low = 0, which the next line joins to 8.
        const std::uint32_t high = get16(at), low = get16(at + 2);
        return motorola_ ? high << 16 | low : low << 16 | high;
    }

    // The directory's entry count and entries lie inside the data; its link may be missing or cut at
    // the data's very end.
    bool directory_fits(std::uint64_t at) const {
        if (!fits(at, 2)) return false;
        // With two entries at offset 8 the end is 8 + 2 + 24 = 34. Data of 34, 36, 38 or more
        // bytes is accepted; 35 or 37 is not.
        const std::uint64_t end = at + 2 + 12 * std::uint64_t(get16(at)), size = data_.size();
        return end + 4 <= size || end == size || end + 2 == size;
    }

    void walk_directory(std::uint64_t at, int level);

private:
    // Charged before the bytes are read. With 100 bytes of data, a directory of two entries costs
    // 26; three such walks leave 22, and the fourth stops at its second entry. Zeroing the budget
    // then makes later, smaller requests fail too, so the outer directories also stop.
    bool spend(std::uint64_t bytes) {
        if (bytes > budget_) {
            budget_ = 0;
            return false;
        }
        budget_ -= bytes;
        return true;
    }
    std::optional<exif_entry> read_entry(std::uint64_t at) const;
    void process_entry(const exif_entry& entry, int level);
    void keep_date_time(const exif_entry& entry);
    void count_orientation(const exif_entry& entry);
    std::string text_value(const exif_entry& entry, std::size_t limit) const;
    double number_value(const exif_entry& entry) const;
    void walk_gps(std::uint64_t at);
    void walk_canon_maker_note(std::uint64_t at);

    // A view, not a copy: the section's bytes must outlive the walk.
    std::span<const std::uint8_t> data_;
    bool motorola_;
    jpeg_image_info& info_;
    const jpeg_report& report_;
    std::uint64_t budget_;
};

// The caller must have checked that the 12 bytes at this offset exist. An entry with a bad format,
// count or pointer is reported and yields nothing, and the caller goes on with the next one.
std::optional<exif_entry> exif_walk::read_entry(std::uint64_t at) const {
    exif_entry entry;
    entry.tag = get16(at);
    entry.format = get16(at + 2);
    const std::uint32_t components = get32(at + 4);
    if (entry.format < 1 || entry.format > 12) {
        report_.nonfatal("Illegal number format %d for tag %04x", entry.format, entry.tag);
        return std::nullopt;
    }
    if (components > max_components) {
        report_.nonfatal("Illegal number of components %d for tag %04x", components, entry.tag);
        return std::nullopt;
    }
    entry.byte_count = components * bytes_per_format[entry.format];
    // Values of up to four bytes sit in the entry itself: one 16-bit number is read at at + 8,
    // while a 20-byte date has its offset there.
    if (entry.byte_count <= 4) {
        entry.value_at = at + 8;
        entry.value_room = 4;
        return entry;
    }
    entry.value_at = get32(at + 8);
    entry.value_room = entry.byte_count;
    if (!fits(entry.value_at, entry.byte_count)) {
        report_.nonfatal("Illegal value pointer for tag %04x", entry.tag);
        return std::nullopt;
    }
    return entry;
}

// Stops at the first zero byte, at the limit or at the value's end, whichever comes first, so the
// text needs no terminator. The format is not looked at.
std::string exif_walk::text_value(const exif_entry& entry, std::size_t limit) const {
    std::string text;
    for (std::uint64_t i = 0; i < entry.byte_count && i < limit && data_[entry.value_at + i] != 0; ++i)
        text += static_cast<char>(data_[entry.value_at + i]);
    return text;
}

// The first component as a number; a value too short for it counts 0.
double exif_walk::number_value(const exif_entry& entry) const {
    const std::uint64_t at = entry.value_at;
    if (entry.format == format_text || entry.format == format_undefined) {
        report_.nonfatal("Illegal format code %d", entry.format);
        return 0;
    }
    // Catches an entry with zero components: its room is the entry's own 4 bytes, too few for an
    // 8-byte rational or double.
    if (entry.value_room < bytes_per_format[entry.format]) return 0;
    switch (entry.format) {
        case 1: return data_[at];
        case 3: return get16(at);
        case 4: return get32(at);
        case 5:
        case 10: {
            const auto numerator = static_cast<std::int32_t>(get32(at));
            const auto denominator = static_cast<std::int32_t>(get32(at + 4));
            return denominator == 0 ? 0.0 : double(numerator) / denominator;
        }
        case 6: return static_cast<std::int8_t>(data_[at]);
        case 8: return static_cast<std::int16_t>(get16(at));
        case 9: return static_cast<std::int32_t>(get32(at));
        case 11: {
            const std::uint32_t bits = get32(at);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default: {
            // Just format 12 gets here, since read_entry refuses numbers outside 1 to 12. get32
            // has already ordered the bytes within each half, so what remains is which half comes
            // first.
            const std::uint64_t bits = motorola_ ? std::uint64_t(get32(at)) << 32 | get32(at + 4)
                                                 : std::uint64_t(get32(at + 4)) << 32 | get32(at);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }
}

void exif_walk::keep_date_time(const exif_entry& entry) {
    const bool kept_has_date = !info_.date_time.empty() && info_.date_time[0] >= '0' && info_.date_time[0] <= '9';
    // The original date replaces whatever is kept. The other two date tags are taken only while
    // the kept text does not begin with a digit, so a blank date gives way to a later one.
    if (entry.tag == tag_date_time_original || !kept_has_date) info_.date_time = text_value(entry, 19);
    if (info_.date_time_count >= max_date_time_tags) {
        report_.nonfatal("More than %d date fields!  This is nuts", max_date_time_tags);
        return;
    }
    ++info_.date_time_count;
}

void exif_walk::count_orientation(const exif_entry& entry) {
    if (info_.orientation_count >= 2) {
        report_.nonfatal("More than two orientation tags!");
        return;
    }
    // The value of the first orientation tag is tested for the report alone; the record keeps just
    // the count.
    if (info_.orientation_count == 0) {
        const int orientation = truncate_to_int32(number_value(entry));
        if (orientation < 0 || orientation > 8) report_.nonfatal("Undefined rotation value %d", orientation);
    }
    ++info_.orientation_count;
}

void exif_walk::process_entry(const exif_entry& entry, int level) {
    switch (entry.tag) {
        case tag_make: info_.camera_make = text_value(entry, 31); break;
        case tag_date_time_original:
        case tag_date_time_digitized:
        case tag_date_time: keep_date_time(entry); break;
        case tag_orientation: count_orientation(entry); break;
        case tag_exif_directory:
        case tag_interop_directory: {
            // Four bytes are there whatever the format: a short value has the entry's own four,
            // and a longer one has more than four at its offset.
            const std::uint32_t link = get32(entry.value_at);
            if (link > data_.size()) report_.nonfatal("Illegal exif or interop ofset directory link");
            else walk_directory(link, level + 1);
            break;
        }
        case tag_gps_directory: {
            const std::uint32_t link = get32(entry.value_at);
            if (link > data_.size()) report_.nonfatal("Illegal GPS directory link");
            else walk_gps(link);
            break;
        }
        case tag_maker_note:
            // Depends on the order of entries: the make must have been met before the maker note,
            // or the note is passed over.
            if (info_.camera_make.find("Canon") != std::string::npos) walk_canon_maker_note(entry.value_at);
            break;
        default: break;
    }
}

// Recursion ends through the nesting limit, the budget or a directory that does not fit. Entries
// come before the link, so subdirectories are walked before the next directory in the chain.
void exif_walk::walk_directory(std::uint64_t at, int level) {
    if (level > max_nesting) {
        report_.nonfatal("Maximum directory nesting exceeded (corrupt exif header)");
        return;
    }
    const unsigned count = fits(at, 2) ? get16(at) : 0;
    if (!directory_fits(at)) {
        report_.nonfatal("Illegally sized exif subdirectory (%d entries)", count);
        return;
    }
    if (!spend(2)) return;
    for (unsigned i = 0; i < count; ++i) {
        if (!spend(12)) return;
        if (auto entry = read_entry(at + 2 + 12 * std::uint64_t(i))) process_entry(*entry, level);
    }
    const std::uint64_t link_at = at + 2 + 12 * std::uint64_t(count);
    // directory_fits also accepts a directory whose link is absent or cut short; that one simply
    // ends the chain.
    if (!fits(link_at, 4)) return;
    const std::uint64_t link = get32(link_at);
    if (link == 0) return;
    // A link a little past the end is what older writers of the format left; it is let pass silently.
    if (link > data_.size()) {
        // With 200 bytes of data, a link of 219 is ignored silently and one of 220 is reported.
        if (link >= data_.size() + 20) report_.nonfatal("Illegal subdirectory link");
        return;
    }
    walk_directory(link, level + 1);
}

// Stores nothing in the record; it checks the entries and reports what is wrong. Room is tested
// entry by entry, so those before a cut are still looked at.
void exif_walk::walk_gps(std::uint64_t at) {
    if (!fits(at, 2)) {
        report_.nonfatal("GPS info directory goes past end of exif");
        return;
    }
    if (!spend(2)) return;
    const unsigned count = get16(at);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint64_t entry_at = at + 2 + 12 * std::uint64_t(i);
        if (!fits(entry_at, 12)) {
            report_.nonfatal("GPS info directory goes past end of exif");
            return;
        }
        if (!spend(12)) return;
        auto entry = read_entry(entry_at);
        if (entry && (entry->tag == tag_gps_latitude || entry->tag == tag_gps_longitude) &&
            entry->format != format_unsigned_rational)
            report_.nonfatal("Inappropriate format (%d) for GPS coordinates!", entry->format);
    }
}

// The entries are read for read_entry's reports alone, and their values are discarded. Unlike in
// walk_gps, the whole table must fit before the first entry is read.
void exif_walk::walk_canon_maker_note(std::uint64_t at) {
    const unsigned count = fits(at, 2) ? get16(at) : 0;
    if (!fits(at, 2 + 12 * std::uint64_t(count))) {
        report_.nonfatal("Illegally sized exif makernote subdir (%d entries)", count);
        return;
    }
    if (!spend(2)) return;
    for (unsigned i = 0; i < count; ++i) {
        if (!spend(12)) return;
        read_entry(at + 2 + 12 * std::uint64_t(i));
    }
}

// Lower byte first, as the "II" mark of the new section demands: 42 is stored as 2A 00. The vector
// must already be long enough.
void put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

void put_entry(std::vector<std::uint8_t>& out, std::size_t at, unsigned tag, unsigned format, std::uint32_t count,
               std::uint32_t value) {
    put16(out, at, tag);
    put16(out, at + 2, format);
    put32(out, at + 4, count);
    put32(out, at + 8, value);
}

// Gives the 19 characters of an EXIF date, such as 2024:03:07 09:05:02, with zero padding keeping
// the width fixed.
std::string local_time_text() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return format("%04d:%02d:%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond);
}

}  // namespace

// The record is added to, not reset, so reading a second section into the same record carries its
// counts on.
void read_exif_data(std::span<const std::uint8_t> section, jpeg_image_info& info, const jpeg_report& report) {
    static constexpr std::uint8_t header[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (section.size() < 8 || std::memcmp(section.data() + 2, header, sizeof header) != 0) {
        report.nonfatal("Incorrect Exif header");
        return;
    }
    // Offsets in the directories count from here, so TIFF offset 8 is index 16 of the section.
    const auto tiff = section.subspan(8);
    const bool intel = tiff.size() >= 2 && tiff[0] == 'I' && tiff[1] == 'I';
    const bool motorola = tiff.size() >= 2 && tiff[0] == 'M' && tiff[1] == 'M';
    if (!intel && !motorola) {
        report.nonfatal("Invalid Exif alignment marker.");
        return;
    }
    exif_walk walk(tiff, motorola, info, report);
    if (!walk.fits(2, 2) || walk.get16(2) != 42) {
        report.nonfatal("Invalid Exif start (1)");
        return;
    }
    const std::uint64_t first = walk.fits(4, 4) ? walk.get32(4) : 0;
    const bool fits = walk.fits(4, 4) && walk.directory_fits(first);
    // An unusual first offset is only reported; the directory is still walked if it fits.
    if (first < 8 || first > 16 || !fits) report.nonfatal("Suspicious offset of first IFD value");
    if (fits) walk.walk_directory(first, 0);
}

// Indices into out are TIFF offsets plus 8, while the values written as offsets are not shifted.
// Moving a part means changing both, along with the total of 134, which is also the 0x86 in the
// length bytes.
std::vector<std::uint8_t> make_exif_section(const jpeg_image_info& info) {
    std::vector<std::uint8_t> out(134, 0);
    out[0] = 0x00;
    out[1] = 0x86;
    std::memcpy(out.data() + 2, "Exif\0\0II", 8);
    put16(out, 10, 42);
    put32(out, 12, 8);
    put16(out, 16, 2);
    // Offset 38 is index 46, where the date is copied below. The count of 20 is 19 characters plus
    // a zero byte left from filling the vector.
    put_entry(out, 18, tag_date_time, format_text, 20, 38);
    put_entry(out, 30, tag_exif_directory, 4, 1, 58);
    // The first directory's link: offset 96 is index 104, where the last directory begins.
    put32(out, 42, 96);
    const std::string date = info.date_time_count > 0 ? info.date_time : local_time_text();
    const std::size_t date_length = std::min<std::size_t>(date.size(), 19);
    std::memcpy(out.data() + 46, date.data(), date_length);
    put16(out, 66, 1);
    put_entry(out, 68, tag_date_time_original, format_text, 20, 76);
    put32(out, 80, 0);
    std::memcpy(out.data() + 84, date.data(), date_length);
    put16(out, 104, 2);
    // 126 is the size of the TIFF data, 134 - 8, so this offset points just past its end.
    put_entry(out, 106, 0x0201, 4, 1, 126);
    put_entry(out, 118, 0x0202, 4, 1, 0);
    put32(out, 130, 0);
    return out;
}

}  // namespace zln
