#pragma once
// The location the Ruby side gives its trace lines, a Ruby call-stack entry: an optional drive letter with
// its colon, the file path, ':', the line number, ':', the method text.
#include <string>

#include "zln/foundation/trace/trace.h"

namespace zln {

// The drive followed by the normalised file, the line (0 for none) and the method; all empty when no ':'
// follows the drive. Empty fields between colons are skipped.
cl_trace_source split_ruby_location(const std::string& location);

}  // namespace zln
