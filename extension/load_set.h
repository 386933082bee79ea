#pragma once
// The library's process-wide objects, built in one fixed order when Ruby loads the library (before the
// application object starts) and destroyed in the reverse order when the process ends.
#include <span>

namespace zln {

// One row: its place in the order, what it is, and the call that builds it (the object's accessor,
// whose function-local static is then destroyed in reverse order of these calls).
struct load_set_row {
    int number;
    const char* object;
    void (*build)();
};

std::span<const load_set_row> load_set_rows();

// Builds every row once, in order; later calls build nothing. Answers how many rows this call built.
int build_load_set();

}  // namespace zln
