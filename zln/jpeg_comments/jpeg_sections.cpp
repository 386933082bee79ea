#include "zln/jpeg_comments/jpeg_sections.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "zln/jpeg_comments/jpeg_exif.h"
#include "zln/jpeg_comments/jpeg_file_state.h"
#include "platform/folders/replace_file.h"
#include "platform/folders/regular_file.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr std::size_t max_file_name = 258;
// A marker may be preceded by fill bytes; past this many 0xFF bytes in a row the file is refused.
constexpr int max_marker_bytes = 7;

bool payload_begins(const std::vector<std::uint8_t>& data, std::string_view text) {
    return data.size() >= 2 + text.size() && std::memcmp(data.data() + 2, text.data(), text.size()) == 0;
}

// Line feeds become CR LF; carriage returns and control bytes other than tab are dropped.
std::string decode_comment(const std::vector<std::uint8_t>& data) {
    std::string text;
    const std::size_t end = std::min(data.size(), max_jpeg_comment);
    for (std::size_t i = 2; i < end; ++i) {
        const std::uint8_t c = data[i];
        if (c == '\n') text += "\r\n";
        else if (c == '\t' || c >= 0x20) text += static_cast<char>(c);
    }
    return text;
}

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// One run over one file: its sections and what they told live here and go with it.
class jpeg_process {
public:
    std::optional<std::string> pending_comment;
    bool make_exif_request = false;
    std::string comment_result;

    // False when a fatal error ended the run; the file is then as it was.
    bool ProcessFile(const std::string& file_name);
    // True once the file has been rewritten whole.
    bool rewritten() const { return rewritten_; }

private:
    bool read_sections(const std::string& file_name);
    bool read_marker_sections(std::FILE* file);
    void read_image_data(std::FILE* file);
    void append(int type, std::vector<std::uint8_t> data);
    std::vector<jpeg_section>::iterator first_of_type(int type) {
        return std::find_if(sections_.begin(), sections_.end(), [type](const jpeg_section& s) { return s.type == type; });
    }
    void put_new_exif_section();
    void place_comment();
    void write_file(const std::string& file_name);

    std::vector<jpeg_section> sections_;
    bool all_read_ = false;
    bool has_comment_ = false;
    bool modified_ = false;
    bool rewritten_ = false;
    jpeg_image_info info_;
    jpeg_report report_;
};

bool jpeg_process::ProcessFile(const std::string& file_name) {
    try {
        if (file_name.size() > max_file_name) report_.fatal("filename too long");
        report_.current_file = file_name;
        info_.file_name = file_name;
        if (!read_sections(file_name)) return true;
        if (make_exif_request) {
            put_new_exif_section();
            modified_ = true;
        }
        if (pending_comment) place_comment();
        if (modified_) {
            const std::string line = format("Modified: %s\n", file_name);
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            write_file(file_name);
        }
        return true;
    } catch (const jpeg_fatal_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        report_.write_fatal("Could not allocate memory");
        return false;
    }
}

bool jpeg_process::read_sections(const std::string& file_name) {
    std::unique_ptr<std::FILE, file_closer> file(platform::fopen_regular_file(normalized_path(file_name)));
    if (!file) {
        jpeg_report::write_line(format("can't open '%s'\n", file_name));
        return false;
    }
    const bool is_jpeg = std::getc(file.get()) == 0xFF && std::getc(file.get()) == 0xD8;
    if (is_jpeg && read_marker_sections(file.get())) return true;
    jpeg_report::write_line(format("Not JPEG: %s\n", file_name));
    sections_.clear();
    return false;
}

// True once the image data is read; false for a file that ends its image before any scan.
bool jpeg_process::read_marker_sections(std::FILE* file) {
    for (;;) {
        int marker = 0;
        for (int read = 0; read < max_marker_bytes; ++read) {
            marker = std::getc(file);
            if (marker != 0xFF) break;
        }
        if (marker == 0xFF) report_.fatal("too many padding bytes");
        const int high = std::getc(file), low = std::getc(file);
        const int length = high == EOF || low == EOF ? 0 : high << 8 | low;
        if (length < 2) report_.fatal("invalid marker");
        std::vector<std::uint8_t> data;
        try {
            data.resize(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
            report_.fatal("Could not allocate memory");
        }
        data[0] = static_cast<std::uint8_t>(high);
        data[1] = static_cast<std::uint8_t>(low);
        const auto payload = static_cast<std::size_t>(length - 2);
        if (std::fread(data.data() + 2, 1, payload, file) != payload) report_.fatal("Premature end of file?");

        if (marker == 0xD9) {
            jpeg_report::write_line("No image in jpeg!\n");
            return false;
        }
        if (marker == 0xDA) {
            append(marker, std::move(data));
            read_image_data(file);
            return true;
        }
        if (marker == 0xE1) {
            if (payload_begins(data, "Exif")) {
                read_exif_data(data, info_, report_);
                append(jpeg_type_exif, std::move(data));
            } else if (payload_begins(data, "http:")) {
                append(jpeg_type_xmp, std::move(data));
            }
            continue;  // any other APP1 section is dropped
        }
        if (marker == jpeg_type_comment) {
            if (has_comment_) continue;  // only the first comment is kept
            has_comment_ = true;
            comment_result = decode_comment(data);
        }
        // Start of frame, APP0, APP13 and every other section are kept as they are.
        append(marker, std::move(data));
    }
}

void jpeg_process::read_image_data(std::FILE* file) {
    std::vector<std::uint8_t> rest;
    try {
        std::uint8_t buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) rest.insert(rest.end(), buffer, buffer + n);
    } catch (const std::bad_alloc&) {
        report_.fatal("could not allocate data for entire image");
    }
    if (std::ferror(file)) report_.fatal("could not read the rest of the image");
    append(jpeg_type_image_data, std::move(rest));
    all_read_ = true;
}

void jpeg_process::append(int type, std::vector<std::uint8_t> data) {
    try {
        sections_.push_back({type, std::move(data)});
    } catch (const std::bad_alloc&) {
        report_.fatal("could not allocate data for entire image");
    }
}

void jpeg_process::put_new_exif_section() {
    auto old = first_of_type(jpeg_type_exif);
    if (old != sections_.end()) sections_.erase(old);
    sections_.insert(sections_.begin(), jpeg_section{jpeg_type_exif, make_exif_section(info_)});
    read_exif_data(sections_.front().data, info_, report_);
}

void jpeg_process::place_comment() {
    ZLN_TRACE("ProcessFile", 0, 0);
    auto section = first_of_type(jpeg_type_comment);
    if (section == sections_.end()) {
        if (sections_.size() < 2) report_.fatal("Too few sections!");
        // After the first two sections, but never past the start of the scan: what follows it is image data,
        // where no reader would find the comment.
        const auto scan = first_of_type(0xDA);
        const auto at = std::min(scan, sections_.begin() + 2);
        section = sections_.insert(at, jpeg_section{jpeg_type_comment, {0, 2}});  // empty: length 2
    }
    const std::size_t found = section->data.size() - 2;
    if (found > max_jpeg_comment) trace("Truncating comment at %d chars from %d\n", max_jpeg_comment, found);
    std::string comment = *pending_comment;
    if (comment.size() > max_jpeg_comment) {
        trace("Truncating comment at %d chars from %d\n", max_jpeg_comment, comment.size());
        comment.resize(max_jpeg_comment);
    }
    const std::string_view current(reinterpret_cast<const char*>(section->data.data()) + 2, std::min(found, max_jpeg_comment));
    if (current == comment) return;
    const std::size_t length = comment.size() + 2;
    section->data.assign({static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    section->data.insert(section->data.end(), comment.begin(), comment.end());
    modified_ = true;
}

// SOI, then each section behind its marker, then the image data as it was read.
void jpeg_process::write_file(const std::string& file_name) {
    if (!all_read_ || sections_.empty()) report_.fatal("Can't write back - didn't read all");
    std::string bytes = "\xFF\xD8";
    for (std::size_t i = 0; i + 1 < sections_.size(); ++i) {
        bytes += '\xFF';
        bytes += static_cast<char>(sections_[i].type & 0xFF);
        bytes.append(sections_[i].data.begin(), sections_[i].data.end());
    }
    bytes.append(sections_.back().data.begin(), sections_.back().data.end());
    // The file is replaced only once the new one is whole: a failed write leaves it as it was.
    if (!platform::replace_file_contents(normalized_path(file_name), bytes)) report_.fatal("Could not open file for write");
    rewritten_ = true;
}

}  // namespace

std::string read_jpeg_comment(const std::string& file_name) {
    jpeg_process process;
    return process.ProcessFile(file_name) ? process.comment_result : std::string();
}

bool write_jpeg_comment(const std::string& file_name, const std::string& comment) {
    jpeg_process process;
    process.pending_comment = comment;
    process.make_exif_request = true;
    return process.ProcessFile(file_name) && process.rewritten();
}

}  // namespace zln
