/*
 * Converts both ways between a sign's size and its drawing scale. Without the override, the
 * picture's pixels times the scale give both sides; with it, a side that differs from the last
 * size pulls the other along, and the height then yields the scale. The last size is only read
 * here, so keeping it current is left to the caller.
 */
#include "zln/report_docs/sign_scale.h"

#include <cmath>

namespace zln {

// Units per inch, the reciprocal of model_unit_factor, because the scale divides by the printed
// length.
double printed_unit_factor(int unit) {
    switch (unit) {
        case 1: return 1.0 / 12.0;
        case 2: return 25.4;
        case 3: return 2.54;
        case 4: return 0.0254;
        default: return 1.0;
    }
}

double model_unit_factor(int unit) {
    switch (unit) {
        case 1: return 12.0;
        case 2: return 1.0 / 25.4;
        case 3: return 1.0 / 2.54;
        case 4: return 1.0 / 0.0254;
        default: return 1.0;
    }
}

sign_scale_result compute_sign_scale(sign_scale_state& s) {
    sign_scale_result result;
    if (s.override_scale && s.last_width != 0 && s.last_height != 0) {
        double ratio = s.last_height / s.last_width;
        // The width is tested first: when both sides differ, the height is overwritten.
        if (s.sign_width != s.last_width) {
            s.sign_height = ratio * s.sign_width;
            result.height_changed = true;
        } else if (s.sign_height != s.last_height) {
            s.sign_width = s.sign_height / ratio;
            result.width_changed = true;
        }
    }
    double p = printed_unit_factor(s.printed_unit);
    double q = model_unit_factor(s.model_unit);
    if (!s.override_scale) {
        // With the default units and values, 4 / 1 * 1 * 12 / 192 = 0.25, so a picture 400 pixels
        // wide gives a sign 100 wide.
        double k = s.model_value / s.printed_value * p * q / sign_pixels_per_inch;
        s.sign_width = k * s.image_width;
        s.sign_height = k * s.image_height;
        result.width_changed = result.height_changed = true;
    } else if (s.image_height == 0) {
        // Without a picture height no scale follows from the size; the one in force stays.
        result.scale_kept_for_empty_picture = true;
    } else {
        double value = s.sign_height / s.image_height * sign_pixels_per_inch * s.printed_value / (p * q);
        // Truncated, not rounded: 4.1669 becomes 4.166.
        s.model_value = std::trunc(value * 1000) / 1000;
        result.model_value_changed = true;
    }
    return result;
}

}  // namespace zln
