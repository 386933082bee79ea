#pragma once
// Saved-view camera records: SketchUp's current camera kept as the comment of a JPEG image, and read
// back into the camera globals from which the saved views describe a view and set SketchUp's camera.
// A record is lines ended by CR LF, each behind the marker "*@vYq;": "View:" opens it, the marker alone
// closes it. The maker's renderer writes the same record into its images, so the reader takes a few
// forms the writer never produces (metric and inch texts side by side, "Resolution:" and "Sun:" lines).
#include <string>

#include "zln/foundation/text/fpt.h"

namespace zln {

class cl_dynamic_dialog;

// Writes the camera of the active view as the image's whole comment: perspective flag, eye, direction
// and up (each also in a short form), field of view, and for a parallel camera its view height. False
// when the image could not be rewritten (it is then as it was).
bool save_camera_to_image(const std::string& image_file);

// Reads the record of the image into the camera globals; true when it holds a "Persp" line. The view
// name "*Current View" reads "zln_temp_camera_image.jpg" in the temporary folder instead of the file.
// With a dialog given, texts that hold metric and inch forms show the metric one when the length unit
// is metric. A missing image sets only the text globals (all empty but slu_camera_image_full). A damaged
// record (a camera value that is no finite number) is false too, sets only the text globals as a missing
// one does, keeps the camera globals as they were, and sets *damaged when given.
bool set_globals_from_image_file(const std::string& image_file, const std::string& view_name,
                                 cl_dynamic_dialog* dialog, bool* damaged = nullptr);

// What an image's record tells of its camera, without setting any global: whether it holds a "Persp"
// line, whether that camera is a perspective one, its view height in inches (0 when none is given), and
// whether a camera value in it is no finite number.
struct camera_record_kind {
    bool has_persp = false;
    bool perspective = false;
    double height = 0;
    bool damaged = false;
};
camera_record_kind read_camera_record_kind(const std::string& image_file);

// "(x, y, z)" in inches; a part ending in "'" is in feet, one ending in "m" in metres. A missing or
// unreadable part counts 0; without any comma only z is read.
fpt parse_camera_point(const std::string& text);

}  // namespace zln
