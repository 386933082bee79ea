// The library's message box and owner window, the Escape check, placing and fitting rectangles, the
// clipboard and the size grip.
#include "platform/gfx/window_painting.h"
#include "platform/win/afx/afx_paint_dc.h"
#include "platform/win/core/clipboard.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/core/system_values.h"
#include "platform_win/window_test_support.h"
#include "trace_capture.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/ui/window_utilities.h"

namespace {

using namespace zln::win;
using namespace zln::win::testing;

// Every test starts from the same global state: the library's own message box is installed with an
// empty record, both flags are false and no owner window hook is set. These are set through free
// functions and would otherwise carry over from one test to the next.
class WindowUtilities : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        zln::install_window_message_box();
        zln::clear_message_box_record();
        zln::set_quit_received_flag(false);
        zln::set_stop_processing_flag(false);
        zln::get_owner_window_hooks() = {};
    }
    void TearDown() override {
        // Hooks can hold lambdas that capture a test's locals by reference, so they are dropped as
        // soon as the test body is over.
        zln::get_owner_window_hooks() = {};
        WindowTest::TearDown();
    }
    zln_test::trace_capture traces;
};

// Adds a top-level window that has the focus, since keyboard messages go to the focused window,
// and passes its wrapper to the check.
class EscapeCheck : public WindowUtilities {
protected:
    HWND work = nullptr;
    // FromHandle supplies this wrapper, so the fixture does not delete it.
    CWnd* window = nullptr;
    void SetUp() override {
        WindowUtilities::SetUp();
        work = make_top("Working");
        SetFocus(work);
        window = CWnd::FromHandle(work);
    }
};

// Zero means that no message was handled. A null window gives the same result and leaves the stop
// flag alone.
TEST_F(EscapeCheck, NothingPendingGivesZeroAndNoWindowGivesZero) {
    EXPECT_EQ(0, zln::check_escape_key(window));
    EXPECT_EQ(0, zln::check_escape_key(nullptr));
    EXPECT_FALSE(zln::get_stop_processing_flag());
}

// The check returns -1 to tell the caller to stop, and the flag keeps that decision for code that
// did not see the return value.
TEST_F(EscapeCheck, EscapeAnsweredYesStopsWithTheStopFlag) {
    queue_key_press(VK_ESCAPE);
    queue_answer(answer_kind::message_box, IDYES);
    EXPECT_EQ(-1, zln::check_escape_key(window));
    EXPECT_TRUE(zln::get_stop_processing_flag());
    ASSERT_EQ(1u, zln::recorded_message_boxes().size());
    const auto& box = zln::recorded_message_boxes()[0];
    EXPECT_EQ("Escape Entered - Do you want to stop processing?", box.text);
    EXPECT_EQ("Escape Message", box.caption);
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_SYSTEMMODAL), box.flags);
    // The box has no owner even though a window was passed in, which goes with the system modal
    // flag above.
    EXPECT_EQ(nullptr, box.owner);
}

// After a No the check carries on and returns its count of handled messages, so the result is
// positive rather than -1.
TEST_F(EscapeCheck, EscapeAnsweredNoGoesOnWithTheNextMessages) {
    queue_key_press(VK_ESCAPE);
    queue_answer(answer_kind::message_box, IDNO);
    int handled = zln::check_escape_key(window);
    EXPECT_GT(handled, 0);
    EXPECT_FALSE(zln::get_stop_processing_flag());
    // The queued answer has been used up, which shows that the question really was asked.
    EXPECT_EQ(0u, pending_action_count());
}

// Taking WM_QUIT off the queue uses it up, so the check has to post it again. Without that the
// outer loop would never learn that it should end.
TEST_F(EscapeCheck, QuitMessageStopsAndIsPostedAgainForTheOuterLoop) {
    PostQuitMessage(0);
    EXPECT_EQ(-1, zln::check_escape_key(window));
    EXPECT_TRUE(zln::get_quit_received_flag());
    MSG m;
    // PeekMessage returns true for WM_QUIT as for other messages. Only GetMessage reports it by
    // returning zero.
    EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), m.message);
}

// The cap lets a call return even when messages keep arriving. What is left stays queued for the
// next call: of 15 messages, 11 go in the first and 4 in the second.
TEST_F(EscapeCheck, AtMostElevenMessagesAreHandledPerCall) {
    for (int i = 0; i < 15; ++i) PostMessage(work, WM_USER + 1, 0, 0);
    EXPECT_EQ(11, zln::check_escape_key(window));
    EXPECT_EQ(4, zln::check_escape_key(window));
}

TEST_F(WindowUtilities, MoveWindowOntoScreenKeepsSizeAndClearsTheEdges) {
    set_screen_size(1920, 1080);
    // A one pixel margin stays free on each side: left and top are at least 1, right and bottom at
    // most 1919 and 1079. A right edge of 2000 is 81 too far, so both x values drop by 81 and the
    // width stays 200.
    struct { RECT in, out; } cases[] = {
        {{1800, 100, 2000, 300}, {1719, 100, 1919, 300}},
        {{0, 100, 200, 300}, {1, 100, 201, 300}},
        {{-500, -20, -300, 80}, {1, 1, 201, 101}},
        {{100, 1000, 300, 1200}, {100, 879, 300, 1079}},
        {{500, 500, 700, 700}, {500, 500, 700, 700}},
    };
    HWND w = make_top("Placed");
    for (auto c : cases) {
        RECT r = c.in;
        // The call changes the rectangle in place and moves the window as well, so both are
        // compared.
        zln::move_window_onto_screen(CWnd::FromHandle(w), r);
        EXPECT_EQ(c.out, r);
        RECT placed;
        GetWindowRect(w, &placed);
        EXPECT_EQ(c.out, placed);
    }
    // Two monitors: the virtual screen, here from -1280 to the right edge of the primary screen.
    set_monitors({RECT{0, 0, 1920, 1080}, RECT{-1280, 0, 0, 1024}});
    // The left limit is now -1280 + 1 = -1279, so the rectangle moves right by 21. With a null
    // window only the rectangle is adjusted.
    RECT r{-1300, 10, -1100, 110};
    zln::move_window_onto_screen(nullptr, r);
    EXPECT_EQ((RECT{-1279, 10, -1079, 110}), r);
}

TEST_F(WindowUtilities, FitRectToAspectRatioTable) {
    RECT square{0, 0, 50, 50};
    // The result is the largest rectangle of the reference's shape that fits inside the input. An
    // empty mode centres it; "left" keeps the left edge of a wide input but still centres a tall
    // one vertically. In the 4 x 3 case 33 of the 100 columns are spare, so the left edge moves by
    // 16, from 10 to 26. A reference without width or height changes nothing and gives false.
    struct { RECT in; RECT reference; const char* mode; bool changed; RECT out; } cases[] = {
        {{0, 0, 200, 100}, square, "", true, {50, 0, 150, 100}},
        {{0, 0, 200, 100}, square, "left", true, {0, 0, 100, 100}},
        {{0, 0, 100, 200}, square, "left", true, {0, 50, 100, 150}},
        {{0, 0, 100, 100}, square, "", false, {0, 0, 100, 100}},
        {{10, 10, 110, 60}, {0, 0, 4, 3}, "", true, {26, 10, 93, 60}},  // 67 wide: floor(50 * 4 / 3 + 0.49999)
        {{0, 0, 100, 100}, {0, 0, 0, 10}, "", false, {0, 0, 100, 100}},
        {{0, 0, 100, 100}, {5, 5, 15, 5}, "", false, {0, 0, 100, 100}},
    };
    for (auto c : cases) {
        RECT r = c.in;
        EXPECT_EQ(c.changed, zln::fit_rect_to_aspect_ratio(r, c.reference, c.mode)) << zln::rect_to_text(c.in, c.mode);
        EXPECT_EQ(c.out, r) << zln::rect_to_text(c.in, c.mode);
    }
    EXPECT_EQ("RC: grip: 1,2 11,22 size: 10 x 20", zln::rect_to_text(RECT{1, 2, 11, 22}, "grip"));
}

TEST_F(WindowUtilities, ClipboardCopyAndPasteWithTheirFailures) {
    // Empty text also returns 0 but reports no error, so the return value alone does not tell it
    // from a failure.
    EXPECT_EQ(0, zln::copy_to_clipboard(""));
    EXPECT_TRUE(traces.errors.empty());
    EXPECT_EQ(1, zln::copy_to_clipboard("copied text"));
    EXPECT_EQ("copied text", zln::paste_from_clipboard());
    // The clipboard keeps the old text unless it was opened and emptied before the put was refused.
    struct { clipboard_faults faults; const char* message; const char* left; } failures[] = {
        {{true, false, false}, "Cannot copy text to clipboard - Cannot allocate memory.", "copied text"},
        {{false, true, false}, "Cannot copy text to clipboard - Cannot open Windows clipboard - perhaps another "
                               "application is using the clipboard.", "copied text"},
        {{false, false, true}, "Cannot copy text to clipboard - Cannot put text on clipboard", ""},
    };
    // The order of the table matters. The first two failures leave "copied text" in place for the
    // next pass, while the refused put comes after the clipboard was emptied and so has to be
    // last.
    for (const auto& f : failures) {
        traces.clear();
        set_clipboard_faults(f.faults);
        EXPECT_EQ(0, zln::copy_to_clipboard("new")) << f.message;  // a refused put is a failure too
        EXPECT_EQ(2, traces.error_kind(f.message)) << f.message;
        set_clipboard_faults({});
        EXPECT_EQ(f.left, clipboard_text()) << f.message;
    }
    set_clipboard_faults({false, true, false});
    traces.clear();
    // A paste that cannot open the clipboard returns an empty string and reports an error.
    EXPECT_EQ("", zln::paste_from_clipboard());
    EXPECT_EQ(2, traces.error_kind("No data stored on clipboard."));
}

TEST_F(WindowUtilities, MessageBoxWithoutOwnerIsSystemModalAndWithOneIsTheOwners) {
    HWND owner = make_top("Owner");
    queue_answer(answer_kind::message_box, IDOK);
    EXPECT_EQ(IDOK, zln::show_message_box("Saved.", "Report", MB_OK, CWnd::FromHandle(owner)));
    // Only one answer was queued and the first box used it, so this one gets IDCANCEL, the result
    // when no answer is waiting.
    EXPECT_EQ(IDCANCEL, zln::show_message_box("Go?", "Report", MB_OKCANCEL, nullptr));
    auto boxes = message_box_records();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(owner, boxes[0].owner);
    EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].type);
    EXPECT_EQ(nullptr, boxes[1].owner);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_SYSTEMMODAL), boxes[1].type);
    // Both boxes are recorded twice, once by the library and once by the window system beneath it.
    EXPECT_EQ(2u, zln::recorded_message_boxes().size());
    // An answer queued for the boxes below the window system answers first.
    zln::queue_message_box_answer(IDRETRY);
    EXPECT_EQ(IDRETRY, zln::show_message_box("Again?", "", MB_RETRYCANCEL, nullptr));
    // Still two: a box answered from the library's own queue never reaches the window system.
    EXPECT_EQ(2u, message_box_records().size());
}

// The candidates are added from the weakest to the strongest, so each step shows the new one
// winning over those already there.
TEST_F(WindowUtilities, ParentWindowPrefersSketchUpThenTheMainWindowThenTheActiveOne) {
    HWND other = make_top("Other");
    SetActiveWindow(other);
    EXPECT_EQ(other, zln::get_parent_window()->m_hWnd);
    HWND main = make_top("Main");
    // The lambda refers to a local variable, so it must not outlive the test; TearDown clears it.
    zln::get_owner_window_hooks().main_window = [&] { return main; };
    EXPECT_EQ(main, zln::get_parent_window()->m_hWnd);
    zln::get_owner_window_hooks().sketchup_window = [] { return host_window(); };
    EXPECT_EQ(host_window(), zln::get_parent_window()->m_hWnd);
    zln::set_focus_to_parent_window();
    EXPECT_EQ(host_window(), GetFocus());
    // The hook still returns the old handle after this, so the lookup has to check that the window
    // exists before settling on it.
    DestroyWindow(host_window());  // a window that is gone is passed over
    EXPECT_EQ(main, zln::get_parent_window()->m_hWnd);
}

// List rows count from zero and the message answers -1 when nothing is selected. Adding one turns
// row 4 into 5 and leaves 0 free to mean no selection.
TEST_F(WindowUtilities, SelectedItemNumberIsTheFirstSelectedRowPlusOne) {
    HWND list = make_child(host_window(), 9);
    LPARAM selected_row = 4;
    // Stands in for a real list control. It answers only a search for a selected row that starts
    // before the first one (-1), and nullopt leaves other messages alone. It reads selected_row by
    // reference, so the later assignment changes its answer.
    test_hook() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (h == list && m == LVM_GETNEXTITEM && static_cast<int>(w) == -1 && l == LVNI_SELECTED) return selected_row;
        return std::nullopt;
    };
    EXPECT_EQ(5, zln::get_selected_item_number(CWnd::FromHandle(list)));
    selected_row = -1;
    EXPECT_EQ(0, zln::get_selected_item_number(CWnd::FromHandle(list)));
}

TEST_F(WindowUtilities, SizeGripHasWhiteAndShadowDiagonalsInTheCorner) {
    // The rectangle gives left, top, right and bottom, so the window is 200 x 150. As a popup
    // without a frame, its client area has that same size.
    HWND w = make_top("Grip", nullptr, {100, 100, 300, 250}, WS_POPUP | WS_VISIBLE);
    CWnd* window = CWnd::FromHandle(w);
    EXPECT_EQ(11, zln::get_size_grip_width(window));  // no frame
    CClientDC dc(window);
    dc.FillSolidRect(0, 0, 200, 150, RGB(0, 0, 255));
    zln::draw_size_grip_19(window, &dc);
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(200 - 19, 150 - 2));     // k = 0, white
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), dc.GetPixel(200 - 18, 150 - 2));  // k = 1, shadow
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(200 - 16, 150 - 2));          // k = 3: no line
    // Nine pixels right of and nine above the first point, so the line rises to the right at 45
    // degrees.
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(200 - 10, 150 - 11));     // along the k = 0 line
    // Clears whatever was already waiting to be repainted, so the update area below comes from the
    // invalidate call alone.
    ValidateRect(w, nullptr);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(w, &update, false));
    zln::invalidate_size_grip_19(window);
    ASSERT_TRUE(GetUpdateRect(w, &update, false));
    // GetUpdateRect returns the bounding box of the update region, and two strips that meet in the
    // corner together span the whole client area.
    EXPECT_EQ((RECT{0, 0, 200, 150}), update);  // the bottom strip and the right strip
}

}  // namespace
