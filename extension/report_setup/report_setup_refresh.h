#pragma once
// The refresh steps that the sub-commands of the report set-up command end with: the picture boxes of
// the page images page, the Create Report dialog's members and page preview, and the dialog's controls.
// Each acts only where its page, box or the report dialog is there.
#include "extension/report_setup/report_setup_handlers.h"

namespace zln {

class cl_report_dialog_link;

// The background picture box of the page images page: the background file, or white without one.
void refresh_background_preview(report_setup_call& call);
// The model picture box of the page images page, by page image type: the sample area picture (type 0),
// the chosen page picture (type 2), else the model view the report dialog saved.
void refresh_model_image_preview(report_setup_call& call);
// The dialog's controls, then the report dialog's members from the globals and its page preview.
void sync_report_dialog(report_setup_call& call);
// The report dialog's members, page size, margins and logo position with its page preview; with
// trace_margins, the margins in force are traced before the logo is placed.
void refresh_page_setup(cl_report_dialog_link& report, bool trace_margins);
void refresh_page_tabs(report_setup_call& call);
void refresh_images_tab(report_setup_call& call);
// The report dialog's controls and its page tabs; nothing without the report dialog.
void refresh_report_dialog(report_setup_call& call);

// The sample area picture of the installation, shown for page image type 0.
std::string sample_area_image_path();

}  // namespace zln
