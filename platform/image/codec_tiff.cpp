// TIFF through libtiff, on memory streams. The first directory is read. Indexed and gray files of 1, 4
// and 8 bits keep their depth; every other layout goes through libtiff's RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// The state behind libtiff's callbacks. Reading uses data and size; writing sets out, which then
// takes their place. The buffers belong to the caller, and message keeps the latest libtiff error.
struct memory_stream {
    const std::uint8_t* data = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[256] = {0};
};

// Also serves a stream that is being written, since libtiff may read back what it wrote. At or
// past the end it returns 0, and a request that crosses the end gets only the bytes that are
// there.
tmsize_t stream_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<memory_stream*>(h);
    std::size_t size = s->out ? s->out->size() : s->size;
    const std::uint8_t* data = s->out ? s->out->data() : s->data;
    if (n < 0 || s->pos >= size) return 0;
    std::size_t count = std::min(static_cast<std::size_t>(n), size - s->pos);
    std::memcpy(buf, data + s->pos, count);
    s->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t stream_write(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<memory_stream*>(h);
    if (!s->out || n < 0) return 0;
    std::size_t end = s->pos + static_cast<std::size_t>(n);
    // The vector grows only when a write passes its end, so going back to patch an earlier offset
    // overwrites in place. If the position was moved beyond the end, resize fills the gap with
    // zeros.
    if (end > s->out->size()) s->out->resize(end);
    std::memcpy(s->out->data() + s->pos, buf, static_cast<std::size_t>(n));
    s->pos = end;
    return n;
}

toff_t stream_seek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<memory_stream*>(h);
    std::size_t size = s->out ? s->out->size() : s->size;
    std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? size : 0;
    // The offset type is unsigned, so a backward seek relies on wrapping: from 100, an offset of
    // -20 arrives as 2^64 - 20 and the sum is 80. A target before the start wraps to a huge number
    // and is refused by the limit below. Positions past the end are allowed, and stream_write
    // fills up to them.
    std::uint64_t target = base + offset;
    if (target > (std::uint64_t(1) << 40)) return static_cast<toff_t>(-1);
    s->pos = static_cast<std::size_t>(target);
    return target;
}

// Nothing to release, because the stream does not own its buffers.
int stream_close(thandle_t) { return 0; }

toff_t stream_size(thandle_t h) {
    auto* s = static_cast<memory_stream*>(h);
    return s->out ? s->out->size() : s->size;
}

// Returning 0 tells libtiff that mapping is not available, so it goes through stream_read.
int stream_map(thandle_t, void**, toff_t*) { return 0; }
void stream_unmap(thandle_t, void*, toff_t) {}

// Each error replaces the one before, cut to fit the buffer. Returning 1 marks it as handled,
// which keeps libtiff from passing it on to the global handler that prints to stderr.
int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* s = static_cast<memory_stream*>(user);
    std::vsnprintf(s->message, sizeof s->message, fmt, ap);
    return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The address of s is handed to libtiff both as the stream handle and as the error handler's data.
// The stream must therefore stay in place until TIFFClose, and callers keep it as a local beside
// the handle. The options are needed only during the open call.
TIFF* open_stream(memory_stream& s, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // Limits any single allocation libtiff makes on the strength of sizes given in the file.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(max_image_bytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &s);
    TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &s);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &s, stream_read, stream_write, stream_seek, stream_close,
                                  stream_size, stream_map, stream_unmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// Copies packed rows without unpacking the pixels, so the image must be created with the file's
// own depth. The caller has made sure of one sample, contiguous strips and a depth of 1, 4 or 8.
bool read_indexed(TIFF* tif, int width, int height, int bps, int photometric, pixel_image& out, std::string* error) {
    if (!create_checked(out, width, height, bps, error)) return false;
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // The three arrays stay the property of tif, so they are neither freed here nor used after
        // it is closed.
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return set_error(error, "palette TIFF without colour map");
        // Some writers store 8-bit values in the 16-bit map.
        bool eight_bit = true;
        for (std::size_t i = 0; i < out.palette().size(); ++i)
            if (r[i] > 255 || g[i] > 255 || b[i] > 255) eight_bit = false;
        // The choice holds for the whole map: one component above 255 makes every entry count as
        // 16-bit. Then 65535 >> 8 gives 255, while in an 8-bit map 255 is used as it is.
        int shift = eight_bit ? 0 : 8;
        for (std::size_t i = 0; i < out.palette().size(); ++i)
            out.palette()[i] = {static_cast<std::uint8_t>(b[i] >> shift), static_cast<std::uint8_t>(g[i] >> shift),
                                static_cast<std::uint8_t>(r[i] >> shift), 0};
    } else {
        out.set_gray_palette();
        // For this photometric 0 means white. Turning the palette round gives that meaning without
        // changing the pixel bits.
        if (photometric == PHOTOMETRIC_MINISWHITE) std::reverse(out.palette().begin(), out.palette().end());
    }
    tmsize_t line = TIFFScanlineSize(tif);
    // Some excess over the image's own pitch is tolerated. The buffer has the size libtiff asks
    // for, and the copy below takes the smaller of the two.
    if (line <= 0 || static_cast<std::size_t>(line) > out.pitch() + 4096) return set_error(error, "bad TIFF scanline size");
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(line));
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, buffer.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return set_error(error, "cannot read TIFF data");
        std::copy_n(buffer.data(), std::min(out.pitch(), buffer.size()), out.row(y));
    }
    return true;
}

// 8-bit RGB or RGBA strips are read as they are, so unassociated alpha keeps its colours exactly.
bool read_rgb(TIFF* tif, int width, int height, int spp, pixel_image& out, std::string* error) {
    if (!create_checked(out, width, height, 24, error)) return false;
    bool alpha = spp == 4;
    if (alpha) out.create_alpha_plane();
    tmsize_t line = TIFFScanlineSize(tif);
    // The lower bound matters most: the pixel loop reads width * spp bytes from each line, so a
    // shorter buffer would be overrun.
    if (line < static_cast<tmsize_t>(width) * spp || line > static_cast<tmsize_t>(width) * spp + 4096)
        return set_error(error, "bad TIFF scanline size");
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(line));
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, buffer.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return set_error(error, "cannot read TIFF data");
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = buffer.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(spp);
            // The file has red first and rgb_quad has blue first, so the outer two samples change
            // places.
            out.set_color(x, y, {p[2], p[1], p[0], alpha ? p[3] : std::uint8_t(255)}, alpha);
        }
    }
    return true;
}

// The fallback for whatever the two direct readers do not take, such as tiled files, separate
// planes or associated alpha. libtiff converts the whole picture to 32-bit pixels first, so this
// needs a full raster besides the image itself.
bool read_rgba(TIFF* tif, int width, int height, pixel_image& out, std::string* error) {
    char message[1024] = {0};
    if (!TIFFRGBAImageOK(tif, message)) return set_error(error, "unsupported TIFF layout");
    // The raster is allocated before create_checked runs, so its size at 32 bits has to be checked
    // separately here.
    if (!is_size_allowed(width, height, 32)) return set_error(error, "image size out of range");
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Asking for the top-left orientation makes raster row 0 the top row of the picture. The final
    // 0 asks libtiff not to stop at the first decoding error.
    if (!TIFFReadRGBAImageOriented(tif, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                   raster.data(), ORIENTATION_TOPLEFT, 0))
        return set_error(error, "cannot read TIFF data");
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    // Only an extra sample declared as alpha makes an alpha plane. For other extra samples the
    // raster's alpha is left unused.
    bool alpha = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count > 0 &&
                 (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    if (!create_checked(out, width, height, 24, error)) return false;
    if (alpha) out.create_alpha_plane();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = raster[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            rgb_quad c{static_cast<std::uint8_t>(TIFFGetB(v)), static_cast<std::uint8_t>(TIFFGetG(v)),
                       static_cast<std::uint8_t>(TIFFGetR(v)), static_cast<std::uint8_t>(TIFFGetA(v))};
            // The RGBA reader gives premultiplied colours.
            if (alpha && c.reserved != 0 && c.reserved != 255) {
                // Divides the alpha out again, rounding to nearest: value 64 with alpha 128 gives
                // (64 * 255 + 64) / 128 = 128. A colour larger than its alpha would pass 255 and
                // is clamped. The condition above keeps alpha 0 out of the division.
                auto un = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, (v * 255 + c.reserved / 2) / c.reserved)); };
                c = {un(c.blue), un(c.green), un(c.red), c.reserved};
            }
            out.set_color(x, y, c, alpha);
        }
    }
    return true;
}

}  // namespace

// Opens the stream, reads the tags that decide the layout, and hands over to one of three readers.
// The readers return without closing tif, because that is done once at the end here.
bool decode_tiff(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    memory_stream s;
    s.data = data.data();
    s.size = data.size();
    TIFF* tif = open_stream(s, "rm");
    if (!tif) return set_error(error, s.message[0] ? s.message : "not a TIFF file");
    std::uint32_t width = 0, height = 0;
    // These values stand if a tag is absent and libtiff has no default for it. Width and height
    // start at 0, so a file without them is refused by the size check.
    std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    bool ok;
    if (width < 1 || height < 1 || width > static_cast<std::uint32_t>(max_image_side) ||
        height > static_cast<std::uint32_t>(max_image_side)) {
        ok = set_error(error, "image size out of range");
    } else {
        // The direct readers go line by line with all samples together, which libtiff offers for
        // strips but not for tiles. Hence the tests for tiling and planar layout here and in
        // plain_rgb.
        bool indexed = spp == 1 && (bps == 1 || bps == 4 || bps == 8) && planar == PLANARCONFIG_CONTIG &&
                       !TIFFIsTiled(tif) &&
                       (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
                        photometric == PHOTOMETRIC_MINISWHITE);
        int w = static_cast<int>(width), h = static_cast<int>(height);
        std::uint16_t extra_count = 0;
        std::uint16_t* extra = nullptr;
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
        // Four samples qualify only with exactly one extra sample, marked as unassociated alpha.
        // Associated alpha must go to read_rgba, which undoes the premultiplication. The count is
        // tested first, so extra is not followed while it is null.
        bool plain_rgb = bps == 8 && (spp == 3 || (spp == 4 && extra_count == 1 && extra[0] == EXTRASAMPLE_UNASSALPHA)) &&
                         photometric == PHOTOMETRIC_RGB && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tif);
        ok = indexed ? read_indexed(tif, w, h, bps, photometric, out, error)
             : plain_rgb ? read_rgb(tif, w, h, spp, out, error)
                         : read_rgba(tif, w, h, out, error);
    }
    TIFFClose(tif);
    // libtiff's own text is used only if the reader left the caller's string empty.
    if (!ok && error && error->empty() && s.message[0]) *error = s.message;
    return ok;
}

bool encode_tiff(const pixel_image& source, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    // Declared at this level because img may point to it until the end of the function.
    pixel_image converted;
    const pixel_image* img = &source;
    // A TIFF palette has no alpha, so indexed images with alpha are written as true colour.
    // Bringing 32-bit images to 24 as well leaves just two cases below: indexed, and 24 bits with
    // or without an alpha plane.
    if (source.bits_per_pixel() == 32 || (source.is_indexed() && source.has_alpha())) {
        converted = source.converted_to(24);
        img = &converted;
    }
    memory_stream s;
    s.out = &out;
    TIFF* tif = open_stream(s, "w");
    if (!tif) return set_error(error, "cannot start TIFF writing");
    int bpp = img->bits_per_pixel();
    bool alpha = img->has_alpha();
    int spp = bpp <= 8 ? 1 : alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(img->width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(img->height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bpp <= 8 ? bpp : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // libtiff works out the strip size from the width, depth and samples per pixel, so those tags
    // have to be set before this call.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<std::uint16_t> map_r, map_g, map_b;
    if (bpp <= 8) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        for (const rgb_quad& q : img->palette()) {
            // Multiplying by 257 repeats the byte in both halves: 0x12 becomes 0x1212 and 255
            // becomes 65535. A shift by 8 restores it exactly. Any component other than 0 ends up
            // above 255, so read_indexed recognises the map as 16-bit.
            map_r.push_back(static_cast<std::uint16_t>(q.red * 257));
            map_g.push_back(static_cast<std::uint16_t>(q.green * 257));
            map_b.push_back(static_cast<std::uint16_t>(q.blue * 257));
        }
        // libtiff takes 1 << bits-per-sample entries from each array, so BITSPERSAMPLE must
        // already be set and the palette must have that many colours. It keeps its own copy.
        TIFFSetField(tif, TIFFTAG_COLORMAP, map_r.data(), map_g.data(), map_b.data());
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (alpha) {
            // Marks the colours as not premultiplied, so that decode_tiff takes the read_rgb path
            // and gets them back unchanged.
            std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
    }
    // Large enough for either branch: a full packed row of pitch bytes, or up to four bytes per
    // pixel.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(img->width()) * 4 + img->pitch());
    bool ok = true;
    for (int y = 0; y < img->height() && ok; ++y) {
        if (bpp <= 8) {
            // The row's padding is copied too, but libtiff writes only the scanline size it
            // derives from the tags.
            std::copy_n(img->row(y), img->pitch(), line.data());
        } else {
            for (int x = 0; x < img->width(); ++x) {
                rgb_quad c = img->color(x, y);
                std::uint8_t* d = line.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(spp);
                d[0] = c.red;
                d[1] = c.green;
                d[2] = c.blue;
                if (alpha) d[3] = c.reserved;
            }
        }
        ok = TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tif);
    // Closing can still flush data through stream_write, so s and out must be alive here, and out
    // may be cleared only afterwards.
    TIFFClose(tif);
    if (!ok) {
        out.clear();
        return set_error(error, s.message[0] ? s.message : "cannot write TIFF data");
    }
    return true;
}

}  // namespace platform::image::detail
