#pragma once
// A rich-text sign's RTF text and the form it is stored in on its component: plain, or its zlib stream
// as framed hexadecimal text, cut into chunks of the dictionary "zln_sign".
#include <ruby.h>

#include <cstddef>
#include <functional>
#include <string>

namespace zln {

class cl_stdio_file;

inline constexpr int sign_chunk_size = 400000;
// The longest sign text the model may claim; a larger length or chunk count in the model is damage.
inline constexpr int max_sign_text_length = 64 * 1024 * 1024;
// The framing of the compressed form adds at most this much to the text it replaces.
inline constexpr int sign_framing_length = 28;
inline constexpr int max_sign_chunk_count = (max_sign_text_length + sign_framing_length + sign_chunk_size - 1) / sign_chunk_size;

class cl_rtf_data {
public:
    // Reads the whole file as the new text and makes its stored form; false (the previous stored form
    // kept) when it cannot be compressed.
    bool read_and_compress(cl_stdio_file& file);
    // Makes the stored form of a text already read.
    bool compress_text(std::string text);
    std::string get_chunk_from_buffer(int n) const;
    VALUE store_chunks_in_sketchup(VALUE entity);
    VALUE get_chunks_from_sketchup(VALUE entity);

    std::string rtf_string;
    int string_length = 0;
    int decoded_length = 0;
    std::string stored_string;
    int chunk_count = 0;
    int compressed = 0;

private:
    void reset();
    bool uncompress_stored_string();
};

// The one sign record of the process.
cl_rtf_data& current_sign_rtf();

// compress2 as the sign store calls it (zlib's result code); tests put a failing one here, empty puts
// zlib back.
using sign_compressor = std::function<int(unsigned char* dest, unsigned long* dest_length, const unsigned char* source,
                                          unsigned long source_length, int level)>;
void set_sign_compressor(sign_compressor compressor);

}  // namespace zln
