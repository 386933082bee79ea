// The html box of a dynamic dialog: its control's creation, the HTML set and read back, the dialog
// filling the box from its global, and a person typing the e-mail body into it.
#include <gtest/gtest.h>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_system.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Each test gets a freshly reset window system and one open dialog with no items in it. A test
// registers its box with add_box, creates the box's control itself, and then works through
// box->html. The dialog owns the registered item, so a box pointer is good until TearDown destroys
// the dialog.
class HtmlBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        dialog = std::make_unique<cl_dynamic_dialog>(nullptr, "Tarnplan", "zln_html_email");
        win::dialog_template t;
        t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        t.cx = 260;
        t.cy = 150;
        t.title = "Send Email";
        t.point_size = 8;
        t.face_name = "MS Shell Dlg";
        // The template bytes are kept in a member, so the buffer handed to CreateIndirect outlives
        // SetUp.
        bytes = win::build_dialog_template(t);
        ASSERT_TRUE(dialog->CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr));
    }
    void TearDown() override {
        // A failed creation in SetUp leaves the dialog object without a window, hence both tests.
        // The window goes before the object that handles its messages, and the window system is
        // reset last.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
        win::reset_window_system();
    }
    // Registers the item but makes no window: until create_html_box or create_control runs, the
    // html calls fail with E_NOINTERFACE. The sid and the global name are the two values that the
    // WM_ZLN_INIT_HTML test varies.
    cl_html_box* add_box(const std::string& sid, const std::string& global, RECT r = {7, 7, 253, 143}) {
        auto item = std::make_unique<cl_html_box>("html_box", 39, &dialog->root_item);
        item->attributes.sid = sid;
        item->attributes.global = global;
        item->rect = r;
        item->window_style = 0x50010080;
        auto* box = static_cast<cl_html_box*>(dialog->register_item(std::move(item)));
        return box;
    }
    static std::string html_of(cl_html_box* box) {
        // The starting text makes a get_html that writes nothing visible in the caller's
        // comparison, since no row expects "unset".
        std::string text = "unset";
        EXPECT_EQ(S_OK, box->html.get_html(text));
        return text;
    }

    zln_test::trace_capture traces;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<cl_dynamic_dialog> dialog;
};

TEST_F(HtmlBoxTest, TheControlTakesTheItemsRectangleIdAndWindow) {
    cl_html_box* box = add_box("html_box", "szln_email_body", {10, 20, 110, 70});
    ASSERT_TRUE(box->create_html_box(dialog.get()));
    EXPECT_EQ(box->html.m_hWnd, box->m_hWnd);
    EXPECT_EQ(box, box->html.owner);
    EXPECT_EQ(box->control_id, ::GetDlgCtrlID(box->m_hWnd));
    // The item asks for 0x50010080, but the window's high word is expected to be 0x5000: child and
    // visible stay, and the 0x00010000 bit is gone. The trace checked further down still shows the
    // full requested style, 1342242944 being 0x50010080 in decimal.
    EXPECT_EQ(0x50000000u, static_cast<DWORD>(::GetWindowLongPtr(box->m_hWnd, GWL_STYLE)) & 0xFFFF0000u);
    // The item's rectangle is in dialog units, so MapDialogRect turns it into pixels. The
    // control's rectangle comes in screen coordinates and is mapped to the dialog's client area as
    // two points, after which the two can be compared edge by edge.
    RECT expected{10, 20, 110, 70}, actual;
    dialog->MapDialogRect(&expected);
    ::GetWindowRect(box->m_hWnd, &actual);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
    EXPECT_TRUE(traces.has_line("layout.windows_style 1342242944, 50010080"));
    // The dialog's operations on the item reach the control.
    ::ShowWindow(box->m_hWnd, SW_HIDE);
    // The window was hidden through the item's handle and is asked about through the html object's
    // handle, so this holds when both name the same window.
    EXPECT_FALSE(::IsWindowVisible(box->html.m_hWnd));
}

// The dialog makes an html box item's window through the box's own creation.
TEST_F(HtmlBoxTest, CreateControlMakesTheHtmlBox) {
    cl_html_box* box = add_box("html_box", "szln_email_body");
    // Both values are set before create_control, the general path, in contrast to the other tests,
    // which call create_html_box directly. A filled html.m_hWnd is the sign that the general path
    // reached the box's own creation.
    box->has_control = 1;
    box->window_class_name = "html";
    ASSERT_TRUE(box->create_control(dialog.get()));
    EXPECT_EQ(box->html.m_hWnd, box->m_hWnd);
    EXPECT_EQ(S_OK, box->html.set_html("<p>made</p>"));
    EXPECT_FALSE(traces.has_line("Cannot load html control."));
}

TEST_F(HtmlBoxTest, SetHtmlThenGetHtmlRoundTrips) {
    cl_html_box* box = add_box("html_box", "szln_email_body");
    std::string unset = "kept";
    // Before the control exists both calls return E_NOINTERFACE, and get_html leaves the caller's
    // string as it was instead of emptying it.
    EXPECT_EQ(E_NOINTERFACE, box->html.set_html("<p>x</p>"));
    EXPECT_EQ(E_NOINTERFACE, box->html.get_html(unset));
    EXPECT_EQ("kept", unset);
    ASSERT_TRUE(box->create_html_box(dialog.get()));
    // What comes back is the document written out again, not the text that went in. A fragment
    // gains html and body tags, and bare text gains a paragraph. &amp; stays escaped while &copy;
    // becomes the single byte A9, a leading UTF-8 byte order mark is dropped, and an empty string
    // stays empty without any wrapper.
    struct row {
        const char* set;
        const char* got;
    } rows[] = {
        {"<h1>Hello</h1><p>First</p>", "<html><body><h1>Hello</h1><p>First</p></body></html>"},
        {"<p><a href=\"https://example.com/?a=1&amp;b=2\">site</a></p>",
         "<html><body><p><a href=\"https://example.com/?a=1&amp;b=2\">site</a></p></body></html>"},
        {"<p>Fish &amp; chips &copy;</p>", "<html><body><p>Fish &amp; chips \xA9</p></body></html>"},
        {"<p>Gr\xFC\xDF" "e \x80 5</p>", "<html><body><p>Gr\xFC\xDF" "e \x80 5</p></body></html>"},
        {"\xEF\xBB\xBF<p>marked</p>", "<html><body><p>marked</p></body></html>"},
        {"Dear support", "<html><body><p>Dear support</p></body></html>"},
        {"", ""},
    };
    // The rows share one box, so each set must replace the document before it; the last row shows
    // that an empty string clears the box.
    for (const auto& r : rows) {
        EXPECT_EQ(S_OK, box->html.set_html(r.set)) << r.set;
        EXPECT_EQ(r.got, html_of(box)) << r.set;
    }
}

TEST_F(HtmlBoxTest, InitHtmlLoadsTheBoundGlobal) {
    set_global_String_value("szln_email_body", "<p>Body from the global</p>", 0);
    set_global_String_value("szln_empty_body", "", 0);
    // The box is refilled when its sid is "html_box" and its global holds a string. An empty
    // string counts as a value and clears the box. Another sid, no global name, or a name this
    // test never gives a string leaves the old document in place.
    struct row {
        const char* sid;
        const char* global;
        const char* before;
        const char* after;
    } rows[] = {
        {"html_box", "szln_email_body", "<p>old</p>", "<html><body><p>Body from the global</p></body></html>"},
        {"html_box", "szln_empty_body", "<p>old</p>", ""},
        {"other_box", "szln_email_body", "<p>old</p>", "<html><body><p>old</p></body></html>"},
        {"html_box", "", "<p>old</p>", "<html><body><p>old</p></body></html>"},
        {"html_box", "izln_count", "<p>old</p>", "<html><body><p>old</p></body></html>"},
    };
    for (const auto& r : rows) {
        // Running the fixture's steps by hand gives each row a new dialog with a single box. The
        // globals set before the loop must survive this, and neither step touches them.
        TearDown();
        SetUp();
        cl_html_box* box = add_box(r.sid, r.global);
        ASSERT_TRUE(box->create_html_box(dialog.get()));
        box->html.set_html(r.before);
        // Posted, as the e-mail command posts it; the loop then delivers it.
        ::PostMessage(dialog->m_hWnd, WM_ZLN_INIT_HTML, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(dialog.get()));
        // The posted message waits in the queue until this call; without it the box would still
        // hold the "before" text in the rows that expect a change.
        win::pump_pending_messages();
        EXPECT_EQ(r.after, html_of(box)) << r.sid << " " << r.global;
        EXPECT_TRUE(traces.has_line("init_html()"));
    }
    // Here the message is sent directly with 0 in place of the dialog pointer, and the answer must
    // still be 0.
    EXPECT_EQ(0, ::SendMessage(dialog->m_hWnd, WM_ZLN_INIT_HTML, static_cast<WPARAM>(-1), 0));
}

TEST_F(HtmlBoxTest, APersonTypesTheEmailBody) {
    cl_html_box* box = add_box("html_box", "szln_email_body");
    ASSERT_TRUE(box->create_html_box(dialog.get()));
    box->html.set_html("<p>Dear support,</p>");
    // The click comes first so that the box has the focus when the keys arrive. The loop below
    // performs one queued action at a time and pumps the messages it caused before starting the
    // next.
    win::queue_click(win::window_with_id(box->control_id, dialog->m_hWnd));
    win::queue_typing("\nThe report stops at page 3.\n");
    while (win::perform_next_action()) win::pump_pending_messages();
    std::string html = html_of(box);
    // The first newline ends the "Dear support," paragraph and the typed sentence fills a new one.
    // The last newline opens another paragraph that stays empty, hence the trailing <p></p>.
    EXPECT_EQ("<html><body><p>Dear support,</p><p>The report stops at page 3.</p><p></p></body></html>", html);
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd));  // Enter went to the box, not to the dialog
}

TEST_F(HtmlBoxTest, ShowsItsDocumentAsReviewed) {
    cl_html_box* box = add_box("html_box", "szln_email_body");
    ASSERT_TRUE(box->create_html_box(dialog.get()));
    box->html.set_html(
        "<h1>Support request</h1><h3>Report dialog</h3><p>The <b>Create Report</b> button does nothing when:</p>"
        "<ul><li>the model is empty</li><li>no <i>layer</i> is chosen</li></ul>"
        "<p>See <a href=\"https://example.com/help\">the help page</a>.</p>");
    // The whole dialog is painted, not just the box, so a change to the dialog's frame or font
    // alters this picture too. The bitmap belongs to the test, which deletes it after the
    // comparison.
    HBITMAP drawing = gfx::render_window_to_bitmap(dialog->m_hWnd);
    EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/dialog_runtime/references/html_box_dialog.png"));
    ::DeleteObject(drawing);
}

}  // namespace
}  // namespace zln
