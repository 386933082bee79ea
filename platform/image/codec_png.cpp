// PNG through libpng. libpng's errors jump back here and become false; warnings are not printed.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Everything the calls below keep across libpng's long jumps lives here, outside their frames.
struct png_state {
    // The input belongs to the caller and must outlive the state. read_data keeps pos at or below
    // size.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    // Set for encoding only; decoding leaves it null.
    std::vector<std::uint8_t>* out = nullptr;
    // Filled by on_error. It stays empty when a call fails without a libpng error.
    char message[256] = {0};
    // Holds one row in a reduced decode, the whole four-channel picture in a full decode with an
    // alpha channel, and one row of up to four bytes per pixel in an encode.
    std::vector<std::uint8_t> buffer;
    // Row pointers for png_read_image, into buffer or straight into the output image.
    std::vector<png_bytep> rows;
    std::vector<std::uint32_t> sums;  // a reduced decode's column sums
};

// What a reduced decode was asked for, and the file's own size it found.
struct png_reduction {
    // A null pointer or an empty check means no reduction.
    const size_check* enough = nullptr;
    std::size_t max_pixels = max_image_pixels;
    // Filled as soon as the header is read, before the pixel limit is tested, so the size is known
    // even for a refused picture.
    int full_width = 0, full_height = 0;
};

// The largest whole factor by which the picture may shrink while the check still accepts its size.
int reduction_factor(const size_check& enough, int width, int height) {
    int factor = 1;
    // The sizes tested are those of the next factor, rounded up: width 10 at factor 2 tests (10 +
    // 2) / 3 = 4 for factor 3. The search ends at the first size refused, and the factor cannot
    // pass the shorter side.
    while (factor < width && factor < height &&
           enough((width + factor) / (factor + 1), (height + factor) / (factor + 1)))
        ++factor;
    return factor;
}

// Reads the rows one at a time as 8-bit blue, green, red (and alpha), each block of factor x factor
// pixels averaged into one pixel of out: memory for one row and the sums, never the whole picture.
bool read_reduced_rows(png_structp png, png_infop info, png_state& state, int width, int height, int factor,
                       bool alpha, pixel_image& out) {
    // Rounded up as in reduction_factor, so the size made is the size the check accepted. Width 10
    // at factor 3 gives 4 columns, the last one pixel wide.
    const int reduced_width = (width + factor - 1) / factor, reduced_height = (height + factor - 1) / factor;
    const int channels = alpha ? 4 : 3;
    if (!out.create(reduced_width, reduced_height, 24)) return false;
    if (alpha) out.create_alpha_plane();
    // The row size is that after the transformations, so the caller must have called
    // png_read_update_info first.
    state.buffer.resize(png_get_rowbytes(png, info));
    state.sums.assign(static_cast<std::size_t>(reduced_width) * channels, 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, state.buffer.data(), nullptr);
        const std::uint8_t* source = state.buffer.data();
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                state.sums[static_cast<std::size_t>(x / factor) * channels + c] += source[x * channels + c];
        // A block row is finished at its last source row or at the bottom of the picture; until
        // then the sums just grow.
        if (y % factor != factor - 1 && y != height - 1) continue;
        // The last block may be lower than the others: height 10 at factor 3 ends with y = 9,
        // which is one row for target 3.
        const int rows = y % factor + 1, target = y / factor;
        std::uint8_t* row = out.row(target);
        for (int column = 0; column < reduced_width; ++column) {
            // The last block may also be narrower, and dividing by the full factor there would
            // darken the right edge.
            const int columns = std::min(factor, width - column * factor);
            const std::uint32_t count = static_cast<std::uint32_t>(rows * columns);
            const std::uint32_t* sum = &state.sums[static_cast<std::size_t>(column) * channels];
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4
            // = 2.
            for (int c = 0; c < 3; ++c) row[column * 3 + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            // Alpha is averaged on its own; the colours are not weighted by it, so transparent
            // pixels count fully in the colour average.
            if (alpha) out.set_alpha(column, target, static_cast<std::uint8_t>((sum[3] + count / 2) / count));
        }
        std::fill(state.sums.begin(), state.sums.end(), 0);
    }
    return true;
}

// libpng requires that an error handler does not return. The text is copied into the state, cut to
// fit, and the jump lands at the setjmp of run_decode or run_encode, which frees the libpng
// structures.
void on_error(png_structp png, png_const_charp text) {
    auto* state = static_cast<png_state*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Compares with what is left instead of adding to pos, so a huge length cannot wrap around.
// png_error does not return, so the copy runs only when enough data is there.
void read_data(png_structp png, png_bytep target, png_size_t length) {
    auto* state = static_cast<png_state*>(png_get_io_ptr(png));
    if (length > state->size - state->pos) png_error(png, "the PNG data ends early");
    std::memcpy(target, state->data + state->pos, length);
    state->pos += length;
}

// Appends to what the vector already holds, so after a failed encode the bytes written so far
// remain in it.
void write_data(png_structp png, png_bytep source, png_size_t length) {
    auto* state = static_cast<png_state*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), source, source + length);
}

void flush_data(png_structp) {}

// What the decoder found in the header, chosen before any pixel memory exists.
struct png_layout {
    int depth = 0;        // of the pixel core image
    int channels = 0;     // after the transformations
    // With a palette this means that tRNS gives alpha per index, applied after reading. Otherwise
    // alpha arrives as the fourth byte of each pixel.
    bool alpha = false;
    bool palette = false;
    bool gray = false;
};

// Shared by the full and the reduced decode. On false, failure names a refusal made here; if it is
// still null, the reason is libpng's text in state.message. The output image may be partly filled
// by then.
bool run_decode(png_state& state, pixel_image& out, const char*& failure, png_reduction* reduction = nullptr) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Errors in the libpng calls below come back here. png and info are not changed between this
    // point and such a jump, so their values are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The limits must be set before png_read_info, which applies them while it reads the header
    // and the chunks.
    png_set_user_limits(png, max_image_side, max_image_side);
    png_set_chunk_malloc_max(png, 64u << 20);
    png_set_read_fn(png, &state, read_data);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    if (reduction) {
        reduction->full_width = static_cast<int>(width);
        reduction->full_height = static_cast<int>(height);
        // The product is formed in 64 bits, as two 32-bit sides could wrap around. The limit is on
        // the file's own size, even if the reduced picture would be small.
        if (static_cast<std::uint64_t>(width) * height > reduction->max_pixels) {
            failure = "the picture has more pixels than allowed";
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        // Interlaced rows arrive in passes over the whole picture: those are decoded whole.
        const int factor = reduction->enough && *reduction->enough && interlace == PNG_INTERLACE_NONE
                               ? reduction_factor(*reduction->enough, static_cast<int>(width), static_cast<int>(height))
                               : 1;
        // With factor 1 nothing is gained by averaging, and the ordinary decode below takes over.
        if (factor > 1) {
            const bool alpha = png_get_valid(png, info, PNG_INFO_tRNS) != 0 || (color_type & PNG_COLOR_MASK_ALPHA) != 0;
            // Together these turn every colour type into 8-bit blue, green, red with an optional
            // alpha, the three or four channels that read_reduced_rows expects.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            if (!alpha) png_set_strip_alpha(png);
            png_set_bgr(png);
            png_read_update_info(png, info);
            bool read = false;
            // An exception, such as a failed allocation, has to be caught here, or the libpng
            // structures would not be freed.
            try {
                read = read_reduced_rows(png, info, state, static_cast<int>(width), static_cast<int>(height), factor,
                                         alpha, out);
            } catch (...) {
                read = false;
            }
            // Reads the chunks after the pixels too; an error in them jumps back and fails the
            // decode although the rows are complete.
            if (read) png_read_end(png, nullptr);
            else failure = "image size out of range";
            png_destroy_read_struct(&png, &info, nullptr);
            return read;
        }
    }
    png_layout layout;
    bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bit_depth == 16) png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        layout.palette = true;
        // The core has no 2-bit depth: such indices are unpacked to one byte each.
        layout.depth = bit_depth == 2 ? 8 : bit_depth;
        // Packing puts one index in each byte and leaves its value alone, as a palette index must
        // not be scaled.
        if (bit_depth == 2) png_set_packing(png);
        layout.channels = 1;
        layout.alpha = has_trns;
    } else if (color_type == PNG_COLOR_TYPE_GRAY && !has_trns) {
        layout.gray = true;
        // Depths 1 and 4 stay as they are. 16-bit samples were set to be cut to 8 above, and 2-bit
        // ones are scaled up, so that 1 becomes 85 and fits the 256-step gray palette.
        layout.depth = bit_depth == 1 ? 1 : bit_depth == 4 ? 4 : 8;
        if (bit_depth == 2) png_set_expand_gray_1_2_4_to_8(png);
        layout.channels = 1;
    } else {
        // Gray with alpha or a colour key, and every colour type, become 24 bits with an alpha plane.
        if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (has_trns) png_set_tRNS_to_alpha(png);
        // What gets here below 8 bits is gray with a colour key, since palettes and plain gray
        // were handled above.
        if (bit_depth < 8) png_set_expand(png);
        png_set_bgr(png);
        layout.depth = 24;
        layout.alpha = has_trns || (color_type & PNG_COLOR_MASK_ALPHA) != 0;
        if (!layout.alpha) png_set_strip_alpha(png);
        layout.channels = layout.alpha ? 4 : 3;
    }
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    // Must follow all the transformations, because the row size read next depends on them.
    png_read_update_info(png, info);
    int w = static_cast<int>(width), h = static_cast<int>(height);
    std::size_t rowbytes = png_get_rowbytes(png, info);
    bool created = false;
    try {
        // The size is tested at 32 bits per pixel whatever the depth, which covers the four-byte
        // buffer below as well.
        created = is_size_allowed(w, h, 32) && out.create(w, h, layout.depth);
        if (created && layout.channels == 4) state.buffer.resize(rowbytes * height);
        if (created) state.rows.resize(height);
    } catch (...) {
        created = false;
    }
    if (!created) {
        failure = "image size out of range";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (layout.palette) {
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        for (int i = 0; i < count && i < static_cast<int>(out.palette().size()); ++i)
            out.palette()[static_cast<std::size_t>(i)] = {colors[i].blue, colors[i].green, colors[i].red, 0};
    } else if (layout.gray) {
        out.set_gray_palette();
    }
    // Rows without an alpha channel are written straight into the output image. Four-channel rows
    // go through the buffer, since the 24-bit image keeps alpha in a separate plane.
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = layout.channels == 4 ? state.buffer.data() + rowbytes * y : out.row(static_cast<int>(y));
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    if (layout.palette && layout.alpha) {
        // The tRNS table belongs to info, so it has to be used before the structures are
        // destroyed. It may be shorter than the palette; indices beyond it keep the alpha that the
        // new plane starts with.
        png_bytep trans = nullptr;
        int count = 0;
        png_get_tRNS(png, info, &trans, &count, nullptr);
        out.create_alpha_plane();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int i = out.index(x, y);
                if (i < count) out.set_alpha(x, y, trans[i]);
            }
    }
    // From here on only state.buffer is needed, so no libpng error can interrupt the split into
    // colour and alpha.
    png_destroy_read_struct(&png, &info, nullptr);
    if (layout.channels == 4) {
        out.create_alpha_plane();
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = state.buffer.data() + rowbytes * static_cast<std::size_t>(y);
            std::uint8_t* dst = out.row(y);
            for (int x = 0; x < w; ++x) {
                dst[x * 3] = src[x * 4];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
                out.set_alpha(x, y, src[x * 4 + 3]);
            }
        }
    }
    return true;
}

// The caller must have set state.out and sized state.buffer for one row of four bytes per pixel.
// On false the reason is in state.message.
bool run_encode(png_state& state, const pixel_image& img) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, write_data, flush_data);
    int bpp = img.bits_per_pixel();
    bool alpha = img.has_alpha();
    // Images of up to 8 bits are written with their palette, gray ones included.
    int color_type = bpp <= 8 ? PNG_COLOR_TYPE_PALETTE : alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()), static_cast<png_uint_32>(img.height()),
                 bpp <= 8 ? bpp : 8, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colors[256];
    if (bpp <= 8) {
        int n = static_cast<int>(img.palette().size());
        for (int i = 0; i < n; ++i)
            colors[i] = {img.palette()[static_cast<std::size_t>(i)].red, img.palette()[static_cast<std::size_t>(i)].green,
                         img.palette()[static_cast<std::size_t>(i)].blue};
        png_set_PLTE(png, info, colors, n);
    }
    png_write_info(png, info);
    // The image rows start with blue, and this makes libpng swap them while writing. The palette
    // above was already put in red, green, blue order by hand.
    if (bpp > 8) png_set_bgr(png);
    // 24- and 32-bit rows are written from a prepared copy: 32-bit pixels without alpha drop their fourth
    // byte, pixels with an alpha plane take it as the fourth.
    bool direct = bpp <= 8 || (bpp == 24 && !alpha) || (bpp == 32 && img.inline_alpha() && !img.has_alpha_plane());
    // Used for 24- and 32-bit images only; at 1 and 4 bits it would be 0, but those rows are
    // written directly.
    int step = bpp / 8;
    for (int y = 0; y < img.height(); ++y) {
        // The cast only satisfies the parameter type; libpng works on its own copy of the row.
        png_bytep line = const_cast<png_bytep>(img.row(y));
        if (!direct) {
            line = state.buffer.data();
            const std::uint8_t* src = img.row(y);
            for (int x = 0; x < img.width(); ++x) {
                const std::uint8_t* p = src + x * step;
                std::uint8_t* d = line + x * (alpha ? 4 : 3);
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
                if (alpha) d[3] = img.alpha(x, y);
            }
        }
        png_write_row(png, line);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Tests the signature before libpng is started. The state lives in this frame, so its message and
// buffers survive a jump back into run_decode.
bool decode_png(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return set_error(error, "not a PNG file");
    png_state state;
    state.data = data.data();
    state.size = data.size();
    const char* failure = nullptr;
    if (!run_decode(state, out, failure)) {
        if (error) *error = failure ? failure : state.message;
        return false;
    }
    return true;
}

// Like decode_png, but shrinks the picture by a whole factor while the check still accepts the
// result. Without a check, or for interlaced files, the picture comes out at its own size.
bool decode_png_reduced(std::span<const std::uint8_t> data, const size_check* enough, std::size_t max_pixels,
                        pixel_image& out, image_size* full_size, std::string* error) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return set_error(error, "not a PNG file");
    png_state state;
    state.data = data.data();
    state.size = data.size();
    png_reduction reduction;
    reduction.enough = enough;
    reduction.max_pixels = max_pixels;
    const char* failure = nullptr;
    const bool ok = run_decode(state, out, failure, &reduction);
    // Reported on failure too, so a caller can tell how large a refused picture is. It is 0 by 0
    // if the header could not be read.
    if (full_size) *full_size = {reduction.full_width, reduction.full_height};
    if (!ok && error) *error = failure ? failure : state.message;
    return ok;
}

bool encode_png(const pixel_image& source, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    // An indexed image with an alpha plane cannot be a palette PNG without losing per-pixel alpha.
    pixel_image converted;
    const pixel_image* img = &source;
    if (source.is_indexed() && source.has_alpha()) {
        converted = source.converted_to(24);
        img = &converted;
    }
    png_state state;
    state.out = &out;
    // run_encode writes into this through a raw pointer without checking, so it must fit the
    // widest row, four bytes per pixel.
    state.buffer.resize(static_cast<std::size_t>(img->width()) * 4);
    if (!run_encode(state, *img)) {
        if (error) *error = state.message;
        return false;
    }
    return true;
}

}  // namespace platform::image::detail
