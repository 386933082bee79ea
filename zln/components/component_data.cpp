/*
 * Builds the process's one component record on the first call.
 */
#include "zln/components/component_data.h"

namespace zln {

cl_skp_component_data& component_data() {
    static cl_skp_component_data data;
    return data;
}

}  // namespace zln
