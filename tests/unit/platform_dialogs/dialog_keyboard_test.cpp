// The keyboard interface of dialogs: Tab order, Enter, Escape, the close box and arrows in a group;
// the first focus; what a modal dialog does when the script runs dry.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

class DialogKeyboardTest : public DialogTest {
protected:
    // A program's own loop for a modeless dialog: the dialog's keyboard interface first.
    static void pump_dialog(HWND d) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    }
    static void press(HWND d, int key, unsigned modifiers = 0) {
        queue_key_press(key, modifiers);
        pump_dialog(d);
    }

    // An edit, a check box, a disabled and a hidden tab stop, a control without tab stop, a group of
    // three radio buttons, and the buttons.
    static dialog_template form() {
        return dialog_of("Form", {
            item("Edit", "first", 10, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 80, 12),
            item("Button", "Check", 11, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 22, 80, 10),
            item("Edit", "", 12, WS_TABSTOP | WS_DISABLED, 7, 34, 80, 12),
            item("Static", "label", 13, 0, 7, 48, 80, 8),
            item("Button", "A", 20, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 100, 7, 40, 10),
            item("Button", "B", 21, BS_AUTORADIOBUTTON, 100, 19, 40, 10),
            item("Button", "C", 22, BS_AUTORADIOBUTTON, 100, 31, 40, 10),
            item("Button", "Apply", 30, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 7, 80, 50, 14),
            item("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 80, 80, 50, 14),
            item("Button", "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 140, 80, 50, 14),
        });
    }
};

TEST_F(DialogKeyboardTest, TabAndShiftTabVisitTheEnabledTabStopsInOrderAndWrap) {
    HWND d = make_modeless(form());
    ShowWindow(d, SW_SHOW);
    // The first tab stop has the focus, its text selected.
    EXPECT_EQ(GetDlgItem(d, 10), GetFocus());
    DWORD start = 0, end = 0;
    SendDlgItemMessage(d, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(5u, end);
    std::vector<int> forward;
    for (int i = 0; i < 6; ++i) {
        press(d, VK_TAB);
        forward.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ((std::vector<int>{11, 20, 30, IDOK, IDCANCEL, 10}), forward);
    press(d, VK_TAB, key_shift);
    EXPECT_EQ(IDCANCEL, GetDlgCtrlID(GetFocus()));
}

TEST_F(DialogKeyboardTest, ArrowsMoveThroughTheGroupAndChooseTheAutomaticRadioButton) {
    HWND d = make_modeless(form());
    ShowWindow(d, SW_SHOW);
    SetFocus(GetDlgItem(d, 20));
    for (int i = 0; i < 3; ++i) press(d, VK_DOWN);
    // Down from A, B, C: the group wraps round to A.
    EXPECT_EQ(GetDlgItem(d, 20), GetFocus());
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 20));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 21));
    EXPECT_EQ((std::vector<int>{21, 22, 20}), ids_with(BN_CLICKED));
    // Tab now reaches the checked radio button of the group.
    SetFocus(GetDlgItem(d, 11));
    press(d, VK_TAB);
    EXPECT_EQ(GetDlgItem(d, 20), GetFocus());
}

// Enter goes to a focused push button, else to the default button; Escape and the close box to Cancel.
TEST_F(DialogKeyboardTest, EnterEscapeAndCloseBoxEndTheDialog) {
    struct case_ {
        const char* name;
        std::function<void()> act;
        INT_PTR expected;
    };
    std::vector<case_> cases = {
        {"Enter in the edit", [] { queue_key_press(VK_RETURN); }, IDOK},
        {"Escape", [] { queue_key_press(VK_ESCAPE); }, IDCANCEL},
        {"close box", [] { queue_close(window_with_text("Form")); }, IDCANCEL},
        {"Enter on Apply", [] { queue_key_press(VK_TAB, key_shift); queue_key_press(VK_TAB, key_shift);
                                queue_key_press(VK_TAB, key_shift); queue_key_press(VK_RETURN); }, 30},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(c.expected, run(form())) << c.name;
        EXPECT_EQ(modal_end::ended, modal_loop_records().back().how) << c.name;
        EXPECT_EQ(0u, pending_action_count()) << c.name;
    }
}

TEST_F(DialogKeyboardTest, EnterWithoutDefaultButtonSendsIdokAndADisabledCancelStopsEscape) {
    dialog_template t = dialog_of("Plain", {item("Edit", "", 10, WS_TABSTOP, 7, 7, 80, 12),
                                            item("Button", "Cancel", IDCANCEL, WS_TABSTOP | WS_DISABLED, 7, 30, 50, 14)});
    queue_key_press(VK_ESCAPE);
    queue_close(window_with_text("Plain"));
    queue_key_press(VK_RETURN);
    EXPECT_EQ(IDOK, run(t));
    EXPECT_EQ((std::vector<int>{IDOK}), ids_with(BN_CLICKED));
}

TEST_F(DialogKeyboardTest, DialogLeftWithNothingToDoIsCancelledAndTheOwnerEnabledAgain) {
    EXPECT_EQ(IDCANCEL, run(form()));
    EXPECT_EQ(modal_end::cancelled_when_idle, modal_loop_records().back().how);
    EXPECT_TRUE(IsWindowEnabled(host_window()));
    EXPECT_EQ(nullptr, find_window(window_with_text("Form")));
}

TEST_F(DialogKeyboardTest, TabCrossesIntoAChildDialogHeldAsAControl) {
    HWND outer = make_modeless(dialog_of("Outer", {item("Edit", "", 10, WS_TABSTOP, 7, 7, 60, 12),
                                                   item("Button", "OK", IDOK, WS_TABSTOP, 7, 70, 50, 14)}));
    dialog_template inner = dialog_of("", {item("Edit", "", 40, WS_TABSTOP, 2, 2, 50, 12)}, 60, 20,
                                      WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT);
    inner.x = 7, inner.y = 30;
    HWND child = make_modeless(inner, outer);
    ShowWindow(outer, SW_SHOW);
    SetFocus(GetDlgItem(outer, 10));
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        press(outer, VK_TAB);
        visited.push_back(GetFocus());
    }
    // The outer dialog's own tab order: the edit, the inner dialog's edit in the inner dialog's place
    // (made after the OK button, so last), then round again.
    EXPECT_EQ((std::vector<HWND>{GetDlgItem(outer, IDOK), GetDlgItem(child, 40), GetDlgItem(outer, 10)}), visited);
}

}  // namespace
}  // namespace zln::win::testing
