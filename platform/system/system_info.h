#pragma once
// What the system tells about itself and its user, for the seeded registry.
#include <string>

namespace zln::platform {

// The machine's host name; "" when the system gives none.
std::string get_host_name();
// The user's full name from the passwd entry (its first comment field), else the login name.
std::string get_user_full_name();

}  // namespace zln::platform
