// The settings of the shadow merge and the steps that prepare its shadow layer.
#include "extension/image_operations/shadow_layers.h"

#include "extension/image_operations/image_operations.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "platform/gfx/win_types.h"

namespace zln {

// Prepares the layers that a shadow merge paints and chooses the passes that paint them. The
// settings are copied out of the Ruby object into plain values, which the pass list then reads.
// The mask and edge steps change the shadow layer in place, while the inverted layer is a separate
// picture derived from it. A whitened pixel inverts to black, so the inverted layer has to be made
// before the edge lines are removed from the shadow. The pass list ties a layer to a pattern, a
// colour and a darkness band.
shadow_settings read_shadow_settings(VALUE object) {
    shadow_settings s;
    s.base_image_name = cl_ruby::get_class_member_CString(object, "base_image_name");
    s.shadow_mask_image_name = cl_ruby::get_class_member_CString(object, "shadow_mask_image_name");
    s.edge_image_name = cl_ruby::get_class_member_CString(object, "edge_image_name");
    s.shadow_image_name = cl_ruby::get_class_member_CString(object, "shadow_image_name");
    s.pattern_image_name1 = cl_ruby::get_class_member_CString(object, "pattern_image_name1");
    s.pattern_image_name2 = cl_ruby::get_class_member_CString(object, "pattern_image_name2");
    s.shadow_color = cl_ruby::get_class_member_COLORREF(object, "shadow_color");
    s.shadow_color_inverted = cl_ruby::get_class_member_COLORREF(object, "shadow_color_inverted");
    s.soft_shadow_area_mask = cl_ruby::get_class_member_int(object, "soft_shadow_area_mask");
    s.use_pattern_image = cl_ruby::get_class_member_bool(object, "use_pattern_image");
    s.pattern_repeat_mode = cl_ruby::get_class_member_int(object, "pattern_repeat_mode");
    s.pattern_scale = cl_ruby::get_class_member_double(object, "pattern_scale");
    s.use_criss_cross_shadows = cl_ruby::get_class_member_bool(object, "use_criss_cross_shadows");
    s.shadow_opacity = cl_ruby::get_class_member_int(object, "shadow_opacity");
    s.shadow_invert_mode = cl_ruby::get_class_member_int(object, "shadow_invert_mode");
    return s;
}

void apply_shadow_mask(cl_fast_image& shadow, cl_fast_image& mask, int mask_mode) {
    if (mask_mode != 1 && mask_mode != 2) return;
    for (int y = 0; y < shadow.GetHeight(); ++y)
        for (int x = 0; x < shadow.GetWidth(); ++x) {
            // A mask lower than the shadow reads white below its last row.
            double luminance = get_pixel_intensity(mask.get_pixel_or_white(x, y), 0);
            // Both comparisons are strict, so a luminance of exactly 128 keeps its shadow in
            // either mode. Past the mask's end the white reads remove the shadow in mode 1 and
            // keep it in mode 2.
            if ((mask_mode == 1 && luminance > 128) || (mask_mode == 2 && luminance < 128))
                shadow.set_pixel(x, y, image_white);
        }
}

bool is_edge_in_shadow(COLORREF shadow_pixel, COLORREF edge_pixel) {
    // The red limit keeps matching light pixels from counting as lines: white on white must invert
    // to black, not stay white.
    return shadow_pixel == edge_pixel && GetRValue(edge_pixel) < 192;
}

void make_inverted_shadow(cl_fast_image& shadow, cl_fast_image& edges, int width, int height, cl_fast_image& inverted) {
    create_output(inverted, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF pixel = shadow.get_pixel(x, y);
            // Outside a smaller edge rendering there are no edges: white.
            if (is_edge_in_shadow(pixel, edges.get_pixel_or_white(x, y)))
                inverted.set_pixel(x, y, image_white);
            else
                inverted.set_pixel(x, y, pixel ^ image_white);
        }
}

// The change is in place and final: a whitened pixel no longer matches its dark edge pixel.
void remove_edges_from_shadow(cl_fast_image& shadow, cl_fast_image& edges) {
    for (int y = 0; y < shadow.GetHeight(); ++y)
        for (int x = 0; x < shadow.GetWidth(); ++x)
            if (is_edge_in_shadow(shadow.get_pixel(x, y), edges.get_pixel_or_white(x, y)))
                shadow.set_pixel(x, y, image_white);
}

COLORREF wash_pixel(COLORREF pixel, int invert_mode, double wash) {
    double toward;
    switch (invert_mode) {
        case 0: toward = 255; break;
        case 1: toward = 0; break;
        case 2: toward = 128; break;
        default: return pixel;
    }
    // A linear blend per channel: 100 washed toward 255 by 0.25 gives 75 + 63.75 = 138.75 before
    // channel_from converts it.
    auto washed = [&](int c) { return channel_from(c * (1 - wash) + wash * toward); };
    return RGB(washed(GetRValue(pixel)), washed(GetGValue(pixel)), washed(GetBValue(pixel)));
}

std::vector<shadow_pass> shadow_passes(const shadow_settings& settings, const shadow_pass_layers& layers,
                                       double cutoff) {
    cl_fast_image* p1 = layers.first_pattern;
    cl_fast_image* p2 = layers.second_pattern;
    cl_fast_image* sh = layers.shadow;
    cl_fast_image* inv = layers.inverted;
    const COLORREF sc = settings.shadow_color, sci = settings.shadow_color_inverted;
    const bool criss_cross = settings.use_criss_cross_shadows;
    switch (settings.shadow_invert_mode) {
        case 0:
            if (!criss_cross) return {{p1, sh, sc, 0.1, 1.0}};
            // With cutoff 0.6, darkness 0.8 gets the second pattern at strength (0.8 - 0.6) / 0.4
            // = 0.5 and the first at full strength, since strength is limited to 1 above a band. A
            // cutoff of 0.1 or less empties the first pattern's band, and 1 empties the second's.
            return {{p2, sh, sc, cutoff, 1.0}, {p1, sh, sc, 0.1, cutoff}};
        case 1: {
            if (!criss_cross) return {{p1, inv, sci, 0.5, 1.0}};
            // The inverted layer's shadows start at half darkness, so its cutoff moves into the upper half.
            const double t = cutoff * 0.5 + 0.5;
            // A cutoff of 0.6 gives t = 0.8, and any cutoff in 0..1 keeps t within 0.5..1.
            return {{p2, inv, sci, t, 1.0}, {p1, inv, sci, 0.5, t}};
        }
        case 2:
            if (!criss_cross) return {{p1, sh, sc, 0.1, 1.0}, {p2, inv, sci, 0.1, 1.0}};
            // Later passes blend over earlier ones, so this order affects the colours where bands
            // overlap.
            return {{p2, sh, sc, cutoff, 1.0}, {p2, inv, sci, cutoff, 1.0}, {p1, inv, sci, 0.1, cutoff},
                    {p1, sh, sc, 0.1, cutoff}};
        default:
            return {};
    }
}

}  // namespace zln
