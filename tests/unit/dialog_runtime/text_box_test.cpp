// The text box in scripted sessions: first placement, layout after a resize, the kept position and
// maximised state, Find, Copy, line ends and the title, and its picture.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/clipboard.h"
#include "layout_check.h"
#include "png_reference.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/ui/message_box_hook.h"

namespace zln {
namespace {

// Drives the modal text box by queued callbacks. Both environment variables are set before the
// base SetUp, so whatever it looks up through them is already in the temporary folders. The
// message box record and the clipboard start empty because tests count and compare their contents.
class text_box_test : public dialog_test {
protected:
    void SetUp() override {
        env.set("ZLN_APPDATA", folders.path("appdata"));
        env.set("ZLN_REGISTRY", folders.path("registry"));
        dialog_test::SetUp();
        clear_message_box_record();
        win::reset_clipboard();
    }

    // Runs the box on the text and title; the steps run while it is open, then OK is pressed.
    static std::unique_ptr<cl_text_box> run_box(const std::string& text, const std::string& title,
                                                std::function<void(HWND)> steps) {
        // Constructing the box runs the whole session and returns after it has closed, so the
        // callbacks must be queued first and in this order. The active window is asked for when
        // the callback runs, at which time it is the open box.
        win::queue_callback("steps", [steps] { steps(::GetActiveWindow()); });
        win::queue_callback("OK", [] { click(::GetActiveWindow(), IDOK); });
        return std::make_unique<cl_text_box>(nullptr, text, title);
    }
    // SendMessage returns after the handler is done, so a test can look at the result on the next
    // line.
    static void click(HWND dialog, int id) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // Gives the control's rectangle in the dialog's client coordinates. The RECT is mapped as two
    // points, its top-left and bottom-right corners.
    static RECT rect_in(HWND dialog, int id) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Character offsets of the selection, the end being one past the last selected character. A CR
    // LF pair counts as two.
    static std::pair<DWORD, DWORD> selection(HWND dialog) {
        DWORD start = 0, end = 0;
        ::SendMessage(::GetDlgItem(dialog, text_box_list_id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    static void find(HWND dialog, const std::string& what) {
        ::SetDlgItemText(dialog, text_box_search_id, what.c_str());
        click(dialog, text_box_find_id);
    }
    static int global(const char* name) { return get_global_int_value(name, 0, 0); }

    zln_test::temp_tree folders;
    zln_test::environment_override env;
};

// The rectangles are captured while the box is open and compared after it has closed, when the
// windows no longer exist.
TEST_F(text_box_test, first_use_opens_at_the_top_left_with_320_by_480_and_a_resize_lays_out_and_stores_the_place) {
    RECT first{}, list{}, search{}, find_button{}, copy{}, ok{}, client{};
    auto box = run_box("One\nTwo", "Statistics", [&](HWND dialog) {
        ::GetWindowRect(dialog, &first);
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog));
        EXPECT_TRUE(test::matches_reference(gfx::render_window_to_bitmap(dialog),
                                            "tests/unit/dialog_runtime/references/text_box.png"));
        ::MoveWindow(dialog, 100, 50, 400, 500, TRUE);
        ::GetClientRect(dialog, &client);
        list = rect_in(dialog, text_box_list_id);
        search = rect_in(dialog, text_box_search_id);
        find_button = rect_in(dialog, text_box_find_id);
        copy = rect_in(dialog, text_box_copy_id);
        ok = rect_in(dialog, IDOK);
    });
    EXPECT_LE(first.left, 1);
    EXPECT_LE(first.top, 1);
    EXPECT_EQ(320, first.right - first.left);
    EXPECT_EQ(480, first.bottom - first.top);
    // The button row keeps 4 pixels below it, and the list ends 3 pixels above the row. With a
    // client height of 470 and buttons 20 high, the row starts at 446 and the list ends at 443.
    const int h = ok.bottom - ok.top, row_top = client.bottom - h - 4;
    EXPECT_EQ((RECT{4, 4, client.right - 4, client.bottom - h - 7}), list);
    EXPECT_EQ(4, search.left);
    // Find adjoins the search field without a gap; the other neighbours are 4 pixels apart.
    EXPECT_EQ(search.right, find_button.left);
    EXPECT_EQ(find_button.right + 4, copy.left);
    EXPECT_EQ(copy.right + 4, ok.left);
    for (const RECT& r : {search, find_button, copy, ok}) EXPECT_EQ(row_top, r.top);
    EXPECT_EQ(1, box->result);
    // The stored values are the arguments of the MoveWindow call: position and outer size, not the
    // client area.
    EXPECT_EQ(100, global("icomm_text_box_dialog_x"));
    EXPECT_EQ(50, global("icomm_text_box_dialog_y"));
    EXPECT_EQ(400, global("icomm_text_box_dialog_wd"));
    EXPECT_EQ(500, global("icomm_text_box_dialog_ht"));
    EXPECT_FALSE(global("bcomm_text_box_maximized"));

    RECT again{};
    run_box("One", "Statistics", [&](HWND dialog) { ::GetWindowRect(dialog, &again); });
    // Position plus size: 100 + 400 = 500 and 50 + 500 = 550.
    EXPECT_EQ((RECT{100, 50, 500, 550}), again) << "the next use opens where the last one was";
}

// The state at closing decides how the next box opens. The second run restores the window before
// OK is pressed, and that clears the flag again.
TEST_F(text_box_test, closed_maximised_it_reopens_maximised) {
    run_box("Text", "T", [](HWND dialog) {
        ::ShowWindow(dialog, SW_MAXIMIZE);
        EXPECT_TRUE(::IsZoomed(dialog));
    });
    EXPECT_TRUE(global("bcomm_text_box_maximized"));
    bool zoomed = false;
    RECT r{};
    run_box("Text", "T", [&](HWND dialog) {
        zoomed = ::IsZoomed(dialog);
        ::GetWindowRect(dialog, &r);
        ::ShowWindow(dialog, SW_RESTORE);
    });
    EXPECT_TRUE(zoomed);
    EXPECT_EQ((RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}), r);
    EXPECT_FALSE(global("bcomm_text_box_maximized")) << "restored and closed: normal next time";
}

// A search starts after the current selection, so repeating the same word moves on to the next
// match and then back to the top.
TEST_F(text_box_test, find_ignores_case_goes_on_after_the_selection_wraps_and_searches_the_edited_text) {
    std::vector<std::pair<DWORD, DWORD>> found;
    run_box("Alpha\nbeta\nALPHA gamma", "Words", [&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, text_box_list_id);
        ::SendMessage(list, EM_SETSEL, 0, 0);
        for (int i = 0; i < 3; ++i) {
            find(dialog, "aLpHa");
            found.push_back(selection(dialog));
        }
        // Neither this search nor the empty one finds anything; each adds a message box instead.
        find(dialog, "Zeta");
        find(dialog, "");
        ::SetWindowText(list, "New first line\r\nAlpha\r\nbeta");
        ::SendMessage(list, EM_SETSEL, 0, 0);
        find(dialog, "alpha");
        found.push_back(selection(dialog));
    });
    using sel = std::pair<DWORD, DWORD>;
    // The text is shown with CR LF, so ALPHA starts at 5 + 2 + 4 + 2 = 13, and the third search
    // wraps to 0. In the replaced text the first line has 14 characters, which puts Alpha at 16.
    EXPECT_EQ((std::vector<sel>{{0, 5}, {13, 18}, {0, 5}, {16, 21}}), found);
    ASSERT_EQ(2u, recorded_message_boxes().size());
    // The word is reported in lower case although "Zeta" was typed, because the case-blind search
    // reports its folded form.
    EXPECT_EQ("Text: 'zeta' not found in List", recorded_message_boxes()[0].text);
    EXPECT_EQ("Find Text", recorded_message_boxes()[0].caption);
    EXPECT_EQ("No text entered for search.", recorded_message_boxes()[1].text);
}

// Two characters are selected beforehand: the copy must still take the entire text, and the
// selection must be the same 2 to 4 afterwards.
TEST_F(text_box_test, copy_puts_the_whole_list_on_the_clipboard_and_keeps_the_selection) {
    std::pair<DWORD, DWORD> after{};
    run_box("First\nSecond", "Copy", [&](HWND dialog) {
        ::SendMessage(::GetDlgItem(dialog, text_box_list_id), EM_SETSEL, 2, 4);
        click(dialog, text_box_copy_id);
        after = selection(dialog);
    });
    EXPECT_EQ("First\r\nSecond", win::clipboard_text());
    EXPECT_EQ((std::pair<DWORD, DWORD>{2, 4}), after);
    ASSERT_EQ(1u, recorded_message_boxes().size());
    EXPECT_EQ("Entire list copied to the clipboard.", recorded_message_boxes()[0].text);
    EXPECT_EQ("Copy Statistics", recorded_message_boxes()[0].caption);
}

TEST_F(text_box_test, line_ends_title_and_the_edited_text_after_ok) {
    // An empty title is filled from the first line of the text, so a text that starts with a line
    // break gives an empty title. Bare LFs become CR LF unless the text already holds a CR LF;
    // then it is left as it is, mixed line ends included.
    const struct {
        const char* text;
        const char* title;
        const char* shown;
        const char* window_title;
    } cases[] = {
        {"Totals\nrow one\nrow two", "", "Totals\r\nrow one\r\nrow two", "Totals"},
        {"a\r\nb\nc", "Given", "a\r\nb\nc", "Given"},  // one CR LF: shown unchanged
        {"\nafter a leading break", "", "\r\nafter a leading break", ""},
    };
    for (const auto& c : cases) {
        std::string shown, window_title;
        auto box = run_box(c.text, c.title, [&](HWND dialog) {
            char buffer[256] = "";
            ::GetDlgItemText(dialog, text_box_list_id, buffer, sizeof buffer);
            shown = buffer;
            ::GetWindowText(dialog, buffer, sizeof buffer);
            window_title = buffer;
            ::SetDlgItemText(dialog, text_box_list_id, "edited");
        });
        EXPECT_EQ(c.shown, shown) << c.text;
        EXPECT_EQ(c.window_title, window_title) << c.text;
        EXPECT_EQ(1, box->result);
        // The edit was made before OK, so the object must carry the control's final text and not
        // the one it was given.
        EXPECT_EQ("edited", box->text);
    }
}

}  // namespace
}  // namespace zln
