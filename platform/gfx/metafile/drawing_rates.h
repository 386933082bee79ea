#pragma once
// The reckoning's rates as named constants (rate::glyph, rate::cut_edge, ...) and as a table of names,
// values and meanings that the bench prints, both made from the one list in drawing_rates.def.
#include <array>

namespace zln::gfx::metafile {

namespace rate {
#define DRAWING_RATE(name, units, meaning) inline constexpr double name = units;
#include "platform/gfx/metafile/drawing_rates.def"
#undef DRAWING_RATE
}  // namespace rate

struct drawing_rate {
    const char* name;
    double units;
    const char* meaning;
};

inline constexpr std::array drawing_rate_table = {
#define DRAWING_RATE(name, units, meaning) drawing_rate{#name, units, meaning},
#include "platform/gfx/metafile/drawing_rates.def"
#undef DRAWING_RATE
};

}  // namespace zln::gfx::metafile
