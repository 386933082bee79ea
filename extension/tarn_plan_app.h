#pragma once
// The product's application object: the maker's common object plus what the product's report, PDF,
// material and component subsystems share. Built on first use (at load), started once per process
// before the Ruby class is defined, and ended when Ruby ends.
#include <ruby.h>

#include <array>
#include <string>
#include <vector>

#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/report_docs/report_records.h"  // cl_pdf_button

namespace zln {

class cl_tarn_plan_app : public cl_skp_dll_app {
public:
    cl_tarn_plan_app();

    bool InitInstance() override;

    std::vector<cl_model_layer_data> model_layers;
    std::vector<cl_pdf_button> pdf3d_buttons;
    std::vector<std::string> pdf_dialog_texts;
    bool pdf_dialog_flag = true;  // read by the PDF report dialogs
    std::string work_folder;
    std::string product_word = "Tarnplan";
    // The first is read by the 3D-PDF steps.
    std::array<std::string, 7> pdf3d_texts;
};

cl_tarn_plan_app& get_tarn_plan_app();

// Load and start: the SketchUp class cache, the hooks of the foundation, then InitInstance once per
// process; Ruby's end of process runs ExitInstance.
void start_application_object();

// Starts the application object, then registers both method sets on a class of the given name and
// returns the class.
VALUE do_init_tarnplan(const char* class_name);

}  // namespace zln
