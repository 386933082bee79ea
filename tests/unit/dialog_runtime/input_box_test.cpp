// The input box: opened at the mouse with the caller's text all selected; OK hands back what was typed,
// Cancel leaves the caller's text.
#include <gtest/gtest.h>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/core/window_system.h"
#include "layout_check.h"
#include "png_reference.h"
#include "zln/dialog_runtime/special_windows/input_box.h"

namespace zln {
namespace {

// Drives a modal input box through a scripted user and checks what the caller gets back. Actions
// are queued before DoModal, because that call returns only when the box has closed, and are
// played while it runs. The window system and the script are reset around each test, so neither
// windows nor unused actions carry over.
class input_box_test : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        win::clear_scripted_user();
    }
    void TearDown() override {
        win::clear_scripted_user();
        win::reset_window_system();
    }
};

TEST_F(input_box_test, opened_with_a_text_it_shows_it_selected_at_the_cursor_and_ok_returns_the_typed_text) {
    cl_input_box box(nullptr);
    box.title = "Rename Material";
    box.prompt = "New name:";
    box.text = "Oak floor";
    ::SetCursorPos(300, 200);
    bool looked = false;
    // The callback is queued ahead of the typing, so it sees the box while the first text is still
    // selected. It reads box.m_hWnd when it runs, as the window is made only by DoModal.
    win::queue_callback("look", [&] {
        HWND edit = ::GetDlgItem(box.m_hWnd, input_box_edit_id);
        EXPECT_EQ("Rename Material", win::inspect_window(box.m_hWnd).text);
        EXPECT_EQ("New name:", win::inspect_window(::GetDlgItem(box.m_hWnd, input_box_prompt_id)).text);
        EXPECT_EQ(edit, ::GetFocus());
        DWORD start = 0, end = 0;
        ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(0u, start);
        // "Oak floor" has nine characters, so 0 to 9 covers the whole text and the typing replaces
        // it.
        EXPECT_EQ(9u, end);
        RECT r{};
        ::GetWindowRect(box.m_hWnd, &r);
        EXPECT_EQ(300, r.left);
        EXPECT_EQ(200, r.top);
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(box.m_hWnd));
        HBITMAP picture = gfx::render_window_to_bitmap(box.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/input_box.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    win::queue_typing("Pine deck");
    win::queue_key_press(VK_RETURN);
    EXPECT_EQ(IDOK, box.DoModal());
    // Without the flag, a callback that never ran would skip its checks unnoticed.
    EXPECT_TRUE(looked);
    EXPECT_EQ("Pine deck", box.text);
}

TEST_F(input_box_test, cancel_leaves_the_callers_text) {
    cl_input_box box(nullptr);
    box.text = "Oak floor";
    win::queue_typing("Pine deck");
    win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, box.DoModal());
    EXPECT_EQ("Oak floor", box.text);
}

}  // namespace
}  // namespace zln
