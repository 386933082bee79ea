// Downloading a file from a web address with the URL download dialog shown meanwhile.
#include "zln/components/download_file.h"

#include "zln/components/url_download_dialog.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

bool download_file_from_url(CWnd* parent, const std::string& title, const std::string& destination, const std::string& url,
                            int) {
    if (!parent) parent = get_parent_window();
    // Trimming comes before the replacement, otherwise outer blanks would be sent as %20 too. " a
    // b.skp " becomes "a%20b.skp". Only blanks are encoded, so percent codes already in the
    // address stay as they are.
    std::string address = trim_blanks(url);
    if (address.empty()) return false;
    replace_in_text(address, " ", "%20");
    cl_url_download_dlg dialog(parent);
    dialog.url = address;
    dialog.destination = destination;
    {
        ZLN_TRACE("download_file_from_url", 0, 0);
        trace("DOWNLOAD FILE FROM URL: %s SDEST: %s", address, destination);
    }
    // An exception from the dialog is traced and then treated as a cancel, so it does not reach
    // the caller.
    INT_PTR result = IDCANCEL;
    try {
        result = dialog.DoModal();
    } catch (const std::exception&) {
        ZLN_TRACE("download_file_from_url", 2, 0);
        trace("Could not load dialog for: %s / %s", address, destination);
        result = IDCANCEL;
    }
    // A failure has been shown by the dialog already.
    if (result == url_download_failed) return false;
    const std::string caption = translate_text("Downloading ") + title;
    if (result != IDOK) {
        show_message_box(translate_text("Download Canceled by user"), caption, MB_OK, nullptr);
        return false;
    }
    // A completed dialog is not enough for success: the file must also be found at the
    // destination, otherwise the user is told where it could not be saved.
    if (does_file_exist(destination, "", true)) return true;
    show_message_box(translate_text("Download Unsuccessful.\n\nCould not save ") + title +
                         translate_text(" file to:\n") + destination,
                     caption, MB_OK, nullptr);
    return false;
}

}  // namespace zln
