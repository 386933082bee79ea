// The error dialog, its two templates and the error output of the trace.
#include "zln/dialog_runtime/special_windows/error_dialog.h"

#include <thread>

#include "platform/win/afx/message_map.h"
#include "platform/win/core/resources.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/trace/error_list.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/net/support_email.h"

namespace zln {
namespace {

// The window system belongs to the thread that loaded the library; errors of other threads (the
// download worker) are written as lines only.
const std::thread::id user_interface_thread = std::this_thread::get_id();

// Shared base of both forms; sizes are in dialog units and the callers add the controls.
win::dialog_template error_template(short cx, short cy) {
    win::dialog_template t;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.title = "Dialog";
    t.point_size = 8;
    t.face_name = "MS Sans Serif";
    t.cx = cx, t.cy = cy;
    return t;
}

constexpr DWORD text_style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER;

// Has no check box and no copy or email button; More leads to the form that has them.
win::dialog_template short_form() {
    win::dialog_template t = error_template(300, 92);
    t.items = {win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 245, 74, 50, 14),
               win::child_item(WC_EDIT, "", error_dialog_text_id, text_style, 0, 2, 295, 67),
               win::child_item(WC_BUTTON, "More...", error_dialog_more_id, WS_TABSTOP, 189, 74, 50, 14)};
    return t;
}

win::dialog_template long_form() {
    win::dialog_template t = error_template(309, 185);
    t.items = {win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 257, 167, 50, 14),
               win::child_item(WC_EDIT, "", error_dialog_text_id, text_style, 7, 6, 287, 142),
               win::child_item(WC_BUTTON, "Copy to Clipboard", error_dialog_copy_id, WS_TABSTOP, 52, 167, 97, 14),
               win::child_item(WC_BUTTON, "Send Email", error_dialog_email_id, WS_TABSTOP, 160, 167, 83, 14),
               win::child_item(WC_BUTTON, "Do not show this error message again", error_dialog_suppress_id,
                    BS_AUTOCHECKBOX | WS_TABSTOP, 17, 152, 149, 10)};
    return t;
}

// Registers both templates during static initialisation. The constant exists only for that side
// effect, and the comma makes its value true.
[[maybe_unused]] const bool templates_registered = (register_error_dialog_templates(), true);

// Line ends as a Windows edit control and clipboard want them.
std::string with_crlf(std::string text) {
    // Existing carriage returns go first; otherwise "\r\n" would turn into "\r\r\n". This also
    // makes it harmless to convert a text twice.
    replace_in_text(text, "\r", "");
    replace_in_text(text, "\n", "\r\n");
    return text;
}

std::string version_text() { return format("%s - %s", get_application_code(), get_computer_name()); }

// The hook may be unset, which counts as not closing.
bool is_closing() {
    auto& closing = get_trace_hooks().is_closing;
    return closing && closing();
}

}  // namespace

void register_error_dialog_templates() {
    win::register_dialog_resource(error_dialog_short_template, short_form());
    win::register_dialog_resource(error_dialog_long_template, long_form());
}

// Mode 0 is an error and any other mode plain information; the mode later decides the caption, the
// text and whether the check box shows.
cl_error_dialog::cl_error_dialog(UINT template_id, int mode)
    : CDialog(template_id, get_parent_window()), mode(mode), title(mode == 0 ? "Error" : "Information") {}

const message_map* cl_error_dialog::GetMessageMap() const {
    // Built once, on the first call, and chained to the base class's map. Both forms share it, and
    // a button that a form lacks simply sends nothing.
    static const message_map map{CDialog::GetMessageMap(), {
        on_control(BN_CLICKED, IDOK, &cl_error_dialog::on_ok),
        on_control(BN_CLICKED, error_dialog_more_id, &cl_error_dialog::on_more),
        on_control(BN_CLICKED, error_dialog_copy_id, &cl_error_dialog::on_copy_to_clipboard),
        on_control(BN_CLICKED, error_dialog_email_id, &cl_error_dialog::on_send_email),
    }};
    return &map;
}

// The fields must be set before the dialog runs, because the text is put together only here. An
// error shows the message and version, then either the detail or a hint to press More; information
// shows the bare message.
BOOL cl_error_dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::string& edition = current_application().display_name;
    std::string text;
    if (mode == 0) {
        // A caller may have replaced the constructor's title with an empty one.
        if (title.empty()) title = "Error";
        SetWindowText(format("%s %s (%s)", edition, title, version_text()));
        text = format("%s\n\n    (VER: %s)", message, version_text());
        text += detail_shown ? "\n    " + detail : std::string("\n    Click More to send message to Support.");
    } else {
        SetWindowText(title.empty() ? edition : title);
        text = message;
    }
    ::SetDlgItemText(m_hWnd, error_dialog_text_id, with_crlf(text).c_str());
    if (mode != 0)
        if (CWnd* box = GetDlgItem(error_dialog_suppress_id)) box->ShowWindow(SW_HIDE);
    return TRUE;
}

// The short form has no check box, so the handle is null there and nothing is suppressed. In the
// long form a ticked box adds the error's source to the suppression list.
void cl_error_dialog::on_ok() {
    HWND box = ::GetDlgItem(m_hWnd, error_dialog_suppress_id);
    if (box && ::SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED) error_suppression_list().push_back(source);
    EndDialog(IDOK);
}

void cl_error_dialog::on_more() {
    // The short form closes first; the long form takes its place.
    EndDialog(IDOK);
    // EndDialog only tells the modal loop to stop. This object lives until the method returns, so
    // its fields can still be copied into the long form, which runs to its end inside this call.
    ShowWindow(SW_HIDE);
    cl_error_dialog long_dialog(error_dialog_long_template, 0);
    long_dialog.message = message;
    long_dialog.detail = detail;
    long_dialog.source = source;
    // Makes OnInitDialog show the detail in place of the hint to press More.
    long_dialog.detail_shown = true;
    do_modal_dialog(&long_dialog, "Error");
}

// Builds the text from the fields rather than from the edit control, so the support information,
// which the dialog does not show, is included. Information mode leaves the detail out.
void cl_error_dialog::on_copy_to_clipboard() {
    std::string text = mode == 0 ? format("%s\n\n%s\n\n%s", message, detail, get_support_information())
                                 : format("%s\n\n%s", message, get_support_information());
    copy_to_clipboard(with_crlf(text));
}

void cl_error_dialog::on_send_email() { prepare_support_email(); }

// Fills in an email and hands it to preset_email_globals; it does not send anything itself.
void cl_error_dialog::prepare_support_email() {
    std::string text = mode == 0 ? "Error: " + message + "\r\n\r\n    " + detail : message;
    text = with_crlf(text);
    const cl_application_data& edition = current_application();
    cl_email_message email;
    email[cl_email_message::to_name] = edition.support_subject;
    email[cl_email_message::to_address] = edition.support_address;
    email[cl_email_message::subject] = format("%s Zelnor Support Request", edition.display_name);
    email[cl_email_message::body] =
        format("I received  this %s message while running %s Version: %s\r\n\r\n%s\r\n\r\n%s", title,
               edition.display_name, get_application_code(), text, get_support_information());
    preset_email_globals(email);
}

// Writes the error line, shows the dialog where that is allowed, and for kind 5 ends by throwing.
// Source, suppression and kind are copied first, so nothing that runs during the dialog can change
// them for this error.
void do_error_out(cl_trace& trace, const std::string& text) {
    const cl_trace_source source = trace.get_source();
    const bool suppressed = trace.is_error_suppressed();
    const int kind = trace.kind();
    std::string detail = format("     (Error occurred in %s line: %d)", source.source_file, source.line);
    if (!current_command_text().empty()) detail += "\n\n" + current_command_text();
    // A suppressed error is not even written to the trace, except for kind 5, which must still
    // reach the throw.
    if (suppressed && kind != 5) return;
    trace.write_trace_line("*** ERROR: " + text, trace.console_mode());

    const bool closing = is_closing();
    const bool on_user_interface_thread = std::this_thread::get_id() == user_interface_thread;
    // Kind 4 is only written. So is an error during closing or on another thread, since a modal
    // dialog needs the thread that owns the windows.
    if (kind != 4 && !closing && on_user_interface_thread) {
        cl_error_dialog dialog(error_dialog_short_template, 0);
        dialog.message = text;
        dialog.detail = detail;
        dialog.source = source;
        // -1 means that the dialog could not be created; a plain message box then still brings the
        // text to the user.
        if (dialog.DoModal() == -1)
            show_message_box("Cannot load error dialog. zln_common.rc2 is probably not included.\n\n" + text, "", 0,
                             nullptr);
    }
    // Cleared so that a later error without a source of its own does not report this one's file
    // and line.
    trace.set_source({"Unknown", 0, ""});
    // Comes last because nothing after a throw would run. It does not depend on the dialog: kind 5
    // on a worker thread throws too, but while closing it does not.
    if (kind == 5 && !closing) throw fatal_error("Fatal Error encountered\n\r" + text + "\n\r\n\r" + detail);
}

// Uses the long form at once, for errors and information alike. An empty title is settled in
// OnInitDialog: "Error" in mode 0, the application's display name otherwise. The result is 1
// however the dialog ends.
int show_error_dialog_message(const std::string& text, const std::string& title, int mode) {
    cl_error_dialog dialog(error_dialog_long_template, mode);
    dialog.message = text;
    dialog.title = title;
    do_modal_dialog(&dialog, title);
    return 1;
}

// Turns the command's number into a flag, nonzero meaning true, and the outcome back into 1 or 0.
int dc_show_error_file(cl_dialog_command& command) {
    return show_error_file(command.get_int_parameter(1, 0) != 0) ? 1 : 0;
}

}  // namespace zln
