// The e-mail dialog's command dc_send_email: sending, and the HTML preview of the body.
#include <string>

#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/html_ctrl.h"
#include "zln/dialog_runtime/special_windows/html_window.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/net/support_email.h"

namespace zln {
namespace {

// The preview of the text form's body; one at a time, destroyed by the next preview or "show_text".
cl_html_window* preview_window = nullptr;

// Deleting a null pointer does nothing, and the reset to null lets this run again without deleting
// the same window twice.
void destroy_preview_window() {
    delete preview_window;
    preview_window = nullptr;
}

// The handle is tested with IsWindow because a control's window may already be destroyed while its
// handle value is still held.
void redraw(HWND window) {
    if (!window || !::IsWindow(window)) return;
    ::ShowWindow(window, SW_SHOW);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
}

// An HTML box draws in an inner view with its own handle, so that one is returned. A null item
// gives a null handle, which redraw ignores.
HWND window_of(cl_dialog_item* item) {
    if (auto* html = dynamic_cast<cl_html_box*>(item)) return html->html.m_hWnd;
    return item ? item->m_hWnd : nullptr;
}

// A client rectangle starts at 0, 0, so the last two numbers traced are the width and the height.
void trace_client_rect(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    ZLN_TRACE("cl_dialog_command::dc_send_email", 0, 0);
    trace("%d, %d, %d, %d", r.left, r.top, r.right, r.bottom);
}

// The dialog closes only when send_support_email returns 0. Every other outcome leaves it open
// with the user's text.
int send(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    if (get_global_int_value("bzln_email_body_is_html", 0, 0)) {
        if (auto* box = dynamic_cast<cl_html_box*>(dialog->get_control("html_box"))) {
            update_disabled_controls(dialog);
            std::string html;
            // Edits made in the HTML control are not yet in the global, and send_support_email
            // reads the body from there, so the copy has to come before the call. If get_html
            // fails, the global keeps its earlier text.
            if (SUCCEEDED(box->html.get_html(html))) set_global_String_value("szln_email_body", html, 0);
        }
    }
    // The two sender addresses are compared exactly, upper and lower case included, and only if
    // the sender may be changed. A mismatch returns before anything is sent.
    if (get_global_int_value("bzln_allow_change_sender", 0, 0) &&
        get_global_String_value("szln_sender_email_address", 0, 0) !=
            get_global_String_value("szln_sender_email_address2", 0, 0)) {
        ZLN_TRACE("cl_dialog_command::dc_send_email", 2, 0);
        trace("email addresses do not match");
        return -1;
    }
    int result = send_support_email();
    if (result == 0) dialog->OnOK();
    return result;
}

void show_html(cl_dynamic_dialog* dialog, cl_dialog_item* body) {
    std::string text;
    body->GetWindowText(text);
    trace_client_rect(dialog->m_hWnd);
    trace_client_rect(body->m_hWnd);
    // The old preview goes before the file is written, so a failed write leaves no preview showing
    // outdated text, and the pointer is free for the new window.
    destroy_preview_window();
    std::string path = get_temporary_directory() + "zln_email_html_text.html";
    {
        cl_output_file file;
        if (!file.open(path, 0)) return;
        try {
            file.write_string(text);
        } catch (const file_error&) {
            file.abandon();
            return;
        }
        // The file is closed before the window navigates to it, so the page is read from a
        // completed file.
        file.close();
    }
    preview_window = new cl_html_window(dialog, true);
    RECT place{};
    body->GetClientRect(&place);
    preview_window->MoveWindow(0, 0, place.right - place.left, place.bottom - place.top);
    std::string url = format("file:///%s", path.substr(path.front() == '/' ? 1 : 0));
    if (!preview_window->navigate_with_post_data(url, 0, "", "", nullptr, 0)) {
        ZLN_TRACE("cl_dialog_command::dc_send_email", 2, 0);
        trace("Could load url: %s", url);
        return;
    }
    redraw(body->m_hWnd);
    redraw(preview_window->m_hWnd);
    redraw(dialog->m_hWnd);
}

// The body shown comes from the global szln_email_body, not from the control's previous content.
// UpdateWindow paints at once; the posted messages are handled later, when the message loop runs
// again.
void show_html_body(cl_dynamic_dialog* dialog, cl_html_box* body) {
    dialog->ShowWindow(SW_SHOW);
    HWND view = body->html.m_hWnd;
    ::ShowWindow(view, SW_SHOW);
    body->html.set_html(get_global_String_value("szln_email_body", 0, 0));
    for (HWND window : {view, dialog->m_hWnd}) {
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
    }
    ::PostMessage(view, WM_SHOWWINDOW, 5, 0);
    ::PostMessage(view, WM_PAINT, 0, 0);
    ::PostMessage(dialog->m_hWnd, WM_PAINT, 0, 0);
}

}  // namespace

// Parameter 1 selects the action, and an unknown or absent one does nothing and returns 0. Only
// "send" can return something else.
int dc_send_email(cl_dialog_command& command) {
    const std::string action = command.get_string_parameter(1, "");
    cl_dynamic_dialog* dialog = command.dialog;
    if (!dialog) return 0;
    cl_dialog_item* body = dialog->get_control("body");
    if (action == "post_init") {
        // The message is posted, not sent, so it is handled after this command has returned.
        dialog->PostMessage(WM_ZLN_INIT_HTML, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(dialog));
        return 0;
    }
    if (action == "send") return send(command);
    if (action == "show_html") {
        if (body && body->m_hWnd) show_html(dialog, body);
        return 0;
    }
    if (action == "show_text") {
        destroy_preview_window();
        if (body) redraw(window_of(body));
        return 0;
    }
    if (action == "post_init_html" || action == "show_text2" || action == "show_html2") {
        // The cast leaves out a plain text body as well as a missing one, so these actions have no
        // effect in the text form.
        if (auto* html_body = dynamic_cast<cl_html_box*>(body)) show_html_body(dialog, html_body);
    }
    return 0;
}

}  // namespace zln
