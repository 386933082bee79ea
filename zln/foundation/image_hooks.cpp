/*
 * Looks up window colours by index: a filled hook answers alone; otherwise three indexes have
 * fixed values and the rest give 0, black.
 */
#include "zln/foundation/image_hooks.h"

namespace zln {

std::function<std::uint32_t(int index)>& system_color_hook() {
    static std::function<std::uint32_t(int)> hook;
    return hook;
}

std::uint32_t image_sys_color(int index) {
    if (auto& hook = system_color_hook()) return hook(index);
    switch (index) {
        case COLOR_WINDOW: return 0xFFFFFF;
        case COLOR_MENU:
        case COLOR_BTNFACE: return 0xF0F0F0;
        default: return 0;
    }
}

}  // namespace zln
