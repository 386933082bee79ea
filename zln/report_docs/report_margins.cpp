#include "zln/report_docs/report_margins.h"

#include <cmath>
#include <cstdint>

#include "zln/foundation/text/c_numbers.h"

namespace zln {

int inches_to_points(double inches) { return truncate_to_int32(std::floor(inches * 72 + 0.49999)); }

bool margins_leave_room(double first_margin, double second_margin, double page_side) {
    // In 64 bits: two margins near the 32-bit limit must not wrap round to a small sum.
    return std::int64_t{inches_to_points(first_margin)} + inches_to_points(second_margin) < inches_to_points(page_side);
}

}  // namespace zln
