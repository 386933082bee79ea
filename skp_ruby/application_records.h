#pragma once
// Records that the application object keeps for the product's subsystems. Each subsystem gives its
// record its fields; here they only need to exist so the object can hold them from load to unload.
#include <cstdint>
#include <string>
#include <vector>

#include "zln/report_docs/report_records.h"  // cl_pdf_button, cl_report_font

namespace zln {

// The arrays that the PDF report dialogs and the report documents share through the application object.
struct pdf_shared_arrays {
    std::vector<std::string> texts[5];
    std::vector<cl_pdf_button> buttons;
    std::vector<int> numbers[4];
    std::vector<std::uint32_t> flags;
    std::vector<cl_report_font> report_fonts;
};

struct cl_model_layer_data {};    // a model layer (material library)
struct cl_material_info {};       // one material of the application material array (material library)
struct cl_skp_component_data {};  // the component browser's library tree (component library)

// The application material array of the material library.
struct cl_app_material_array {
    std::vector<cl_material_info> materials;
};

}  // namespace zln
