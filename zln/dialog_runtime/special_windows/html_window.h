#pragma once
// The embedded browser view that a caller places over a window: it navigates to an address, with
// POST data when asked, and keeps to itself every link whose address begins with "app:".
#include <string>

#include "platform/win/html/afx_html.h"

namespace zln {

inline constexpr UINT html_window_id = 0xE900;

class cl_html_window : public CHtmlView {
public:
    // Made as a child filling the parent's client area, shown or hidden.
    cl_html_window(CWnd* parent, bool visible);
    // Destroys the window while the object is still whole, so its destruction is traced.
    ~cl_html_window() override;

    // Post data, when given, is sent as exactly post_data_length bytes, or the whole text when that
    // length is 0. True when the view accepted the navigation; false for an address it cannot load.
    BOOL navigate_with_post_data(const std::string& url, DWORD flags, const std::string& target_frame_name,
                                 const std::string& headers, const char* post_data, DWORD post_data_length);

    // Receives the rest of an "app:" address in place of a navigation. The text comes from page
    // content, so a window that gives it meaning must treat it as untrusted input. Does nothing here.
    virtual void on_app_command(const std::string& command);

    bool document_complete = false;

protected:
    void OnBeforeNavigate2(const char* url, DWORD flags, const char* target_frame, const std::string& post_data,
                           const char* headers, BOOL* cancel) override;
    void OnDocumentComplete(const char* url) override;
    void OnDownloadComplete() override;
    void OnNavigateError(const zln::win::html_navigation_record& record) override;
    void OnDestroy() override;
};

}  // namespace zln
