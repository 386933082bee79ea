#pragma once
// The HTML edit control and the browser view: their window classes, messages and inspection calls.
//
// The edit control holds a document that the user edits by typing at a caret; it loads and saves its
// whole document through HEM_LOADHTML and HEM_SAVEHTML, which answer the status codes of the
// platform's persist-stream interface.
//
// The browser view goes to file addresses (read from disk) and to http and https addresses (through
// the network stand-in, GET or POST); any other scheme is refused. Before each navigation it sends
// itself HVN_BEFORENAVIGATE, which its object may answer by cancelling; document-complete and
// download-complete come later through the message loop as HVN_DOCUMENTCOMPLETE and
// HVN_DOWNLOADCOMPLETE, also sent to itself. Pages show read-only; clicking a link navigates. No
// scripts, styles, forms or remote images.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/afx/common_dialogs.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"

inline constexpr const char* HTMLEDIT_CLASSA = "HtmlEditCtrl";
inline constexpr const char* HTMLVIEW_CLASSA = "HtmlView";

// The edit control. HEM_LOADHTML: lParam a const html_bytes*; HEM_SAVEHTML: lParam a std::string* that
// receives the save stream (a byte-order mark, then the markup). Both answer an HRESULT.
inline constexpr UINT HEM_LOADHTML = WM_USER + 0x701;
inline constexpr UINT HEM_SAVEHTML = WM_USER + 0x702;

// The view. HVM_NAVIGATE: lParam a const html_navigation*; answers TRUE when the navigation was
// accepted (also when the view's object cancelled it), FALSE when the address cannot be loaded here.
inline constexpr UINT HVM_NAVIGATE = WM_USER + 0x711;
inline constexpr UINT HVM_REFRESH = WM_USER + 0x712;
// Sent by the view to itself: lParam an html_navigation* whose cancel the answer may set.
inline constexpr UINT HVN_BEFORENAVIGATE = WM_USER + 0x721;
// Sent by the view to itself through the message loop: lParam the address (const char*).
inline constexpr UINT HVN_DOCUMENTCOMPLETE = WM_USER + 0x722;
inline constexpr UINT HVN_DOWNLOADCOMPLETE = WM_USER + 0x723;
// Sent by the view to itself when a navigation is refused or its page cannot be loaded: lParam a
// const zln::win::html_navigation_record*.
inline constexpr UINT HVN_NAVIGATEERROR = WM_USER + 0x724;

struct html_bytes {
    const char* data = nullptr;
    size_t size = 0;
};

struct html_navigation {
    std::string url;
    DWORD flags = 0;
    std::string target_frame;
    std::string headers;  // header lines separated by CR LF
    bool has_post_data = false;
    std::string post_data;
    bool cancel = false;  // set by the before-navigate handler
};

namespace zln::win {

// One navigation the view was asked for, as it went.
struct html_navigation_record {
    html_navigation request;
    std::string outcome;  // "cancelled", "refused", "loaded" or "failed"
    std::string detail;   // why a load failed
};

// Inspection, for the edit control and the view alike; empty for other windows.
std::string html_document_text(HWND hwnd);
std::vector<std::pair<std::string, std::string>> html_document_links(HWND hwnd);  // text, href
std::string html_saved_markup(HWND hwnd);  // the markup the document would save (without the mark)
std::vector<html_navigation_record> html_navigation_log(HWND view);
std::string html_view_address(HWND view);

// The screen point at the middle of the first link whose text is the given one; false when the
// window shows no such link.
bool html_link_point(HWND hwnd, const std::string& link_text, POINT& screen_point);
// The scripted user clicks the link with that text in the window, as a person would.
void queue_click_link(const window_query& target, const std::string& link_text);

}  // namespace zln::win
