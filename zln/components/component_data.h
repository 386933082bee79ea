#pragma once
// cl_skp_component_data: what the component library keeps between its calls for the whole process:
// SketchUp's components folder as the component browser's opener last received it, and the category
// tree data.
#include <string>

#include "zln/components/component_libtree.h"

namespace zln {

struct cl_skp_component_data {
    std::string skp_component_folder;
    cl_component_libtree_data libtree_data;  // read once; outlives every browser
    std::string tree_texts[2];               // built at load for the tree; nothing fills them yet
};

// The one record of the process; the application object's constructor makes it first.
cl_skp_component_data& component_data();

}  // namespace zln
