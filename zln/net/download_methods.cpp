// The Ruby method that downloads a web address to a file.
#include "platform/net/http_transfer.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

bool is_web_address(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    return url.find("://") == scheme.size() && (equals_ignoring_case(scheme, "http") || equals_ignoring_case(scheme, "https"));
}

}  // namespace

VALUE dll_call_download_file(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_download_file", {
        std::string url = value_to_charp(argv[0]);
        std::string file = value_to_charp(argv[1]);
        bool fresh = value_to_bool(argv[2]);
        if (!is_web_address(url)) {
            // The refusal comes before the transfer, so no file is written for other schemes. Ruby
            // gets the same false here as for a failed transfer; only the trace tells them apart.
            ZLN_TRACE("RUZU_calls::dll_call_download_file", 1, 0);
            trace("Download refused: not an http or https address: %s", url);
            return Qfalse;
        }
        platform::download_result result = platform::download_url_to_file(url, file, fresh, "", get_download_size_limit());
        if (result.is_done) return Qtrue;
        ZLN_TRACE("RUZU_calls::dll_call_download_file", 1, 0);
        if (result.curl_code != 0)
            trace("Download failed: %s: %s", url, result.curl_message);
        else
            trace("Download failed: %s: status %d", url, static_cast<int>(result.status));
        return Qfalse;
    });
}

}  // namespace zln
