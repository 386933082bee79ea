#pragma once
// A forked child that must meet file permissions as an ordinary user would.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zln_test {

// Drops every capability of the calling process, among them those that let root pass over file
// permissions, so that root meets them as the owner of its files does. Changing to another user instead
// would depend on that user being let into the temporary folder. True when nothing is left to drop.
inline bool drop_permission_override() {
    if (::geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace zln_test
