#pragma once
// The face of a component preview that the Ruby side is sending: up to three vertices with their
// normals, gathered between the start of a face and its colour.
#include "platform/gfx/win_types.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

struct cl_preview_face {
    fpt vertices[3];
    fpt normals[3];
    int vertex_count = 0;
};

// The one face being built; it lives from load to unload.
cl_preview_face& preview_face();

// A face colour in the preview's marked mode: the highlight when all three channels are above 128,
// otherwise each channel a third of the way toward the highlight's.
COLORREF marked_face_colour(COLORREF face, COLORREF highlight);

}  // namespace zln
