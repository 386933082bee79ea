#pragma once
// The 3D Warehouse address: a profile setting that both the component browser's search and the sample
// model downloads start from.
#include <string>

namespace zln {

inline constexpr const char* sample_warehouse_address_global = "stplan_sample_warehouse_address";
inline constexpr const char* default_warehouse_address = "https://3dwarehouse.sketchup.com";

// The setting, preset to the default on first use.
std::string warehouse_address();

}  // namespace zln
