// Edit controls: typing and its notifications, selection, replacing, the clipboard, limits, styles,
// multi-line scrolling and undo.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

class EditTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        d = make_modeless(dialog_of("Edits", {
            item("Edit", "", 10, WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 120, 12),
            item("Edit", "fixed", 11, WS_TABSTOP | ES_READONLY, 7, 22, 120, 12),
            item("Edit", "", 12, WS_TABSTOP | ES_NUMBER, 7, 37, 120, 12),
            item("Edit", "", 13, WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 7, 52, 120, 30),
        }));
        ShowWindow(d, SW_SHOW);
        notifications().clear();
    }
    HWND edit(int id) const { return GetDlgItem(d, id); }
    void type_into(int id, const std::string& text) {
        SetFocus(edit(id));
        queue_typing(text);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    }
    std::pair<DWORD, DWORD> selection(int id) const {
        DWORD s = 0, e = 0;
        SendMessage(edit(id), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }
};

TEST_F(EditTest, ScriptedTypingChangesTheTextWithOneChangeNotificationPerCharacter) {
    type_into(10, "Hello 7!");
    EXPECT_EQ("Hello 7!", text_of(edit(10)));
    EXPECT_EQ(8u, ids_with(EN_CHANGE).size());
    EXPECT_EQ(8u, ids_with(EN_UPDATE).size());
    EXPECT_EQ((std::pair<DWORD, DWORD>{8, 8}), selection(10));
    EXPECT_TRUE(SendMessage(edit(10), EM_GETMODIFY, 0, 0));
    // Backspace and leaving the field by Tab.
    notifications().clear();
    type_into(10, "\b\b\t");
    EXPECT_EQ("Hello ", text_of(edit(10)));
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_KILLFOCUS));
    EXPECT_EQ((std::vector<int>{11}), ids_with(EN_SETFOCUS));
}

TEST_F(EditTest, SettingTheTextNotifiesASingleLineEditOnly) {
    SetWindowText(edit(10), "new");
    SetWindowText(edit(13), "new");
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_CHANGE));
    EXPECT_FALSE(SendMessage(edit(10), EM_GETMODIFY, 0, 0));
    EXPECT_EQ((std::pair<DWORD, DWORD>{0, 0}), selection(10));
}

TEST_F(EditTest, SelectionReplaceUndoAndTheClipboard) {
    SetWindowText(edit(10), "one two three");
    struct { WPARAM start; LPARAM end; DWORD from, to; } selections[] = {
        {4, 7, 4, 7}, {7, 4, 4, 7}, {0, -1, 0, 13}, {5, 100, 5, 13}, {static_cast<WPARAM>(-1), 0, 13, 13}};
    for (const auto& s : selections) {
        SendMessage(edit(10), EM_SETSEL, s.start, s.end);
        EXPECT_EQ((std::pair<DWORD, DWORD>{s.from, s.to}), selection(10)) << s.start << "," << s.end;
    }
    SendMessage(edit(10), EM_SETSEL, 4, 7);
    SendMessage(edit(10), WM_COPY, 0, 0);
    EXPECT_EQ("two", clipboard_text());
    SendMessage(edit(10), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("2"));
    EXPECT_EQ("one 2 three", text_of(edit(10)));
    SendMessage(edit(10), EM_SETSEL, 0, 0);
    SendMessage(edit(10), WM_PASTE, 0, 0);
    EXPECT_EQ("twoone 2 three", text_of(edit(10)));
    EXPECT_TRUE(SendMessage(edit(10), EM_UNDO, 0, 0));
    EXPECT_EQ("one 2 three", text_of(edit(10)));
    EXPECT_TRUE(SendMessage(edit(10), EM_UNDO, 0, 0));  // undoing again redoes
    EXPECT_EQ("twoone 2 three", text_of(edit(10)));
}

TEST_F(EditTest, ReadOnlyNumberAndLimitRefuseWhatTheyMust) {
    type_into(11, "x");
    EXPECT_EQ("fixed", text_of(edit(11)));
    SendMessage(edit(11), EM_SETSEL, 0, -1);
    SendMessage(edit(11), WM_COPY, 0, 0);  // copying from a read-only field works
    EXPECT_EQ("fixed", clipboard_text());
    type_into(12, "4a2.");
    EXPECT_EQ("42", text_of(edit(12)));
    SendMessage(edit(10), EM_LIMITTEXT, 3, 0);
    notifications().clear();
    type_into(10, "abcd");
    EXPECT_EQ("abc", text_of(edit(10)));
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_MAXTEXT));
}

TEST_F(EditTest, MultiLineEditTakesEnterAndScrollsTheCaretIntoView) {
    type_into(13, "a\nb\nc\nd\ne\nf");
    EXPECT_EQ("a\r\nb\r\nc\r\nd\r\ne\r\nf", text_of(edit(13)));
    EXPECT_EQ(6, SendMessage(edit(13), EM_GETLINECOUNT, 0, 0));
    int visible_first = static_cast<int>(SendMessage(edit(13), EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(visible_first, 0);  // the caret on the last line is in view
    SendMessage(edit(13), EM_SETSEL, 0, 0);
    SendMessage(edit(13), EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(0, SendMessage(edit(13), EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_EQ(9, SendMessage(edit(13), EM_LINEINDEX, 3, 0));
    EXPECT_EQ(3, SendMessage(edit(13), EM_LINEFROMCHAR, 10, 0));
    EXPECT_TRUE(ids_with(BN_CLICKED).empty());  // Enter did not reach the dialog
}

}  // namespace
}  // namespace zln::win::testing
