// The browser view of the library's windows: construction over the parent, the "app:" veto, the
// completion traces and navigation with POST data.
#include "zln/dialog_runtime/special_windows/html_window.h"

#include <cstdint>
#include <cstring>

#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The address as the traces print it (the low 32 bits, as "%#x" shows a pointer).
unsigned address_of(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Compares just the first four characters, lowering ASCII capitals on the way, so "APP:" and
// "App:" match as well. A shorter address stops at its terminating null, which differs from the
// prefix character there, so nothing beyond the end is read. The pointer itself must not be null;
// the caller tests that first.
bool starts_with_app(const char* url) {
    const char* prefix = "app:";
    for (size_t i = 0; i < 4; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

cl_html_window::cl_html_window(CWnd* parent, bool visible) {
    ZLN_TRACE("cl_html_window::cl_html_window", 0, 0);
    RECT r{0, 0, 0, 0};
    // Without a parent window the rectangle stays empty, and the view is created with no size.
    if (parent && parent->m_hWnd) ::GetClientRect(parent->m_hWnd, &r);
    DWORD style = visible ? 0x50000000 : 0x40000000;
    Create(nullptr, style, r, parent, html_window_id);
    trace("CONSTRUCT cl_html_window: %#x", address_of(this));
}

cl_html_window::~cl_html_window() {
    // The window may already be gone, for instance destroyed together with its parent, hence both
    // tests.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL cl_html_window::navigate_with_post_data(const std::string& url, DWORD flags, const std::string& target_frame_name,
                                             const std::string& headers, const char* post_data,
                                             DWORD post_data_length) {
    // A length of 0 with data present means null-terminated text: "a=1" with 0 is sent as 3 bytes.
    // Data with embedded nulls therefore has to come with its length. Without data the length
    // passed on is 0, whatever the caller gave.
    DWORD length = post_data && post_data_length == 0 ? static_cast<DWORD>(std::strlen(post_data)) : post_data_length;
    return Navigate2(url.c_str(), flags, target_frame_name.c_str(), headers.c_str(), post_data, post_data ? length : 0);
}

void cl_html_window::on_app_command(const std::string&) {}

void cl_html_window::OnBeforeNavigate2(const char* url, DWORD, const char*, const std::string&, const char*,
                                       BOOL* cancel) {
    if (!url || !starts_with_app(url)) return;
    *cancel = TRUE;
    // Skips the four prefix characters, so "App:Save" arrives as "Save" with its case kept.
    on_app_command(url + 4);
}

void cl_html_window::OnDocumentComplete(const char* url) {
    ZLN_TRACE("cl_html_window::OnDocumentComplete", 0, 0);
    document_complete = true;
    trace("OnDocumentComplete: %s", url ? url : "");
}

void cl_html_window::OnDownloadComplete() {
    ZLN_TRACE("cl_html_window::OnDownloadComplete", 0, 0);
    trace("OnDownloadComplete cl_html_window: %#x", address_of(this));
    trace("END OnDownloadComplete cl_html_window: %#x", address_of(this));
}

void cl_html_window::OnNavigateError(const zln::win::html_navigation_record& record) {
    ZLN_TRACE("cl_html_window::OnNavigateError", 0, 0);
    trace("Cannot load %s: %s", record.request.url, record.detail);
}

void cl_html_window::OnDestroy() {
    ZLN_TRACE("cl_html_window::OnDestroy", 0, 0);
    trace("OnDestroy cl_html_window: %#x", address_of(this));
    CHtmlView::OnDestroy();
}

}  // namespace zln
