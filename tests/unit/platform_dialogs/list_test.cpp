// List and combo boxes: sorted entries, searching with wrap-round, item data, selection, scrolling,
// and the notifications that only the user's choices send.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

// Fills two list boxes and two combo boxes in one modeless dialog, then compares what they answer
// with what they tell the dialog. Calls made through send() act at once and stand for the program,
// while queued actions stand for the user and do nothing until act() runs them. Notifications
// collect in one shared record, so a test empties it before the stretch it checks.
class ListTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        // Control 10 is a sorted single-selection list, 11 an unsorted multiple-selection list, 12
        // a sorted drop-down list without a typing field, and 13 a drop-down with one.
        d = make_modeless(dialog_of("Lists", {
            item("ListBox", "", 10, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 7, 7, 80, 40),
            item("ListBox", "", 11, WS_TABSTOP | LBS_NOTIFY | LBS_MULTIPLESEL, 100, 7, 80, 40),
            item("ComboBox", "", 12, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 7, 60, 80, 60),
            item("ComboBox", "", 13, WS_TABSTOP | CBS_DROPDOWN, 100, 60, 80, 60),
        }));
        ShowWindow(d, SW_SHOW);
        // Whatever creating and showing the dialog recorded is dropped, so a test can expect an
        // entirely empty record.
        notifications().clear();
    }
    HWND control(int id) const { return GetDlgItem(d, id); }
    // The last argument travels as the LPARAM, so it serves for entry text, for a buffer to fill
    // and, cast, for a plain number.
    LRESULT send(int id, UINT m, WPARAM w = 0, const char* text = nullptr) const {
        return SendMessage(control(id), m, w, reinterpret_cast<LPARAM>(text));
    }
    // Messages are pumped after each queued action, so that what one action posted is handled
    // before the next begins.
    void act() {
        while (perform_next_action()) pump_pending_messages();
        pump_pending_messages();
    }
    // Works for the list boxes only, since it sends LB_ messages.
    std::vector<std::string> entries(int id) const {
        std::vector<std::string> out;
        for (int i = 0; i < send(id, LB_GETCOUNT); ++i) {
            // LB_GETTEXT takes no buffer size, so a test entry may hold at most 63 bytes and its
            // terminating null.
            char text[64];
            send(id, LB_GETTEXT, static_cast<WPARAM>(i), text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(ListTest, SortedListInsertsInPlaceWithoutCaseAndInsertStringKeepsItsIndex) {
    std::vector<LRESULT> at;
    for (const char* t : {"pear", "Apple", "banana", "apple", "Zucchini"}) at.push_back(send(10, LB_ADDSTRING, 0, t));
    // "Apple" goes before "pear" at 0, "banana" between them at 1, "apple" after its equal "Apple"
    // at 1, and "Zucchini" last at 4. By byte values the capital Z would have come before "apple".
    EXPECT_EQ((std::vector<LRESULT>{0, 0, 1, 1, 4}), at);
    EXPECT_EQ((std::vector<std::string>{"Apple", "apple", "banana", "pear", "Zucchini"}), entries(10));
    EXPECT_EQ(1, send(10, LB_INSERTSTRING, 1, "zz first"));  // insertion is never sorted
    EXPECT_EQ(LB_ERR, send(10, LB_INSERTSTRING, 99, "beyond"));
    // Five sorted entries and "zz first"; the refused index 99 added nothing.
    EXPECT_EQ(6, send(10, LB_GETCOUNT));
}

TEST_F(ListTest, FindStringSearchesAfterTheStartAndWrapsRound) {
    for (const char* t : {"alpha", "beta", "alpine", "gamma", "Alps"}) send(11, LB_ADDSTRING, 0, t);  // unsorted
    // The search begins at the entry after start and comes round to start itself last. From 2,
    // "AL" finds "Alps" at 4; from 4 it wraps to 0; from 1, "beta" goes all the way round to 1. A
    // start of -1, or one past the end such as 99, searches from the top.
    struct { int start; const char* text; LRESULT prefix, exact; } cases[] = {
        {-1, "al", 0, LB_ERR},  {0, "al", 2, LB_ERR}, {2, "AL", 4, LB_ERR}, {4, "al", 0, LB_ERR},
        {-1, "beta", 1, 1},     {1, "beta", 1, 1},    {-1, "gam", 3, LB_ERR}, {-1, "x", LB_ERR, LB_ERR},
        {3, "ALPHA", 0, 0},     {99, "alp", 0, LB_ERR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.prefix, send(11, LB_FINDSTRING, static_cast<WPARAM>(c.start), c.text)) << c.start << " " << c.text;
        EXPECT_EQ(c.exact, send(11, LB_FINDSTRINGEXACT, static_cast<WPARAM>(c.start), c.text)) << c.start << " " << c.text;
    }
}

TEST_F(ListTest, ItemDataAndSelectionFollowTheirEntriesWhenOthersComeAndGo) {
    for (const char* t : {"b", "d"}) send(10, LB_ADDSTRING, 0, t);
    // The item data is the number 4242 in a pointer's clothing.
    send(10, LB_SETITEMDATA, 1, reinterpret_cast<const char*>(4242));
    EXPECT_EQ(1, send(10, LB_SETCURSEL, 1));
    send(10, LB_ADDSTRING, 0, "a");  // before both
    // "d" was selected at 1 and moves to 2 when "a" sorts in front.
    EXPECT_EQ(2, send(10, LB_GETCURSEL));
    EXPECT_EQ(4242, send(10, LB_GETITEMDATA, 2));
    // LB_DELETESTRING answers with the number of entries left, not with an index.
    EXPECT_EQ(2, send(10, LB_DELETESTRING, 0));
    EXPECT_EQ(1, send(10, LB_GETCURSEL));
    send(10, LB_DELETESTRING, 1);
    // Deleting the selected entry leaves no selection; it does not pass to a neighbour.
    EXPECT_EQ(LB_ERR, send(10, LB_GETCURSEL));
    EXPECT_EQ(LB_ERR, send(10, LB_GETITEMDATA, 5));
    EXPECT_TRUE(notifications().empty());  // nothing the program does notifies
}

TEST_F(ListTest, MultipleSelectionTogglesByClickAndCountsItsChoices) {
    for (const char* t : {"a", "b", "c", "d"}) send(11, LB_ADDSTRING, 0, t);
    queue_choose_entry(window_with_id(11, d), 1);
    queue_choose_entry(window_with_id(11, d), 3, "d");
    queue_choose_entry(window_with_id(11, d), 1);
    act();
    // Entry 1 is chosen and then released, so only entry 3 remains. The release notifies like a
    // choice, which makes three changes.
    EXPECT_EQ(1, send(11, LB_GETSELCOUNT));
    int selected[4] = {};
    // The 4 is the room in the array, and the answer is the number of indexes written.
    EXPECT_EQ(1, SendMessage(control(11), LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)));
    EXPECT_EQ(3, selected[0]);
    EXPECT_EQ(LB_ERR, send(11, LB_SETCURSEL, 0));  // single-selection call on a multiple-selection list
    EXPECT_EQ((std::vector<int>{11, 11, 11}), ids_with(LBN_SELCHANGE));
    // An index of -1 applies the new state to all entries.
    SendMessage(control(11), LB_SETSEL, TRUE, -1);
    EXPECT_EQ(4, send(11, LB_GETSELCOUNT));
}

TEST_F(ListTest, ScriptedChoiceScrollsTheEntryIntoViewAndNotifiesTheChange) {
    // The letters start again after 26, so A26 sorts between A0 and B1. The checks go by index and
    // do not depend on the text.
    for (int i = 0; i < 30; ++i) send(10, LB_ADDSTRING, 0, ("entry " + std::string(1, char('A' + i % 26)) + std::to_string(i)).c_str());
    EXPECT_EQ(0, send(10, LB_GETTOPINDEX));
    queue_choose_entry(window_with_id(10, d), 25);
    act();
    EXPECT_EQ(25, send(10, LB_GETCURSEL));
    int top = static_cast<int>(send(10, LB_GETTOPINDEX));
    EXPECT_GT(top, 0);
    EXPECT_EQ((std::vector<int>{10}), ids_with(LBN_SELCHANGE));
    // The entry under a point, and a point below the last one.
    RECT r;
    SendMessage(control(10), LB_GETITEMRECT, 25, reinterpret_cast<LPARAM>(&r));
    // The low word is the entry's index, and the high word is 0 for a hit and 1 for a miss. At y
    // 200, below a single entry, the nearest index 0 still comes back, with 1 above it.
    EXPECT_EQ(MAKELRESULT(25, 0), SendMessage(control(10), LB_ITEMFROMPOINT, 0, MAKELPARAM(5, unsigned(r.top + 1))));
    send(10, LB_SETTOPINDEX, 29);
    EXPECT_LT(send(10, LB_GETTOPINDEX), 29);  // the last page stays full
    send(10, LB_RESETCONTENT);
    send(10, LB_ADDSTRING, 0, "only");
    EXPECT_EQ(MAKELRESULT(0, 1), SendMessage(control(10), LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 200)));
}

// The list's own bar takes the scripted user's clicks: the down arrow scrolls a line and chooses nothing.
TEST_F(ListTest, ClicksOnTheListsBarScrollItWithoutChoosing) {
    // Counting from 100 gives each number three digits, so text order is also number order.
    for (int i = 0; i < 30; ++i) send(10, LB_ADDSTRING, 0, ("entry " + std::to_string(100 + i)).c_str());
    RECT client;
    GetClientRect(control(10), &client);
    // The bar lies outside the client area, so the point is half a bar's width to the right of it,
    // and just above the bottom to hit the down arrow.
    POINT down_arrow{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 3};
    ClientToScreen(control(10), &down_arrow);
    queue_click_at(down_arrow);
    queue_click_at(down_arrow);
    act();
    EXPECT_EQ(2, send(10, LB_GETTOPINDEX));
    EXPECT_EQ(LB_ERR, send(10, LB_GETCURSEL));
    EXPECT_TRUE(ids_with(LBN_SELCHANGE).empty());
}

TEST_F(ListTest, ComboChoiceFromTheDroppedListNotifiesInOrderAndShowsTheEntry) {
    for (const char* t : {"Metres", "Inches", "Feet"}) send(12, CB_ADDSTRING, 0, t);
    send(12, CB_SETCURSEL, 0);
    EXPECT_EQ("Feet", text_of(control(12)));
    EXPECT_TRUE(notifications().empty());
    // The index is -1, so the text names the entry; sorted, the list is Feet, Inches, Metres.
    queue_choose_entry(window_with_id(12, d), -1, "Metres");
    act();
    EXPECT_EQ(2, send(12, CB_GETCURSEL));
    EXPECT_EQ("Metres", text_of(control(12)));
    std::vector<UINT> codes;
    for (const auto& n : notifications())
        if (n.id == 12) codes.push_back(n.code);
    // CBN_SELCHANGE comes last, so the list is already closed when the parent hears of the new
    // choice.
    EXPECT_EQ((std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}), codes);
    // The same entry again changes nothing.
    notifications().clear();
    queue_choose_entry(window_with_id(12, d), 2);
    act();
    EXPECT_TRUE(ids_with(CBN_SELCHANGE).empty());
    char text[16];
    // The length returned leaves out the terminating null, so the buffer needs 7 bytes for these
    // 6.
    EXPECT_EQ(6, SendMessage(control(12), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)));
    EXPECT_STREQ("Metres", text);
    EXPECT_EQ(CB_ERR, SendMessage(control(12), CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)));
}

TEST_F(ListTest, ComboIsAsHighAsItsFieldAndDropDownEditTypingNotifiesEditChange) {
    RECT r;
    GetWindowRect(control(12), &r);
    int field = r.bottom - r.top;
    // The 60 units in the template are the height of the dropped list; the window itself is only
    // as high as the field.
    EXPECT_LT(field, 30);
    SendMessage(control(12), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(r.bottom - r.top, 60);
    MoveWindow(control(12), 0, 0, 100, 200, TRUE);  // a new height is the dropped list's
    GetWindowRect(control(12), &r);
    EXPECT_EQ(field, r.bottom - r.top);

    SetFocus(control(13));
    notifications().clear();
    queue_typing("abc");
    act();
    EXPECT_EQ("abc", text_of(control(13)));
    EXPECT_EQ((std::vector<int>{13, 13, 13}), ids_with(CBN_EDITCHANGE));
    notifications().clear();
    SetFocus(control(12));
    // The control that loses the focus reports before the one that gains it.
    EXPECT_EQ((std::vector<notification>{{13, CBN_KILLFOCUS}, {12, CBN_SETFOCUS}}), notifications());
    notifications().clear();
    SetWindowText(control(13), "set");  // the program's text is no edit change
    EXPECT_EQ("set", text_of(control(13)));
    EXPECT_TRUE(ids_with(CBN_EDITCHANGE).empty());
}

// A character typed into a list or a drop-down list goes to the next entry that begins with it, however
// many bytes it has (these Cyrillic letters share their first); typed into a drop-down's field, it is
// kept whole with one change each.
TEST_F(ListTest, TypedCharactersOfAnyScriptChooseEntriesAndFillTheComboField) {
    const char* woods[] = {"\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD", "\xD0\x94\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD0\xBE",
                           "\xD0\xA2\xD1\x8E\xD0\xBB\xD1\x8C"};
    for (const char* t : woods) send(10, LB_ADDSTRING, 0, t), send(12, CB_ADDSTRING, 0, t);
    for (auto [id, get] : {std::pair{10, LB_GETCURSEL}, std::pair{12, CB_GETCURSEL}}) {
        SetFocus(control(id));
        // The three entries share the byte D0 and differ in the next: 91, 94, A2. Matching the
        // first byte alone would stop at entry 0.
        queue_typing("\xD0\x94");
        act();
        EXPECT_EQ(1, send(id, get)) << id;
    }
    const std::string typed = std::string(woods[1]) + " \xE6\x9D\x90 \xF0\x9F\x98\x80";
    SetFocus(control(13));
    notifications().clear();
    queue_typing(typed);
    act();
    EXPECT_EQ(typed, text_of(control(13)));
    // The word is 12 bytes but 6 characters; two spaces, a three-byte and a four-byte character
    // make 10 changes for 21 bytes.
    EXPECT_EQ(10u, ids_with(CBN_EDITCHANGE).size());
}

}  // namespace
}  // namespace zln::win::testing
