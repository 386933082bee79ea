#pragma once
// What the report set-up command may ask of the Create Report dialog. The dialog's pages are described
// dialogs whose parent window is the report dialog; a command run on a page finds the dialog through
// find_report_dialog_link and calls these operations. The dialog class implements them; the command
// never includes it.
#include <string>

#include "platform/win/core/win_types.h"

namespace zln {

class cl_dynamic_dialog;

class cl_report_dialog_link {
public:
    virtual ~cl_report_dialog_link() = default;

    // Loads the background preview picture and sets the caption of the create button.
    virtual void update_controls() = 0;
    // Reloads the dialog's members (texts, logo, page, background, image height) from the globals.
    virtual void set_dlg_members_from_tplan_globals() = 0;
    // Page width and height in inches from the page-size name, the metric flag and the orientation.
    virtual void get_page_size() = 0;
    // Copies the margin set that page data selects into the working set the margins page shows.
    virtual void SetMarginText() = 0;
    // Copies the working set back into the margin set that page data selects (the margins the user
    // typed); refresh_first shows the working set in the margins page first.
    virtual void set_margin_globals_from_dialog_values(bool refresh_first) = 0;
    // Pushes the globals into every loaded page and strip.
    virtual void refresh_subdialogs() = 0;
    // Pushes the globals into the options page and the output type strip, which both show whether the
    // report opens when it is made: a box ticked in one shows in the other at once.
    virtual void refresh_output_choices() = 0;
    // Shows the page of that label.
    virtual void show_page(std::string label) = 0;
    // Shows page set-up tab 0 to 4 (another number: tab 0).
    virtual void layout_page_tabs(int tab) = 0;
    // Makes the report from the current settings; the flag is not read.
    virtual void make_report(int unused) = 0;
    virtual void OnBnClickedPreview() = 0;
    // Whether the embedded page set-up dialog with the page preview exists.
    virtual bool has_page_setup_dialog() const = 0;
    // Shows the logo position on the page set-up dialog, which also redraws the page preview.
    virtual void show_logo_position() = 0;
    // Both sets of page distances back to their defaults, shown in the margins tab.
    virtual void reset_page_margins() = 0;

    // The members the set-up command reads and writes.
    virtual BOOL get_no_toggle_buttons() const = 0;
    virtual void set_no_toggle_buttons(BOOL value) = 0;
    virtual BOOL get_include_page_data() const = 0;
    virtual void set_include_page_data(BOOL value) = 0;
    virtual BOOL get_landscape() const = 0;
    virtual void set_landscape(BOOL value) = 0;
    virtual std::string get_page_size_name() const = 0;
    virtual void set_page_size_name(const std::string& name) = 0;
    virtual std::string get_background_file() const = 0;
    virtual void set_background_file(const std::string& path) = 0;
    virtual BOOL get_background_image() const = 0;
    virtual void set_background_image(BOOL on) = 0;
    // Paints the prepared background preview picture white (when it holds pixels).
    virtual void whiten_background_preview() = 0;
    // The model view picture the dialog had saved when it opened.
    virtual std::string get_saved_model_image_path() const = 0;
};

// The report dialog when it is the parent window of the dialog (looked up anew on every call, since
// the report dialog may have closed); null for a null dialog or any other parent.
cl_report_dialog_link* find_report_dialog_link(cl_dynamic_dialog* dialog);

}  // namespace zln
