// The Edit Attributes window over the generated dialog: its picture, scrolling by per cent of the
// content, and what OK, Cancel and Clear leave behind and answer to Ruby.
#include <gtest/gtest.h>

#include <functional>

#include "attribute_definitions_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "extension/attribute_dialogs/attribute_dialog_files.h"
#include "extension/attribute_dialogs/zl_edit_attributes_dlg.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/afx/menus.h"
#include "platform/win/dialogs/message_box.h"
#include "layout_check.h"
#include "png_reference.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/system/registry_access.h"

namespace zln {
namespace {

// Drives the edit window through the Ruby method that opens it, with queued callbacks acting as
// the user. run_window queues a step and a button press and then calls the method, so a test's
// lambda works on the open dialog while the checks after it look at the answer, the globals, the
// registry or the message boxes. The fixture starts with thirty text definitions, enough to make
// the content taller than its pane; a test that needs short content replaces them before it opens
// the window. Values measured inside a step are copied to locals of the test, because the window
// is no longer there to ask once the method has answered.
class edit_window_test : public dialog_test {
protected:
    void SetUp() override {
        // Set before the base set-up runs, so that whatever it reads through this variable already
        // points into this fixture's own folder tree.
        env.set("ZLN_REGISTRY", folders.path("registry"));
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>();
        std::vector<cl_report_field> tall;
        // Tests rely on these names: field2 is both the control looked up in the dialog and the
        // end of the global sedit_attribute_field2.
        for (int i = 1; i <= 30; ++i) {
            fixture_definition d{"", "", "Text", -1, true, true, true, false, false};
            cl_report_field field = make_definition(d);
            field.sname = "field" + std::to_string(i);
            field.stitle = "Field " + std::to_string(i);
            tall.push_back(field);
        }
        use_definitions(tall);
    }
    void TearDown() override {
        // Reverse order of SetUp: the tree was made after the base set-up, so it goes before the
        // base is taken down.
        tree.reset();
        dialog_test::TearDown();
    }

    // Runs the Ruby method in mode 0; the step runs while the window is open, then the button (if any) is
    // pressed.
    static VALUE run_window(std::function<void(cl_zl_edit_attributes_dlg&)> step, int button) {
        // Static, so both queued callbacks share the handle without capturing it. It outlives the
        // call, hence the reset on the next line: a step that finds no window then leaves null,
        // and the button callback does nothing.
        static HWND window = nullptr;
        window = nullptr;
        win::queue_callback("step", [step] {
            window = ::FindWindow(nullptr, "Edit  Attributes");
            // The permanent lookup gives the dialog's own C++ object or null, and the cast turns a
            // window of another class into null as well. The assertion below leaves just this
            // callback, not the test that called run_window.
            auto* dialog = dynamic_cast<cl_zl_edit_attributes_dlg*>(CWnd::FromHandlePermanent(window));
            ASSERT_NE(nullptr, dialog);
            step(*dialog);
        });
        win::queue_callback("button", [button] {
            // Zero means that no button is pressed. The IsWindow test covers a step that has
            // already closed the window.
            if (button != 0 && ::IsWindow(window))
                ::SendMessage(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                              reinterpret_cast<LPARAM>(::GetDlgItem(window, button)));
        });
        VALUE argv[] = {INT2FIX(0), Qnil, Qnil};
        return dll_call_tplan_edit_attributes(Qnil, argv);
    }
    // Gives the child's rectangle in the parent's client coordinates. Both corners are mapped as
    // two points, so rectangles of controls at different depths can be compared directly.
    static RECT rect_in(HWND parent, HWND child) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Looks in the fixture's traces as well as in those of the tree; a kind of zero or more from
    // error_kind counts as found.
    bool reported(const std::string& part) const {
        return traces.has_line(part) || tree->traces.has_line(part) || tree->traces.error_kind(part) >= 0;
    }

    // Declared before env: members are destroyed in reverse order, so the override ends before the
    // folders it points into.
    zln_test::temp_tree folders;
    zln_test::environment_override env;
    std::unique_ptr<zln_test::dcl_tree> tree;
};

TEST_F(edit_window_test, a_tall_content_scrolls_ten_per_cent_a_page_and_ok_stores_the_values) {
    // A value that differs from the typed one, so the last check can tell a stored edit from an
    // untouched global.
    set_global_String_value("sedit_attribute_field2", "before", 0);
    int page = 0, content_height = 0, first_top = 0, moved_top = 0, back_top = 0;
    VALUE answer = run_window([&](cl_zl_edit_attributes_dlg& window) {
        // The pane of fields lies over its frame and scrolls: its rows run on past the visible part.
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(window.m_hWnd, {{"0", "11008"}}, {"0"}));
        HBITMAP picture = gfx::render_window_to_bitmap(window.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/attribute_dialogs/references/edit_attributes.png"));
        ::DeleteObject(picture);
        ASSERT_TRUE(window.embedded_dialog);
        HWND pane = window.embedded_dialog->m_hWnd;
        HWND bar = ::GetDlgItem(window.m_hWnd, edit_attributes_vscroll_id);
        // Rows of a label and a box fit beside the vertical bar: nothing under it, no horizontal bar.
        const LONG bar_left = rect_in(window.m_hWnd, bar).left;
        // Visits the direct children of the pane, not of the window, and maps them to the window's
        // coordinates to match bar_left.
        for (HWND c = ::GetWindow(pane, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            EXPECT_LE(rect_in(window.m_hWnd, c).right, bar_left);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window.m_hWnd, edit_attributes_hscroll_id)));
        // The page is the visible share of the content in per cent, so 100 less the page is the
        // furthest position.
        page = window.vertical.page;
        content_height = window.content_height;
        first_top = rect_in(window.m_hWnd, pane).top;
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
        moved_top = rect_in(window.m_hWnd, pane).top;
        SCROLLINFO info;
        info.fMask = SIF_POS;
        ::GetScrollInfo(bar, SB_CTL, &info);
        // Read from the control itself, so the bar has to follow the window's own record of the
        // position.
        EXPECT_EQ(10, info.nPos);
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(bar));
        // One line is one per cent: 10 - 1 = 9.
        EXPECT_EQ(9, window.vertical.position);
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 500), reinterpret_cast<LPARAM>(bar));
        // The 500 travels in the high word of the message. With a page of 40, for example, it
        // would be cut to 60.
        EXPECT_EQ(100 - page, window.vertical.position) << "clamped to the maximum less the page";
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(100 - page, window.vertical.position) << "top and bottom leave it";
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(bar));
        back_top = rect_in(window.m_hWnd, pane).top;
        ::SetWindowText(control_of(*window.embedded_dialog.get(), "field2"), "typed");
    }, IDOK);
    EXPECT_EQ(Qtrue, answer);
    ASSERT_GT(content_height, 0);
    EXPECT_GT(page, 0);
    EXPECT_LT(page, 100);
    // Positions are per cent and tops are pixels, with whole-number division. A content height of
    // 1234 would put the pane 10 * 1234 / 100 = 123 pixels higher after one page.
    EXPECT_EQ(first_top - 10 * content_height / 100, moved_top);
    EXPECT_EQ(first_top, back_top);
    EXPECT_EQ("typed", get_global_String_value("sedit_attribute_field2", 0, 0));
}

TEST_F(edit_window_test, a_content_smaller_than_the_pane_gets_a_whole_page_and_does_not_scroll) {
    use_definitions({make_definition({"one", "One", "Text", -1, true, true, true, false, false})});
    VALUE answer = run_window([&](cl_zl_edit_attributes_dlg& window) {
        ::MoveWindow(window.m_hWnd, 10, 10, 1400, 900, TRUE);
        // A page of 100 leaves 100 - 100 = 0 as the furthest position, which is why the page to
        // the right below changes neither the position nor the left edge.
        EXPECT_EQ(100, window.vertical.page);
        EXPECT_EQ(100, window.horizontal.page);
        HWND bar = ::GetDlgItem(window.m_hWnd, edit_attributes_hscroll_id);
        RECT before = rect_in(window.m_hWnd, window.embedded_dialog->m_hWnd);
        ::SendMessage(window.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(0, window.horizontal.position);
        EXPECT_EQ(before.left, rect_in(window.m_hWnd, window.embedded_dialog->m_hWnd).left);
        ::SendMessage(window.m_hWnd, WM_HSCROLL, MAKEWPARAM(77, 3), reinterpret_cast<LPARAM>(bar));
    }, IDCANCEL);
    EXPECT_EQ(Qfalse, answer);
    // The number in the trace is the high word sent with the scroll message, 3, and not the scroll
    // code 77.
    EXPECT_TRUE(reported("Unknown (yet) value!!!: 3"));
    // The place is kept, and the next window opens there.
    auto stored = [](const char* name) {
        return get_int_from_registry(std::string("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\AttributeEditDlg\\") + name,
                                     0, true);
    };
    EXPECT_EQ((std::vector<int>{10, 10, 1400, 900}),
              (std::vector<int>{stored("X"), stored("Y"), stored("W"), stored("H")}));
    // Starts as all zeros, so a second window that never opens fails the comparison below instead
    // of passing by chance.
    RECT reopened{};
    run_window([&](cl_zl_edit_attributes_dlg& window) { ::GetWindowRect(window.m_hWnd, &reopened); }, IDCANCEL);
    // The registry holds width and height, a RECT holds edges: 10 + 1400 = 1410 and 10 + 900 =
    // 910.
    EXPECT_EQ((RECT{10, 10, 1410, 910}), reopened);
}

TEST_F(edit_window_test, cancel_keeps_the_globals_and_clear_asks_then_clears_the_container_and_answers_false) {
    set_global_String_value("sedit_attribute_field1", "kept", 0);
    VALUE cancelled = run_window([&](cl_zl_edit_attributes_dlg& window) {
        ::SetWindowText(control_of(*window.embedded_dialog.get(), "field1"), "changed");
    }, IDCANCEL);
    EXPECT_EQ(Qfalse, cancelled);
    EXPECT_EQ("kept", get_global_String_value("sedit_attribute_field1", 0, 0));

    // Empties the record of Ruby calls, so what is read later belongs to the second window alone.
    ruby("ExtensionScripts.clear");
    VALUE cleared = run_window([&](cl_zl_edit_attributes_dlg& window) {
        // Queued before the message is sent: SendMessage returns after the handler has finished,
        // and the question is asked inside that handler.
        win::queue_answer(win::answer_kind::message_box, IDCANCEL);
        ::SendMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(edit_attributes_clear_id, BN_CLICKED), 0);
        EXPECT_EQ("[]", ruby_text("ExtensionScripts.calls.inspect")) << "the first question was cancelled";
        win::queue_answer(win::answer_kind::message_box, IDOK);
        ::SendMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(edit_attributes_clear_id, BN_CLICKED), 0);
    }, 0);
    // run_window was given button 0, so this false does not come from a Cancel press.
    EXPECT_EQ(Qfalse, cleared);
    auto boxes = win::message_box_records();
    // The cancelled question is recorded too, so the confirmed one is at index 1.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("Clear all values for Attributes for selection?", boxes[1].text);
    EXPECT_EQ("Clear Attributes", boxes[1].caption);
    // One inner list holding just the symbol means that the method was called once and without
    // arguments.
    EXPECT_EQ("[[:tplan_clear_attributes_for_container]]",
              ruby_text("ExtensionScripts.calls.select { |c| c.first == :tplan_clear_attributes_for_container }.inspect"));
}

TEST_F(edit_window_test, the_hidden_add_button_reports_and_the_system_menu_shows_the_models_attributes) {
    ruby("ExtensionScripts.clear");
    bool query_shown = false;
    run_window([&](cl_zl_edit_attributes_dlg& window) {
        // The button cannot be clicked while hidden, so its command is sent straight to the
        // window; the handler still answers it, with a report.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window.m_hWnd, edit_attributes_add_id)));
        ::SendMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(edit_attributes_add_id, BN_CLICKED), 0);
        // The menu choice goes into the queue ahead of the callback that looks for the box, so the
        // box has been asked for by the time of the search.
        win::queue_system_menu_choice(win::the_window(window.m_hWnd), show_model_attributes_command);
        win::queue_callback("the query box", [&] {
            query_shown = win::find_window(win::window_with_text("Query")) != nullptr;
        });
    }, 0);
    EXPECT_TRUE(reported("Cannot call add_or_edit_attribute"));
    EXPECT_TRUE(query_shown);
    // Asks for any matching call, since other methods may have been recorded while the window was
    // open.
    EXPECT_EQ("true", ruby_text("ExtensionScripts.calls.any? { |c| c.first == :show_attributes_for_model }"));
}

}  // namespace
}  // namespace zln
