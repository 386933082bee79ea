// Tool tips on the virtual clock, and the object layer's tool-tip manager.
#include "controls_test_support.h"
#include "platform/win/afx/afx_common_controls.h"

namespace zln::win::testing {
namespace {

// The fixture owns one tip window, and its tests register a tool, move the mouse and advance the
// virtual clock by hand, so each delay can be checked to the millisecond. Its members are public
// because the step table's lambdas reach them through a ToolTipTest reference.
class ToolTipTest : public ControlsTest {
public:
    void SetUp() override {
        ControlsTest::SetUp();
        tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
    }
    // A tool over (10, 10)-(110, 60) of the top window, which relays its own mouse messages.
    void add_tool(const char* text) {
        TOOLINFOA ti;
        // With TTF_SUBCLASS the tip watches the window's mouse messages itself, so no test has to
        // send TTM_RELAYEVENT.
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = top;
        ti.uId = 7;
        ti.rect = RECT{10, 10, 110, 60};
        ti.lpszText = const_cast<char*>(text);
        ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    void move_to(POINT client_point) {
        // Queued input takes screen coordinates and has no effect until run_script delivers it;
        // the clock is left for the test to advance.
        queue_mouse_move(screen_of(top, client_point));
        run_script();
    }
    HWND tip = nullptr;
};

// The initial delay is 500 ms, the pop delay 5000 ms, both from the double-click time.
TEST_F(ToolTipTest, ShowsAfterTheMouseRestsAndGoesAsTheTableSays) {
    struct step {
        const char* what;
        std::function<void(ToolTipTest&)> act;
        std::string shown;
    };
    // Each step continues from the state the last one left, so their order matters: 499 + 1 ms
    // reaches the initial delay, then 4999 + 1 ms the pop delay. After that pop, only leaving the
    // tool and coming back starts a new wait.
    std::vector<step> steps = {
        {"rested 499 ms", [](ToolTipTest& t) { t.move_to({50, 30}), advance_time(499); }, ""},
        {"rested 500 ms", [](ToolTipTest&) { advance_time(1); }, "Walls"},
        {"just before the pop delay", [](ToolTipTest&) { advance_time(4999); }, "Walls"},
        {"at the pop delay", [](ToolTipTest&) { advance_time(1); }, ""},
        {"not again while the mouse stays", [](ToolTipTest&) { advance_time(2000); }, ""},
        {"a new rest after leaving and coming back", [](ToolTipTest& t) { t.move_to({300, 200}), t.move_to({60, 30}), advance_time(500); }, "Walls"},
        {"a click hides it", [](ToolTipTest& t) { queue_click_at(t.screen_of(t.top, {60, 30})), run_script(); }, ""},
        {"and it stays hidden", [](ToolTipTest&) { advance_time(3000); }, ""},
        {"moving the mouse off the tool", [](ToolTipTest& t) { t.move_to({300, 200}), t.move_to({20, 20}), advance_time(500), t.move_to({200, 200}); }, ""},
    };
    add_tool("Walls");
    for (auto& s : steps) {
        s.act(*this);
        EXPECT_EQ(s.shown, shown_tool_tip_text()) << s.what;
    }
}

TEST_F(ToolTipTest, MovementRestartsTheWait) {
    add_tool("Walls");
    move_to({50, 30});
    advance_time(300);
    // This second move starts the count again: 600 ms after the first move only 300 have passed
    // since this one, and the further 200 complete the 500.
    move_to({52, 31});
    advance_time(300);
    EXPECT_EQ("", shown_tool_tip_text());
    advance_time(200);
    EXPECT_EQ("Walls", shown_tool_tip_text());
    HWND shown = shown_tool_tip_window();
    EXPECT_TRUE(GetWindowLongPtr(shown, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Showing the tip must not take activation from the window the user works in.
    EXPECT_NE(shown, GetActiveWindow());
    EXPECT_EQ((std::vector<UINT>{TTN_SHOW}), codes);
    move_to({300, 200});
    // Leaving the tool's rectangle takes the tip down at once, with no time advanced.
    EXPECT_EQ((std::vector<UINT>{TTN_SHOW, TTN_POP}), codes);
}

TEST_F(ToolTipTest, CallbackTextsComeFromTheBufferOrThePointer) {
    // Static, so the text is still there when the tip reads the pointer after the handler has
    // returned.
    static char pointed[] = "Through the pointer";
    struct answer {
        bool wide;
        bool use_buffer;
        std::string expected;
    };
    for (const answer& a : {answer{false, true, "In the buffer"}, answer{false, false, "Through the pointer"},
                            answer{true, true, "Wide buffer"}}) {
        SetUp();
        UINT asked = 0;
        other = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // The answer to WM_NOTIFYFORMAT decides whether the tip asks for its text with
            // TTN_NEEDTEXTW or TTN_NEEDTEXTA.
            if (message == WM_NOTIFYFORMAT) return a.wide ? NFR_UNICODE : NFR_ANSI;
            return std::nullopt;
        };
        on_notify = [&](NMHDR* h) -> std::optional<LRESULT> {
            if (h->code == TTN_NEEDTEXTA) {
                auto* info = reinterpret_cast<NMTTDISPINFOA*>(h);
                if (a.use_buffer) {
                    std::snprintf(info->szText, sizeof info->szText, "%s", a.expected.c_str());
                } else {
                    info->lpszText = pointed;
                }
            } else if (h->code == TTN_NEEDTEXTW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(h);
                // The wide branch ignores the table's text, so this literal must stay equal to the
                // expected string of the wide row.
                std::u16string w = u"Wide buffer";
                std::copy(w.begin(), w.end(), info->szText);
                // The copy above brings over the 11 characters without a terminator, so it is
                // written separately at index 11.
                info->szText[w.size()] = 0;
            }
            // Other notifications, such as TTN_SHOW, pass through the same handler and must not
            // overwrite the recorded request.
            if (h->code == TTN_NEEDTEXTA || h->code == TTN_NEEDTEXTW) asked = h->code;
            return 0;
        };
        // Registers the tool without a text of its own, so the tip has to ask the window for one
        // when it is about to show.
        add_tool(LPSTR_TEXTCALLBACKA);
        move_to({50, 30});
        advance_time(500);
        EXPECT_EQ(a.expected, shown_tool_tip_text());
        EXPECT_EQ(a.wide ? TTN_NEEDTEXTW : TTN_NEEDTEXTA, asked);
    }
}

TEST_F(ToolTipTest, AOneMillisecondInitialDelayShowsAtOnce) {
    add_tool("Expand");
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    move_to({50, 30});
    // No time is advanced after the move: with a delay of 1 ms the tip is already up.
    EXPECT_EQ("Expand", shown_tool_tip_text());
}

TEST_F(ToolTipTest, ToolsAreAddedFoundUpdatedAndDeleted) {
    CToolTipCtrl control;
    ASSERT_TRUE(control.Attach(tip));
    CWnd* owner = CWnd::FromHandle(top);
    RECT r{0, 0, 40, 40};
    EXPECT_TRUE(control.AddTool(owner, "First", &r, 1));
    // A tool is known by its window and id together; the pair (owner, 1) is taken, so the second
    // call is refused and "First" stays until the update below.
    EXPECT_FALSE(control.AddTool(owner, "Again", &r, 1));
    control.UpdateTipText("Changed", owner, 1);
    std::string text;
    control.GetText(text, owner, 1);
    EXPECT_EQ("Changed", text);
    TOOLINFOA found;
    EXPECT_TRUE(control.HitTest(owner, CPoint(20, 20), &found));
    EXPECT_EQ(1u, found.uId);
    // x = 50 lies beyond the rectangle's right edge at 40, so no tool is found.
    EXPECT_FALSE(control.HitTest(owner, CPoint(50, 20), &found));
    // The comma operator sets the width first and compares what is then read back.
    EXPECT_EQ(250, (control.SetMaxTipWidth(250), control.GetMaxTipWidth()));
    control.DelTool(owner, 1);
    EXPECT_EQ(0, control.GetToolCount());
    control.Detach();
}

// The manager: a window with tool tips on is asked for the text of the child under the mouse.
class ToolTipManagerTest : public ControlsTest {
public:
    void SetUp() override {
        ControlsTest::SetUp();
        child = make_child(top, 42, {20, 20, 120, 60});
        // EnableToolTips works through a CWnd, so the plain top window is first bound to one that
        // sees its messages.
        ASSERT_TRUE(window.SubclassWindow(top));
        on_notify = [this](NMHDR* h) -> std::optional<LRESULT> {
            if (h->code == TTN_NEEDTEXTA) {
                // For a child window's tool idFrom carries the window handle, not the control id
                // 42, hence the cast.
                asked_for.push_back(reinterpret_cast<HWND>(h->idFrom));
                std::snprintf(reinterpret_cast<NMTTDISPINFOA*>(h)->szText, 80, "Length of the wall");
            }
            return 0;
        };
    }
    void TearDown() override {
        // The top window gets its former procedure back before the base fixture tears down.
        window.UnsubclassWindow();
        ControlsTest::TearDown();
    }
    CWnd window;
    HWND child = nullptr;
    std::vector<HWND> asked_for;
};

TEST_F(ToolTipManagerTest, WithToolTipsOnTheChildIsNamedByItsHandle) {
    window.EnableToolTips(TRUE);
    queue_mouse_move(screen_of(child, {30, 20}));
    run_script();
    advance_time(500);
    EXPECT_EQ((std::vector<HWND>{child}), asked_for);
    EXPECT_EQ("Length of the wall", shown_tool_tip_text());
}

TEST_F(ToolTipManagerTest, WithToolTipsOffNothingIsAsked) {
    queue_mouse_move(screen_of(child, {30, 20}));
    run_script();
    // Twice the 500 ms initial delay, so the silence cannot come from too short a wait.
    advance_time(1000);
    EXPECT_TRUE(asked_for.empty());
    EXPECT_EQ("", shown_tool_tip_text());
}

}  // namespace
}  // namespace zln::win::testing
