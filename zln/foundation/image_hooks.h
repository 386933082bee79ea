#pragma once
// The window system's colours, as the image classes read them. The window system fills the hook when it
// starts; until then the standard colours of a fresh installation answer.
#include <cstdint>
#include <functional>

namespace zln {

constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_BTNFACE = 15;

std::function<std::uint32_t(int index)>& system_color_hook();
std::uint32_t image_sys_color(int index);

}  // namespace zln
