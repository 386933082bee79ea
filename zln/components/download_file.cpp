// The blocking download behind the library's file downloads.
#include "zln/components/download_file.h"

#include "platform/net/http_transfer.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/wait_window.h"

namespace zln {

bool download_file_from_url(CWnd*, const std::string& title, const std::string& destination, const std::string& url,
                            int) {
    std::string address = url;
    replace_in_text(address, " ", "%20");
    {
        auto wait = open_wait_window(title, "Downloading - please wait");
        platform::download_result result = platform::download_url_to_file(address, destination, false, "", get_download_size_limit());
        if (!result.is_done) {
            ZLN_TRACE("download_file_from_url", 1, 0);
            trace("Download failed: %s: %d %s (status %d)", address, result.curl_code, result.curl_message,
                  static_cast<int>(result.status));
        }
    }
    return does_file_exist(destination, "", true);
}

}  // namespace zln
