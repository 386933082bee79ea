#pragma once
// The dialog commands that reach outside the dialog: file and folder pickers into controls, the logs and
// the credits page, the maker's web pages and the advertisement image.
#include <string>

namespace zln {

class cl_dynamic_dialog;

// Lets the user pick a file: mode 1 an existing file, 2 any file to open, any other a file to save (asking
// before overwriting); through the Ruby side's own panel when bzln_use_openpanel_for_browse is set. 0 when a
// file was chosen (into chosen), -1 otherwise.
int dlg_do_browse_file(cl_dynamic_dialog* dialog, const std::string& title, const std::string& kind,
                       const std::string& current, std::string& chosen, int mode);

// The text a control shows for a chosen path: a long path keeps its end.
std::string shown_path_text(const std::string& path);

// The page of the maker's help site: the renderer set-up tab's page for "Lumetra_vYq_Options", the
// getting-started page for "".
std::string help_page_name(const std::string& page, int setup_tab);

// The maker's web-site root: the server address without its last "/".
std::string web_site_root();

}  // namespace zln
