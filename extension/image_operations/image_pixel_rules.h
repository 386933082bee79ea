#pragma once
// The per-pixel rules of the image operations, as plain functions of colours and numbers.
#include <optional>
#include <string>

#include "platform/image/cimage.h"

namespace zln {

// Colour keys: the tolerance is a percentage; a pixel within the threshold in all three channels is the
// key. Tolerance 0 still gives threshold 1.
int alpha_swap_threshold(int tolerance_percent);
bool is_within_key(COLORREF pixel, COLORREF key, int threshold);

// What a rendering pixel becomes in an image with alpha.
struct alpha_pixel {
    COLORREF color;
    int alpha;
    bool is_content;
    friend bool operator==(const alpha_pixel&, const alpha_pixel&) = default;
};
// Key pixels are stored in this colour at alpha 0, whatever their own colour.
constexpr COLORREF alpha_key_fill = 0x96FF96;
alpha_pixel alpha_from_key(COLORREF pixel, COLORREF key);
// From two renderings of one view: where they differ the second shows through at alpha 100.
alpha_pixel alpha_from_two_renderings(COLORREF first, COLORREF second, COLORREF key);

// An overlay pixel of that alpha over a base pixel: below 5 the base stays, above 250 the overlay
// replaces it, between them the two are blended.
COLORREF blend_overlay(COLORREF base, COLORREF overlay, int alpha);

// Edges: a pixel with every channel above 192 is near-white and is not drawn; the others are blended
// with the weight (limited to 0..1).
bool is_near_white(COLORREF color);
COLORREF blend_edge(COLORREF image, COLORREF edge, double weight);

// The two-rendering combinations, by their names (case-sensitive).
enum class combine_operation { average, keep_differences, merge_shadow, mask_shadow };
std::optional<combine_operation> find_combine_operation(const std::string& name);
COLORREF combine_pixels(combine_operation operation, COLORREF first, COLORREF second);

}  // namespace zln
