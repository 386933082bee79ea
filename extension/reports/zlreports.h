#pragma once
// The report maker: turns a filled report into its documents. It does not read the columns and rows
// of its base; the report writer works from the attribute definitions.
#include <string>

#include "extension/reports/zlreports_data.h"

namespace zln {

class cl_zlreports : public cl_zlreports_data {
public:
    cl_zlreports() = default;
    ~cl_zlreports() override = default;

    // Empties the work folder and writes the report's files there: the report RTF and its pieces, the
    // copy of the report table, the per-font character files and the converter's argument file; then
    // starts the converter (show_report). Stops, reporting why, at the first step that fails.
    void make_report();
    // Starts the converter on the argument file and opens the report as the settings ask.
    void show_report();

    std::string report_date;     // "March 5, 2026"
    std::string report_title;    // after text substitution
    std::string model_image_name;  // file name of the model view in the report files folder
    std::string output_path;
    std::string csv_path;        // the user's copy of the report table
    std::string csv_open_path;   // opened instead of csv_path when not empty
    bool work_folder_mode = false;  // the converter is started only when set
};

}  // namespace zln
