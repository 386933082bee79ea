#pragma once
// The layers of a non-photographic rendering that the shadow merge puts together, the settings object
// that names them, and the steps that prepare the shadow layer before it is painted.
#include <ruby.h>

#include <string>
#include <vector>

#include "zln/foundation/image/fast_image.h"

namespace zln {

// The settings object's members, read in this order through its reader methods; a reader the object
// lacks gives "", 0, false or 0.0.
struct shadow_settings {
    std::string base_image_name;
    std::string shadow_mask_image_name;
    std::string edge_image_name;
    std::string shadow_image_name;
    std::string pattern_image_name1;
    std::string pattern_image_name2;
    COLORREF shadow_color = 0;
    COLORREF shadow_color_inverted = 0;
    int soft_shadow_area_mask = 0;  // 1: shadow removed where the mask is light; 2: where it is dark
    bool use_pattern_image = false;
    int pattern_repeat_mode = 0;
    double pattern_scale = 0;
    bool use_criss_cross_shadows = false;
    int shadow_opacity = 0;      // percent
    int shadow_invert_mode = 0;  // 0 dark on white, 1 inverted on black, 2 both on grey; others: no shadow
};
shadow_settings read_shadow_settings(VALUE object);

// Whitens the shadow where the mask says the shadow does not belong (mask luminance above 128 in mode
// 1, below 128 in mode 2); other modes change nothing.
void apply_shadow_mask(cl_fast_image& shadow, cl_fast_image& mask, int mask_mode);

// Where the shadow rendering shows an edge line (the same colour as a dark edge pixel), it is no shadow.
bool is_edge_in_shadow(COLORREF shadow_pixel, COLORREF edge_pixel);
// The shadow with every channel inverted, white where it shows an edge line; 24 bits, width x height.
void make_inverted_shadow(cl_fast_image& shadow, cl_fast_image& edges, int width, int height, cl_fast_image& inverted);
// Whitens the shadow's edge lines.
void remove_edges_from_shadow(cl_fast_image& shadow, cl_fast_image& edges);

// The base pixel washed toward white (invert mode 0), black (1) or grey (2) by wash (0..1).
COLORREF wash_pixel(COLORREF pixel, int invert_mode, double wash);

// One call of the shadow painter: which pattern and shadow layer, in which colour, between which
// darknesses.
struct shadow_pass {
    cl_fast_image* pattern;
    cl_fast_image* source;
    COLORREF color;
    double low;
    double high;
};
struct shadow_pass_layers {
    cl_fast_image* first_pattern;
    cl_fast_image* second_pattern;
    cl_fast_image* shadow;
    cl_fast_image* inverted;
};
// The passes of an invert mode, in the order they paint; cutoff is the darkness (0..1) at which
// criss-cross hatching starts.
std::vector<shadow_pass> shadow_passes(const shadow_settings& settings, const shadow_pass_layers& layers,
                                       double cutoff);

}  // namespace zln
