// The Ruby method that draws a shadow rendering into a base rendering: optionally masked, through hatch
// patterns, with inverted colours, over a washed-out base.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "extension/image_operations/shadow_layers.h"
#include "extension/image_operations/shadow_pixel.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// Draws a shadow rendering over a base rendering and saves the result as a 24-bit image.
// load_layers fills and checks one set of layers, merge_shadows prepares the shadow and obtains a
// list of passes, and paint_output applies that list to each pixel. The order of the steps counts,
// because masking and edge removal work on the same shadow image that later steps read. Failed
// loads and saves answer false; size mismatches and exceptions during painting answer nil.
constexpr const char* traced_name = "Tarnplan_calls::dll_call_merge_shadows";

template <class... A>
void trace_step(std::string_view fmt, const A&... args) {
    ZLN_TRACE(traced_name, 0, 0);
    trace(fmt, args...);
}

// The pointer is set before the load, so after a failure it is not null but holds an image that
// did not load. The caller must stop on false and not take the pointer as a sign of success.
bool load_pattern(const std::string& path, std::unique_ptr<cl_fast_image>& pattern) {
    pattern = std::make_unique<cl_fast_image>();
    if (load_image(*pattern, path)) return true;
    return report_image_error(traced_name, "Could not load image: %s", path);
}

// The loaded layers; a pattern that is not loaded is absent (null).
struct shadow_merge_layers {
    // These objects own the images, while the shadow passes only point at them, so the layers must
    // live until painting is done.
    cl_fast_image base, shadow, edges;
    std::unique_ptr<cl_fast_image> first_pattern, second_pattern;
};

// Loads and checks the layers, masking the shadow on the way; an answer for Ruby when a step failed
// (false after a load failure, nil when sizes differ), nothing when all went well.
std::optional<VALUE> load_layers(const shadow_settings& settings, const std::string& prefix, shadow_merge_layers& layers) {
    // The base comes first because its size is the measure for the checks that follow and for the
    // output.
    if (!load_image(layers.base, settings.base_image_name))
        return bool_to_value(report_image_error(traced_name, "Could not load base image: %s", settings.base_image_name));
    const int width = layers.base.GetWidth(), height = layers.base.GetHeight();
    {
        ZLN_TRACE(traced_name, 0, 0);
        trace("IMAGE BASE: %d %d", width, height);
    }
    if (!load_image(layers.shadow, settings.shadow_image_name))
        return bool_to_value(report_image_error(traced_name, "Could not load shadow shadow_image image: %s",
                                                settings.shadow_image_name));
    if (layers.shadow.GetWidth() != width) {
        report_image_error(traced_name, "Image sizes do not match. You cannot reuse Soft Shadows if you have changed "
                                        "the model, view, or SketchUp window size.");
        return Qnil;
    }
    // With a mask setting of 0 or less the mask file is not opened, so its name does not matter
    // then.
    if (settings.soft_shadow_area_mask > 0) {
        cl_fast_image mask;
        if (!load_image(mask, settings.shadow_mask_image_name))
            return bool_to_value(report_image_error(traced_name, "Could not load 'shadow_mask_image_name' image: %s",
                                                    settings.shadow_mask_image_name));
        if (mask.GetWidth() != width) {
            report_image_error(traced_name, "Image sizes do not match.");
            return Qnil;
        }
        apply_shadow_mask(layers.shadow, mask, settings.soft_shadow_area_mask);
        // A work file for the scripts; whether it was written changes nothing here.
        save_image(layers.shadow, prefix + "Masked_Shadows.png", image_save_format::by_extension);
    }
    trace_step("LOAD: %s", settings.edge_image_name);
    if (!load_image(layers.edges, settings.edge_image_name))
        return bool_to_value(report_image_error(traced_name, "Could not load image: %s", settings.edge_image_name));
    // Both pattern pointers stay null when patterns are off. The second pattern is optional: an
    // empty name leaves it null, but a name that cannot be loaded ends the method with false.
    if (settings.use_pattern_image) {
        trace_step("LOAD: %s", settings.pattern_image_name1);
        if (!load_pattern(settings.pattern_image_name1, layers.first_pattern)) return Qfalse;
        if (!settings.pattern_image_name2.empty() && !load_pattern(settings.pattern_image_name2, layers.second_pattern))
            return Qfalse;
    }
    // This check follows the remaining loads, so a missing edge or pattern file answers false
    // before a height mismatch can answer nil.
    if (layers.shadow.GetHeight() != height) {
        report_image_error(traced_name, "Image sizes do not match");
        return Qnil;
    }
    return std::nullopt;
}

// The output: the washed base with every pass of shadow painted over it.
void paint_output(cl_fast_image& base, cl_fast_image& output, const shadow_settings& settings,
                  const std::vector<shadow_pass>& passes) {
    // Wash and opacity are percentages, so 25 becomes 0.25. They are worked out once here and hold
    // for the whole image.
    const double wash = get_global_int_value("iikv_shadow_image_wash", 0, 0) * 0.01;
    const double opacity = settings.shadow_opacity * 0.01;
    for (int y = 0; y < base.GetHeight(); ++y)
        for (int x = 0; x < base.GetWidth(); ++x) {
            COLORREF pixel = base.get_pixel(x, y);
            // The washed or plain base pixel has to be in the output before the passes run, since
            // they paint over what is there. A wash of 0 or less copies the base.
            output.set_pixel(x, y, wash > 0 ? wash_pixel(pixel, settings.shadow_invert_mode, wash) : pixel);
            // The passes are applied in list order at each pixel, so a later one is painted over
            // the result of those before it.
            for (const shadow_pass& pass : passes)
                merge_shadow_pixel(x, y, output, pass.pattern, *pass.source, pass.color, settings.pattern_repeat_mode,
                                   settings.pattern_scale, opacity, pass.low, pass.high);
        }
}

VALUE merge_shadows(const shadow_settings& settings, const std::string& prefix, const std::string& output_path) {
    shadow_merge_layers layers;
    // The test asks whether an answer is present, not whether it is true for Ruby: an optional
    // holding Qfalse still ends the method here.
    if (std::optional<VALUE> answer = load_layers(settings, prefix, layers)) return *answer;
    const int width = layers.base.GetWidth(), height = layers.base.GetHeight();
    cl_fast_image inverted;
    if (settings.shadow_invert_mode > 0) {
        trace_step("INVERT SHADOWS");
        // The inverted copy is made before the edges are taken out of the shadow, so it is built
        // from the shadow as loaded and masked. With invert mode 0 or less, inverted remains an
        // empty image, though its address is still passed to shadow_passes.
        make_inverted_shadow(layers.shadow, layers.edges, width, height, inverted);
    }
    trace_step("REMOVE EDGES");
    remove_edges_from_shadow(layers.shadow, layers.edges);
    trace_step("Create IMAGE_OUT");
    cl_fast_image output;
    create_output(output, width, height, 24);
    const double cutoff = get_global_int_value("iikv_criss_cross_cutoff", 0, 0) * 0.01;
    // The passes keep pointers to images in layers and to inverted, so neither may be destroyed or
    // replaced before paint_output returns.
    const std::vector<shadow_pass> passes = shadow_passes(
        settings, {layers.first_pattern.get(), layers.second_pattern.get(), &layers.shadow, &inverted}, cutoff);
    trace_step("MERGE IMAGES");
    // Only painting is covered: an exception here becomes nil, whereas one from create_output
    // above goes on to the Ruby call frame.
    try {
        paint_output(layers.base, output, settings, passes);
    } catch (const std::exception&) {
        report_image_error(traced_name, "Error while merging images");
        return Qnil;
    }
    trace_step("SAVE IMAGE: %s", output_path);
    if (!save_image(output, output_path, image_save_format::by_extension))
        return bool_to_value(report_image_error(traced_name, "Could not save image: %s", output_path));
    return Qtrue;
}

}  // namespace

// Takes the prefix, the settings and the output path, in that order. The prefix is joined directly
// to the masked shadow's file name, so a folder needs its closing separator: "out/" gives
// out/Masked_Shadows.png.
VALUE dll_call_merge_shadows(VALUE, const VALUE* argv) {
    return ZLN_FRAMED(traced_name, {
        shadow_settings settings = read_shadow_settings(argv[1]);
        std::string prefix = value_to_charp(argv[0]), output_path = value_to_charp(argv[2]);
        return merge_shadows(settings, prefix, output_path);
    });
}

}  // namespace zln
