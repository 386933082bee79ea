// Edit controls: typing and its notifications, selection, replacing, the clipboard, limits, styles,
// multi-line scrolling and undo; text of any script, edited by characters while positions count bytes.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

// Drives real edit controls inside a modeless dialog and checks them through the messages a
// program would send. SetUp builds the dialog afresh for each test. The helpers give an edit the
// focus, queue scripted input and drain the message queue before returning, so a test can read
// text and selection straight afterwards. What the controls report arrives in the shared
// notifications() list by way of recording_proc, and a test that counts from a later point must
// clear that list first. Selections, limits and lengths are in bytes of UTF-8, so expected numbers
// exceed character counts once text leaves ASCII.
class EditTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        // Edit 10 is the plain single-line one, 11 refuses changes, 12 takes digits and 13 is
        // multi-line and keeps Enter for itself. Ids below 100 are fine here because
        // recording_proc ends the dialog on code BN_CLICKED, which is 0, while edit notifications
        // have nonzero codes. The order of the items is also the Tab order, which the typing test
        // relies on to get from 10 to 11.
        d = make_modeless(dialog_of("Edits", {
            item("Edit", "", 10, WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 120, 12),
            item("Edit", "fixed", 11, WS_TABSTOP | ES_READONLY, 7, 22, 120, 12),
            item("Edit", "", 12, WS_TABSTOP | ES_NUMBER, 7, 37, 120, 12),
            item("Edit", "", 13, WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 7, 52, 120, 30),
        }));
        ShowWindow(d, SW_SHOW);
        // Drops whatever creating and showing the dialog reported, so that exact counts in the
        // tests start from nothing.
        notifications().clear();
    }
    HWND edit(int id) const { return GetDlgItem(d, id); }
    // Focus is set directly and not by a click, so the caret stays where the test left it. If the
    // edit already has the focus, SetFocus changes nothing and adds no focus notification.
    void type_into(int id, const std::string& text) {
        SetFocus(edit(id));
        queue_typing(text);
        MSG m;
        // IsDialogMessage has to see the message first: it is what turns Tab into a focus move.
        // Messages it leaves alone go through TranslateMessage, which makes WM_CHAR from key
        // presses, and then to the control.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    }
    // Sends one key with its modifiers, for keys such as Home or Left that have no character for
    // type_into to type.
    void press(int id, int key, unsigned modifiers = 0) {
        SetFocus(edit(id));
        queue_key_press(key, modifiers);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    }
    // Reads both ends through the pointers, since the packed return value of EM_GETSEL has just 16
    // bits for each. The start comes first even when the selection was given backwards.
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
    // The two backspaces take "!" and "7", and the Tab then moves the focus to edit 11. Edit 10
    // still had the focus from the typing above, so the one EN_SETFOCUS expected is that of 11.
    type_into(10, "\b\b\t");
    EXPECT_EQ("Hello ", text_of(edit(10)));
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_KILLFOCUS));
    EXPECT_EQ((std::vector<int>{11}), ids_with(EN_SETFOCUS));
}

// Both edits get the same call, and the list of EN_CHANGE senders must hold 10 alone. Text set by
// the program also leaves the modify flag clear and the caret at 0.
TEST_F(EditTest, SettingTheTextNotifiesASingleLineEditOnly) {
    SetWindowText(edit(10), "new");
    SetWindowText(edit(13), "new");
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_CHANGE));
    EXPECT_FALSE(SendMessage(edit(10), EM_GETMODIFY, 0, 0));
    EXPECT_EQ((std::pair<DWORD, DWORD>{0, 0}), selection(10));
}

TEST_F(EditTest, SelectionReplaceUndoAndTheClipboard) {
    SetWindowText(edit(10), "one two three");
    // The rows cover a plain range, a reversed one, 0 to -1 for the whole text, and an end of 100
    // cut to the length 13. The last row, a start of -1, leaves an empty selection at 13, which is
    // both the text's end and the end of the selection the row before it made, so the order of the
    // rows matters.
    struct { WPARAM start; LPARAM end; DWORD from, to; } selections[] = {
        {4, 7, 4, 7}, {7, 4, 4, 7}, {0, -1, 0, 13}, {5, 100, 5, 13}, {static_cast<WPARAM>(-1), 0, 13, 13}};
    for (const auto& s : selections) {
        SendMessage(edit(10), EM_SETSEL, s.start, s.end);
        EXPECT_EQ((std::pair<DWORD, DWORD>{s.from, s.to}), selection(10)) << s.start << "," << s.end;
    }
    SendMessage(edit(10), EM_SETSEL, 4, 7);
    SendMessage(edit(10), WM_COPY, 0, 0);
    EXPECT_EQ("two", clipboard_text());
    // TRUE makes the replacement undoable. The clipboard still holds "two" afterwards, which is
    // what the paste at position 0 puts in front.
    SendMessage(edit(10), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("2"));
    EXPECT_EQ("one 2 three", text_of(edit(10)));
    SendMessage(edit(10), EM_SETSEL, 0, 0);
    SendMessage(edit(10), WM_PASTE, 0, 0);
    EXPECT_EQ("twoone 2 three", text_of(edit(10)));
    // Undo takes back the paste but not the earlier replacement, so "2" stays in the text.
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
    // The letter and the full stop are dropped one by one while the digits around them are kept,
    // so "4a2." leaves "42".
    type_into(12, "4a2.");
    EXPECT_EQ("42", text_of(edit(12)));
    // With room for 3 bytes, "abc" fits and the "d" is refused, which gives exactly one
    // EN_MAXTEXT.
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

// "B\u00e9ton \u0427\u0430\u0439 \u4e2d \U0001F600": 13 characters in 22 bytes, typed as the scripted user types
// them, a character outside ASCII as its UTF-8 bytes one WM_CHAR each.
TEST_F(EditTest, TextOfAnyScriptIsTypedWholeOneChangePerCharacter) {
    const std::string typed = "B\xC3\xA9ton \xD0\xA7\xD0\xB0\xD0\xB9 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    type_into(10, typed);
    EXPECT_EQ(typed, text_of(edit(10)));
    // The 22 bytes arrive as 22 WM_CHAR messages, but a character changes the text when its last
    // byte is in, hence 13 changes.
    EXPECT_EQ(13u, ids_with(EN_CHANGE).size());
    EXPECT_EQ((std::pair<DWORD, DWORD>{22, 22}), selection(10));
    EXPECT_EQ(22, GetWindowTextLength(edit(10)));
    // A byte that is no part of UTF-8 is its Windows-1252 character; so are the bytes of a character cut
    // short by a key that moves the caret.
    SetWindowText(edit(10), "");
    // 0xE9 could open a three-byte character, but "x" cannot continue it, so it becomes U+00E9,
    // stored as C3 A9. 0xD0 could open a two-byte character and is held back until Home shows that
    // no second byte follows; it then becomes U+00D0, stored as C3 90.
    for (WPARAM b : {WPARAM{0xE9}, WPARAM{'x'}, WPARAM{0xD0}}) SendMessage(edit(10), WM_CHAR, b, 0);
    EXPECT_EQ("\xC3\xA9x", text_of(edit(10))) << "the last byte waits for the rest of its character";
    press(10, VK_HOME);
    EXPECT_EQ("\xC3\xA9x\xC3\x90", text_of(edit(10)));
}

// "a\u00e9\u4e2d\U0001F600b": characters start at bytes 0, 1, 3, 6, 10 and the text ends at 11.
TEST_F(EditTest, CaretKeysAndSelectionsNeverPartACharacter) {
    // The literal is split before "b" because b is a hex digit, and \x80b would be read as one
    // escape.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80" "b";
    struct row {
        const char* what;
        DWORD from, to;  // the selection given
        std::function<void()> act;
        std::string after;
        DWORD start, end;  // the selection after
    };
    // Rows without an act check how EM_SETSEL alone rounds: an empty selection at 2 moves back to
    // 1, and a range widens to whole characters. For 8 to 2, byte 8 lies in the emoji (6 to 10)
    // and byte 2 in the accented letter (1 to 3), which gives 1 to 10. Typing "-" over the same
    // range therefore leaves "a-b" with the caret at 2.
    const row rows[] = {
        {"Left twice from the end", 11, 11, [this] { press(10, VK_LEFT), press(10, VK_LEFT); }, text, 6, 6},
        {"Right takes the accent", 1, 1, [this] { press(10, VK_RIGHT); }, text, 3, 3},
        {"Shift+Left selects the emoji", 10, 10, [this] { press(10, VK_LEFT, key_shift); }, text, 6, 10},
        {"Backspace takes the emoji", 10, 10, [this] { type_into(10, "\b"); },
         "a\xC3\xA9\xE4\xB8\xAD" "b", 6, 6},
        {"Delete takes the accent", 1, 1, [this] { press(10, VK_DELETE); },
         "a\xE4\xB8\xAD\xF0\x9F\x98\x80" "b", 1, 1},
        {"a caret inside a character stands before it", 2, 2, nullptr, text, 1, 1},
        {"a selection's end inside one takes it whole", 0, 4, nullptr, text, 0, 6},
        {"both ends inside, given backwards", 8, 2, nullptr, text, 1, 10},
        {"typing over such a selection", 2, 8, [this] { type_into(10, "-"); }, "a-b", 2, 2},
    };
    for (const row& r : rows) {
        SetWindowText(edit(10), text.c_str());
        SendMessage(edit(10), EM_SETSEL, r.from, r.to);
        if (r.act) r.act();
        EXPECT_EQ(r.after, text_of(edit(10))) << r.what;
        EXPECT_EQ((std::pair<DWORD, DWORD>{r.start, r.end}), selection(10)) << r.what;
    }
}

// What a user meets in an edit box of a dialog: a click puts the caret at the character under the
// pointer, a drag, a Shift+click, a double click, Ctrl+A and Shift with the arrows select, and typing,
// Backspace and Delete replace the selection.
TEST_F(EditTest, ClicksAndKeysSelectAndTypingReplacesTheSelection) {
    const std::string text = "Walls and doors";
    // Gives a screen point just inside character i: one pixel right of its left edge and three
    // down, so that the hit falls on boundary i. The coordinates are signed 16-bit halves of the
    // answer. The point is worked out while input is being queued, before any of that input runs.
    auto at = [this](size_t i) {
        auto p = static_cast<DWORD>(SendMessage(edit(10), EM_POSFROMCHAR, i, 0));
        POINT pt{static_cast<SHORT>(LOWORD(p)) + 1, static_cast<SHORT>(HIWORD(p)) + 3};
        ClientToScreen(edit(10), &pt);
        return pt;
    };
    auto run = [this] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    };
    struct row {
        const char* what;
        std::function<void()> act;
        std::string after;
    };
    // Typing after the mouse or key action shows what was selected, since it replaces exactly
    // that. A double click takes the word without the blanks beside it: removing "and" leaves two
    // spaces between "Walls" and "doors".
    const std::vector<row> rows = {
        {"a click, then typing", [&] { queue_click_at(at(6)); queue_typing("X"); }, "Walls Xand doors"},
        {"a drag over a word", [&] { queue_left_button_down_at(at(0)); queue_mouse_move(at(5)); queue_left_button_up_at(at(5)); queue_typing("Beams"); }, "Beams and doors"},
        {"a Shift+click", [&] { queue_click_at(at(6)); queue_click_at(at(9), key_shift); queue_typing("or"); }, "Walls or doors"},
        {"a double click on a word", [&] { queue_double_click_at(at(12)); queue_typing("roofs"); }, "Walls and roofs"},
        {"Ctrl+A", [&] { queue_click_at(at(3)); queue_key_press('A', key_control); queue_typing("All new"); }, "All new"},
        {"Shift+Right", [&] { queue_click_at(at(0)); for (int i = 0; i < 5; ++i) queue_key_press(VK_RIGHT, key_shift); queue_typing("Y"); }, "Y and doors"},
        {"Backspace over a word", [&] { queue_double_click_at(at(7)); queue_key_press(VK_BACK); }, "Walls  doors"},
        {"Delete over Shift+End", [&] { queue_click_at(at(5)); queue_key_press(VK_END, key_shift); queue_key_press(VK_DELETE); }, "Walls"},
    };
    for (const row& r : rows) {
        SetWindowText(edit(10), text.c_str());
        // Parks the focus in another edit, so that the click in the row must bring it to edit 10
        // before the keys can have an effect.
        SetFocus(edit(11));
        r.act();
        run();
        EXPECT_EQ(r.after, text_of(edit(10))) << r.what;
    }
}

// The caret is drawn where a click put it, while the box has the focus.
TEST_F(EditTest, TheCaretIsDrawnWhereTheClickPutIt) {
    SetWindowText(edit(10), "Walls and doors");
    auto p = static_cast<DWORD>(SendMessage(edit(10), EM_POSFROMCHAR, 6, 0));
    POINT click{static_cast<SHORT>(LOWORD(p)) + 1, static_cast<SHORT>(HIWORD(p)) + 3};
    ClientToScreen(edit(10), &click);
    queue_click_at(click);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    // The selection must be empty here: a standard edit hides its highlight on losing the focus,
    // and that would change more columns than the caret's.
    ASSERT_EQ((std::pair<DWORD, DWORD>{6, 6}), selection(10));
    // The columns of the box's picture that change when the focus leaves it.
    auto picture = [this] {
        // The bitmap belongs to this lambda. It has to be selected out of the device context
        // before it is deleted, hence the restore of the old object first.
        HBITMAP bitmap = gfx::render_window_to_bitmap(edit(10));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT window;
        GetWindowRect(edit(10), &window);
        std::vector<std::vector<COLORREF>> pixels;
        // Pixels are gathered by column, so that comparing two pictures gives the x positions that
        // differ.
        for (int x = 0; x < window.right - window.left; ++x) {
            pixels.emplace_back();
            for (int y = 0; y < window.bottom - window.top; ++y) pixels.back().push_back(GetPixel(dc, x, y));
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return pixels;
    };
    auto focused = picture();
    SetFocus(edit(11));
    auto unfocused = picture();
    std::vector<int> changed;
    for (size_t x = 0; x < focused.size(); ++x)
        if (focused[x] != unfocused[x]) changed.push_back(static_cast<int>(x));
    RECT window;
    GetWindowRect(edit(10), &window);
    POINT client_origin{0, 0};
    ClientToScreen(edit(10), &client_origin);
    // EM_POSFROMCHAR answers in client coordinates while the picture starts at the window's
    // corner, so the width of the left border is added. A single changed column means a caret one
    // pixel wide and nothing else redrawn differently.
    EXPECT_EQ(std::vector<int>{static_cast<SHORT>(LOWORD(p)) + static_cast<int>(client_origin.x - window.left)}, changed);
}

// Limits and buffers count bytes and are never met inside a character.
TEST_F(EditTest, LimitsAndBuffersCutBetweenCharacters) {
    SendMessage(edit(10), EM_LIMITTEXT, 4, 0);
    notifications().clear();
    type_into(10, "\xC3\xA9\xE4\xB8\xAD");  // 2 + 3 bytes: the second does not fit whole
    EXPECT_EQ("\xC3\xA9", text_of(edit(10)));
    EXPECT_EQ((std::vector<int>{10}), ids_with(EN_MAXTEXT));
    // The text holds 2 bytes, so 5 are free: the first 3-byte character fits, the second would
    // make 8 and is left out whole. The limit thus holds for EM_REPLACESEL as well as for typing.
    SendMessage(edit(10), EM_LIMITTEXT, 7, 0);
    SendMessage(edit(10), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\xE4\xB8\xAD\xE4\xB8\xAD"));
    EXPECT_EQ("\xC3\xA9\xE4\xB8\xAD", text_of(edit(10)));
    // Five bytes leave room for 4 and the terminator. The text is 2 + 3 bytes long, so the copy
    // stops after the first character and returns 2.
    char small[5];
    EXPECT_EQ(2, GetWindowText(edit(10), small, sizeof small));
    EXPECT_STREQ("\xC3\xA9", small);
    // A multi-line edit's line read into a buffer of 4 bytes (its first word gives the room).
    SetWindowText(edit(13), "\xD0\x96\xD0\x96\xD0\x96");
    char line[8] = {4, 0};
    EXPECT_EQ(4, SendMessage(edit(13), EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)));
    // EM_GETLINE writes no terminator, so it is added before the buffer is compared as a string.
    line[4] = 0;
    EXPECT_STREQ("\xD0\x96\xD0\x96", line);
}

// A wrapping edit breaks Chinese between characters; a password shows one mark per character.
TEST_F(EditTest, WrappingAndPasswordsCountCharacters) {
    std::string chinese;
    for (int i = 0; i < 30; ++i) chinese += "\xE6\x9D\x90";
    // Without ES_AUTOHSCROLL a multi-line edit wraps at its width, and this text has no blank to
    // break at. The window is a child of the dialog and is destroyed with it.
    HWND wrapping = CreateWindowEx(0, "Edit", chinese.c_str(), WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 120, 80, d,
                                   reinterpret_cast<HMENU>(std::uintptr_t{20}), nullptr, nullptr);
    LRESULT lines = SendMessage(wrapping, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    std::string joined;
    for (LRESULT i = 0; i < lines; ++i) {
        LRESULT start = SendMessage(wrapping, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        // The characters are 3 bytes each, so a line that starts on a whole one has an index
        // divisible by 3.
        EXPECT_EQ(0, start % 3) << "line " << i << " starts inside a character";
        // The first word of the buffer tells EM_GETLINE its size, low byte first: 255 here, well
        // above the 90 bytes of the whole text.
        char buffer[256] = {static_cast<char>(sizeof buffer - 1), 0};
        LRESULT n = SendMessage(wrapping, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        joined.append(buffer, static_cast<size_t>(n));
    }
    // Wrapping is a matter of display: the lines put together give the text back with nothing
    // added or lost.
    EXPECT_EQ(chinese, joined);
    HWND password = CreateWindowEx(0, "Edit", "\xD0\x96\xD0\x96", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 100, 120, 20, d,
                                   reinterpret_cast<HMENU>(std::uintptr_t{21}), nullptr, nullptr);
    HWND plain = CreateWindowEx(0, "Edit", "**", WS_CHILD | WS_VISIBLE, 10, 130, 120, 20, d,
                                reinterpret_cast<HMENU>(std::uintptr_t{22}), nullptr, nullptr);
    // Byte 4 is the end of the two-character password, and 2 is the end of "**". Equal positions
    // mean two marks as wide as asterisks, not one for each of the four bytes.
    EXPECT_EQ(SendMessage(plain, EM_POSFROMCHAR, 2, 0), SendMessage(password, EM_POSFROMCHAR, 4, 0));
}

}  // namespace
}  // namespace zln::win::testing
