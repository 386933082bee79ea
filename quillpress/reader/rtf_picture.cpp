#include "quillpress/reader/rtf_picture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/image/image_codec.h"
#include "quillpress/conversion_failure.h"
#include "quillpress/images/metafile_bitmap.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/images/picture_files.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

// The pictures of the document being read (a reader used without its start gets a set of its own).
const std::shared_ptr<cl_document_pictures>& document_pictures() {
    std::shared_ptr<cl_document_pictures>& pictures = rtf_reader().pictures;
    if (!pictures) pictures = std::make_shared<cl_document_pictures>();
    return pictures;
}

namespace img = platform::image;

constexpr int screen_resolution = 96;  // dots per inch, both ways
constexpr int default_mapping_mode = 8;

bool is_hex_digit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_blank_or_line_end(int c) { return c == ' ' || c == '\n' || c == '\r'; }

// The picture word the control word names (as the tokenizer knows it), or -1.
int picture_word(const std::string& word) {
    const rtf_keyword* k = find_rtf_keyword(word);
    return k && k->major == rtf_major::picture_attr ? k->minor : -1;
}

struct scanned_data {
    long start = -1;
    long length = 0;
    bool raw = false;  // bytes given after "bin", not hexadecimal text
};

// The control words of the picture group and where its data lies. Groups inside the picture group (a
// unique id, picture properties) are passed over; a byte that fits none of the rules ends the scan
// without data.
class picture_word_scanner {
public:
    picture_word_scanner(std::FILE* stream, int first_byte) : in_(stream), first_(first_byte) {
        start_ = std::ftell(stream) - (first_byte >= 0 ? 1 : 0);
    }

    std::optional<scanned_data> scan(std::vector<cl_rtf_control_word>& words) {
        enum class state { word, number, between, data } s = state::word;
        std::string word;
        std::int64_t value = 0;
        bool negative = false;
        scanned_data data;
        auto store = [&] {
            if (!word.empty()) words.push_back({word, static_cast<std::int32_t>(negative ? -value : value)});
            word.clear();
            value = 0;
            negative = false;
        };
        for (;;) {
            const int c = next();
            if (c == EOF) return std::nullopt;
            if (depth_ > 0) {
                pass_over_group_byte(c);
                continue;
            }
            switch (s) {
            case state::word:
                if (is_letter(c)) {
                    word.push_back(static_cast<char>(c));
                } else if (c >= '0' && c <= '9') {
                    value = c - '0';
                    s = state::number;
                } else if (c == '-') {
                    negative = true;
                    s = state::number;
                } else {
                    store();
                    if (c == '{') depth_ = 1;
                    else if (c == '}') return std::nullopt;  // the group ends without data
                    else if (is_blank_or_line_end(c)) s = state::between;
                    else if (c != '*' && c != '\\') return std::nullopt;
                }
                break;
            case state::number:
                if (c >= '0' && c <= '9') {
                    if (value <= INT_MAX) value = value * 10 + (c - '0');
                    break;
                }
                if (value > INT_MAX) value = INT_MAX;
                if (picture_word(word) == rtf_minor::picture_attr_bin) {
                    // Raw bytes follow the blank after the length.
                    data = {position() + (c == ' ' ? 1 : 0), static_cast<long>(value), true};
                    store();
                    return data;
                }
                store();
                if (c == '{') depth_ = 1;
                if (c == '}') return std::nullopt;
                if (is_blank_or_line_end(c) || c == '{') s = state::between;
                else if (c == '\\') s = state::word;
                else return std::nullopt;
                break;
            case state::between:
                if (is_hex_digit(c)) {
                    data.start = position();
                    s = state::data;
                } else if (c == '{') {
                    depth_ = 1;
                } else if (c == '\\') {
                    s = state::word;
                } else if (!is_blank_or_line_end(c)) {
                    return std::nullopt;
                }
                break;
            case state::data:
                if (c == '}') {
                    data.length = position() - data.start;
                    return data;
                }
                if (!is_hex_digit(c) && c != '\n' && c != '\r') return std::nullopt;
                break;
            }
        }
    }

    // The data bytes as they stand in the stream.
    std::optional<std::string> read(const scanned_data& data) {
        if (data.start < 0 || data.length < 0 || std::fseek(in_, data.start, SEEK_SET) != 0) return std::nullopt;
        std::string bytes;
        for (long i = 0; i < data.length; ++i) {
            const int c = std::getc(in_);
            if (c == EOF) return std::nullopt;
            bytes.push_back(static_cast<char>(c));
        }
        return bytes;
    }

private:
    int next() {
        ++read_;
        if (first_ >= 0) {
            const int c = first_;
            first_ = -1;
            return c;
        }
        return std::getc(in_);
    }
    // Stream position of the byte read last.
    long position() const { return start_ + read_ - 1; }
    void pass_over_group_byte(int c) {
        if (c == '\\') {
            next();  // an escaped brace does not count
        } else if (c == '{') {
            ++depth_;
        } else if (c == '}') {
            --depth_;
        }
    }

    std::FILE* in_;
    int first_;
    long start_ = 0;
    long read_ = 0;
    int depth_ = 0;
};

int units_per_inch(int mapping_mode) {
    switch (mapping_mode) {
    case 2: return 254;
    case 3: return 2540;
    case 4: return 100;
    case 5: return 1000;
    case 6: return 1440;
    default: return 0;  // the size is given in pixels
    }
}

int scaled(std::int64_t value, int resolution, int per_inch) {
    const std::int64_t v = value * resolution / per_inch;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The pixel size of a metafile picture before its bitmap records are read.
cl_metafile_picture metafile_pixel_size(int mode, int picw, int pich, int goal_width, int goal_height) {
    cl_metafile_picture size;
    if (picw != 0 && pich != 0) {
        const int per_inch = units_per_inch(mode);
        size.width = per_inch ? scaled(picw, screen_resolution, per_inch) : picw;
        size.height = per_inch ? scaled(pich, screen_resolution, per_inch) : pich;
    } else if (goal_width > 0 && goal_height > 0) {
        size.width = scaled(goal_width, screen_resolution, 1440);
        size.height = scaled(goal_height, screen_resolution, 1440);
    }
    return size;
}

// What the tokens of the picture group give.
struct picture_tokens {
    int width = 0, height = 0, goal_width = 0, goal_height = 0;
    int scale_x = 100, scale_y = 100;  // per cent
    std::string data;
    bool has_data = false;
};

// Raw bytes after "bin": the tokenizer may already hold the first of them.
void read_raw_bytes(int count, std::string& data) {
    rtf_reader_state& r = rtf_reader();
    for (int i = 0; i < count; ++i) {
        int c;
        if (r.pushed_back != -1) {
            c = r.pushed_back;
            r.pushed_back = -1;
        } else {
            c = std::getc(r.input);
        }
        if (c == EOF) return;
        data.push_back(static_cast<char>(c));
    }
}

// The tokens of the picture group up to its end: sizes, and the data when wanted. Only hexadecimal
// digits are data; other words and groups inside the picture are passed over.
picture_tokens read_picture_tokens(bool want_data) {
    picture_tokens p;
    bool have_high = false;
    char high = 0;
    for (;;) {
        get_rtf_token_skip_newlines();
        const rtf_token& t = rtf_current_token();
        if (t.token_class == rtf_class::eof) break;
        if (t.token_class == rtf_class::group) {
            if (t.major == rtf_group::end) break;
            skip_rtf_group();
            continue;
        }
        const int parameter = t.parameter == rtf_no_parameter ? 0 : t.parameter;
        if (t.token_class == rtf_class::control && t.major == rtf_major::picture_attr) {
            switch (t.minor) {
            case rtf_minor::picture_attr_picw: p.width = parameter; break;
            case rtf_minor::picture_attr_pich: p.height = parameter; break;
            case rtf_minor::picture_attr_picwgoal: p.goal_width = parameter; have_high = false; break;
            case rtf_minor::picture_attr_pichgoal: p.goal_height = parameter; have_high = false; break;
            case rtf_minor::picture_attr_picscalex: p.scale_x = parameter; have_high = false; break;
            case rtf_minor::picture_attr_picscaley: p.scale_y = parameter; have_high = false; break;
            case rtf_minor::picture_attr_bin:
                if (parameter > 0) {
                    std::string raw;
                    read_raw_bytes(parameter, raw);
                    if (want_data) p.data += raw;
                    p.has_data = p.has_data || !raw.empty();
                }
                break;
            default: break;
            }
            continue;
        }
        if (!want_data || t.token_class != rtf_class::text || !is_hex_digit(t.major)) continue;
        p.has_data = true;
        if (!have_high) {
            high = static_cast<char>(t.major);
            have_high = true;
        } else {
            p.data.push_back(static_cast<char>(decode_hex_pair(high, static_cast<char>(t.major))));
            have_high = false;
        }
    }
    return p;
}

// The size a picture is shown at, in twips: its goal size, or without one its pixel size at 96 pixels
// to the inch, each scaled as the picture says.
std::pair<int, int> shown_picture_size(const picture_tokens& p) {
    constexpr int twips_per_pixel = 15;
    const long width = p.goal_width > 0 ? p.goal_width : static_cast<long>(p.width) * twips_per_pixel;
    const long height = p.goal_height > 0 ? p.goal_height : static_cast<long>(p.height) * twips_per_pixel;
    auto scaled = [](long size, int scale) {
        const long value = scale > 0 ? size * scale / 100 : size;
        return static_cast<int>(std::min<long>(value, 1L << 30));
    };
    return {scaled(width, p.scale_x), scaled(height, p.scale_y)};
}

// A picture group's words pre-scanned, and a metafile's playback prepared (not yet played).
struct scanned_picture {
    std::vector<cl_rtf_control_word> words;
    std::optional<cl_metafile_job> metafile;
    int pixel_width = 0, pixel_height = 0;
    int goal_width = 0, goal_height = 0;
};

scanned_picture scan_picture_group(std::FILE* stream, int first_byte) {
    scanned_picture result;
    picture_word_scanner scanner(stream, first_byte);
    const std::optional<scanned_data> data = scanner.scan(result.words);
    if (!data) return result;

    int mode = -1, picw = 0, pich = 0;
    for (const cl_rtf_control_word& w : result.words) {
        switch (picture_word(w.word)) {
        case rtf_minor::picture_attr_wmetafile: mode = w.value >= 1 && w.value <= 8 ? w.value : default_mapping_mode; break;
        case rtf_minor::picture_attr_picw: picw = w.value; break;
        case rtf_minor::picture_attr_pich: pich = w.value; break;
        case rtf_minor::picture_attr_picwgoal: result.goal_width = w.value; break;
        case rtf_minor::picture_attr_pichgoal: result.goal_height = w.value; break;
        default: break;
        }
    }
    if (mode < 0) return result;  // only a metafile is made a bitmap here

    cl_metafile_picture size = metafile_pixel_size(mode, picw, pich, result.goal_width, result.goal_height);
    size.mapping_mode = mode;
    size.goal_width = result.goal_width;
    size.goal_height = result.goal_height;
    if (size.goal_width > 0 && size.goal_height > 0)
        std::tie(size.printed_width, size.printed_height) = printed_picture_size(size.goal_width, size.goal_height);
    size.number = rtf_reader().picture_count + 1;
    if (std::optional<std::string> bytes = scanner.read(*data)) result.metafile = prepare_metafile(std::move(*bytes), data->raw, size);
    result.pixel_width = size.width;
    result.pixel_height = size.height;
    return result;
}

// The name of picture number n's file in the run's picture folder; a folder that cannot be made ends
// the conversion, since no picture could be written.
std::string picture_file_path(int n) {
    int error = 0;
    std::string parent;
    const std::string folder = get_picture_temp_folder(&error, &parent);
    const std::string name = "ZLN_temp_rtf_image_" + std::to_string(n) + ".jpg";
    if (folder.empty())
        throw cl_conversion_failure("RichText Error", "Error opening image file for writing - " + name +
                                                          "\nNo folder for pictures can be made in " + parent + ": " +
                                                          std::strerror(error));
    return folder + name;
}

}  // namespace

cl_picture_scan process_rtf_picture_words(std::FILE* stream, int first_byte) {
    scanned_picture scanned = scan_picture_group(stream, first_byte);
    cl_picture_scan result;
    result.words = std::move(scanned.words);
    if (scanned.metafile) result.bitmap = play_metafile_job(*scanned.metafile, *document_pictures());
    result.pixel_width = scanned.pixel_width;
    result.pixel_height = scanned.pixel_height;
    result.goal_width = scanned.goal_width;
    result.goal_height = scanned.goal_height;
    return result;
}

const std::string* cl_pending_picture::file(int printed_width, int printed_height) {
    if (state_ != state::waiting) return state_ == state::made ? &path_ : nullptr;
    state_ = state::failed;
    std::optional<img::pixel_image> bitmap;
    if (metafile_) {
        if (printed_width > 0 && printed_height > 0) size_metafile_job(*metafile_, printed_width, printed_height);
        bitmap = play_metafile_job(*metafile_, *pictures_);
    } else {
        img::pixel_image decoded;
        if (img::decode({reinterpret_cast<const std::uint8_t*>(data_.data()), data_.size()}, img::image_format::unknown, decoded))
            bitmap = std::move(decoded);
    }
    metafile_.reset();
    std::string().swap(data_);
    if (!bitmap) return nullptr;
    int error = 0;
    if (save_picture_as_jpeg(*bitmap, path_, &error)) {
        state_ = state::made;
        return &path_;
    }
    // A picture that cannot be encoded is only missing; one that cannot be written would leave the
    // report without its pictures while it passed for whole.
    if (error != 0)
        throw cl_conversion_failure("RichText Error",
                                    "Error opening image file for writing - " + path_ + "\n" + std::strerror(error));
    return nullptr;
}

std::optional<cl_rtf_picture_file> read_rtf_picture_file(picture_making making) {
    rtf_reader_state& r = rtf_reader();
    scanned_picture scan;
    // The scan reads ahead on the same stream, which the tokenizer then reads again from here.
    if (const long mark = r.input ? std::ftell(r.input) : -1; mark >= 0) {
        scan = scan_picture_group(r.input, r.pushed_back);
        std::fseek(r.input, mark, SEEK_SET);
    }

    auto pending = std::make_shared<cl_pending_picture>();
    pending->path_ = picture_file_path(r.picture_count);
    pending->pictures_ = document_pictures();
    std::optional<cl_rtf_picture_file> picture;
    if (scan.metafile) {
        pending->metafile_ = std::move(scan.metafile);
        picture = cl_rtf_picture_file{pending->path_, scan.pixel_width, scan.pixel_height, scan.goal_width, scan.goal_height};
    }

    picture_tokens p = read_picture_tokens(!picture);
    const auto [shown_width, shown_height] = shown_picture_size(p);
    if (!picture && p.has_data && shown_width > 0 && shown_height > 0) {
        if (is_sized_metafile(p.data)) {
            // Played rather than read by the image decoder: at no more pixels than it is shown at needs,
            // and named in what playback says.
            cl_metafile_picture sized;
            sized.goal_width = shown_width;
            sized.goal_height = shown_height;
            std::tie(sized.printed_width, sized.printed_height) = printed_picture_size(shown_width, shown_height);
            sized.number = r.picture_count + 1;
            pending->metafile_ = prepare_sized_metafile(p.data, sized);
        } else {
            pending->data_ = std::move(p.data);
        }
        picture = cl_rtf_picture_file{pending->path_, p.width, p.height, shown_width, shown_height};
    }
    ++r.picture_count;
    if (!picture) return picture;
    // Only playback costs the document's budget: other pictures are made at once, so that one whose data
    // makes no picture is known as it is read.
    if (making == picture_making::when_shown && pending->metafile_) picture->pending = std::move(pending);
    else picture->is_saved = pending->file() != nullptr;
    return picture;
}

void read_rtf_picture() {
    flush_paragraph_text();
    // Data that decodes to no picture still hands its (missing) file over: the writer decides.
    if (const std::optional<cl_rtf_picture_file> p = read_rtf_picture_file())
        add_image_chunk(p->path, p->pixel_width, p->pixel_height, p->shown_width, p->shown_height);
    route_rtf_token();
}

}  // namespace quillpress
