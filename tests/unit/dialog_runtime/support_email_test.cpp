// The support e-mail end to end with the local script server: from an error's "Send Email" to the
// server's log; refusals and failures that keep the dialog open with what was typed; the HTML form.
#include <gtest/gtest.h>

// Before the network headers, whose platform namespace would hide the imaging kit's.
#include "zln/dialog_runtime/items/dialog_item_classes.h"

#include <filesystem>

#include "error_dialog_fixture.h"
#include "net/script_server.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/system_text.h"
#include "zln/net/php_call.h"
#include "zln/net/support_email.h"

namespace zln {
namespace {

// The tests share one local script server, and each starts by pointing the application at it. The
// e-mail dialog blocks its caller, so a test queues its steps first, then opens the dialog, and
// reads the results once that call has returned.
class email_session : public error_dialog_test {
protected:
    // The server outlives the single tests and is stopped once, after the last of them.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        error_dialog_test::SetUp();
        current_time_source() = [] { return std::time_t{1678801530}; };  // the support block's date, for the picture
        server = &zln_test::shared_script_server(false);
        ASSERT_TRUE(server->is_running());
        std::filesystem::remove(server->tree.path("replies/send_single_email.php"));  // a reply set by an earlier test
        use_server_address(server->url("/"));
    }
    void TearDown() override {
        // Removes the fixed clock, which would otherwise stay in force for later tests.
        current_time_source() = nullptr;
        error_dialog_test::TearDown();
    }
    // Also called in the middle of a test, to turn the application to an address where nobody
    // listens.
    static void use_server_address(const std::string& address) {
        global_variables().preset_global_String(server_address_global, 2, address, 0, 0, 0, 0);
        set_global_String_value(server_address_global, address, 0);
    }
    static std::string text(const char* global) { return get_global_String_value(global, 0, 0); }
    // Throws when the dialog is not open, so callers can use the reference without a check.
    static cl_dynamic_dialog& open_dialog(const std::string& name) {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly(name);
        if (!dialog) throw std::runtime_error("not open: " + name);
        return *dialog;
    }
    // What the user types into the e-mail dialog's boxes.
    static void type(cl_dynamic_dialog& d, const std::string& name, const std::string& address,
                     const std::string& confirmation) {
        ::SetWindowText(control_of(d, "sender_name"), name.c_str());
        ::SetWindowText(control_of(d, "sender_address"), address.c_str());
        ::SetWindowText(control_of(d, "sender_address2"), confirmation.c_str());
    }
    // Send as its button runs it: the controls stored, then the button's command list.
    static int press_send(cl_dynamic_dialog& d) {
        // The typed text has to reach the string globals before the commands run. The tests later
        // read szln_sender_name and the address from there.
        d.do_getvals(DO_DIALOG_AND_CONNECTED);
        cl_dialog_item* send = d.get_control("send");
        return send->command_list(dcl_list::command).run_commands(&d, send);
    }
    // An e-mail dialog preset as a support request; the steps run while it is open.
    void run_email_dialog(const std::string& body, std::function<void(cl_dynamic_dialog&)> steps) {
        cl_email_message message;
        message[cl_email_message::to_name] = "Zelnor Support";
        message[cl_email_message::to_address] = "support@zelnor-systems.example";
        message[cl_email_message::subject] = "  Tarnplan Pro Zelnor Support Request ";
        message[cl_email_message::body] = body;
        // Queued before the call that opens the dialog, because that call returns only after the
        // dialog has closed. The steps are copied into the callback.
        win::queue_callback("email dialog", [steps] {
            cl_dynamic_dialog* d = find_open_dialog_exactly("zln_email");
            // The body decides which form opens: plain text gives "zln_email", HTML gives
            // "zln_html_email".
            if (!d) d = find_open_dialog_exactly("zln_html_email");
            ASSERT_TRUE(d);
            steps(*d);
        });
        // This call also opens the dialog, and the queued steps run inside it.
        preset_email_globals(message);
    }
    std::string last_request() const {
        auto requests = server->requests();
        // An empty log gives an empty string, since back() on an empty container is undefined. A
        // check for a request then fails with a readable message.
        return requests.empty() ? std::string() : requests.back();
    }

    zln_test::script_server* server = nullptr;
};

using zln_test::holds;

TEST_F(email_session, send_email_from_an_error_reaches_the_script_with_its_eight_options) {
    std::string subject, body, dialog_name;
    // A value the send does not give, so the later check for 0 fails if the callback never ran.
    int send_result = 99;
    // All steps are queued before the error is raised, because the trace call below blocks while
    // its dialog is open. They run in this order: More, Send Email, the e-mail form, OK.
    win::queue_click(win::window_with_id(error_dialog_more_id));
    win::queue_click(win::window_with_id(error_dialog_email_id));
    win::queue_callback("email dialog", [&] {
        cl_dynamic_dialog& d = open_dialog("zln_email");
        dialog_name = d.dialog_name;
        // Read while the form is open, before the send, so these are the values the dialog was
        // preset with.
        subject = text("szln_email_subject");
        body = text("szln_email_body");
        type(d, "Pat Owner", "pat@example.com", "pat@example.com");
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/zln_email.png"));
        ::DeleteObject(picture);
        send_result = press_send(d);
    });
    win::queue_click(win::window_with_id(IDOK));
    // The file name and the number 31 given here come back in the e-mail body as the place of the
    // error.
    cl_trace trace("tplan/report.cpp", 31, "tplan_report::save", 2, 0);
    trace("Cannot save the report");

    EXPECT_EQ("zln_email", dialog_name);
    EXPECT_EQ("Tarnplan Pro Zelnor Support Request", subject);
    // Position 0 means the body must begin with this text and not merely contain it.
    EXPECT_EQ(0u, body.find("I received  this Error message while running Tarnplan Pro Version: " + get_application_code() +
                            "\r\n\r\nError: Cannot save the report\r\n\r\n         (Error occurred in tplan/report.cpp line: 31)\r\n\r\n"))
        << body;
    EXPECT_TRUE(holds(body, "#Product: 'Tarnplan Pro'\r\n     #Version: '" + get_application_code() + "'\r\n")) << body;
    EXPECT_EQ("Zelnor Support Request <support@zelnor-systems.example>", text("szln_to_name_and_email"));
    EXPECT_EQ(0, send_result);
    EXPECT_TRUE(find_open_dialog_exactly("zln_email") == nullptr) << "the dialog ended with OK";
    std::string request = last_request();
    EXPECT_TRUE(holds(request, "\"path\":\"/php/send_single_email.php\"")) << request;
    // The options travel percent-encoded, with a space as %20 and @ as %40. The unused cc and bcc
    // are still sent, as empty values.
    EXPECT_TRUE(holds(request, "name=Zelnor%20Support%20Request&to_email=support%40zelnor-systems.example"
                               "&from_email=pat%40example.com&cc_email=&bcc_email=&subject=Tarnplan%20Pro%20Zelnor"
                               "%20Support%20Request&body=I%20received%20%20this%20Error"))
        << request;
    // Line breaks in the body change on the way out: each "\r\n" becomes <BR>, encoded with
    // lower-case hex digits. The blank line before "Error:" therefore arrives as two of them.
    EXPECT_TRUE(holds(request, "%3cBR%3e%3cBR%3eError%3a%20Cannot%20save%20the%20report%3cBR%3e")) << request;
    // The code is made from the recipient's address and the subject joined without a separator, so
    // a change to either one changes it.
    EXPECT_TRUE(holds(request, "&valcode=" + make_request_code("support@zelnor-systems.exampleTarnplan Pro Zelnor Support Request")));
    EXPECT_TRUE(recorded_message_boxes().empty()) << "a reply without errors is not shown";
}

TEST_F(email_session, refusals_keep_the_dialog_open_with_what_was_typed) {
    struct attempt {
        const char* why;
        const char* name;
        const char* address;
        const char* confirmation;
        std::string box;   // the message box shown, or empty
        std::string error; // the error reported, or empty
    };
    // Each attempt expects either a message box or a reported error, not both. The first pair
    // differs just in the capital P, which shows that the two addresses are compared with case.
    const attempt attempts[] = {
        {"confirmation differs in case", "Pat", "pat@example.com", "Pat@example.com", "", "email addresses do not match"},
        {"no sender name", "", "pat@example.com", "pat@example.com", "Please enter both your name and email address.", ""},
        {"bad address", "Pat", "pat@localhost", "pat@localhost",
         "Cannot send email - the email address your entered was not defined properly.", ""},
    };
    for (const auto& a : attempts) {
        clear_message_box_record();
        traces.errors.clear();
        // Errors are collected as pairs of kind and text for the check below.
        get_trace_hooks().error_out = [this](const std::string& t, int kind) { traces.errors.emplace_back(kind, t); };
        int result = 0;
        bool open_after = false;
        run_email_dialog("Hello", [&](cl_dynamic_dialog& d) {
            type(d, a.name, a.address, a.confirmation);
            result = press_send(d);
            // Comparing the pointer shows that the same dialog stayed open, and not that a new one
            // took its place.
            open_after = ::IsWindow(d.m_hWnd) && find_open_dialog_exactly("zln_email") == &d;
            // The refused send left the dialog open, so the step has to close it itself before
            // run_email_dialog can return.
            d.OnCancel();
        });
        EXPECT_EQ(-1, result) << a.why;
        EXPECT_TRUE(open_after) << a.why;
        // The globals keep the typed values even though the send was refused and the dialog
        // cancelled.
        EXPECT_EQ(a.address, text("szln_sender_email_address")) << a.why;
        EXPECT_EQ(a.name, text("szln_sender_name")) << a.why;
        if (!a.box.empty()) {
            ASSERT_EQ(1u, recorded_message_boxes().size()) << a.why;
            EXPECT_EQ(a.box, recorded_message_boxes()[0].text);
            EXPECT_EQ("Send Email Error", recorded_message_boxes()[0].caption);
        }
        if (!a.error.empty()) {
            EXPECT_EQ(2, traces.error_kind(a.error)) << a.why;
        }
        // The refusal comes before any contact with the server.
        EXPECT_TRUE(server->requests().empty()) << a.why;
    }
}

TEST_F(email_session, a_failed_send_is_reported_and_keeps_the_dialog_open) {
    const struct {
        const char* why;
        std::string reply;  // empty: the server is down
        std::string box;
    } cases[] = {
        {"the script refuses", "ERR;mailbox full\n", "Your message could not be sent.\n\n*** ERROR: mailbox full"},
        {"the server is down", "", "Your message could not be sent.\n\nThe support server could not be reached."},
    };
    // The order of the cases matters: the second one changes the server address, and nothing sets
    // it back within the loop.
    for (const auto& c : cases) {
        clear_message_box_record();
        // An empty reply selects the unreachable server, on a local port that refuses connections.
        // Otherwise the running server answers with the given text.
        if (c.reply.empty()) use_server_address("http://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/");
        else server->set_reply("send_single_email.php", c.reply);
        int result = 0;
        bool open_after = false;
        run_email_dialog("Hello\nthere", [&](cl_dynamic_dialog& d) {
            type(d, "Pat", "pat@example.com", "pat@example.com");
            result = press_send(d);
            open_after = find_open_dialog_exactly("zln_email") == &d;
            d.OnCancel();
        });
        EXPECT_EQ(-1, result) << c.why;
        EXPECT_TRUE(open_after) << c.why;
        ASSERT_EQ(1u, recorded_message_boxes().size()) << c.why;
        // For a refusal the box shows the script's own words: "ERR;mailbox full" turns into "***
        // ERROR: mailbox full". An unreachable server has no words to show and gets a fixed
        // sentence.
        EXPECT_EQ(c.box, recorded_message_boxes()[0].text) << c.why;
        EXPECT_EQ("Send Email Error", recorded_message_boxes()[0].caption);
        // The body was passed with a bare "\n" and is held with "\r\n", and the failed send leaves
        // it in place.
        EXPECT_EQ("Hello\r\nthere", text("szln_email_body")) << c.why;
    }
}

TEST_F(email_session, an_html_body_opens_the_html_form_and_send_takes_the_html_of_its_box) {
    std::string dialog_name, sent_body;
    run_email_dialog("<html><body><p>Hi</p></body></html>", [&](cl_dynamic_dialog& d) {
        dialog_name = d.dialog_name;
        // The cast gives null for an item of another class, so this also checks that the form
        // really holds an HTML box.
        auto* box = dynamic_cast<cl_html_box*>(d.get_control("html_box"));
        ASSERT_TRUE(box);
        // Differs from the "Hi" the dialog was opened with, so finding "Edited" later proves that
        // the send took the box's present content and not the original message.
        box->html.set_html("<html><body><p>Edited</p></body></html>");
        type(d, "Pat", "pat@example.com", "pat@example.com");
        EXPECT_EQ(0, press_send(d));
        // Read after the send, which has by then put the HTML of the box into the global.
        sent_body = text("szln_email_body");
    });
    EXPECT_EQ("zln_html_email", dialog_name);
    EXPECT_TRUE(get_global_int_value("bzln_email_body_is_html", 0, 0));
    EXPECT_TRUE(holds(sent_body, "Edited")) << sent_body;
    // A single plain word is looked for, because the markup around it is percent-encoded in the
    // request.
    EXPECT_TRUE(holds(last_request(), "Edited")) << last_request();
}

}  // namespace
}  // namespace zln
