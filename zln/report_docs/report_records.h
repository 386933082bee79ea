#pragma once
// Small value records that the report documents and their set-up dialogs pass around: the buttons of a
// 3D-PDF page, report fonts, the entries of the area-by-material report and the materials of the
// SketchUp model. Every field is copied on copy and assignment.
#include <cstdint>
#include <string>
#include <vector>

namespace zln {

// One button drawn on a 3D-PDF page.
struct cl_pdf_button {
    int type = 0;  // 1 scene button, 2 URL button
    std::string label;
    std::string data;  // scene name or address
    int width = 0;
    int height = 0;
    int x = -1;  // -1: not placed yet
    int y = -1;
};

// The names of the globals that keep button n.
struct pdf_button_globals {
    std::string type, label, data, width, height, x, y;
};
pdf_button_globals get_pdf_button_globals(int n);

// One font of a report.
struct cl_report_font {
    int index = -1;  // place in its list; -1 none
    std::string name;  // key word that names its globals
    std::string face = "Arial";
    int size = 12;  // points
    int weight = 400;
    int color = 0;
    int italic = 0;

    // Writes the font into the globals "tplan_font_font_<name>_face" and "itplan_font_font_<name>_..."
    // (a family of its own, apart from the numbered report fonts).
    void save_to_globals() const;
};

// One entry of the area-by-material report.
struct cl_model_area_material {
    std::string material;
    std::string material_name;
    std::string material_desc;
    double value_per_unit = 0.0;
    int mode = 0;
    std::string name_field;
    std::string desc_field;
    std::string value_field;
    std::string field_name;
};

// The names of the globals (kept in the model) that keep entry n.
struct area_material_globals {
    std::string material, material_name, material_desc, value_per_unit, mode, name_field, desc_field, value_field,
        field_name;
};
area_material_globals get_area_material_globals(int n);

// A material as the SketchUp model names it.
struct model_material {
    std::string name;
    std::string display_name;
};

// The materials of the active model as last read.
std::vector<model_material>& model_material_list();
// Refills the list from the active model; the number of materials the model reported (elements that
// are nil are skipped but counted). No model or no materials: an empty list and 0.
int read_model_materials();

// Copies each report font's face, weight, italic flag and size from the dialog's font lists (faces and
// size texts, weights and italic flags of the application object's shared arrays) and saves it.
void set_report_fonts_from_lists();

// The arrays that the PDF report dialogs and the report documents share, one set per process, from
// load to unload.
struct pdf_shared_arrays {
    std::vector<std::string> texts[5];
    std::vector<cl_pdf_button> buttons;  // the 3D-PDF page buttons
    std::vector<std::string> model_pages;  // the model's page (scene) names, refilled by the report dialog
    std::vector<int> numbers[4];
    std::vector<std::uint32_t> flags;
    std::vector<cl_report_font> report_fonts;
};
pdf_shared_arrays& get_pdf_shared_arrays();

}  // namespace zln
