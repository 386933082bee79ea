// JPEG-2000 files (jp2) and code streams (jpc) through OpenJPEG, on memory streams. Writing is lossless.
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Decodes and encodes JPEG-2000 by giving OpenJPEG callbacks that work on memory. One opj_memory
// holds the position shared by the read, write, skip and seek callbacks; a set out pointer marks
// it as a growing output, otherwise it is a fixed input. Decoding reads the header, checks the
// size, decodes the components and lets convert_image bring them to 8 bits. Encoding fills one
// plane per channel and runs the compressor into the output vector. The jp2 and jpc entry points
// differ only in the codec they ask for.
struct opj_memory {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::vector<std::uint8_t>* out = nullptr;
};

OPJ_SIZE_T mem_read(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<opj_memory*>(user);
    // OpenJPEG takes -1 as the end of the stream. With 10 bytes left a request for 64 returns 10,
    // and the next one returns -1.
    if (m->pos >= m->size) return static_cast<OPJ_SIZE_T>(-1);
    std::size_t count = std::min(static_cast<std::size_t>(n), m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, count);
    m->pos += count;
    return count;
}

OPJ_SIZE_T mem_write(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<opj_memory*>(user);
    std::size_t end = m->pos + n;
    // Grows only when the write passes the end, so the library can seek back and overwrite bytes
    // it wrote earlier, such as a length, without losing what follows.
    if (end > m->out->size()) m->out->resize(end);
    std::memcpy(m->out->data() + m->pos, buffer, n);
    m->pos = end;
    return n;
}

// Moves relative to the current position and returns the distance moved, or -1 on failure. A
// backward move past the start leaves the position alone.
OPJ_OFF_T mem_skip(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<opj_memory*>(user);
    std::size_t size = m->out ? m->out->size() : m->size;
    if (n < 0) {
        if (static_cast<std::size_t>(-n) > m->pos) return -1;
        m->pos -= static_cast<std::size_t>(-n);
        return n;
    }
    // Input cannot be skipped past its end: the position stops there and the skip fails. Output
    // may pass its end, and the next mem_write then fills the gap with zeros through resize.
    if (!m->out && static_cast<std::size_t>(n) > size - std::min(size, m->pos)) {
        m->pos = size;
        return -1;
    }
    m->pos += static_cast<std::size_t>(n);
    return n;
}

OPJ_BOOL mem_seek(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<opj_memory*>(user);
    std::size_t size = m->out ? m->out->size() : m->size;
    // Unlike a skip, n is absolute. Seeking exactly to the end of the input is allowed; the next
    // read then reports the end.
    if (n < 0 || (!m->out && static_cast<std::size_t>(n) > size)) return OPJ_FALSE;
    m->pos = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

// The stream keeps only a pointer to m, so m must outlive it, and the null free function leaves m
// with the caller.
opj_stream_t* make_stream(opj_memory& m, bool input) {
    opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
    if (!s) return nullptr;
    opj_stream_set_user_data(s, &m, nullptr);
    if (input) {
        // OpenJPEG works out how many bytes are left from this length, since the callbacks cannot
        // tell it.
        opj_stream_set_user_data_length(s, m.size);
        opj_stream_set_read_function(s, mem_read);
    } else {
        opj_stream_set_write_function(s, mem_write);
    }
    opj_stream_set_skip_function(s, mem_skip);
    opj_stream_set_seek_function(s, mem_seek);
    return s;
}

void silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

// One component sample scaled to 8 bits, the component possibly subsampled against the image grid.
std::uint8_t sample(const opj_image_comp_t& c, int x, int y, int width, int height) {
    // Maps the pixel to the component's own grid: x = 5 in a width of 8 falls on column 5 * 4 / 8
    // = 2 of a component 4 wide. The product is 64-bit, so large sides do not overflow.
    int cx = static_cast<int>(static_cast<long long>(x) * c.w / static_cast<unsigned>(width));
    int cy = static_cast<int>(static_cast<long long>(y) * c.h / static_cast<unsigned>(height));
    cx = std::min(cx, static_cast<int>(c.w) - 1);
    cy = std::min(cy, static_cast<int>(c.h) - 1);
    long long v = c.data[static_cast<std::size_t>(cy) * c.w + static_cast<std::size_t>(cx)];
    int prec = static_cast<int>(std::clamp<OPJ_UINT32>(c.prec, 1, 31));
    // Moves signed samples to start at zero, so at 8 bits -128 becomes 0 and 127 becomes 255.
    if (c.sgnd) v += 1LL << (prec - 1);
    // Deep samples lose their low bits, so 4095 at 12 bits becomes 255. Shallow ones are stretched
    // to the full range, so 7 at 4 bits becomes 7 * 255 / 15 = 119.
    if (prec > 8) v >>= (prec - 8);
    else if (prec < 8) v = v * 255 / ((1LL << prec) - 1);
    return static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
}

bool convert_image(const opj_image_t* image, pixel_image& out, std::string* error) {
    // The corners are unsigned, so a right edge at or before the left one must be refused before
    // the subtraction below can wrap.
    if (image->numcomps < 1 || image->x1 <= image->x0 || image->y1 <= image->y0)
        return set_error(error, "empty JPEG-2000 image");
    int width = static_cast<int>(image->x1 - image->x0);
    int height = static_cast<int>(image->y1 - image->y0);
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (!image->comps[i].data || image->comps[i].w == 0 || image->comps[i].h == 0)
            return set_error(error, "JPEG-2000 component without data");
    // One component is gray, two are gray with alpha, three are colour, and from four on the
    // fourth is alpha and the rest are ignored.
    bool gray = image->numcomps < 3;
    bool alpha = image->numcomps == 2 || image->numcomps >= 4;
    bool ycc = image->color_space == OPJ_CLRSPC_SYCC && !gray;
    if (!create_checked(out, width, height, gray ? 8 : 24, error)) return false;
    if (gray) out.set_gray_palette();
    if (alpha) out.create_alpha_plane();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (gray) {
                out.set_index(x, y, sample(image->comps[0], x, y, width, height));
            } else {
                int r = sample(image->comps[0], x, y, width, height);
                int g = sample(image->comps[1], x, y, width, height);
                int b = sample(image->comps[2], x, y, width, height);
                if (ycc) {
                    // Here r, g and b still hold luma and the two chroma samples, which sit around
                    // 128. Luma 100 with a red chroma sample of 228 gives red 100 + 1.402 * 100,
                    // rounded to 240.
                    double yy = r, cb = g - 128.0, cr = b - 128.0;
                    r = static_cast<int>(std::lround(yy + 1.402 * cr));
                    g = static_cast<int>(std::lround(yy - 0.344136 * cb - 0.714136 * cr));
                    b = static_cast<int>(std::lround(yy + 1.772 * cb));
                }
                auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
                // Conversion from luma and chroma can leave 0 to 255, so each value is clamped
                // before it is narrowed. Alpha goes in separately below.
                out.set_color(x, y, {byte(b), byte(g), byte(r), 0});
            }
            if (alpha) out.set_alpha(x, y, sample(image->comps[gray ? 1 : 3], x, y, width, height));
        }
    }
    return true;
}

}  // namespace

namespace {

bool decode_jpeg2000(std::span<const std::uint8_t> data, bool codestream, pixel_image& out, std::string* error) {
    opj_memory m;
    m.data = data.data();
    m.size = data.size();
    opj_codec_t* codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    if (!codec) return set_error(error, "cannot start JPEG-2000 decoding");
    silence(codec);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_stream_t* stream = make_stream(m, true);
    opj_image_t* image = nullptr;
    // Strict mode: a code stream that ends early is an error, not a half-decoded image.
    bool ok = stream && opj_setup_decoder(codec, &parameters) && opj_decoder_set_strict_mode(codec, OPJ_TRUE) &&
              opj_read_header(stream, codec, &image) && image;
    if (ok) {
        // The size is judged from the header alone, before opj_decode does the expensive work, and
        // in 64 bits so the difference keeps its sign.
        long long w = static_cast<long long>(image->x1) - image->x0;
        long long h = static_cast<long long>(image->y1) - image->y0;
        // Sides are capped one above the limit: still too large to pass, yet small enough for the
        // cast to int.
        if (w < 1 || h < 1 || !is_size_allowed(static_cast<int>(std::min<long long>(w, max_image_side + 1LL)),
                                              static_cast<int>(std::min<long long>(h, max_image_side + 1LL)), 32)) {
            ok = set_error(error, "image size out of range");
        } else {
            ok = opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
            if (!ok) set_error(error, "cannot decode JPEG-2000 data");
            else ok = convert_image(image, out, error);
        }
    } else {
        set_error(error, "not a JPEG-2000 file");
    }
    // Successes and failures alike come through here once the codec exists, so each object is
    // released once.
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return ok;
}

bool encode_jpeg2000(const pixel_image& source, bool codestream, std::vector<std::uint8_t>& out, std::string* error) {
    bool gray = source.is_indexed() && source.is_gray_palette();
    bool alpha = source.has_alpha();
    int width = source.width(), height = source.height();
    // Between 1 and 4, which is what parts has room for; alpha is the last channel whenever it is
    // present.
    int channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
    opj_image_cmptparm_t parts[4];
    std::memset(parts, 0, sizeof parts);
    for (int i = 0; i < channels; ++i) {
        parts[i].dx = parts[i].dy = 1;
        parts[i].w = static_cast<OPJ_UINT32>(width);
        parts[i].h = static_cast<OPJ_UINT32>(height);
        parts[i].prec = 8;
        parts[i].sgnd = 0;
    }
    // Allocates the sample planes from parts, but the image's corners on the grid still have to be
    // set by hand.
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(channels), parts, gray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image) return set_error(error, "cannot start JPEG-2000 writing");
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    if (alpha) image->comps[channels - 1].alpha = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb_quad c = source.color(x, y);
            std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (gray) {
                // The palette is gray, so red alone carries the value.
                image->comps[0].data[i] = c.red;
            } else {
                image->comps[0].data[i] = c.red;
                image->comps[1].data[i] = c.green;
                image->comps[2].data[i] = c.blue;
            }
            if (alpha) image->comps[channels - 1].data[i] = c.reserved;
        }
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // One quality layer with rate 0 keeps all the coded data, and the default reversible transform
    // loses nothing.
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;  // lossless
    parameters.cp_disto_alloc = 1;
    // Each further resolution halves the picture, so the count stops before the shorter side would
    // fall below one pixel: a side of 20 gives 5, a side of 1 gives 1, and 32 or more gives 6.
    int smaller = std::min(width, height);
    int resolutions = 1;
    while (resolutions < 6 && (1 << resolutions) <= smaller) ++resolutions;
    parameters.numresolution = resolutions;
    opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_memory m;
    m.out = &out;
    opj_stream_t* stream = nullptr;
    bool ok = codec != nullptr;
    if (ok) {
        silence(codec);
        stream = make_stream(m, false);
        // The chain stops at the first failure, so no step runs on a codec or stream that an
        // earlier one left unready.
        ok = stream && opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
             opj_encode(codec, stream) && opj_end_compress(codec, stream);
    }
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) {
        // Drops whatever was written before the failure, so the caller is not left with part of a
        // file.
        out.clear();
        return set_error(error, "cannot write JPEG-2000 data");
    }
    return true;
}

}  // namespace

// The flag picks the container: false for a jp2 file, true for a bare code stream.
bool decode_jp2(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    return decode_jpeg2000(data, false, out, error);
}
bool decode_jpc(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    return decode_jpeg2000(data, true, out, error);
}
bool encode_jp2(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    return encode_jpeg2000(img, false, out, error);
}
bool encode_jpc(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    return encode_jpeg2000(img, true, out, error);
}

}  // namespace platform::image::detail
