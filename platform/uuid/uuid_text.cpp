/*
 * Gets a new UUID from libuuid and returns it as text.
 */
#include "platform/uuid/uuid_text.h"

#include <uuid/uuid.h>

namespace zln::platform {

std::string make_uuid_text() {
    uuid_t id;
    uuid_generate(id);
    // 36 characters and the closing zero.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

}  // namespace zln::platform
