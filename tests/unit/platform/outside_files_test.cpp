// Readers of files that a user or another program can place open only regular files: a FIFO nobody
// writes to (or a folder) put where a file is expected reads as no file at once, where an open that waits
// for a writer would hold the caller for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/folders/regular_file.h"
#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"
#include "platform/profile/private_profile.h"
#include "platform/text/md5.h"
#include "platform/zip/zip_reader.h"
#include "trace_capture.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/jpeg_comments/jpeg_sections.h"

namespace {

namespace fs = std::filesystem;

TEST(OutsideFiles, EveryReaderTakesAFifoOrAFolderForNoFileWithoutWaiting) {
    zln_test::temp_tree tree;
    zln_test::environment_override environment;
    environment.set("XDG_CACHE_HOME", tree.folder("cache"));
    const std::string fifo = tree.path("placed");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string folder = tree.folder("a folder");
    // The model's cached thumbnail is a FIFO too, under the name the cache gives it.
    const std::string model = tree.file("model.skp", "no picture in here");
    const std::string cached = tree.folder("cache/thumbnails/large") + "/" +
                               zln::platform::md5_hex("file://" + fs::path(model).lexically_normal().string()) + ".png";
    ASSERT_EQ(0, ::mkfifo(cached.c_str(), 0600));

    struct reader {
        const char* what;
        std::function<bool(const std::string&)> reads;  // true when it read something
    };
    const reader readers[] = {
        {"open_regular_file", [](const std::string& p) { return zln::platform::open_regular_file(p) >= 0; }},
        {"regular_file_stream", [](const std::string& p) { return static_cast<bool>(zln::platform::regular_file_stream(p)); }},
        {"image file", [](const std::string& p) {
             std::vector<std::uint8_t> bytes;
             return platform::image::read_file(p, bytes);
         }},
        {"model file's own picture", [](const std::string& p) {
             platform::image::pixel_image picture;
             return platform::image::model_thumbnail_from_embedded_png(p, {64, 64}, picture);
         }},
        {"profile file", [](const std::string& p) {
             return zln::platform::read_profile_entry("Globals", "key", "none", 64, p) != "none";
         }},
        {"zip archive", [](const std::string& p) {
             platform::zip::zip_reader zip;
             return zip.open(p, "");
         }},
        {"package", [](const std::string& p) { return zln::cl_zip_file().open_zip(p, true, "") == 0; }},
        {"JPEG comment", [](const std::string& p) { return !zln::read_jpeg_comment(p).empty(); }},
        {"text file", [](const std::string& p) { return zln::cl_input_file().open(p, true, __FILE__, __LINE__); }},
    };
    for (const auto& r : readers) {
        EXPECT_FALSE(r.reads(fifo)) << r.what << " on a FIFO";
        EXPECT_FALSE(r.reads(folder)) << r.what << " on a folder";
    }
    errno = 0;
    EXPECT_EQ(-1, zln::platform::open_regular_file(fifo));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, zln::platform::open_regular_file(folder));
    EXPECT_EQ(EISDIR, errno);

    platform::image::pixel_image thumbnail;
    EXPECT_FALSE(platform::image::model_thumbnail_from_freedesktop_cache(model, {64, 64}, thumbnail));
    EXPECT_FALSE(platform::image::get_model_thumbnail(model, {64, 64}, thumbnail));
    // A regular file still reads, as before.
    EXPECT_TRUE(zln::platform::regular_file_stream(model));
}

}  // namespace
