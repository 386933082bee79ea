#pragma once
// Paned dialogs, which grow and shrink around their tab page by a bool global, the labels of the light
// pages, and the product tab sets that decide which tabs an edition shows.
#include <string>

namespace zln {

class cl_dynamic_dialog;

// Resizes the dialog to its collapsed or expanded height; with reset the stored heights start afresh.
void show_paned_dlg(cl_dynamic_dialog* dialog, bool reset);
// Shows or hides the lower controls of a tab page and stretches it to its parent's height.
void show_paned_tab_items(cl_dynamic_dialog* page);
// The pane and tack buttons' images from the pane global and the tack global.
void update_pane_buttons(cl_dynamic_dialog* dialog);
// The group labels of the light pages, which say when the path tracer engine cannot use them.
void update_light_group_labels(cl_dynamic_dialog* page);
// Whether a tab of that label belongs to the running edition, read from the edition globals (which
// also clears the batch mark and may set the "show studio" global).
bool is_tab_in_edition(const std::string& label);

}  // namespace zln
