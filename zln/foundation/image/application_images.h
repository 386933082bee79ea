#pragma once
// What both image classes share when they look for an application's image: the two process-wide pack
// readers and the file tests that decide between a disk image and its pack.
#include <string>

#include "zln/foundation/files/zip_file.h"

namespace zln {

// The pack reader for the common application "comm", or the one shared by all other applications.
cl_zip_file& get_image_pack_reader(const std::string& application);
// Closes both readers, as unloading the library does (tests use it between cases).
void get_image_pack_reader_reset();

// True when the path is a regular file that can be read.
bool is_readable_image_file(const std::string& path);
// True when the disk image should win: the pack's status cannot be read, or it is older than the image.
bool pack_missing_or_older(const std::string& pack_path, const std::string& image_path);
// The global that keeps disk images out; the application "test" always reads them.
bool use_packs_only(const std::string& application);

std::string lower_ascii(std::string text);
bool ends_with(const std::string& text, const std::string& tail);

}  // namespace zln
