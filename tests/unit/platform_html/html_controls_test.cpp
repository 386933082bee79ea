// The HTML edit control and the browser view as windows: loading and saving, typing at a clicked
// caret, the scroll bar, and navigation with its questions, notices, refusals and log.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/window_painting.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/html/html_layout.h"
#include "platform/win/html/afx_html.h"
#include "platform_win/window_test_support.h"
#include "trace_capture.h"

namespace zln::win::testing {
namespace {

class HtmlControlsTest : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        top = make_top("Html", nullptr, {100, 100, 500, 400});
    }
    static void run_script() {
        while (perform_next_action()) pump_pending_messages();
        pump_pending_messages();
    }
    HWND top = nullptr;
};

TEST_F(HtmlControlsTest, EditControlHasNoDocumentBeforeItsWindow) {
    CHtmlEditCtrl edit;
    std::string saved;
    EXPECT_EQ(E_NOINTERFACE, edit.LoadDocument("<p>x</p>"));
    EXPECT_EQ(E_NOINTERFACE, edit.SaveDocument(saved));
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 200}, CWnd::FromHandle(top), 5));
    EXPECT_EQ(S_OK, edit.LoadDocument("<p>x</p>"));
    EXPECT_EQ(S_OK, edit.SaveDocument(saved));
    EXPECT_EQ("\xEF\xBB\xBF<html><body><p>x</p></body></html>", saved);
    edit.DestroyWindow();
    EXPECT_EQ(E_NOINTERFACE, edit.SaveDocument(saved));
}

TEST_F(HtmlControlsTest, AClickPlacesTheCaretWhereTypingGoes) {
    CHtmlEditCtrl edit;
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 200}, CWnd::FromHandle(top), 5));
    edit.LoadDocument("<p>Hello world</p>");
    // Just left of the middle of the first letter, on the first line below the paragraph's margin.
    POINT start{9, 28};
    ClientToScreen(edit.m_hWnd, &start);
    queue_click_at(start);
    queue_typing("X");
    // A click below all text puts the caret at the end of the body again.
    POINT low{150, 180};
    ClientToScreen(edit.m_hWnd, &low);
    queue_click_at(low);
    queue_typing("!\n");
    run_script();
    EXPECT_EQ("<html><body><p>XHello world!</p><p></p></body></html>", html_saved_markup(edit.m_hWnd));
    EXPECT_EQ("XHello world!", html_document_text(edit.m_hWnd));
}

// Where the caret stands before a byte of the document's text that begins with the given words, as the
// control lays the same markup out at its width: a client point inside that line.
POINT place_in(HWND edit, const std::string& markup, const std::string& text_start, size_t offset) {
    html::html_document doc = html::html_document::parse(markup);
    RECT client;
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    html::document_layout layout = html::lay_out(doc, dc, client.right);
    POINT top{};
    int height = 0;
    for (const html::layout_piece& p : layout.pieces)
        if (p.kind == html::piece_kind::text && p.node->text.rfind(text_start, 0) == 0) {
            EXPECT_TRUE(html::caret_place(layout, dc, p.node, offset, top, height));
            break;
        }
    ReleaseDC(edit, dc);
    EXPECT_GT(height, 0) << text_start;
    return {top.x + 1, top.y + height / 2};
}

// The user selects in the HTML edit as in any edit: a drag, a Shift+click, a double click, Ctrl+A and
// Shift with the arrows; typing, Backspace and Delete replace the selection, across paragraphs too.
TEST_F(HtmlControlsTest, SelectionsByMouseAndKeysAreReplacedByTyping) {
    const std::string markup = "<p>Walls and doors</p><p><b>Roof</b> tiles</p>";
    CHtmlEditCtrl edit;
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 200}, CWnd::FromHandle(top), 5));
    auto at = [&](const char* text, size_t offset) {
        POINT p = place_in(edit.m_hWnd, markup, text, offset);
        ClientToScreen(edit.m_hWnd, &p);
        return p;
    };
    auto beyond_first_line = [&] {
        POINT p = place_in(edit.m_hWnd, markup, "Walls", 0);
        p.x = 250;
        ClientToScreen(edit.m_hWnd, &p);
        return p;
    };
    struct row {
        const char* what;
        std::function<void()> act;
        const char* body;
    };
    const std::vector<row> rows = {
        {"a click, then typing", [&] { queue_click_at(at("Walls", 5)); queue_typing("X"); },
         "<p>WallsX and doors</p><p><b>Roof</b> tiles</p>"},
        {"a drag over a word", [&] { queue_left_button_down_at(at("Walls", 0)); queue_mouse_move(at("Walls", 5)); queue_left_button_up_at(at("Walls", 5)); queue_typing("Beams"); },
         "<p>Beams and doors</p><p><b>Roof</b> tiles</p>"},
        {"a Shift+click", [&] { queue_click_at(at("Walls", 6)); queue_click_at(at("Walls", 9), key_shift); queue_typing("or"); },
         "<p>Walls or doors</p><p><b>Roof</b> tiles</p>"},
        {"a double click on a word", [&] { queue_double_click_at(at("Walls", 12)); queue_typing("roofs"); },
         "<p>Walls and roofs</p><p><b>Roof</b> tiles</p>"},
        {"Ctrl+A", [&] { queue_click_at(at("Walls", 2)); queue_key_press('A', key_control); queue_typing("All new"); },
         "<p>All new</p>"},
        {"Shift+Right", [&] { queue_click_at(at("Walls", 0)); for (int i = 0; i < 4; ++i) queue_key_press(VK_RIGHT, key_shift); queue_typing("Y"); },
         "<p>Ys and doors</p><p><b>Roof</b> tiles</p>"},
        // Two letters, the paragraph break, two letters.
        {"Shift+Left across a paragraph break", [&] { queue_click_at(at("Roof", 2)); for (int i = 0; i < 5; ++i) queue_key_press(VK_LEFT, key_shift); queue_typing("-"); },
         "<p>Walls and doo-<b>of</b> tiles</p>"},
        {"Shift+Left from a new empty paragraph", [&] { queue_click_at(beyond_first_line()); queue_typing("\n"); queue_key_press(VK_LEFT, key_shift); queue_typing("-"); },
         "<p>Walls and doors-</p><p><b>Roof</b> tiles</p>"},
        {"a selection across the paragraphs", [&] { queue_click_at(at("Walls", 10)); queue_click_at(at(" tiles", 1), key_shift); queue_typing("-"); },
         "<p>Walls and -tiles</p>"},
        {"Backspace over a word", [&] { queue_double_click_at(at("Walls", 7)); queue_key_press(VK_BACK); },
         "<p>Walls  doors</p><p><b>Roof</b> tiles</p>"},
        {"Delete at a paragraph's end", [&] { queue_click_at(beyond_first_line()); queue_key_press(VK_DELETE); },
         "<p>Walls and doors<b>Roof</b> tiles</p>"},
        {"Delete over a selection", [&] { queue_click_at(at("Walls", 5)); queue_key_press(VK_END, key_shift); queue_key_press(VK_DELETE); },
         "<p>Walls</p>"},
    };
    for (const row& r : rows) {
        edit.LoadDocument(markup.c_str());
        r.act();
        run_script();
        EXPECT_EQ(std::string("<html><body>") + r.body + "</body></html>", html_saved_markup(edit.m_hWnd)) << r.what;
    }
}

// The selection is drawn while the control has the focus, as a highlight band behind the selected words.
TEST_F(HtmlControlsTest, TheSelectionIsDrawnHighlighted) {
    CHtmlEditCtrl edit;
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 200}, CWnd::FromHandle(top), 5));
    const std::string markup = "<p>Walls and doors</p>";
    edit.LoadDocument(markup.c_str());
    auto highlighted_columns = [&] {
        HBITMAP picture = gfx::render_window_to_bitmap(edit.m_hWnd);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        POINT p = place_in(edit.m_hWnd, markup, "Walls", 0);
        int count = 0;
        for (int x = 0; x < 290; ++x) {
            bool any = false;
            for (int y = p.y - 5; y <= p.y + 5; ++y) any = any || GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHT);
            count += any ? 1 : 0;
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return count;
    };
    POINT word = place_in(edit.m_hWnd, markup, "Walls", 7);
    ClientToScreen(edit.m_hWnd, &word);
    queue_double_click_at(word);
    run_script();
    POINT from = place_in(edit.m_hWnd, markup, "Walls", 6), to = place_in(edit.m_hWnd, markup, "Walls", 9);
    EXPECT_NEAR(to.x - from.x, highlighted_columns(), 1) << "the band spans the word \"and\"";
    SetFocus(top);
    EXPECT_EQ(0, highlighted_columns()) << "hidden without the focus";
}

// The document the library hands in is its UTF-8 (an older single-byte text reads as Windows-1252);
// typed characters come as their UTF-8 bytes; the save stream stays single-byte with references, and
// reads back as it was.
TEST_F(HtmlControlsTest, TextOfAnyScriptIsLoadedTypedAndSavedWithReferences) {
    CHtmlEditCtrl edit;
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 200}, CWnd::FromHandle(top), 5));
    edit.LoadDocument("<p>\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD caf\xE9</p>");
    SetFocus(edit.m_hWnd);
    queue_typing(" \xE6\x9D\x90 \xF0\x9F\x98\x80");
    run_script();
    const std::string text = "\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD caf\xC3\xA9 \xE6\x9D\x90 \xF0\x9F\x98\x80";
    EXPECT_EQ(text, html_document_text(edit.m_hWnd));
    const std::string markup = html_saved_markup(edit.m_hWnd);
    EXPECT_EQ("<html><body><p>&#1041;&#1077;&#1090;&#1086;&#1085; caf\xE9 &#26448; &#128512;</p></body></html>", markup);
    std::string saved;
    edit.SaveDocument(saved);
    edit.LoadDocument(saved);
    EXPECT_EQ(text, html_document_text(edit.m_hWnd));
}

TEST_F(HtmlControlsTest, LongDocumentsShowAScrollBar) {
    CHtmlEditCtrl edit;
    ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 100}, CWnd::FromHandle(top), 5));
    edit.LoadDocument("<p>short</p>");
    UpdateWindow(edit.m_hWnd);
    EXPECT_FALSE(GetWindowLongPtr(edit.m_hWnd, GWL_STYLE) & WS_VSCROLL);
    std::string many;
    for (int i = 0; i < 30; ++i) many += "<p>line " + std::to_string(i) + "</p>";
    edit.LoadDocument(many);
    UpdateWindow(edit.m_hWnd);
    EXPECT_TRUE(GetWindowLongPtr(edit.m_hWnd, GWL_STYLE) & WS_VSCROLL);
    SendMessage(edit.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(edit.m_hWnd, SB_VERT, &si));
    EXPECT_GT(si.nPos, 0);
    EXPECT_EQ(si.nMax + 1, si.nPos + static_cast<int>(si.nPage));
}

// A document of 3000 paragraphs, past what 16 bits of pixels hold, in an edit control shown.
class HtmlLongDocumentTest : public HtmlControlsTest {
public:
    void SetUp() override {
        HtmlControlsTest::SetUp();
        ASSERT_TRUE(edit.Create(nullptr, WS_CHILD | WS_VISIBLE, {10, 10, 300, 100}, CWnd::FromHandle(top), 5));
        std::string many;
        for (int i = 0; i < 3000; ++i) many += "<p>line " + std::to_string(i) + "</p>";
        edit.LoadDocument(many);
        UpdateWindow(edit.m_hWnd);
    }
    int scrolled() const { return GetScrollPos(edit.m_hWnd, SB_VERT); }
    POINT on_screen(POINT client_point) const {
        ClientToScreen(edit.m_hWnd, &client_point);
        return client_point;
    }
    CHtmlEditCtrl edit;
};

// Three steps of 16 pixels a notch, a finer turn in proportion, and nothing of it lost.
TEST_F(HtmlLongDocumentTest, TheWheelScrollsByNotchesAndTheirParts) {
    const POINT middle = on_screen({100, 40});
    queue_mouse_wheel(middle, -WHEEL_DELTA);
    run_script();
    EXPECT_EQ(48, scrolled());
    for (int i = 0; i < 40; ++i) queue_mouse_wheel(middle, -1);
    run_script();
    EXPECT_EQ(64, scrolled()) << "forty of the finest steps are a third of a notch";
}

// The thumb dragged to the bar's end takes the view to the document's end, past what 16 bits hold.
TEST_F(HtmlLongDocumentTest, TheThumbDraggedToTheEndShowsTheDocumentsEnd) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(edit.m_hWnd, SB_VERT, &si));
    const int end_position = si.nMax + 1 - static_cast<int>(si.nPage);
    ASSERT_GT(end_position, 0xFFFF);
    RECT client;
    GetClientRect(edit.m_hWnd, &client);
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const POINT thumb = on_screen({client.right + arrow / 2, arrow + 1});
    const POINT below_the_bar = on_screen({client.right + arrow / 2, client.bottom + 20});
    queue_left_button_down_at(thumb);
    queue_mouse_move(below_the_bar);
    queue_left_button_up_at(below_the_bar);
    run_script();
    EXPECT_EQ(end_position, scrolled());
}

// A view whose object records what it was told, and cancels addresses that hold "stop".
class recording_view : public CHtmlView {
public:
    void OnBeforeNavigate2(const char* url, DWORD, const char*, const std::string&, const char*, BOOL* cancel) override {
        events.push_back(std::string("before ") + url);
        if (std::string(url).find("stop") != std::string::npos) *cancel = TRUE;
    }
    void OnDocumentComplete(const char* url) override { events.push_back(std::string("document ") + url); }
    void OnDownloadComplete() override { events.push_back("download"); }
    void OnNavigateError(const html_navigation_record& r) override { events.push_back("error " + r.outcome); }
    std::vector<std::string> events;
};

TEST_F(HtmlControlsTest, ViewLoadsFilePagesAndTellsThroughTheMessageLoop) {
    zln_test::temp_tree tree;
    std::string page = tree.file("dir/page one.html", "<h1>Hello</h1><p>See <a href=\"two.html\">the second</a></p>");
    tree.file("dir/two.html", "<p>Second page</p>");
    recording_view view;
    ASSERT_TRUE(view.Create(nullptr, WS_CHILD | WS_VISIBLE, {0, 0, 400, 300}, CWnd::FromHandle(top), 0xE900));
    std::string url = "file://" + tree.path("dir/page%20one.html");
    EXPECT_TRUE(view.Navigate2(url.c_str()));
    EXPECT_EQ(std::vector<std::string>{"before " + url}, view.events);  // the notices come later
    pump_pending_messages();
    EXPECT_EQ((std::vector<std::string>{"before " + url, "download", "document " + url}), view.events);
    EXPECT_EQ("Hello\r\nSee the second", html_document_text(view.m_hWnd));

    view.events.clear();
    queue_click_link(window_with_id(0xE900, top), "the second");
    run_script();
    std::string second = "file://" + tree.path("dir/two.html");
    EXPECT_EQ((std::vector<std::string>{"before " + second, "download", "document " + second}), view.events);
    EXPECT_EQ("Second page", html_document_text(view.m_hWnd));
    EXPECT_EQ(second, view.GetLocationURL());
}

TEST_F(HtmlControlsTest, ViewRefusesWhatItCannotLoadAndKeepsALog) {
    zln_test::temp_tree tree;
    std::string page = tree.file("p.html", "<p>here</p>");
    recording_view view;
    ASSERT_TRUE(view.Create(nullptr, WS_CHILD | WS_VISIBLE, {0, 0, 400, 300}, CWnd::FromHandle(top), 0xE900));
    std::string file = "file:///" + page;  // extra slashes before an absolute path name the same file
    EXPECT_TRUE(view.Navigate2(file.c_str(), 4, "_self", "X-One: 1\r\n"));
    EXPECT_FALSE(view.Navigate2("ftp://example.com/file.html"));
    EXPECT_FALSE(view.Navigate2("javascript:alert(1)"));
    EXPECT_TRUE(view.Navigate2("file:///stop/here.html"));
    EXPECT_TRUE(view.Navigate2(("file://" + tree.path("missing.html")).c_str()));
    pump_pending_messages();
    auto log = html_navigation_log(view.m_hWnd);
    ASSERT_EQ(5u, log.size());
    EXPECT_EQ("loaded", log[0].outcome);
    EXPECT_EQ(4u, log[0].request.flags);
    EXPECT_EQ("_self", log[0].request.target_frame);
    EXPECT_EQ("X-One: 1\r\n", log[0].request.headers);
    EXPECT_FALSE(log[0].request.has_post_data);
    EXPECT_EQ("refused", log[1].outcome);
    EXPECT_EQ("refused", log[2].outcome);
    EXPECT_EQ("cancelled", log[3].outcome);
    EXPECT_TRUE(log[3].request.cancel);
    EXPECT_EQ("failed", log[4].outcome);
    // A page that cannot be read shows why, and still completes.
    EXPECT_NE(std::string::npos, html_document_text(view.m_hWnd).find("cannot be shown"));
    int errors = 0, documents = 0;
    for (const auto& e : view.events) {
        errors += e.rfind("error ", 0) == 0;
        documents += e.rfind("document ", 0) == 0;
    }
    EXPECT_EQ(3, errors);
    EXPECT_EQ(2, documents);
}

}  // namespace
}  // namespace zln::win::testing
