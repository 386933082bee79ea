#pragma once
// The size of a sign in the model from its picture and a drawing scale (printed length against model
// length, the picture printed at 192 pixels per inch), or the scale from a size the user typed.
namespace zln {

inline constexpr double sign_pixels_per_inch = 192.0;

// The factor of a printed unit and of a model unit (0 to 4: inches, feet, mm, cm, m); 1 for others.
double printed_unit_factor(int unit);
double model_unit_factor(int unit);

struct sign_scale_state {
    int printed_unit = 0;
    int model_unit = 1;
    double printed_value = 1;  // prt
    double model_value = 4;    // skp
    double image_width = 0;
    double image_height = 0;
    bool override_scale = false;
    double sign_width = 0;
    double sign_height = 0;
    double last_width = 0;
    double last_height = 0;
};

// What changed: the sign size (with the override, only the side the ratio made), or the model value.
struct sign_scale_result {
    bool width_changed = false;
    bool height_changed = false;
    bool model_value_changed = false;
    bool scale_kept_for_empty_picture = false;  // override on and a picture height of 0
};

// Works the state through: override off, the size from the scale; override on, the other side from the
// ratio of the last size, then the scale (cut to three decimals) from the height.
sign_scale_result compute_sign_scale(sign_scale_state& state);

}  // namespace zln
