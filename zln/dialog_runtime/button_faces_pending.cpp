// Stand-in for the button-face painter until its own definition is linked in: draws nothing.
#include "zln/dialog_runtime/button_faces.h"

namespace zln {

__attribute__((weak)) void draw_button_with_fast_image(CDC*, const RECT&, CHoverButton*, UINT, cl_fast_image&, bool,
                                                       bool, bool, const std::string&, const std::string&) {}

}  // namespace zln
