/*
 * Holds the shared settings record, built on the first call.
 */
#include "quillpress/conversion_settings.h"

namespace quillpress {

cl_conversion_settings& conversion_settings() {
    static cl_conversion_settings settings;
    return settings;
}

}  // namespace quillpress
