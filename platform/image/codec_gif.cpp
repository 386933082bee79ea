// GIF through giflib: the first image of the file is read; writing quantises colour images to a fixed
// palette whose last entry stands for transparent pixels.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Reading position over the caller's bytes, which are not copied and must outlive the giflib
// handle. pos stays at or below size, so the subtraction in read_input cannot wrap.
struct gif_input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Near the end it hands over fewer bytes than asked, and giflib takes the short count as a read
// error.
int read_input(GifFileType* gif, GifByteType* target, int n) {
    auto* in = static_cast<gif_input*>(gif->UserData);
    if (n <= 0) return 0;
    std::size_t count = std::min(static_cast<std::size_t>(n), in->size - in->pos);
    std::memcpy(target, in->data + in->pos, count);
    in->pos += count;
    return static_cast<int>(count);
}

int write_output(GifFileType* gif, const GifByteType* source, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), source, source + n);
    return n;
}

// Closes the handle on each way out of decode_gif, including the early error returns.
struct gif_closer {
    GifFileType* gif;
    ~gif_closer() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// Rounds up to a depth used for indexed images: 5 colours take 4 bits, 17 take 8.
int depth_for_colors(int count) { return count <= 2 ? 1 : count <= 16 ? 4 : 8; }

bool read_frame(GifFileType* gif, int transparent, std::size_t remaining, pixel_image& out, std::string* error) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return set_error(error, "bad GIF image descriptor");
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table goes before the one shared by the file.
    ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount < 1 || !map->Colors) return set_error(error, "GIF without colour table");
    int fw = desc.Width, fh = desc.Height;
    if (fw < 1 || fh < 1) return set_error(error, "bad GIF image size");
    // One byte of LZW data cannot stand for more than a few thousand pixels.
    auto plausible = [&](long long w, long long h) { return w * h <= static_cast<long long>(remaining + 16) * 4096; };
    // Checked before any allocation, because a tiny file can claim 65535 x 65535 pixels. That size
    // would need about a million bytes of remaining data.
    if (!plausible(fw, fh)) return set_error(error, "GIF data too short for its size");
    // A frame that fits the logical screen is placed on it at its offset. Otherwise, or when the
    // screen is too large for the data, the frame alone becomes the picture.
    bool on_screen = desc.Left >= 0 && desc.Top >= 0 && gif->SWidth >= desc.Left + fw && gif->SHeight >= desc.Top + fh &&
                     plausible(gif->SWidth, gif->SHeight);
    int width = on_screen ? gif->SWidth : fw;
    int height = on_screen ? gif->SHeight : fh;
    int left = on_screen ? desc.Left : 0;
    int top = on_screen ? desc.Top : 0;
    if (!create_checked(out, width, height, depth_for_colors(map->ColorCount), error)) return false;
    for (int i = 0; i < map->ColorCount && i < static_cast<int>(out.palette().size()); ++i)
        out.palette()[static_cast<std::size_t>(i)] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    // A transparent index outside the palette can match no entry, so the picture counts as opaque:
    // index 200 with 16 colours is dropped.
    if (transparent >= static_cast<int>(out.palette().size())) transparent = -1;
    // Where the frame does not reach, the transparent index is preferred, so the border turns
    // transparent in the last step.
    int background = transparent >= 0 ? transparent : gif->SBackGroundColor;
    if (width != fw || height != fh)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.set_index(x, y, background);
    std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
    // Interlaced rows come in four passes. For 10 rows the order is 0, 8, then 4, then 2, 6, then
    // 1, 3, 5, 7, 9.
    static const int pass_start[4] = {0, 4, 2, 1};
    static const int pass_step[4] = {8, 8, 4, 2};
    int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = desc.Interlace ? pass_start[pass] : 0;
        int step = desc.Interlace ? pass_step[pass] : 1;
        for (int y = start; y < fh; y += step) {
            if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR) return set_error(error, "the GIF data ends early");
            for (int x = 0; x < fw; ++x) out.set_index(left + x, top + y, line[static_cast<std::size_t>(x)]);
        }
    }
    // Runs after the whole canvas is filled, so that it covers the border as well as the frame.
    if (transparent >= 0) {
        out.create_alpha_plane();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (out.index(x, y) == transparent) out.set_alpha(x, y, 0);
    }
    return true;
}

// Nearest entry of the fixed palette: the nearer of the cube's colour and the gray of the same mean.
class fixed_palette_mapper {
public:
    // Precomputes the nearest gray entry for the 256 gray levels, so that mapping a pixel needs no
    // search. Entry 255 is left out because it stands for transparency.
    fixed_palette_mapper() {
        auto palette = fixed_gif_palette();
        for (int v = 0; v < 256; ++v) {
            int best = 0, best_d = 1 << 30;
            for (int i = 0; i < 255; ++i) {
                const rgb_quad& q = palette[static_cast<std::size_t>(i)];
                if (q.red != q.green || q.green != q.blue) continue;
                int d = std::abs(q.red - v);
                if (d < best_d) {
                    best_d = d;
                    best = i;
                }
            }
            gray_[static_cast<std::size_t>(v)] = best;
        }
    }
    int operator()(rgb_quad c) const {
        auto palette = fixed_gif_palette();
        // Rounds each channel to one of six levels 51 apart; this relies on the palette starting
        // with that cube, red changing slowest. Red 255, green 100, blue 0 gives 5 * 36 + 2 * 6 +
        // 0 = 192.
        int cube = ((c.red + 25) / 51) * 36 + ((c.green + 25) / 51) * 6 + (c.blue + 25) / 51;
        int gray = gray_[static_cast<std::size_t>((c.red + c.green + c.blue) / 3)];
        auto distance = [&](int i) {
            const rgb_quad& q = palette[static_cast<std::size_t>(i)];
            return (q.red - c.red) * (q.red - c.red) + (q.green - c.green) * (q.green - c.green) +
                   (q.blue - c.blue) * (q.blue - c.blue);
        };
        // A tie goes to the cube. Neither candidate can be 255: the cube ends at 215 and the gray
        // table at 254.
        return distance(gray) < distance(cube) ? gray : cube;
    }

private:
    std::array<int, 256> gray_{};
};

}  // namespace

// Walks the records up to the first image. A graphics extension comes before the image it
// describes, so its transparent index is remembered until read_frame needs it.
bool decode_gif(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    gif_input input{data.data(), data.size(), 0};
    int err = 0;
    gif_closer closer{DGifOpen(&input, read_input, &err)};
    if (!closer.gif) return set_error(error, "not a GIF file");
    GifFileType* gif = closer.gif;
    int transparent = -1;
    // The limit ends the walk through a file made of endless extensions.
    for (int records = 0; records < 100000; ++records) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return set_error(error, "the GIF data ends early");
        if (type == IMAGE_DESC_RECORD_TYPE) return read_frame(gif, transparent, input.size - input.pos, out, error);
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return set_error(error, "bad GIF extension");
            // block[0] is the length, block[1] the flags, whose lowest bit announces transparency,
            // and block[4] the transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
            // The remaining sub-blocks must be read through before giflib can find the next
            // record.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return set_error(error, "bad GIF extension");
            }
        }
    }
    return set_error(error, "GIF without image");
}

// Indexed pictures without alpha keep their palette and indices exactly; others are mapped to the
// fixed palette. All indices are ready before giflib starts writing.
bool encode_gif(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    int width = img.width(), height = img.height();
    // GIF stores sizes in 16 bits.
    if (width > 65535 || height > 65535) return set_error(error, "too large for GIF");
    bool keep_palette = img.is_indexed() && !img.has_alpha();
    std::vector<GifColorType> colors(256);
    int color_count = 256;
    int transparent = -1;
    std::vector<GifPixelType> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (keep_palette) {
        color_count = static_cast<int>(img.palette().size());
        for (int i = 0; i < color_count; ++i) {
            const rgb_quad& q = img.palette()[static_cast<std::size_t>(i)];
            colors[static_cast<std::size_t>(i)] = {q.red, q.green, q.blue};
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>(img.index(x, y));
    } else {
        auto palette = fixed_gif_palette();
        for (int i = 0; i < 256; ++i) {
            const rgb_quad& q = palette[static_cast<std::size_t>(i)];
            colors[static_cast<std::size_t>(i)] = {q.red, q.green, q.blue};
        }
        // Static, so the gray table is built once and shared by later calls.
        static const fixed_palette_mapper mapper;
        bool alpha = img.has_alpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                rgb_quad c = img.color(x, y);
                int index = alpha && c.reserved < 128 ? 255 : mapper(c);
                // The mapper does not give 255, so this index comes only from pixels with alpha
                // below 128. Without such pixels no transparency is announced.
                if (index == 255) transparent = 255;
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>(index);
            }
    }
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write_output, &err);
    if (!gif) return set_error(error, "cannot start GIF writing");
    // giflib returns null for a colour count that is not a power of two; ok then skips the writing
    // but not the clean-up.
    ColorMapObject* map = GifMakeMapObject(color_count, colors.data());
    bool ok = map != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
        // Transparency flag, two bytes of delay, then the index. The length is passed separately,
        // so positions are one lower than in decode_gif.
        GifByteType gcb[4] = {0x01, 0, 0, static_cast<GifByteType>(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcb) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width) != GIF_ERROR;
    // giflib keeps its own copy of the map, so this one is freed here whether or not writing
    // worked.
    if (map) GifFreeMapObject(map);
    // Closing writes the end marker and frees the handle, so it runs after a failure too, and its
    // own failure counts.
    if (EGifCloseFile(gif, &err) == GIF_ERROR) ok = false;
    if (!ok) return set_error(error, "cannot write GIF data");
    return true;
}

}  // namespace platform::image::detail
