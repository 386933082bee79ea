/*
 * Asks the C library for the host name and for the passwd entry of the real user id, turning each
 * failure into an empty string.
 */
#include "platform/system/system_info.h"

#include <pwd.h>
#include <unistd.h>

namespace zln::platform {

std::string get_host_name() {
    char name[256] = {};
    // One byte is held back, so a name that fills the rest still ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string get_user_full_name() {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry) return "";
    std::string comment = entry->pw_gecos ? entry->pw_gecos : "";
    comment = comment.substr(0, comment.find(','));
    if (!comment.empty()) return comment;
    return entry->pw_name ? entry->pw_name : "";
}

}  // namespace zln::platform
