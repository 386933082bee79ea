// Copies between contexts: straight blits, stretching (nearest pixel, or an area average standing in
// for half-toning) and DIB bits drawn onto a context.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/pen_painter.h"

using namespace zln::gfx;

namespace {

// The source side of a copy: the pixels a stretch samples, read once into a buffer (so that a context
// may copy onto itself), already converted for the destination's depth. A source larger than the
// destination is read on a grid of sampled rows and columns, never whole: one per destination pixel for
// nearest-pixel stretching, a few for the area average.
struct source_pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
        return pixels[std::size_t(y) * width + x];
    }
};

// Source pixels per destination pixel, along each side, that the area average samples at most.
constexpr int average_samples = 4;

// How many source positions along a side of that length a stretch to the destination length samples.
int sampled_length(int source_length, int dest_length, bool average) {
    const long long most = static_cast<long long>(std::max(dest_length, 1)) * (average ? average_samples : 1);
    return static_cast<int>(std::min<long long>(source_length, most));
}

// The i-th of count positions spread evenly over a side of the length: the centre of its share, which is
// the pixel a nearest-pixel stretch to count pixels takes.
int sampled_position(int i, int count, int length) {
    return count >= length ? i : int((i + 0.5) * (double(length) / count));
}

// Reads the source rectangle (logical, normalised) of a context on a grid of at most grid_width by
// grid_height positions. Between monochrome and colour the platform's rules apply: a monochrome source
// paints black as the destination's text colour and white as its background colour; a colour source
// becomes white where it equals the source's background colour.
bool read_source(HDC source, RECT r, const dc_object& dest, int grid_width, int grid_height, source_pixels& out) {
    dc_object* d = find_dc(source);
    if (!d) return false;
    bitmap_object* b = d->target();
    if (!b) return false;
    b->load_from_dib();
    cairo_surface_flush(b->surface);
    bitmap_object* target = dest.target();
    bool dest_mono = target && target->bits_per_pixel == 1;
    bool source_mono = b->bits_per_pixel == 1;
    RECT sr = d->to_surface(r);
    const int source_width = sr.right - sr.left, source_height = sr.bottom - sr.top;
    if (source_width <= 0 || source_height <= 0) return false;
    out.width = std::min(source_width, grid_width);
    out.height = std::min(source_height, grid_height);
    out.pixels.resize(std::size_t(out.width) * out.height);
    std::vector<int> columns(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x)
        columns[std::size_t(x)] = std::clamp<int>(sr.left + sampled_position(x, out.width, source_width), 0, b->width - 1);
    std::uint32_t source_bk = pixel_of(d->a.bk_colour);
    std::uint32_t text = pixel_of(dest.a.text_colour), bk = pixel_of(dest.a.bk_colour);
    for (int y = 0; y < out.height; ++y) {
        const int py = std::clamp<int>(sr.top + sampled_position(y, out.height, source_height), 0, b->height - 1);
        const std::uint32_t* row = b->row(py);
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t v = row[columns[std::size_t(x)]] & 0xFFFFFF;
            if (source_mono && !dest_mono) v = v ? bk : text;
            else if (!source_mono && dest_mono) v = v == source_bk ? 0xFFFFFF : 0;
            out.pixels[std::size_t(y) * out.width + x] = v;
        }
    }
    return true;
}

// Writes every destination pixel of the logical rectangle (normalised) through the raster operation;
// sample gives the source value for destination offsets (i, j).
template <class Sample>
void write_dest(draw_scope& s, RECT r, std::uint32_t rop, Sample sample) {
    auto* brush = find_brush(s.dc().a.brush);
    std::uint32_t pattern = brush && !brush->is_null() ? pixel_of(brush->current_colour()) : 0;
    RECT sr = s.dc().to_surface(r);
    bool mono = s.bitmap().bits_per_pixel == 1;
    for (const auto& c : s.clip().rects()) {
        RECT cut;
        if (!IntersectRect(&cut, c, sr)) continue;
        for (int y = cut.top; y < cut.bottom; ++y) {
            std::uint32_t* row = s.bitmap().row(y);
            for (int x = cut.left; x < cut.right; ++x) {
                std::uint32_t v = metafile::mix_rop3(rop, pattern, sample(x - sr.left, y - sr.top), row[x] & 0xFFFFFF) & 0xFFFFFF;
                row[x] = mono ? pixel_of(to_monochrome(from_pixel(v))) : v;
            }
        }
    }
}

// The area average of the source over [x0, x1) x [y0, y1), in source pixels.
std::uint32_t average(const source_pixels& src, double x0, double x1, double y0, double y1) {
    double sum[3] = {0, 0, 0}, total = 0;
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
        double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
            double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
            if (w <= 0) continue;
            std::uint32_t p = src.at(x, y);
            sum[0] += w * (p >> 16 & 0xFF), sum[1] += w * (p >> 8 & 0xFF), sum[2] += w * (p & 0xFF);
            total += w;
        }
    }
    if (total <= 0) return src.at(int(x0), int(y0));
    auto channel = [&](double v) { return std::uint32_t(std::lround(v / total)) & 0xFF; };
    return channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
}

bool stretch(HDC dc, int x, int y, int width, int height, const source_pixels* src, std::uint32_t rop,
             bool flip_x, bool flip_y) {
    draw_scope s(dc);
    if (!s) return false;
    RECT r{x, y, x + std::abs(width), y + std::abs(height)};
    if (!src) {
        write_dest(s, r, rop, [](int, int) { return 0u; });
        return true;
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    double sx = double(src->width) / w, sy = double(src->height) / h;
    bool halftone = s.dc().a.stretch_mode == HALFTONE && (src->width != w || src->height != h);
    write_dest(s, r, rop, [&](int i, int j) {
        int u = flip_x ? w - 1 - i : i, v = flip_y ? h - 1 - j : j;
        if (halftone) return average(*src, u * sx, (u + 1) * sx, v * sy, (v + 1) * sy);
        return src->at(int((u + 0.5) * sx), int((v + 0.5) * sy));
    });
    return true;
}

}  // namespace

bool BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int x_source, int y_source, std::uint32_t rop) {
    return StretchBlt(dc, x, y, width, height, source, x_source, y_source, width, height, rop);
}

bool StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int x_source, int y_source,
                int width_source, int height_source, std::uint32_t rop) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    if (width == 0 || height == 0) return true;
    // A negative size on one side only mirrors the picture along that axis.
    bool flip_x = (width < 0) != (width_source < 0), flip_y = (height < 0) != (height_source < 0);
    if (width < 0) x += width + 1;
    if (height < 0) y += height + 1;
    if (!metafile::rop3_uses_source(rop)) return stretch(dc, x, y, width, height, nullptr, rop, false, false);
    if (width_source == 0 || height_source == 0) return false;
    RECT sr = normalised(x_source, y_source, x_source + width_source, y_source + height_source);
    if (width_source < 0) OffsetRect(&sr, 1, 0);
    if (height_source < 0) OffsetRect(&sr, 0, 1);
    const bool average = d->a.stretch_mode == HALFTONE;
    source_pixels src;
    if (!read_source(source, sr, *d, sampled_length(sr.right - sr.left, std::abs(width), average),
                     sampled_length(sr.bottom - sr.top, std::abs(height), average), src))
        return false;
    return stretch(dc, x, y, width, height, &src, rop, flip_x, flip_y);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int x_source, int y_source, int width_source,
                  int height_source, const void* bits, const BITMAPINFO* info, unsigned usage, std::uint32_t rop) {
    if (!bits || !info) return 0;
    dc_object* d = find_dc(dc);
    if (!d) return 0;
    BITMAPINFO sampled_info = *info;
    const std::uint8_t* sampled_bits = static_cast<const std::uint8_t*>(bits);
    std::vector<std::uint8_t> sampled;
    int dib_height = std::abs(info->bmiHeader.biHeight);
    // In a bottom-up DIB the source rectangle is measured from the bottom row.
    int top = info->bmiHeader.biHeight > 0 ? dib_height - y_source - height_source : y_source;
    // A source taller than what the stretch samples gives only the rows it samples (plain rows of 24 or
    // 32 bits, the source rectangle inside the picture, no mirroring): the rest is never converted.
    const auto& h = info->bmiHeader;
    const int rows = sampled_length(height_source, std::abs(height), d->a.stretch_mode == HALFTONE);
    if (rows < height_source && height > 0 && height_source > 0 && h.biCompression == BI_RGB &&
        (h.biBitCount == 24 || h.biBitCount == 32) && h.biWidth > 0 && top >= 0 && top + height_source <= dib_height) {
        const std::size_t stride = std::size_t((static_cast<long long>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
        sampled.resize(stride * std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            const int row = top + sampled_position(i, rows, height_source);
            const int stored = h.biHeight > 0 ? dib_height - 1 - row : row;
            std::memcpy(sampled.data() + stride * std::size_t(i), sampled_bits + stride * std::size_t(stored), stride);
        }
        sampled_info.bmiHeader.biHeight = -rows;
        sampled_info.bmiHeader.biSizeImage = 0;
        sampled_bits = sampled.data();
        top = 0;
        dib_height = height_source = rows;
    }
    HBITMAP picture = CreateBitmap(sampled_info.bmiHeader.biWidth, dib_height, 1, 32, nullptr);
    if (!picture || SetDIBits(dc, picture, 0, unsigned(dib_height), sampled_bits, &sampled_info, usage) == 0) {
        DeleteObject(picture);
        return 0;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    bool done = StretchBlt(dc, x, y, width, height, memory, x_source, top, width_source, height_source, rop);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    return done ? height : 0;
}
