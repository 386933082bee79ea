#pragma once
// The folders of report documents: the work folder of each report, and the converter folder of the
// installation, which holds the converter program and its installation files.
#include <string>

namespace zln {

// Makes the work folder of a new report: a fresh, empty folder of its own under the application-data
// folder's "Tarnplan/PDF_Data" ("Qadro5D/PDF_Data" for the partner edition), so that reports made at
// the same time (by two SketchUp windows) never share files. The report holds the folder's lock until
// its converter has ended; the folders of earlier reports whose lock is free are removed first. False
// (with the error shown) when no folder could be made.
bool get_report_work_folder();
// The work folder of the current report, ending with a separator; empty before the first report.
const std::string& report_work_folder();
// The open descriptor that holds the current work folder's lock, for the converter to hold it from
// its start to its end; -1 when none is held.
int report_work_folder_lock_descriptor();
// Lets go of the current work folder's lock (the converter holds it on its own once started).
void release_report_work_folder();

// The converter folder "quillpress" of the application folder, without a trailing separator.
std::string get_converter_folder();

}  // namespace zln
