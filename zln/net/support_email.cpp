// The support e-mail: presetting the dialog's globals, the checks before sending, the call of the
// e-mail script and the address check.
#include "zln/net/support_email.h"

#include <exception>

#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/net/php_call.h"

namespace zln {
namespace {

constexpr const char* error_caption = "Send Email Error";
constexpr const char* script_name = "send_single_email.php";
constexpr const char* send_failure_text = "Could not send email using php request";

// The developer test's accounts: example addresses of the maker's own.
constexpr const char* test_sender_name = "Zelnor Developer Test";
constexpr const char* test_recipient_address = "support-test@zelnor-systems.example";
constexpr const char* test_sender_address = "developer-test@zelnor-systems.example";

void set_text(const char* name, const std::string& value) { set_global_String_value(name, value, 0); }
std::string get_text(const char* name) { return get_global_String_value(name, 0, 0); }

// What one call of the script gave: the reply's lines of the mode, its error lines, whether a reply came.
struct email_reply {
    std::string result;
    std::string error_text;
    // Stays false when the request fails or an exception is thrown.
    bool answered = false;
};

// No standard exception leaves this function: it becomes a failure text in the returned struct, so
// the callers need no handler of their own.
email_reply call_email_script(const std::string& name, const std::string& from, const std::string& to,
                              const std::string& cc, const std::string& bcc, const std::string& subject,
                              const std::string& body, bool is_post, const char* method) {
    email_reply reply;
    try {
        cl_php php(script_name);
        php.set_post(is_post);
        php.add_option("name", name);
        php.add_option("to_email", to);
        php.add_option("from_email", from);
        php.add_option("cc_email", cc);
        php.add_option("bcc_email", bcc);
        php.add_option("subject", subject);
        php.add_option("body", body);
        // The code is made from the plain recipient and subject, joined with nothing between them,
        // before any percent-encoding. It is added last because cut_long_url removes the middle of
        // a long URL: of the 900 characters kept at the end, "&valcode=" takes 9, so a code of up
        // to 891 characters comes through whole, while the long body before it is shortened.
        php.add_option("valcode", make_request_code(to + subject));
        reply.result = php.call_php_and_get_response(cl_php::mode_messages);
        reply.error_text = php.get_error_text();
        // The raw reply is tested and not the result, since a reply holding only "RES;" lines did
        // arrive but gives an empty result in this mode.
        reply.answered = !php.get_reply().empty();
    } catch (const std::exception&) {
        cl_trace trace(__FILE__, __LINE__, method, 4, 0);
        trace(send_failure_text);
        // Both texts are set because send_single_email and test_php_email pass on only the result,
        // while send_support_email looks at the error text.
        reply.result = send_failure_text;
        reply.error_text = send_failure_text;
    }
    return reply;
}

// These characters are refused outside a quoted local part. '@' is among them, which also rules
// out a second one in the domain.
bool is_special(char c) {
    for (char special : std::string_view("()<>@,;:\\\"[]"))
        if (c == special) return true;
    return false;
}

// Bytes compared as signed: 128 to 255 count as below the blank.
bool is_control(signed char c) { return c < ' ' || c == 127; }

}  // namespace

// The dialog's fields are handed over through globals, so all of them are set before the dialog is
// loaded in the last step.
void preset_email_globals(const cl_email_message& m) {
    using f = cl_email_message;
    // With this flag on, the dialog's send action also requires the two sender address globals to
    // be equal.
    set_global_bool_value("bzln_allow_change_sender", true, 0);
    set_global_bool_value("bzln_allow_change_recipient", false, 0);
    set_text("szln_to_name", m[f::to_name]);
    set_text("szln_to_email_address", m[f::to_address]);
    set_text("szln_to_name_and_email", m[f::to_name] + " <" + m[f::to_address] + ">");
    set_text("szln_to_email_address2", m[f::to_address2]);
    set_text("szln_sender_name", m[f::sender_name]);
    set_text("szln_sender_email_address", m[f::sender_address]);
    set_text("szln_sender_name_and_email", m[f::sender_name] + " <" + m[f::sender_address] + ">");
    set_text("szln_cc_name", m[f::cc_name]);
    set_text("szln_cc_email_address", m[f::cc_address]);
    set_text("szln_bcc_name", m[f::bcc_name]);
    set_text("szln_bcc_email_address", m[f::bcc_address]);
    set_text("szln_cc2_name", m[f::cc2_name]);
    set_text("szln_cc2_email_address", m[f::cc2_address]);
    set_text("szln_email_subject", m[f::subject]);
    std::string body = m[f::body];
    // Both kinds of line end come out as "\r\n". The first step turns "a\nb\r\nc" into
    // "a\r\nb\r\r\nc", and the second takes the doubled "\r" out again.
    replace_in_text(body, "\n", "\r\n");
    replace_in_text(body, "\r\r", "\r");
    set_text("szln_email_body", body);
    set_text("szln_attachment_file", m[f::attachment]);
    // Only the exact lower-case text "<html>" selects the HTML form. The flag and the dialog name
    // follow from the same test, because the send action relies on the flag to decide whether to
    // read the body from the HTML box.
    const bool is_html = body.find("<html>") != std::string::npos;
    set_global_bool_value("bzln_email_body_is_html", is_html, 0);
    dlg_load_dialog(is_html ? "zln_html_email" : "zln_email", nullptr);
}

// Returns 0 only when the script answered without error lines, and -1 after showing a message in
// every other case. The dialog's send action closes the dialog on 0.
int send_support_email() {
    const std::string to_name = get_text("szln_to_name");
    const std::string to_address = get_text("szln_to_email_address");
    std::string subject = get_text("szln_email_subject");
    const std::string sender_name = get_text("szln_sender_name");
    const std::string sender_address = get_text("szln_sender_email_address");
    std::string body = get_text("szln_email_body");
    if (sender_name.empty()) {
        show_message_box("Please enter both your name and email address.", error_caption, 0, nullptr);
        return -1;
    }
    // An empty address is refused here as well, so the check above needs to look only at the name.
    if (!is_valid_email_address(sender_address)) {
        show_message_box("Cannot send email - the email address your entered was not defined properly.",
                         error_caption, 0, nullptr);
        return -1;
    }
    const std::string cc = get_text("szln_cc_email_address");
    const std::string bcc = get_text("szln_bcc_email_address");
    subject = trim_blanks(subject);
    body = trim_blanks(body);
    // The pair has to be replaced first. In the other order "a\r\nb" would become "a\r<BR>b" and
    // keep a stray carriage return.
    replace_in_text(body, "\r\n", "<BR>");
    replace_in_text(body, "\n", "<BR>");
    email_reply reply =
        call_email_script(to_name, sender_address, to_address, cc, bcc, subject, body, false, "send_php_email");
    // A reply without errors is not shown; a failure keeps the dialog open with what the user typed.
    if (!reply.answered || !reply.error_text.empty()) {
        // Without error lines the only way to get here is a missing answer, so the fixed sentence
        // applies. Otherwise the script's own error lines are shown.
        std::string why = reply.error_text.empty() ? "The support server could not be reached." : reply.error_text;
        show_message_box("Your message could not be sent.\n\n" + why, error_caption, 0, nullptr);
        return -1;
    }
    return 0;
}

// Error lines come back inside the result, marked "*** ERROR: ". An empty text can mean that no
// reply came or that the reply had no message lines.
std::string send_single_email(const std::string& name, const std::string& from, const std::string& to,
                              const std::string& cc, const std::string& bcc, const std::string& subject,
                              const std::string& body) {
    return call_email_script(name, from, to, cc, bcc, subject, body, false, "send_php_email").result;
}

std::string test_php_email() {
    std::string body = "POST From test_php_email\n<p>";
    // The body has 28 + 1000 * 8 + 4 = 8032 bytes. That alone passes the 8000-character limit of
    // cut_long_url, so the test runs through the shortening of the URL even though it posts.
    for (int i = 0; i < 1000; ++i) body += " abcdefg";
    body += "</p>";
    {
        ZLN_TRACE("test_php_email", 0, 0);
        trace("sbody length: %d", static_cast<int>(body.size()));
    }
    return call_email_script(test_sender_name, test_sender_address, test_recipient_address, "", "",
                             "large body test", body, true, "test_php_email")
        .result;
}

bool is_valid_email_address(const std::string& address) {
    const size_t n = address.size();
    if (n == 0) return false;
    // As signed values the bytes from 128 up are negative, so the comparisons with the blank below
    // reject them along with the control characters.
    auto at = [&](size_t i) { return static_cast<signed char>(address[i]); };
    size_t local_end = std::string::npos;
    for (size_t i = 0; i < n && local_end == std::string::npos; ++i) {
        signed char c = at(i);
        // A quoted piece may open at the start or after a dot. A quote in the middle of plain
        // text, as in ab"c, falls through to the special characters and is refused.
        if (c == '"' && (i == 0 || at(i - 1) == '.' || at(i - 1) == '"')) {
            for (++i; i < n && at(i) != '"'; ++i) {
                // Stepping over the backslash keeps an escaped quote from ending the piece.
                if (at(i) == '\\') {
                    if (++i >= n) return false;  // the escaped character is checked as any other
                }
                if (is_control(at(i))) return false;
            }
            if (i + 1 >= n) return false;  // no closing quote, or nothing after it
            // For "a b"@x.org, quotes included, the inner loop stops at index 4 and the '@' at 5
            // ends the local part. Blanks are allowed inside the quotes. After a dot the index
            // moves onto it, and the outer loop goes on behind it.
            if (at(i + 1) == '@') local_end = i + 1;
            else if (at(i + 1) == '.') ++i;
            else return false;
            continue;
        }
        if (c == '@') local_end = i;
        else if (c <= ' ' || c == 127 || is_special(c)) return false;
    }
    // The test for 0 must come before the look at the preceding character, which would not exist
    // for an address starting with '@'.
    if (local_end == std::string::npos || local_end == 0 || address[local_end - 1] == '.') return false;
    const size_t domain = local_end + 1;
    if (domain >= n) return false;
    bool has_dot = false;
    for (size_t i = domain; i < n; ++i) {
        signed char c = at(i);
        if (c <= ' ' || c == 127 || is_special(c)) return false;
        if (c == '.') {
            // A dot may neither open the domain nor follow another dot. The first test also keeps
            // the second from looking back at the '@'.
            if (i == domain || at(i - 1) == '.') return false;
            has_dot = true;
        }
    }
    return has_dot;
}

}  // namespace zln
