// The hooks through which the report methods reach the component-select browser.
#include "zln/components/component_browser_link.h"

namespace zln {

component_browser_hooks& get_component_browser_hooks() {
    static component_browser_hooks hooks;
    return hooks;
}

}  // namespace zln
