/*
 * Builds the shared common object on the first call and returns that same object afterwards.
 */
#include "extension/tarn_plan_common.h"

namespace zln {

cl_tarn_plan_common& Tarnplan_Common() {
    static cl_tarn_plan_common common;
    return common;
}

}  // namespace zln
