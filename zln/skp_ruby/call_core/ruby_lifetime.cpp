/*
 * A process-wide flag, set once and not cleared again, decides whether calls into Ruby are still
 * allowed.
 */
#include "zln/skp_ruby/call_core/ruby_lifetime.h"

#include <cstdio>

namespace zln {
namespace {

bool unloaded = false;

}  // namespace

void mark_ruby_unloaded() { unloaded = true; }
bool ruby_unloaded() { return unloaded; }

bool refuse_ruby_after_unload(const char* what) {
    if (!unloaded) return false;
    // Written straight to stderr, since a trace line may itself call Ruby.
    std::fprintf(stderr, "ZLN_Tarnplan: call into Ruby after unload refused: %s\n", what);
    return true;
}

}  // namespace zln
