// The picture files of one conversion: every picture of the report becomes a JPEG file in a private
// folder made for the run, which is removed with everything in it when the conversion ends.
#pragma once

#include <string>

#include "platform/image/pixel_image.h"

namespace quillpress {

// The run's picture folder with a trailing "/", made (mode 0700) on first use inside the temporary
// folder; "" when it cannot be made, error then holding the system's error number and parent the
// folder it was to be made in.
std::string get_picture_temp_folder(int* error = nullptr, std::string* parent = nullptr);

// Removes the run's picture folder and its files; the next picture makes a new one.
void remove_picture_temp_folder();

// Saves the picture as a JPEG file, transparent parts shown over white. False when it cannot be saved:
// error then holds the system's error number when the file could not be written (a full disk), 0 when
// the picture could not be encoded.
bool save_picture_as_jpeg(const platform::image::pixel_image& picture, const std::string& path, int* error = nullptr);

}  // namespace quillpress
