// The freedesktop thumbnail cache as a back end of the model-thumbnail provider, and the MD5 that names
// its pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"
#include "platform/text/md5.h"
#include "trace_capture.h"

namespace {

namespace pim = ::platform::image;

TEST(md5, the_test_suite_of_its_definition) {
    // MD5 pads its input with one marker byte at least and an 8-byte length up to a multiple of 64
    // bytes. The 62-character row has no room for that in its first block and needs a second one,
    // and the 80-character row has a full block of data before its last.
    const struct {
        const char* text;
        const char* digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& r : rows) EXPECT_EQ(zln::platform::md5_hex(r.text), r.digest) << '"' << r.text << '"';
}

// Bitwise CRC-32 with the reflected polynomial that PNG uses. For a chunk it must run over the
// type and the data, not over the length.
std::uint32_t png_crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFF;
}

std::string big_endian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A cache entry as desktops write it: a PNG of that size with the model's time in a tEXt chunk after
// the header chunk.
void write_cache_entry(const std::string& path, int width, int height, long long mtime) {
    pim::pixel_image picture;
    // A fatal assertion leaves only this helper, so after a failure here the calling test goes on
    // without the entry.
    ASSERT_TRUE(picture.create(width, height, 24));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(pim::encode(picture, pim::image_format::png, png));
    // The zero byte between keyword and text is added as a single char, since a literal with a
    // zero inside would be cut there when turned into a string.
    const std::string data = std::string("Thumb::MTime") + '\0' + std::to_string(mtime);
    const std::string typed = "tEXt" + data;
    // The length counts the data alone: 12 keyword bytes, the zero and a ten-digit time make 23,
    // without the four type bytes.
    const std::string chunk = big_endian(std::uint32_t(data.size())) + typed + big_endian(png_crc(typed));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8, header chunk 25
    ASSERT_TRUE(pim::write_file_atomically(path, png));
}

TEST(model_thumbnail_cache, a_current_entry_is_found_and_fitted_a_stale_one_is_not) {
    zln_test::temp_tree tree;
    zln_test::environment_override environment;
    // Sends the lookup to the temporary tree, so that a real cache of the user cannot change the
    // result.
    environment.set("XDG_CACHE_HOME", tree.folder("cache"));
    const std::string model = tree.file("models/shed model.skp", "model");
    struct stat status;
    ASSERT_EQ(::stat(model.c_str(), &status), 0);
    const long long mtime = status.st_mtime;
    // The name is the MD5 of the file's URI, its blank escaped.
    const std::string name = zln::platform::md5_hex("file://" + tree.path("models/shed%20model.skp")) + ".png";
    const std::string large = tree.folder("cache/thumbnails/large") + "/" + name;
    const std::string normal = tree.folder("cache/thumbnails/normal") + "/" + name;

    pim::pixel_image found;
    EXPECT_FALSE(pim::get_model_thumbnail(model, {64, 64}, found));  // nothing cached yet

    // An entry counts only if its time equals the model's; one second older or newer is stale.
    // Both sizes shrink to 64 x 32, 256 x 128 by four and 128 x 64 by two.
    struct row {
        const char* what;
        long long large_mtime, normal_mtime;  // 0: no entry
        bool found;
        int width, height;
    } rows[] = {
        {"large, fitted", mtime, mtime, true, 64, 32},
        {"stale large, current normal", mtime + 1, mtime, true, 64, 32},
        {"both stale", mtime - 1, mtime + 1, false, 0, 0},
        {"normal alone", 0, mtime, true, 64, 32},
    };
    for (const row& r : rows) {
        // Entries of the previous row must go first, or they would answer for a row that has none.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(large);
        std::filesystem::remove(normal);
        if (r.large_mtime) write_cache_entry(large, 256, 128, r.large_mtime);
        if (r.normal_mtime) write_cache_entry(normal, 128, 64, r.normal_mtime);
        EXPECT_EQ(pim::get_model_thumbnail(model, {64, 64}, found), r.found) << r.what;
        // After the stale row this expects 0, so a failed lookup also has to empty the picture
        // left by the row before.
        EXPECT_EQ(found.width(), r.width) << r.what;
        EXPECT_EQ(found.height(), r.height) << r.what;
    }
    // A picture smaller than asked keeps its size.
    write_cache_entry(normal, 128, 64, mtime);
    ASSERT_TRUE(pim::get_model_thumbnail(model, {400, 400}, found));
    EXPECT_EQ(found.width(), 128);
}

}  // namespace
