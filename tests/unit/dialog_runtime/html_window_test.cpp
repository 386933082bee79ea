// The library's browser view: its place over the parent, the "app:" veto, the completion flag and
// traces, refused addresses, and navigation with POST data to a loopback server.
#include <gtest/gtest.h>

#include "net/script_server.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_system.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/special_windows/html_window.h"

namespace zln {
namespace {

// Records the commands that the view hands over for "app:" addresses, in the order they arrive, so
// that a test can compare them after the clicks. The inherited constructor takes the parent window
// and whether the view starts visible.
class app_window : public cl_html_window {
public:
    using cl_html_window::cl_html_window;
    void on_app_command(const std::string& command) override { commands.push_back(command); }
    std::vector<std::string> commands;
};

// Supplies a plain popup window as the parent, a trace capture and a temporary folder for pages.
// Each test makes its view as a local variable, so the view is gone before TearDown destroys the
// parent window and resets the window system.
class HtmlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Dialog", WS_POPUP | WS_VISIBLE, 100, 100, 420, 320,
                                     win::host_window(), nullptr, nullptr, nullptr);
        // Attaching ties the raw handle to the CWnd member, which is what lets TearDown destroy
        // the window through it.
        ASSERT_TRUE(owner.Attach(hwnd));
    }
    void TearDown() override {
        owner.DestroyWindow();
        win::reset_window_system();
    }
    CWnd owner;
    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
};

TEST_F(HtmlWindowTest, FillsItsParentShownOrHidden) {
    for (bool visible : {true, false}) {
        // The view leaves scope at the end of each pass, so the second one is built over the same
        // parent after the first has gone. That also produces the OnDestroy trace checked after
        // the loop.
        cl_html_window view(&owner, visible);
        ASSERT_TRUE(::IsWindow(view.m_hWnd));
        EXPECT_EQ(0xE900, ::GetDlgCtrlID(view.m_hWnd));
        // The two expected styles differ by 0x10000000, the visible bit; the child bit 0x40000000
        // is there in both.
        EXPECT_EQ(visible ? 0x50000000u : 0x40000000u, static_cast<DWORD>(::GetWindowLongPtr(view.m_hWnd, GWL_STYLE)) & 0xFFFF0000u);
        RECT parent, mine;
        ::GetClientRect(owner.m_hWnd, &parent);
        ::GetWindowRect(view.m_hWnd, &mine);
        // A client rectangle starts at 0,0, so its right and bottom are already a width and a
        // height. The view's rectangle is in screen coordinates and has to be subtracted first.
        EXPECT_EQ(parent.right, mine.right - mine.left);
        EXPECT_EQ(parent.bottom, mine.bottom - mine.top);
        EXPECT_FALSE(view.document_complete);
    }
    // The trace goes on with the object's address, which differs from run to run, so the expected
    // text stops at "0x".
    EXPECT_TRUE(traces.has_line("CONSTRUCT cl_html_window: 0x"));
    EXPECT_TRUE(traces.has_line("OnDestroy cl_html_window: 0x"));
}

TEST_F(HtmlWindowTest, AppAddressesGoToTheWindowNotTheBrowser) {
    app_window view(&owner, true);
    // One link writes the scheme in capitals and the other in small letters, and both must be
    // caught. What follows the colon is passed on unchanged, query included: "app:bar?x=1" gives
    // "bar?x=1".
    std::string page = tree.file("menu.html", "<p><a href=\"APP:foo\">Do foo</a> <a href=\"app:bar?x=1\">Bar</a></p>");
    ASSERT_TRUE(view.navigate_with_post_data("file://" + page, 0, "", "", nullptr, 0));
    // The page has to be complete before the clicks are queued, because the links are looked up by
    // their text in the loaded document.
    win::pump_pending_messages();
    EXPECT_TRUE(view.document_complete);
    win::queue_click_link(win::window_with_id(0xE900, owner.m_hWnd), "Do foo");
    win::queue_click_link(win::window_with_id(0xE900, owner.m_hWnd), "Bar");
    while (win::perform_next_action()) win::pump_pending_messages();
    EXPECT_EQ((std::vector<std::string>{"foo", "bar?x=1"}), view.commands);
    auto log = win::html_navigation_log(view.m_hWnd);
    // Entry 0 is the page itself, and entries 1 and 2 are the two clicked links. Cancelling those
    // keeps the location on the page.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("cancelled", log[1].outcome);
    EXPECT_EQ("cancelled", log[2].outcome);
    EXPECT_EQ("file://" + page, view.GetLocationURL());  // still on the page
}

TEST_F(HtmlWindowTest, AFilePageCompletesWithItsTracesAndShowsItsText) {
    cl_html_window view(&owner, true);
    std::string page = tree.file("note.html", "<h2>Preview</h2><p>Body text</p>");
    // This address has three slashes before the path where other tests write two; it must load as
    // well, and the trace must repeat it exactly as passed.
    std::string url = "file:///" + page;
    ASSERT_TRUE(view.navigate_with_post_data(url, 0, "", "", nullptr, 0));
    EXPECT_FALSE(view.document_complete);  // completion comes through the message loop
    win::pump_pending_messages();
    EXPECT_TRUE(view.document_complete);
    EXPECT_TRUE(traces.has_line("OnDocumentComplete: " + url));
    EXPECT_TRUE(traces.has_line("OnDownloadComplete cl_html_window: 0x"));
    EXPECT_TRUE(traces.has_line("END OnDownloadComplete cl_html_window: 0x"));
    // The plain text drops the tags and separates the heading from the paragraph with a carriage
    // return and line feed.
    EXPECT_EQ("Preview\r\nBody text", win::html_document_text(view.m_hWnd));
}

TEST_F(HtmlWindowTest, OtherSchemesAreRefusedWithATrace) {
    cl_html_window view(&owner, true);
    // The refusal shows at once in the return value. Pumping the messages afterwards makes sure
    // that no completion arrives late for the refused address.
    EXPECT_FALSE(view.navigate_with_post_data("ftp://127.0.0.1/x.html", 0, "", "", nullptr, 0));
    EXPECT_TRUE(traces.has_line("ftp://127.0.0.1/x.html"));
    win::pump_pending_messages();
    EXPECT_FALSE(view.document_complete);
}

TEST_F(HtmlWindowTest, PostDataReachesTheServerWholeWithItsHeaders) {
    auto& server = zln_test::shared_script_server(false);
    ASSERT_TRUE(server.is_running());
    cl_html_window view(&owner, true);
    std::string body = "name=Jo&text=a%20b";
    // The explicit length keeps the zero byte in the string; built from the literal alone it would
    // end after "ab".
    std::string bytes("ab\0cd", 5);
    // A length of 0 with a non-null pointer sends the text up to its terminator, here 18 bytes,
    // and not an empty body. Each extra header ends with a carriage return and line feed. The
    // server reports header names in small letters and leaves %20 undecoded.
    EXPECT_TRUE(view.navigate_with_post_data(server.url("/php/form.php"), 0, "", "X-Test: yes\r\nX-Other: 2\r\n",
                                             body.c_str(), 0));
    // With the length given as 5, the bytes after the embedded zero are sent too. No messages are
    // pumped between the two navigations, yet both requests must reach the server.
    EXPECT_TRUE(view.navigate_with_post_data(server.url("/php/form.php"), 0, "", "", bytes.data(), 5));
    win::pump_pending_messages();
    EXPECT_TRUE(view.document_complete);
    // The requests are copied before the servers stop. Stopping them ahead of the ASSERT means
    // that a wrong count cannot end the test with them still running.
    auto requests = server.requests();
    zln_test::stop_shared_script_servers();
    ASSERT_EQ(2u, requests.size());
    EXPECT_TRUE(zln_test::holds(requests[0], "\"method\":\"POST\""));
    EXPECT_TRUE(zln_test::holds(requests[0], "\"body\":\"name=Jo&text=a%20b\""));
    EXPECT_TRUE(zln_test::holds(requests[0], "\"x-test\":\"yes\""));
    EXPECT_TRUE(zln_test::holds(requests[0], "\"x-other\":\"2\""));
    EXPECT_TRUE(zln_test::holds(requests[1], "\"body\":\"ab\\u0000cd\""));
    EXPECT_EQ("MSG;ok", win::html_document_text(view.m_hWnd));
}

TEST_F(HtmlWindowTest, ShowsAFilePageAsReviewed) {
    cl_html_window view(&owner, true);
    // The test writes page.html and nothing else, so logo.png has no file here and the reviewed
    // picture shows how the view draws an image it cannot find.
    std::string page = tree.file(
        "page.html",
        "<html><body><h1>Quantities</h1><p>The report lists <b>walls</b>, <i>doors</i> and "
        "<u>windows</u>. See <a href=\"help.html\">the help page</a>.</p><ol><li>Walls</li><li>Doors</li></ol>"
        "<table><tr><th>Item</th><th>Count</th></tr><tr><td>Door</td><td>4</td></tr></table>"
        "<p><img src=\"logo.png\" alt=\"Logo\" width=\"80\" height=\"30\"></p><hr><p>End</p></body></html>");
    ASSERT_TRUE(view.navigate_with_post_data("file://" + page, 0, "", "", nullptr, 0));
    win::pump_pending_messages();
    HBITMAP drawing = gfx::render_window_to_bitmap(owner.m_hWnd);
    EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/dialog_runtime/references/html_window_file_page.png"));
    ::DeleteObject(drawing);
}

}  // namespace
}  // namespace zln
