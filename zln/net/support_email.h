#pragma once
// Messages to the maker's support: the e-mail dialog ("zln_email", or "zln_html_email" for an HTML
// body) bound to the szln_ globals, its command dc_send_email, and the sending through the server
// script "send_single_email.php". The library speaks no mail protocol of its own.
#include <array>
#include <string>

namespace zln {

struct cl_email_message {
    enum field {
        to_name, to_address, to_address2, sender_name, sender_address, cc_name, cc_address, bcc_name, bcc_address,
        cc2_name, cc2_address, subject, body, attachment, field_count
    };
    std::array<std::string, field_count> texts;

    std::string& operator[](field f) { return texts[f]; }
    const std::string& operator[](field f) const { return texts[f]; }
};

// Fills the dialog's globals from the message and opens the e-mail dialog (the HTML form when the body
// holds "<html>").
void preset_email_globals(const cl_email_message& message);

// Checks the dialog's globals and sends: 0 sent; -1 refused or failed (the user has been told).
int send_support_email();

// One call of the e-mail script; the reply's message and error lines, or "" when the request failed.
std::string send_single_email(const std::string& name, const std::string& from, const std::string& to,
                              const std::string& cc, const std::string& bcc, const std::string& subject,
                              const std::string& body);

// Developer test of the script: a long HTML body sent as POST to the test accounts; the reply.
std::string test_php_email();

// The address check of the dialog: a local part (plain or quoted), "@", and a domain holding a dot.
bool is_valid_email_address(const std::string& address);

}  // namespace zln
