#pragma once
// The class library's HTML edit control and HTML view: typed calls that send the controls' messages,
// and the view's overridable events, which the view window sends to its object.
#include <string>
#include <string_view>

#include "platform/win/afx/cwnd.h"
#include "platform/win/html/html_controls.h"

class CHtmlEditCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, int id) {
        return CWnd::Create(HTMLEDIT_CLASSA, window_name, style, rect, parent, static_cast<UINT>(id));
    }
    // The document's persist-stream load and save; E_NOINTERFACE while the control has no document
    // (before its window exists, or after it went).
    HRESULT LoadDocument(std::string_view bytes) {
        if (!m_hWnd || !::IsWindow(m_hWnd)) return E_NOINTERFACE;
        html_bytes b{bytes.data(), bytes.size()};
        return static_cast<HRESULT>(SendMessage(HEM_LOADHTML, 0, reinterpret_cast<LPARAM>(&b)));
    }
    HRESULT SaveDocument(std::string& stream) {
        if (!m_hWnd || !::IsWindow(m_hWnd)) return E_NOINTERFACE;
        return static_cast<HRESULT>(SendMessage(HEM_SAVEHTML, 0, reinterpret_cast<LPARAM>(&stream)));
    }
};

class CHtmlView : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(HTMLVIEW_CLASSA, window_name, style, rect, parent, id);
    }
    // Starts a navigation; post data, when given, makes it a POST of exactly those bytes.
    BOOL Navigate2(const char* url, DWORD flags = 0, const char* target_frame = nullptr, const char* headers = nullptr,
                   const void* post_data = nullptr, DWORD post_length = 0) {
        if (!m_hWnd || !url) return FALSE;
        html_navigation n;
        n.url = url;
        n.flags = flags;
        n.target_frame = target_frame ? target_frame : "";
        n.headers = headers ? headers : "";
        n.has_post_data = post_data != nullptr;
        if (post_data) n.post_data.assign(static_cast<const char*>(post_data), post_length);
        return static_cast<BOOL>(SendMessage(HVM_NAVIGATE, 0, reinterpret_cast<LPARAM>(&n)));
    }
    void Refresh() {
        if (m_hWnd) SendMessage(HVM_REFRESH, 0, 0);
    }
    std::string GetLocationURL() const { return zln::win::html_view_address(m_hWnd); }

    // Events. Setting *cancel keeps the view where it is.
    virtual void OnBeforeNavigate2(const char* url, DWORD flags, const char* target_frame, const std::string& post_data,
                                   const char* headers, BOOL* cancel) {}
    virtual void OnDocumentComplete(const char* url) {}
    virtual void OnDownloadComplete() {}
    virtual void OnNavigateError(const zln::win::html_navigation_record& record) {}

    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
        case HVN_BEFORENAVIGATE: {
            auto* n = reinterpret_cast<html_navigation*>(lparam);
            BOOL cancel = FALSE;
            OnBeforeNavigate2(n->url.c_str(), n->flags, n->target_frame.c_str(), n->post_data, n->headers.c_str(), &cancel);
            n->cancel = cancel != FALSE;
            return 0;
        }
        case HVN_DOCUMENTCOMPLETE: OnDocumentComplete(reinterpret_cast<const char*>(lparam)); return 0;
        case HVN_DOWNLOADCOMPLETE: OnDownloadComplete(); return 0;
        case HVN_NAVIGATEERROR: OnNavigateError(*reinterpret_cast<const zln::win::html_navigation_record*>(lparam)); return 0;
        default: return CWnd::WindowProc(message, wparam, lparam);
        }
    }
};
