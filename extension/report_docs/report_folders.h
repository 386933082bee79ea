#pragma once
// The folders of report documents: the work folder that every report starts from empty, and the
// converter folder of the installation, which holds the converter program and its installation files.
#include <string>

namespace zln {

// The application-data folder's "Tarnplan/PDF_Data" ("Qadro5D/PDF_Data" for the partner edition), made
// when missing and emptied (files of every sub-folder too); it becomes the work folder.
void get_report_work_folder();
// The work folder of the current report, ending with a separator; empty before the first report.
const std::string& report_work_folder();

// The converter folder "quillpress" of the application folder, without a trailing separator.
std::string get_converter_folder();

}  // namespace zln
