#pragma once
// The faces that metafile text is drawn in, found through fontconfig by a font's face name, weight and
// slant (its configuration gives the metric-compatible faces for the common Windows names), with a
// fallback face for a character the face lacks. One set lives as long as one playback.
#include <cairo.h>

#include <map>
#include <optional>
#include <memory>
#include <string>

#include "platform/gfx/metafile/metafile_canvas.h"

namespace zln::gfx::metafile {

struct face_metrics {
    double ascent = 0.9, descent = 0.22;  // per em
    double underline_position = 0.1, underline_thickness = 0.05;  // below the baseline, per em
    double cell_per_em = 1.12;  // ascent plus descent
};

class font_faces {
public:
    font_faces();
    ~font_faces();
    font_faces(const font_faces&) = delete;
    font_faces& operator=(const font_faces&) = delete;

    // The face that draws c in the font (a fallback face when the font's own lacks it); null when no
    // installed face has it.
    cairo_font_face_t* face_for(const font_spec& font, char32_t c);
    face_metrics metrics_of(const font_spec& font);
    // The face of the font's own name when it is installed; null when only a substitute is.
    cairo_font_face_t* own_face(const font_spec& font);

private:
    struct family;
    family& family_of(const font_spec& font);
    std::map<std::string, std::unique_ptr<family>> families_;
};

}  // namespace zln::gfx::metafile
