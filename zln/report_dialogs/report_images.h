#pragma once
// The pictures of a report page are named in globals that settings files and models carry along, and
// may name files that are gone: these checks put the installed pictures ("paper.png", "logo.png" in
// the installation folder) or the saved model view in their place. The report dialog runs them when
// it is made and the report set-up command when it reloads settings.
#include <string>

namespace zln {

// With the background on and its file missing, the installed "paper.png" when that exists (both
// "tplan_bkgnd_image_file_full" and "tplan_bkgnd_image_file_name"); otherwise nothing changes.
void check_background_image_file();
// An empty, "use_appl_logo" or missing "tplan_logo_image_file" becomes the installed "logo.png" path,
// whether or not that file exists.
void check_logo_image_file();
// The checks made when the report dialog is constructed: a page picture of type 2 without its file
// becomes the saved model view (type 1); the stored dialog size is at least 760 x 700; the installed
// logo for "use_appl_logo"; the light distance factor exists.
void run_report_dialog_construction_checks();

// The installed pictures' paths.
std::string installed_background_picture();
std::string installed_logo_picture();

}  // namespace zln
