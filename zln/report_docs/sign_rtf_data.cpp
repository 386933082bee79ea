#include "zln/report_docs/sign_rtf_data.h"

#include <zlib.h>

#include <cmath>
#include <vector>

#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/methods/hex_encode.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

constexpr const char* dictionary = "zln_sign";
constexpr const char* hex_name = "Compressed RTF";

sign_compressor& compressor_slot() {
    static sign_compressor slot;
    return slot;
}

int run_compressor(unsigned char* dest, unsigned long* dest_length, const unsigned char* source,
                   unsigned long source_length) {
    if (auto& hook = compressor_slot()) return hook(dest, dest_length, source, source_length, 9);
    uLongf length = *dest_length;
    int status = compress2(dest, &length, source, source_length, 9);
    *dest_length = length;
    return status;
}

std::string chunk_key(int n) { return format("srtf_chunk_%d", n); }

// Chunks are bytes, not text: a binary String keeps every byte as it is.
VALUE binary_string(const std::string& bytes) {
    return protect([&] { return rb_str_new(bytes.data(), static_cast<long>(bytes.size())); });
}

// The bytes of a String of any encoding; nothing for another value.
std::string string_bytes(VALUE value) {
    if (!RB_TYPE_P(value, T_STRING)) return {};
    return std::string(RSTRING_PTR(value), static_cast<size_t>(RSTRING_LEN(value)));
}

VALUE read_attribute(VALUE entity, const std::string& key) {
    return cl_ruby::get_skp_attribute_value(entity, dictionary, key, Qnil);
}

bool delete_attribute(VALUE entity, const std::string& key) {
    static const ID delete_id = rb_intern("delete_attribute");
    VALUE done = protect([&] {
        return rb_funcall(entity, delete_id, 2, rb_str_new_cstr(dictionary), rb_str_new_cstr(key.c_str()));
    });
    return RTEST(done);
}

// A size from the model: nil is 0; a whole number within the library's range is itself, a Float its whole
// part; anything else (an Integer too large, a Float beyond the range, not a number at all, a value of
// another kind) is -1, which no check lets pass.
long long read_size(VALUE value) {
    if (NIL_P(value)) return 0;
    if (FIXNUM_P(value)) return FIX2LONG(value);
    if (RB_FLOAT_TYPE_P(value)) {
        const double number = RFLOAT_VALUE(value);
        return std::isfinite(number) && std::fabs(number) < 0x1p62 ? static_cast<long long>(number) : -1;
    }
    if (RB_TYPE_P(value, T_STRING) || value == Qtrue || value == Qfalse) return cl_ruby::value_to_int(value);
    return -1;
}

// Nil, false and a zero count as plain text; any other value as compressed, which a text that is not
// compressed then fails to read as.
bool read_compressed_flag(VALUE value) {
    if (NIL_P(value) || value == Qfalse) return false;
    if (value == Qtrue) return true;
    if (FIXNUM_P(value)) return FIX2LONG(value) != 0;
    if (RB_FLOAT_TYPE_P(value)) return RFLOAT_VALUE(value) != 0;
    if (RB_TYPE_P(value, T_STRING)) return cl_ruby::value_to_int(value) != 0;
    return true;
}

}  // namespace

void set_sign_compressor(sign_compressor compressor) { compressor_slot() = std::move(compressor); }

cl_rtf_data& current_sign_rtf() {
    static cl_rtf_data record;
    return record;
}

void cl_rtf_data::reset() {
    rtf_string.clear();
    stored_string.clear();
    string_length = decoded_length = chunk_count = compressed = 0;
}

bool cl_rtf_data::read_and_compress(cl_stdio_file& file) { return compress_text(read_whole_file(file)); }

bool cl_rtf_data::compress_text(std::string text) {
    // A text the model could not give back is not stored at all.
    if (text.size() > static_cast<size_t>(max_sign_text_length)) {
        ZLN_TRACE("cl_rtf_data::read_and_compress", 2, 0);
        trace("Cannot compress RTF file");
        return false;
    }
    rtf_string = std::move(text);
    string_length = static_cast<int>(rtf_string.size());
    unsigned long n = rtf_string.size();
    // zlib's own bound: an incompressible text grows, and a smaller buffer would fail where the plain
    // form is right.
    std::vector<unsigned char> buffer(compressBound(n));
    unsigned long m = buffer.size();
    int status = run_compressor(buffer.data(), &m, reinterpret_cast<const unsigned char*>(rtf_string.data()), n);
    {
        ZLN_TRACE("cl_rtf_data::read_and_compress", 0, 0);
        trace("READ AND COMPRESS: destlen: %d sourcelen: %d", static_cast<int>(m), static_cast<int>(n));
    }
    if (status != Z_OK) {
        ZLN_TRACE("cl_rtf_data::read_and_compress", 2, 0);
        trace("Cannot compress RTF file");
        return false;
    }
    if (m > n / 2) {
        stored_string = rtf_string;
        compressed = 0;
    } else {
        cl_hex_encode encoder;
        stored_string = encoder.encode_hex_string(hex_name, buffer.data(), static_cast<int>(m));
        compressed = 1;
    }
    {
        ZLN_TRACE("cl_rtf_data::read_and_compress", 0, 0);
        trace("brtf_compressed: %d stored_String length: %d", compressed, static_cast<int>(stored_string.size()));
    }
    rtf_string.clear();
    return true;
}

std::string cl_rtf_data::get_chunk_from_buffer(int n) const {
    long long start = static_cast<long long>(n) * sign_chunk_size;
    long long left = static_cast<long long>(stored_string.size()) - start;
    long long size = left >= sign_chunk_size ? sign_chunk_size : left;
    if (size <= 0) {
        ZLN_TRACE("cl_rtf_data::get_chunk_from_buffer", 2, 0);
        trace("Cannot get chunk: %d size: %d buffer_length: %d", n, sign_chunk_size, decoded_length);
        return {};
    }
    return stored_string.substr(static_cast<size_t>(start), static_cast<size_t>(size));
}

VALUE cl_rtf_data::store_chunks_in_sketchup(VALUE entity) {
    chunk_count = static_cast<int>((stored_string.size() + sign_chunk_size - 1) / sign_chunk_size);
    {
        ZLN_TRACE("cl_rtf_data::store_chunks_in_sketchup", 0, 0);
        trace("irtf_String_length: %d stored_string_length: %d CHUNK_SIZE: %d irtf_chunks: %d", string_length,
              static_cast<int>(stored_string.size()), sign_chunk_size, chunk_count);
    }
    cl_ruby::set_skp_attribute_value(entity, dictionary, "irtf_chunks", int_to_value(chunk_count));
    cl_ruby::set_skp_attribute_value(entity, dictionary, "irtf_String_length", int_to_value(string_length));
    cl_ruby::set_skp_attribute_value(entity, dictionary, "brtf_compressed", bool_to_value(compressed != 0));
    for (int i = 0; i < chunk_count; ++i)
        cl_ruby::set_skp_attribute_value(entity, dictionary, chunk_key(i), binary_string(get_chunk_from_buffer(i)));
    // Chunks of an earlier, longer text would travel with the model for nothing.
    if (!NIL_P(entity))
        for (int i = chunk_count; delete_attribute(entity, chunk_key(i)); ++i) {
        }
    return Qtrue;
}

VALUE cl_rtf_data::get_chunks_from_sketchup(VALUE entity) {
    ZLN_RB_P("component", entity);
    reset();
    long long chunks = read_size(read_attribute(entity, "irtf_chunks"));
    long long length = read_size(read_attribute(entity, "irtf_String_length"));
    compressed = read_compressed_flag(read_attribute(entity, "brtf_compressed")) ? 1 : 0;
    {
        ZLN_TRACE("cl_rtf_data::get_chunks_from_sketchup", 0, 0);
        trace("irtf_chunks: %d irtf_String_length: %d brtf_compressed: %d", chunks, length, compressed);
    }
    // The sizes decide a loop and a buffer: a damaged model must not make either unbounded.
    if (chunks < 0 || chunks > max_sign_chunk_count || length < 0 || length > max_sign_text_length) {
        ZLN_TRACE("cl_rtf_data::get_chunks_from_sketchup", 2, 0);
        trace("Sign text in the model is not valid: chunks %d length %d", chunks, length);
        reset();
        return Qfalse;
    }
    chunk_count = static_cast<int>(chunks);
    string_length = static_cast<int>(length);
    for (int i = 0; i < chunk_count; ++i) stored_string += string_bytes(read_attribute(entity, chunk_key(i)));
    if (compressed) {
        if (!uncompress_stored_string()) {
            ZLN_TRACE("cl_rtf_data::get_chunks_from_sketchup", 2, 0);
            trace("Cannot uncompress RTF file");
            rtf_string.clear();
            return Qfalse;
        }
    } else {
        rtf_string = stored_string;
    }
    ZLN_TRACE("cl_rtf_data::get_chunks_from_sketchup", 0, 0);
    trace("rtf_String length: %d", static_cast<int>(rtf_string.size()));
    return Qtrue;
}

bool cl_rtf_data::uncompress_stored_string() {
    cl_hex_encode decoder;
    decoded_length = decoder.decode_hex_string(hex_name, stored_string.c_str());
    std::vector<unsigned char> buffer(static_cast<size_t>(string_length) + 250000);
    uLongf length = buffer.size();
    int status = decoded_length > 0 ? uncompress(buffer.data(), &length, decoder.get_bytes(), decoded_length) : Z_DATA_ERROR;
    {
        ZLN_TRACE("cl_rtf_data::get_chunks_from_sketchup", 0, 0);
        trace("irtf_String_length: %d destlen: %d", string_length, static_cast<int>(length));
    }
    if (status != Z_OK) return false;
    rtf_string.assign(reinterpret_cast<const char*>(buffer.data()), length);
    string_length = static_cast<int>(length);
    return true;
}

}  // namespace zln
