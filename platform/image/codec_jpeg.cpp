// JPEG through libjpeg. The library's error exit would end the process; ours jumps back to the call
// and the call answers false. Only plain data lives in the frames between setjmp and longjmp.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Turns JPEG data into pixel images and back, with libjpeg errors brought home by longjmp. The
// public functions prepare an error state and a plain job struct, then call run_decode or
// run_encode, which set the jump point before their first library call that can fail. The
// callbacks find their state by casting the library's manager pointer, so the manager must stay
// the first member of its struct. Results, failure texts and the truncated flag travel back
// through the job and the error state, and the public functions turn them into the error string.
struct jpeg_error_state {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Must not return, because libjpeg assumes that control never comes back from error_exit. The text
// is formatted before the jump, while the library object is still intact.
[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
    auto* state = reinterpret_cast<jpeg_error_state*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings are not printed. A file that ends early is a failure: the missing rows would be invented.
void on_emit_message(j_common_ptr cinfo, int level) {
    auto* state = reinterpret_cast<jpeg_error_state*>(cinfo->err);
    // Warnings arrive with a negative level. This one only sets a flag and decoding goes on;
    // decode_jpeg_reduced turns the flag into a failure afterwards.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) state->truncated = true;
}

// jpeg_std_error fills in the whole manager, so it has to run before the three callbacks are
// replaced.
void init_error(jpeg_error_state& state) {
    jpeg_std_error(&state.manager);
    state.manager.error_exit = on_error_exit;
    state.manager.emit_message = on_emit_message;
    state.manager.output_message = [](j_common_ptr) {};
    state.message[0] = 0;
    state.truncated = false;
}

// Progressive files with absurd numbers of scans take minutes to decode; real files have a few dozen.
struct scan_limit {
    jpeg_progress_mgr manager;
    jpeg_error_state* error;
};

// Called by libjpeg as decoding advances. Scan 501 is the first to be refused, through the same
// jump point that library errors use.
void on_progress(j_common_ptr cinfo) {
    auto* limit = reinterpret_cast<scan_limit*>(cinfo->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && d->input_scan_number > 500) {
        std::snprintf(limit->error->message, sizeof limit->error->message, "too many scans");
        std::longjmp(limit->error->jump, 1);
    }
}

struct decode_job {
    const std::uint8_t* data;
    std::size_t size;
    pixel_image* out;
    const char* failure;
    const size_check* enough = nullptr;  // when given, the smallest scale it accepts
    std::size_t max_pixels = max_image_pixels;  // of the file's own size, checked before decoding
    int full_width = 0, full_height = 0;
};

// The largest of 1/8, 1/4 and 1/2 at which the decoded size is still enough, else 1: libjpeg scales
// while it decodes, at no cost, to the size rounded up.
unsigned scale_denominator(const size_check& enough, unsigned width, unsigned height) {
    // Tried from the smallest result upwards. For 4000 by 3000 and a check that wants at least 800
    // by 600, 1/8 gives 500 by 375 and is refused, 1/4 gives 1000 by 750, and 4 is returned.
    for (unsigned d : {8u, 4u, 2u})
        if (enough(static_cast<int>((width + d - 1) / d), static_cast<int>((height + d - 1) / d))) return d;
    return 1;
}

// Runs the whole decode; returns false with state.message set on any library error.
bool run_decode(decode_job& job, jpeg_error_state& state) {
    jpeg_decompress_struct cinfo;
    scan_limit limit;
    cinfo.err = &state.manager;
    // Every later library error lands here with a nonzero value, so this is the one place that
    // cleans up after a jump.
    if (setjmp(state.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    limit.manager.progress_monitor = on_progress;
    limit.error = &state;
    // Set after jpeg_create_decompress, which clears the struct apart from its error manager and
    // client data.
    cinfo.progress = &limit.manager;
    // libjpeg reads straight from this memory, so the caller's bytes must stay alive until the
    // decode ends.
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&cinfo, TRUE);
    bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so the four-component case is finished
    // by hand in the row loop.
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Stored before the limits are checked, so the caller learns the file's size even when the
    // picture is refused.
    job.full_width = static_cast<int>(cinfo.image_width);
    job.full_height = static_cast<int>(cinfo.image_height);
    // The product is taken in 64 bits because two large sides would overflow 32.
    if (static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height > job.max_pixels) {
        job.failure = "the picture has more pixels than allowed";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (job.enough && *job.enough) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = scale_denominator(*job.enough, cinfo.image_width, cinfo.image_height);
    }
    // Gives the scaled size without starting the decode, so the image can be checked and created
    // first.
    jpeg_calc_output_dimensions(&cinfo);
    int width = static_cast<int>(cinfo.output_width);
    int height = static_cast<int>(cinfo.output_height);
    if (!is_size_allowed(width, height, 24)) {
        job.failure = "image size out of range";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool created = false;
    // An exception leaving here would skip jpeg_destroy_decompress, so it is treated as a refused
    // size.
    try {
        created = job.out->create(width, height, gray ? 8 : 24);
    } catch (...) {
        created = false;
    }
    if (!created) {
        job.failure = "image size out of range";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (gray) job.out->set_gray_palette();
    jpeg_start_decompress(&cinfo);
    int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4) {
        job.failure = "unsupported JPEG colour layout";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Taken from libjpeg's own pool, so destroying the object frees the row on a jump as well.
    JSAMPARRAY lines = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(width * components), 1);
    JSAMPROW line = lines[0];
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, lines, 1) != 1) break;
        std::uint8_t* dst = job.out->row(y);
        if (components == 1) {
            for (int x = 0; x < width; ++x) dst[x] = line[x];
        } else if (components == 3) {
            for (int x = 0; x < width; ++x) {
                // libjpeg delivers red first, while the image stores blue first.
                dst[x * 3] = line[x * 3 + 2];
                dst[x * 3 + 1] = line[x * 3 + 1];
                dst[x * 3 + 2] = line[x * 3];
            }
        } else {
            // Adobe writes CMYK inverted, which is what nearly every CMYK JPEG is.
            for (int x = 0; x < width; ++x) {
                int c = line[x * 4], m = line[x * 4 + 1], ye = line[x * 4 + 2], k = line[x * 4 + 3];
                if (!cinfo.saw_Adobe_marker) {
                    c = 255 - c;
                    m = 255 - m;
                    ye = 255 - ye;
                    k = 255 - k;
                }
                // In the inverted form 255 means no ink, so each colour is the product of its ink
                // and black: c = 200 and k = 128 give red 200 * 128 / 255 = 100.
                dst[x * 3] = static_cast<std::uint8_t>(ye * k / 255);
                dst[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
                dst[x * 3 + 2] = static_cast<std::uint8_t>(c * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The buffer starts null with size 0, which makes jpeg_mem_dest allocate it; encode_jpeg copies
// the result and frees it.
struct encode_job {
    const pixel_image* img;
    int quality;
    unsigned char* buffer;
    unsigned long size;
};

bool run_encode(encode_job& job, jpeg_error_state& state) {
    jpeg_compress_struct cinfo;
    cinfo.err = &state.manager;
    if (setjmp(state.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.buffer, &job.size);
    const pixel_image& img = *job.img;
    // Relies on encode_jpeg letting 8-bit images through only when their palette is gray.
    bool gray = img.bits_per_pixel() == 8;
    cinfo.image_width = static_cast<JDIMENSION>(img.width());
    cinfo.image_height = static_cast<JDIMENSION>(img.height());
    // Full-colour rows are read as they are stored (blue, green, red, and a fourth byte at 32 bits),
    // without a copy.
    const bool four = img.bits_per_pixel() == 32;
    cinfo.input_components = gray ? 1 : four ? 4 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : four ? JCS_EXT_BGRX : JCS_EXT_BGR;
    // The defaults depend on the input colour space and component count, so those come first, and
    // the quality comes after because this call resets it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPARRAY lines = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(img.width() * 3), 1);
    JSAMPROW line = lines[0];
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = img.row(static_cast<int>(cinfo.next_scanline));
        if (gray) {
            // The palette is applied because a gray palette need not map each index to itself; red
            // serves for all three equal channels.
            for (int x = 0; x < img.width(); ++x) line[x] = img.palette()[src[x]].red;
            jpeg_write_scanlines(&cinfo, lines, 1);
        } else {
            JSAMPROW row = const_cast<JSAMPROW>(src);  // only read
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool decode_jpeg(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    // Without a size check no scaling is chosen, so this decodes at full size.
    return decode_jpeg_reduced(data, nullptr, max_image_pixels, out, nullptr, error);
}

bool decode_jpeg_reduced(std::span<const std::uint8_t> data, const size_check* enough, std::size_t max_pixels,
                         pixel_image& out, image_size* full_size, std::string* error) {
    if (data.size() < 4) return set_error(error, "not a JPEG file");
    jpeg_error_state state;
    init_error(state);
    decode_job job{data.data(), data.size(), &out, nullptr, enough, max_pixels};
    bool ok = run_decode(job, state);
    // Stays 0 by 0 when the header could not be read.
    if (full_size) *full_size = {job.full_width, job.full_height};
    if (!ok) {
        // A refusal by run_decode itself sets failure; otherwise the text is the one left by the
        // library or the scan limit.
        if (error) *error = job.failure ? job.failure : state.message;
        return false;
    }
    if (state.truncated) return set_error(error, "the JPEG data ends early");
    return true;
}

bool encode_jpeg(const pixel_image& source, const encode_options& options, std::vector<std::uint8_t>& out, std::string* error) {
    int quality = options.jpeg_quality;
    if (source.width() > 65500 || source.height() > 65500) return set_error(error, "too large for JPEG");
    pixel_image converted;
    const pixel_image* img = &source;
    // An 8-bit image with a coloured palette does not count as gray and goes through the 24-bit
    // conversion below.
    bool gray8 = source.bits_per_pixel() == 8 && source.is_gray_palette();
    if (!gray8 && source.bits_per_pixel() != 24 && source.bits_per_pixel() != 32) {
        converted = source.converted_to(24);
        img = &converted;
    }
    jpeg_error_state state;
    init_error(state);
    // Quality is clamped to 1 to 100, so 0 becomes 1 and 150 becomes 100.
    encode_job job{img, quality < 1 ? 1 : quality > 100 ? 100 : quality, nullptr, 0};
    bool ok = run_encode(job, state);
    if (ok && job.buffer) out.assign(job.buffer, job.buffer + job.size);
    // libjpeg allocates this buffer with malloc, so it takes free and not delete.
    std::free(job.buffer);
    if (!ok) {
        if (error) *error = state.message;
        return false;
    }
    return true;
}

}  // namespace platform::image::detail
