#pragma once
// The error dialog: the short form an error opens, the long form behind "More..." (Copy to Clipboard,
// Send Email, "Do not show this error message again"), the same long form for plain messages, and the
// error output of the trace (do_error_out) that opens it.
#include <string>

#include "platform/win/afx/afx_dialog.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

inline constexpr UINT error_dialog_short_template = 12042;
inline constexpr UINT error_dialog_long_template = 12049;
inline constexpr int error_dialog_text_id = 12044;
inline constexpr int error_dialog_suppress_id = 12043;
inline constexpr int error_dialog_more_id = 12050;
inline constexpr int error_dialog_copy_id = 12051;
inline constexpr int error_dialog_email_id = 12052;

class cl_error_dialog : public CDialog {
public:
    // Mode 0 an error, any other mode an information message; owned by the library's parent window.
    cl_error_dialog(UINT template_id, int mode);

    BOOL OnInitDialog() override;
    const message_map* GetMessageMap() const override;

    void on_ok();
    void on_more();
    void on_copy_to_clipboard();
    void on_send_email();
    void prepare_support_email();

    int mode = 0;
    bool detail_shown = false;
    std::string title;
    std::string message;
    std::string detail;
    cl_trace_source source;
};

// Reports an error of the trace object's kind (2 to 8): the "*** ERROR: " line, the dialog, and for
// kind 5 the fatal error that ends the Ruby call. The object's location then reads "Unknown", line 0.
void do_error_out(cl_trace& trace, const std::string& text);

// The long form in the mode with the text and title; 1.
int show_error_dialog_message(const std::string& text, const std::string& title, int mode);

// The two dialog templates, registered when the library loads (tests put them back with this).
void register_error_dialog_templates();

}  // namespace zln
