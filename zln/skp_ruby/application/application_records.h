#pragma once
// Records that the application object keeps for the product's subsystems. Each subsystem gives its
// record its fields; here they only need to exist so the object can hold them from load to unload.
#include <vector>

namespace zln {

struct cl_model_layer_data {};    // a model layer (material library)

}  // namespace zln
