/*
 * Builds short texts about the running system from C library calls, giving an empty text when the
 * error, system or time lookup fails. The time of day comes from a replaceable source first and
 * from the system clock when none is set.
 */
#include "zln/foundation/system/system_text.h"

#include <locale.h>
#include <string.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdlib>

#include "zln/foundation/text/format.h"
#include "zln/foundation/system/locale_record.h"

namespace zln {

std::string get_last_error_text() {
    int code = errno;
    if (code == 0 || !strerrordesc_np(code)) return {};
    std::string text = strerrordesc_np(code);
    if (locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) {
        text = strerror_l(code, user);
        freelocale(user);
    }
    // The locale calls above may change errno, so the code read at the start is put back for the
    // caller.
    errno = code;
    return text;
}

std::string get_windows_version_text() {
    struct utsname names {};
    if (uname(&names) != 0) return {};
    // The version text opens with the kernel's build count ("#1 SMP ..."): that is the build number.
    std::string version = names.version;
    int build = 0;
    std::string rest = version;
    if (!version.empty() && version[0] == '#') {
        char* end = nullptr;
        // "#42 SMP x" gives build 42 and the rest "SMP x"; a text without the leading '#' gives
        // build 0 and stays whole.
        build = static_cast<int>(std::strtol(version.c_str() + 1, &end, 10));
        rest = end;
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    return format("Windows %s Build: %d %s", names.release, build, rest);
}

std::function<std::time_t()>& current_time_source() {
    static std::function<std::time_t()> source;
    return source;
}

std::string get_current_time_text() {
    auto& source = current_time_source();
    std::time_t now = source ? source() : std::time(nullptr);
    std::tm parts {};
    if (!localtime_r(&now, &parts)) return {};
    char buffer[128];
    size_t n = std::strftime(buffer, sizeof buffer, user_locale().time_format.c_str(), &parts);
    return std::string(buffer, n);
}

}  // namespace zln
