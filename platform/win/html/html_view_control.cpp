// The browser view: navigation to file, http and https addresses, the before-navigate question, the
// completion notices through the message loop, read-only pages whose links a click follows, and the
// log of every navigation.
#include <libxml/uri.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/net/http_transfer.h"
#include "platform/folders/regular_file.h"
#include "platform/win/html/html_surface.h"

namespace zln::win::detail {
namespace {

// Posted by the view to itself after a load: wParam 0 download complete, 1 document complete;
// lParam the navigation's number.
constexpr UINT HVM_COMPLETE = WM_USER + 0x731;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string scheme_of(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    return lower(url.substr(0, colon));
}

// Returns -1 for anything but a hex digit, which the path decoder uses to tell a real escape from
// a plain percent sign.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of a file address: "file:///p", "file://localhost/p" and the extra slashes a caller
// may put before an absolute path all name "/p"; escapes are decoded; a query or fragment is dropped.
std::string path_of_file_url(const std::string& url) {
    // Skips "file:", five characters; the caller must have checked the scheme.
    std::string rest = url.substr(5);
    for (char& c : rest)
        if (c == '\\') c = '/';
    // Eleven is the length of "//localhost", so the slash that begins the path stays.
    if (rest.rfind("//localhost/", 0) == 0) rest = rest.substr(11);
    else if (rest.rfind("//", 0) == 0 && rest.size() > 2 && rest[2] != '/') return {};  // another host
    // Cut before decoding, so an escaped mark stays in the name: "/a%23b#top" gives "/a#b".
    size_t cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest.resize(cut);
    while (rest.size() > 1 && rest[0] == '/' && rest[1] == '/') rest.erase(0, 1);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Needs both digits: "%20" becomes 2 * 16 + 0 = 32, a space, while the percent sign in
        // "100%" is copied. Each escape is decoded once, so "%2520" gives "%20".
        if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 && hex_value(rest[i + 2]) >= 0) {
            path += char(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

// Accepts lines ending in LF or CRLF and drops empty ones, so a closing line break adds no blank
// header.
std::vector<std::string> header_lines(const std::string& headers) {
    std::vector<std::string> lines;
    std::istringstream in(headers);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string resolve(const std::string& href, const std::string& base) {
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(href.c_str()),
                                 base.empty() ? nullptr : reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built) return href;
    std::string out(reinterpret_cast<const char*>(built));
    xmlFree(built);
    return out;
}

std::string error_page(const std::string& url, const std::string& why) {
    return "<html><body><h2>The page cannot be shown</h2><p>" + url + "</p><p>" + why + "</p></body></html>";
}

class html_view : public html_surface {
public:
    html_view(HWND hwnd, const CREATESTRUCT&) : html_surface(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

    // Gets one record for each navigation that goes on after the owner's answer, whether
    // cancelled, refused, failed or loaded.
    std::vector<html_navigation_record> log;
    // The base for relative links. It moves on after a load or a failed load, but not after a
    // cancelled or refused request.
    std::string address;

private:
    BOOL navigate(const html_navigation& request);
    // The page's bytes, or false with the reason.
    bool load(const html_navigation& n, std::string& bytes, std::string& why) const;
    void refuse(html_navigation_record record, const std::string& why);

    int next_number_ = 1;
    // An entry lives from the posting of the completion messages until the document-complete one
    // is handled.
    std::map<int, std::string> completing_;  // navigation number: address
};

// For a file only the address counts; headers and post data go into HTTP requests alone.
bool html_view::load(const html_navigation& n, std::string& bytes, std::string& why) const {
    if (scheme_of(n.url) == "file") {
        std::string path = path_of_file_url(n.url);
        zln::platform::regular_file_stream in(path);
        // The path is empty when the address names another host, so that case fails here as well.
        if (path.empty() || !in) {
            why = "cannot read the file " + path;
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
        return true;
    }
    zln::platform::http_request request;
    request.url = n.url;
    request.is_post = n.has_post_data;
    request.post_body = n.post_data;
    request.headers = header_lines(n.headers);
    zln::platform::http_reply reply = zln::platform::perform_http_request(request);
    // Only the transfer's own result decides failure; the server's status is not looked at here.
    if (reply.curl_code != 0) {
        why = reply.curl_message;
        return false;
    }
    // A server's own error page is shown as a browser shows it.
    bytes = reply.body;
    return true;
}

// The caller sets the outcome first. The listener gets a pointer to the logged record, which a
// later push_back may move, so it should not keep it.
void html_view::refuse(html_navigation_record record, const std::string& why) {
    record.detail = why;
    log.push_back(record);
    SendMessage(hwnd, HVN_NAVIGATEERROR, 0, reinterpret_cast<LPARAM>(&log.back()));
}

// Asks the owner, checks the scheme, loads, shows the page and then posts the completion messages.
// FALSE means a refused address or a view that ended during the question; a cancelled or failed
// navigation still returns TRUE.
BOOL html_view::navigate(const html_navigation& request) {
    // The listener gets a writable copy: it can cancel or change the address, and a changed
    // address still has to pass the scheme check below.
    html_navigation n = request;
    n.cancel = false;
    // Kept in a local because the view may be gone when SendMessage returns, and then the member
    // must not be read.
    HWND self = hwnd;
    SendMessage(self, HVN_BEFORENAVIGATE, 0, reinterpret_cast<LPARAM>(&n));
    if (!IsWindow(self)) return FALSE;  // the owner ended the view while it was asked
    // Made after the question, so the log shows the request as the listener left it.
    html_navigation_record record{n, "", ""};
    if (n.cancel) {
        record.outcome = "cancelled";
        log.push_back(record);
        return TRUE;
    }
    std::string scheme = scheme_of(n.url);
    if (scheme != "file" && scheme != "http" && scheme != "https") {
        record.outcome = "refused";
        refuse(record, "only file, http and https addresses are loaded: " + n.url);
        return FALSE;
    }
    std::string bytes, why;
    if (load(n, bytes, why)) {
        record.outcome = "loaded";
        log.push_back(record);
        set_document(html::html_document::parse(bytes, html::source_encoding::detect));
    } else {
        record.outcome = "failed";
        refuse(record, why);
        // A failed load goes on from here like a good one: the error page takes the address and
        // gets both completion notices.
        set_document(html::html_document::parse(error_page(n.url, why)));
    }
    address = n.url;
    int number = next_number_++;
    completing_[number] = n.url;
    // Posted, not sent, so the notices come after navigate has returned, download before document.
    PostMessage(hwnd, HVM_COMPLETE, 0, number);
    PostMessage(hwnd, HVM_COMPLETE, 1, number);
    return TRUE;
}

LRESULT html_view::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case HVM_NAVIGATE:
        return lparam ? navigate(*reinterpret_cast<const html_navigation*>(lparam)) : FALSE;
    // Lays out and paints the present document again; nothing is loaded.
    case HVM_REFRESH: document_changed(); return 0;
    case HVM_COMPLETE: {
        int number = static_cast<int>(lparam);
        auto it = completing_.find(number);
        if (it == completing_.end()) return 0;
        if (wparam == 0) {
            SendMessage(hwnd, HVN_DOWNLOADCOMPLETE, 0, 0);
        } else {
            // Copied and erased before sending, because the listener may start another navigation
            // or end the view; the local string keeps the pointer valid during the call.
            std::string url = it->second;
            completing_.erase(it);
            SendMessage(hwnd, HVN_DOCUMENTCOMPLETE, 0, reinterpret_cast<LPARAM>(url.c_str()));
        }
        return 0;
    }
    case HVN_BEFORENAVIGATE:
    case HVN_DOCUMENTCOMPLETE:
    case HVN_DOWNLOADCOMPLETE:
    case HVN_NAVIGATEERROR: return 0;  // no object listens
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_LBUTTONUP: {
        std::string href = html::hit_link(layout(), to_document({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}));
        if (href.empty()) return 0;
        html_navigation n;
        // A relative href is resolved against the page shown, and the click then passes the same
        // owner's question as any other navigation.
        n.url = resolve(href, address);
        navigate(n);
        return 0;
    }
    default: return html_surface::handle(message, wparam, lparam);
    }
}

// The comma expression lets a constant's initializer do the registration during static
// initialization.
[[maybe_unused]] const bool registered = (register_control_class<html_view>(HTMLVIEW_CLASSA), true);

html_view* view_of(HWND hwnd) { return control_of_class<html_view>(hwnd, HTMLVIEW_CLASSA); }

}  // namespace

html_surface* html_view_surface(HWND hwnd) { return view_of(hwnd); }

}  // namespace zln::win::detail

namespace zln::win {

// Returns a copy, so later navigations don't disturb the caller's list; it is empty for other
// windows.
std::vector<html_navigation_record> html_navigation_log(HWND view) {
    auto* v = detail::view_of(view);
    return v ? v->log : std::vector<html_navigation_record>{};
}

std::string html_view_address(HWND view) {
    auto* v = detail::view_of(view);
    return v ? v->address : std::string();
}

}  // namespace zln::win
