#pragma once
// cl_skp_component_data: what the component library keeps between its calls for the whole process:
// SketchUp's components folder as the component browser's opener last received it.
#include <string>

namespace zln {

struct cl_skp_component_data {
    std::string skp_component_folder;
};

// The one record of the process; the application object's constructor makes it first.
cl_skp_component_data& component_data();

}  // namespace zln
