#pragma once
// Queries on SketchUp's active model, its view, camera and rendering options. Without a model (or view,
// or camera) each step gives nil, and the results are nil, (0, 0, 0), 0, white or the empty text.
#include <ruby.h>

#include <string>

#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

VALUE get_active_model();
VALUE get_rendering_options();
// The named rendering option as a number (colours as COLORREF); the default when it is missing.
unsigned get_rendering_option_int(const std::string& name, int default_value);
COLORREF get_face_front_color();
COLORREF get_face_back_color();

fpt32 get_camera_direction();
fpt32 get_camera_up();
fpt32 get_camera_eye();
// The camera's `perspective?` answer; false without a camera.
bool get_camera_is_perspective();
// The height of a parallel camera's view, in inches; 0 without a camera.
double get_camera_height();

VALUE get_model_definition(const std::string& name);
VALUE get_model_material(const std::string& name);
std::string get_model_path();

}  // namespace zln
