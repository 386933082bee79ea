/*
 * Turns metafile bytes into a picture in stages: the headers are told apart, a size in pixels is
 * worked out, a canvas is set up that maps the metafile's coordinates onto that size, and the
 * records are then played onto it. Playback takes its size from the caller's options and does not
 * work out the natural one; the decoding entry point at the end joins the two steps. The canvas
 * carries the budget, whose outcome is copied into the report once the records have been played.
 * Playback that stops early still counts as success when the canvas yields an image, so callers
 * must read the report to learn of it.
 */
#include "platform/gfx/metafile/metafile_player.h"

#include <cmath>
#include <cstdio>

#include "platform/gfx/metafile/record_decoding.h"
#include "platform/image/image_codec.h"

namespace zln::gfx::metafile {

namespace img = ::platform::image;

namespace {

constexpr std::uint32_t placeable_key = 0x9AC6CDD7;
constexpr std::uint32_t enhanced_signature = 0x464D4520;  // " EMF"
constexpr std::size_t placeable_header_bytes = 22, windows_header_bytes = 18, enhanced_header_bytes = 88;
constexpr double screen_dpi = 96;
constexpr double mm_per_inch = 25.4;

// The view is the caller's own, so a read past the end here also shows in the caller's ok(). The
// header gives its length in 16-bit words, hence 18 / 2 = 9.
bool is_windows_header(record_view& r, std::size_t at) {
    const std::uint16_t type = r.u16(at), words = r.u16(at + 2), version = r.u16(at + 4);
    return r.ok() && (type == 1 || type == 2) && words == windows_header_bytes / 2 && (version == 0x0300 || version == 0x0100);
}

// What an enhanced metafile's header says of its reference device and picture.
struct enhanced_header {
    rect bounds, frame;  // reference pixels (inclusive), hundredths of a millimetre
    // These screen values stand when the header's device sizes are not all positive.
    double pixels_per_mm_x = screen_dpi / mm_per_inch, pixels_per_mm_y = screen_dpi / mm_per_inch;
};

std::optional<enhanced_header> read_enhanced_header(std::span<const std::uint8_t> data) {
    record_view r(data);
    enhanced_header h;
    const std::uint32_t size = r.u32(4);
    h.bounds = {static_cast<double>(r.i32(8)), static_cast<double>(r.i32(12)), static_cast<double>(r.i32(16)),
                static_cast<double>(r.i32(20))};
    h.frame = {static_cast<double>(r.i32(24)), static_cast<double>(r.i32(28)), static_cast<double>(r.i32(32)),
               static_cast<double>(r.i32(36))};
    const double device_x = r.i32(72), device_y = r.i32(76), mm_x = r.i32(80), mm_y = r.i32(84);
    // One ok() check covers the reads above. Holding size to the data's length also keeps the
    // later read of the micrometre fields inside the data, since that read depends on size alone.
    if (!r.ok() || size < enhanced_header_bytes || size > data.size()) return std::nullopt;
    if (device_x > 0 && device_y > 0 && mm_x > 0 && mm_y > 0) {
        h.pixels_per_mm_x = device_x / mm_x;
        h.pixels_per_mm_y = device_y / mm_y;
        // The later header gives the device's size in micrometres, more finely.
        constexpr std::size_t micrometres_at = 100;
        if (size >= micrometres_at + 8) {
            const double um_x = r.i32(micrometres_at), um_y = r.i32(micrometres_at + 4);
            if (um_x > 0 && um_y > 0) {
                // Pixels per micrometre times 1000 gives pixels per millimetre: 1920 pixels over
                // 508,000 micrometres is about 3.78, which is 96 to the inch.
                h.pixels_per_mm_x = device_x * 1000 / um_x;
                h.pixels_per_mm_y = device_y * 1000 / um_y;
            }
        }
    }
    // A device of fewer than 2.5 or more than 25,400 pixels to the inch is no device: the screen's stands in.
    auto plausible = [](double per_mm) { return per_mm >= 0.1 && per_mm <= 1000; };
    // One implausible axis replaces both, so a screen value is never paired with a device value.
    if (!plausible(h.pixels_per_mm_x) || !plausible(h.pixels_per_mm_y))
        h.pixels_per_mm_x = h.pixels_per_mm_y = screen_dpi / mm_per_inch;
    return h;
}

// The picture frame in reference pixels: the frame, else the bounds.
rect reference_frame(const enhanced_header& h) {
    // The frame is in hundredths of a millimetre, so dividing by 100 and multiplying by the
    // device's density gives reference pixels.
    const rect f{h.frame.left / 100 * h.pixels_per_mm_x, h.frame.top / 100 * h.pixels_per_mm_y,
                 h.frame.right / 100 * h.pixels_per_mm_x, h.frame.bottom / 100 * h.pixels_per_mm_y};
    if (f.right > f.left && f.bottom > f.top) return f;
    // The bounds include their last pixel: 0 to 99 is 100 pixels wide, hence the 1 added on the
    // right and bottom.
    return {h.bounds.left, h.bounds.top, h.bounds.right + 1, h.bounds.bottom + 1};
}

std::optional<picture_size> pixels_of(double width, double height) {
    // Written as a negated comparison so that NaN is turned away too. From 0.5 up, lround gives at
    // least 1, so a returned size has no zero side.
    if (!(width >= 0.5) || !(height >= 0.5) || width > img::max_image_side || height > img::max_image_side)
        return std::nullopt;
    return picture_size{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

}  // namespace

metafile_kind detect_metafile(std::span<const std::uint8_t> data) {
    record_view r(data);
    if (r.u32(0) == placeable_key && is_windows_header(r, placeable_header_bytes)) return metafile_kind::placeable_windows;
    // A fresh view for each test, so that a read past the end in one does not count against the
    // next.
    r = record_view(data);
    // An enhanced metafile also starts with a 16-bit 1, but the upper half of its 32-bit 1 is 0
    // where this test wants 9 words, so it falls through to the test below.
    if (is_windows_header(r, 0)) return metafile_kind::windows;
    r = record_view(data);
    if (r.u32(0) == 1 && r.u32(40) == enhanced_signature && r.ok()) return metafile_kind::enhanced;
    return metafile_kind::none;
}

std::optional<picture_size> natural_size(std::span<const std::uint8_t> data) {
    switch (detect_metafile(data)) {
    case metafile_kind::enhanced: {
        const std::optional<enhanced_header> h = read_enhanced_header(data);
        if (!h) return std::nullopt;
        const rect f = reference_frame(*h);
        // The density cancels out when the frame is used: 2540 hundredths of a millimetre is one
        // inch and gives 96 pixels on whatever device. With the bounds as fallback, the density
        // decides the size.
        return pixels_of((f.right - f.left) / h->pixels_per_mm_x / mm_per_inch * screen_dpi,
                         (f.bottom - f.top) / h->pixels_per_mm_y / mm_per_inch * screen_dpi);
    }
    case metafile_kind::placeable_windows: {
        record_view r(data);
        const double left = r.i16(6), top = r.i16(8), right = r.i16(10), bottom = r.i16(12), inch = r.u16(14);
        if (!r.ok() || inch <= 0) return std::nullopt;
        // The box may run right to left or bottom to top, so its size is taken without sign. A box
        // 1440 units wide at 1440 to the inch gives 96 pixels.
        return pixels_of(std::fabs(right - left) / inch * screen_dpi, std::fabs(bottom - top) / inch * screen_dpi);
    }
    default: return std::nullopt;
    }
}

std::string play_report::summary() const {
    std::string text = std::to_string(records) + (records == 1 ? " record" : " records");
    // The first skipped name gets the introduction and later ones a comma, so with nothing skipped
    // neither appears. The map yields the names in sorted order.
    const char* separator = ", skipped: ";
    for (const auto& [name, count] : skipped) {
        text += separator + name + " " + std::to_string(count);
        separator = ", ";
    }
    if (cut_short) text += ", ended by a record that runs past the data";
    if (!stopped.empty()) text += ", stopped before its end: " + stopped;
    return text;
}

bool play_metafile(std::span<const std::uint8_t> data, const play_options& options, img::pixel_image& out,
                   play_report* report) {
    out.destroy();
    play_report own_report;
    play_report& rep = report ? *report : own_report;
    // Cleared before the first early return, so a report used again holds nothing from an earlier
    // playback.
    rep = {};
    const metafile_kind kind = detect_metafile(data);
    const double natural_w = options.size.width, natural_h = options.size.height;
    if (kind == metafile_kind::none || natural_w < 1 || natural_h < 1 || natural_w > img::max_image_side ||
        natural_h > img::max_image_side)
        return false;
    // One factor for both sides keeps the shape: 8192 by 2048, if within the image limit, gives
    // 0.5 and a picture of 4096 by 1024. The factor never exceeds 1, so small pictures are not
    // enlarged.
    const double shrink = std::min(1.0, max_picture_side / std::max(natural_w, natural_h));
    // A very thin picture could round to 0 once shrunk; each side is kept at 1 pixel or more.
    const int width = std::max(1, static_cast<int>(std::lround(natural_w * shrink)));
    const int height = std::max(1, static_cast<int>(std::lround(natural_h * shrink)));

    if (kind == metafile_kind::enhanced) {
        const std::optional<enhanced_header> h = read_enhanced_header(data);
        if (!h) return false;
        const rect f = reference_frame(*h);
        cairo_matrix_t output;
        cairo_matrix_init_scale(&output, width / (f.right - f.left), height / (f.bottom - f.top));
        // Cairo applies this translation before the scale set above, so the frame's top left
        // corner lands on 0,0. With a frame from 100 to 300 on a picture 400 wide, x = 150 becomes
        // (150 - 100) * 2 = 100.
        cairo_matrix_translate(&output, -f.left, -f.top);
        metafile_canvas canvas(width, height, output, h->pixels_per_mm_x * mm_per_inch, h->pixels_per_mm_y * mm_per_inch,
                               options.limits);
        if (!canvas.is_valid()) return false;
        if (options.drawing_into) options.drawing_into(canvas.picture());
        play_enhanced_records(data, canvas, rep);
        rep.stopped = canvas.budget().why();
        rep.work = canvas.budget().work_spent();
        rep.memory_peak = canvas.budget().memory_peak();
        out = canvas.take_image();
        return !out.empty();
    }

    // A Windows metafile's reference device is the picture at 96 to the inch.
    const bool has_reference = options.reference.width >= 1 && options.reference.height >= 1 &&
                               options.reference.width <= img::max_image_side && options.reference.height <= img::max_image_side;
    const double device_w = has_reference ? options.reference.width : natural_w;
    const double device_h = has_reference ? options.reference.height : natural_h;
    cairo_matrix_t output;
    // Coordinates are worked out on the reference device and then stretched: a 200 by 100
    // reference played at 400 by 200 is scaled by 2 both ways.
    cairo_matrix_init_scale(&output, width / device_w, height / device_h);
    metafile_canvas canvas(width, height, output, screen_dpi, screen_dpi, options.limits);
    if (!canvas.is_valid()) return false;
    if (options.drawing_into) options.drawing_into(canvas.picture());
    std::size_t first_record = windows_header_bytes;
    if (kind == metafile_kind::placeable_windows) {
        record_view r(data);
        const double left = r.i16(6), top = r.i16(8), right = r.i16(10), bottom = r.i16(12);
        canvas.set_map_mode(map_mode::anisotropic);
        canvas.set_window_org({left, top});
        // The sign is kept, unlike in the natural size, so a box that runs backwards keeps its
        // direction. An empty side becomes 1, so no zero extent is handed to the canvas.
        canvas.set_window_ext({right != left ? right - left : 1, bottom != top ? bottom - top : 1});
        canvas.set_viewport_ext({device_w, device_h});
        // The records start after both headers, at byte 22 + 18 = 40; without the placeable header
        // they start at 18.
        first_record += placeable_header_bytes;
    } else {
        // A mode outside the known range is played as anisotropic and does not fail the playback.
        const int mode = options.mapping_mode >= map_mode::text && options.mapping_mode <= map_mode::anisotropic
                             ? options.mapping_mode
                             : map_mode::anisotropic;
        canvas.set_map_mode(mode);
        // The scaled modes start one unit to the pixel; the picture's window records then place it.
        canvas.set_window_ext({device_w, device_h});
        canvas.set_viewport_ext({device_w, device_h});
    }
    play_windows_records(data, first_record, canvas, rep);
    rep.stopped = canvas.budget().why();
    rep.work = canvas.budget().work_spent();
    rep.memory_peak = canvas.budget().memory_peak();
    out = canvas.take_image();
    return !out.empty();
}

std::optional<picture_size> decodable_size(std::span<const std::uint8_t> data, std::string* error) {
    const std::optional<picture_size> size = natural_size(data);
    // The kind is detected again just to choose the message. On success error is left as it was,
    // and it may be null.
    if (!size && error) {
        *error = detect_metafile(data) == metafile_kind::windows ? "a Windows metafile without its placeable header has no size"
                                                                  : "not a metafile that can be read";
    }
    return size;
}

bool decode_metafile_image(std::span<const std::uint8_t> data, img::pixel_image& out, std::string* error) {
    out.destroy();
    const std::optional<picture_size> size = decodable_size(data, error);
    if (!size) return false;
    play_report report;
    // With no reference given, the picture's own size serves as the device. The mapping mode has
    // no effect here, because a Windows metafile without a placeable header has no natural size
    // and was turned away above.
    if (!play_metafile(data, {*size, {}, map_mode::anisotropic}, out, &report)) {
        if (error) *error = "the metafile cannot be played";
        return false;
    }
    // An incomplete picture is reported on the error stream and still returned as a success; error
    // stays untouched.
    if (!report.skipped.empty() || report.cut_short || !report.stopped.empty()) std::fprintf(stderr, "Metafile picture: %s\n", report.summary().c_str());
    return true;
}

}  // namespace zln::gfx::metafile
