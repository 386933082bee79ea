// The list view: the state changes of clicks and keys worked out on plain items, the notifications a
// user's actions send, custom draw, hit tests and rectangles, its header's notices, and info tips.
#include "list_test_support.h"

#include <cstdio>
#include <typeinfo>

#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/list_view_items.h"

namespace zln::win::testing {
namespace {

using detail::list_view_items;
using detail::state_change;

// As numbers these are 2 and 1, so a row that is selected and focused has state 3. The expected
// log lines below print the states that way.
constexpr UINT sel = LVIS_SELECTED, foc = LVIS_FOCUSED;

TEST(ListViewItems, ClicksChangeTheOldItemsFirstThenTheClickedOne) {
    // Runs on plain items without a window. Take the shift case: rows 0 and 3 are selected, the
    // anchor is 0 and row 2 is clicked. Row 0 stays selected but loses the focus (3 to 2), row 1
    // joins the range (0 to 2), row 3 falls out of it (2 to 0), and the clicked row 2 comes last
    // (0 to 3).
    struct Case {
        const char* name;
        std::vector<UINT> before;
        // -1 stands for a click beside the items: it clears the selection but leaves the focus
        // where it was.
        int index;
        bool control, shift, single;
        // The row at which a shift range begins.
        int anchor;
        // Item, old state, new state, in the order in which the changes have to be made. Rows
        // whose state stays the same are not listed, so a click on the one selected and focused
        // row expects an empty list. Bits above the selection and focus bits, such as 0x2000, pass
        // through unchanged.
        std::vector<state_change> expected;
    } cases[] = {
        {"another row", {sel | foc, 0, 0}, 2, false, false, false, 0, {{0, sel | foc, 0}, {2, 0, sel | foc}}},
        {"the selected row", {sel | foc, 0, 0}, 0, false, false, false, 0, {}},
        {"control adds", {sel | foc, 0, 0}, 2, true, false, false, 0, {{0, sel | foc, sel}, {2, 0, sel | foc}}},
        {"control removes", {sel, 0, sel | foc}, 2, true, false, false, 0, {{2, sel | foc, foc}}},
        {"shift takes the range", {sel | foc, 0, 0, sel}, 2, false, true, false, 0,
         {{0, sel | foc, sel}, {1, 0, sel}, {3, sel, 0}, {2, 0, sel | foc}}},
        {"single selection ignores keys", {sel | foc, 0, 0}, 2, true, true, true, 0, {{0, sel | foc, 0}, {2, 0, sel | foc}}},
        {"no item clears and keeps the focus", {sel | foc, sel, 0}, -1, false, false, false, 0, {{0, sel | foc, foc}, {1, sel, 0}}},
        {"state images stay", {sel | foc | 0x2000, 0x1000}, 1, false, false, false, 0,
         {{0, sel | foc | 0x2000, 0x2000}, {1, 0x1000, 0x1000 | sel | foc}}},
    };
    for (const auto& c : cases) {
        list_view_items items;
        for (UINT s : c.before) {
            detail::list_view_item item;
            item.state = s;
            items.items.push_back(item);
        }
        auto got = items.changes_for_click(c.index, c.control, c.shift, c.single, c.anchor);
        // Stops this test on a wrong count, since the loop below indexes got by the expected
        // positions.
        ASSERT_EQ(c.expected.size(), got.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.expected[i].item, got[i].item) << c.name << " " << i;
            EXPECT_EQ(c.expected[i].old_state, got[i].old_state) << c.name << " " << i;
            EXPECT_EQ(c.expected[i].new_state, got[i].new_state) << c.name << " " << i;
        }
    }
}

TEST(ListViewItems, FindAndNextWalkTheItems) {
    list_view_items items;
    const char* texts[] = {"Walls", "windows", "Doors", "Window sills"};
    for (int i = 0; i < 4; ++i) {
        detail::list_view_item item;
        item.set_text(0, texts[i]);
        item.param = 10 + i;
        // Rows 1 and 3 are selected. Row 2 gets the focus below, so no row has both states.
        item.state = i % 2 ? sel : 0;
        items.items.push_back(item);
    }
    items.items[2].state |= foc;
    // The search begins after start, so -1 covers the list from its first row. Case is ignored.
    // "window" is no whole text, but as a partial match it finds row 1 from the top and row 3 from
    // row 1. From row 3 it finds nothing, unless wrapping leads it round to row 1. Parameter 12 is
    // row 2, as the rows carry 10 plus their index.
    struct { int start; UINT flags; const char* text; LPARAM param; int expected; } cases[] = {
        {-1, LVFI_STRING, "WINDOWS", 0, 1},     {-1, LVFI_STRING, "window", 0, -1}, {-1, LVFI_PARTIAL, "window", 0, 1},
        {1, LVFI_PARTIAL, "window", 0, 3},      {3, LVFI_PARTIAL, "window", 0, -1}, {3, LVFI_PARTIAL | LVFI_WRAP, "window", 0, 1},
        {-1, LVFI_PARAM, nullptr, 12, 2},       {-1, LVFI_PARAM, nullptr, 99, -1},
    };
    for (const auto& c : cases) {
        LVFINDINFOA info;
        info.flags = c.flags;
        info.psz = c.text;
        info.lParam = c.param;
        EXPECT_EQ(c.expected, items.find(c.start, info)) << c.start << " " << (c.text ? c.text : "param");
    }
    EXPECT_EQ(1, items.next(-1, LVNI_SELECTED));
    EXPECT_EQ(3, items.next(1, LVNI_SELECTED));
    EXPECT_EQ(2, items.next(-1, LVNI_FOCUSED));
    // An item must have all the states asked for. The selected rows are 1 and 3 and the focused
    // one is 2, so the combination finds none.
    EXPECT_EQ(-1, items.next(-1, LVNI_FOCUSED | LVNI_SELECTED));
    EXPECT_EQ(2, items.next(1, LVNI_ALL));
    EXPECT_EQ(2, items.selected_count());
}

class ListViewTest : public ListTest {};

// Each row: the list's styles, the user's action on a report list of four rows whose row 0 is
// selected and focused, and what its parent hears.
TEST_F(ListViewTest, UserActionsSendTheNotificationsInThePlatformsOrder) {
    // In the expected lines old and new are sums of state bits: 1 focused, 2 selected, 4096 the
    // first state image (unchecked) and 8192 the second (checked). Space on the focused and
    // selected row 0 thus goes from 4099 to 8195. State changes are sent before the click notice,
    // and a click that changes no state sends the click notice alone.
    struct Case {
        const char* name;
        DWORD style;
        DWORD ex_style;
        // Only queues the input; it is carried out later by act.
        std::function<void(HWND)> action;
        std::vector<std::string> expected;
    } cases[] = {
        {"click on row 2", LVS_SINGLESEL, 0, [](HWND l) { queue_list_click(the_window(l), 2, 0, list_click::click); },
         {"LVN_ITEMCHANGING id=5 item=0 old=3 new=0", "LVN_ITEMCHANGED id=5 item=0 old=3 new=0",
          "LVN_ITEMCHANGING id=5 item=2 old=0 new=3", "LVN_ITEMCHANGED id=5 item=2 old=0 new=3", "NM_CLICK id=5 item=2 sub=0"}},
        {"click on the selected row", LVS_SINGLESEL, 0, [](HWND l) { queue_list_click(the_window(l), 0, 0, list_click::click); },
         {"NM_CLICK id=5 item=0 sub=0"}},
        {"control click", 0, 0, [](HWND l) { queue_list_click(the_window(l), 2, 0, list_click::click, key_control); },
         {"LVN_ITEMCHANGING id=5 item=0 old=3 new=2", "LVN_ITEMCHANGED id=5 item=0 old=3 new=2",
          "LVN_ITEMCHANGING id=5 item=2 old=0 new=3", "LVN_ITEMCHANGED id=5 item=2 old=0 new=3", "NM_CLICK id=5 item=2 sub=0"}},
        {"shift click", 0, 0, [](HWND l) { queue_list_click(the_window(l), 2, 0, list_click::click, key_shift); },
         {"LVN_ITEMCHANGING id=5 item=0 old=3 new=2", "LVN_ITEMCHANGED id=5 item=0 old=3 new=2",
          "LVN_ITEMCHANGING id=5 item=1 old=0 new=2", "LVN_ITEMCHANGED id=5 item=1 old=0 new=2",
          "LVN_ITEMCHANGING id=5 item=2 old=0 new=3", "LVN_ITEMCHANGED id=5 item=2 old=0 new=3", "NM_CLICK id=5 item=2 sub=0"}},
        {"arrow down", LVS_SINGLESEL, 0,
         [](HWND l) {
             // Key presses go to the window that has the focus. A focus notice that this causes
             // matches none of the prefixes taken below.
             SetFocus(l);
             queue_key_press(VK_DOWN);
         },
         {"LVN_KEYDOWN id=5", "LVN_ITEMCHANGING id=5 item=0 old=3 new=0", "LVN_ITEMCHANGED id=5 item=0 old=3 new=0",
          "LVN_ITEMCHANGING id=5 item=1 old=0 new=3", "LVN_ITEMCHANGED id=5 item=1 old=0 new=3"}},
        {"click on a state image", LVS_SINGLESEL, LVS_EX_CHECKBOXES,
         [](HWND l) { queue_list_click(the_window(l), 1, 0, list_click::state_image); },
         {"LVN_ITEMCHANGING id=5 item=1 old=4096 new=8192", "LVN_ITEMCHANGED id=5 item=1 old=4096 new=8192",
          "NM_CLICK id=5 item=1 sub=0"}},
        {"space toggles the focused check", LVS_SINGLESEL, LVS_EX_CHECKBOXES,
         [](HWND l) {
             // The key has to reach the list, so it needs the focus here too.
             SetFocus(l);
             queue_key_press(VK_SPACE);
         },
         {"LVN_KEYDOWN id=5", "LVN_ITEMCHANGING id=5 item=0 old=4099 new=8195", "LVN_ITEMCHANGED id=5 item=0 old=4099 new=8195"}},
        {"click on a sub-item", LVS_SINGLESEL, LVS_EX_FULLROWSELECT,
         [](HWND l) { queue_list_click(the_window(l), 1, 2, list_click::click); },
         {"LVN_ITEMCHANGING id=5 item=0 old=3 new=0", "LVN_ITEMCHANGED id=5 item=0 old=3 new=0",
          "LVN_ITEMCHANGING id=5 item=1 old=0 new=3", "LVN_ITEMCHANGED id=5 item=1 old=0 new=3", "NM_CLICK id=5 item=1 sub=2"}},
        {"double click on a sub-item by its text", LVS_SINGLESEL, LVS_EX_FULLROWSELECT,
         [](HWND l) { queue_list_click(the_window(l), -1, 1, list_click::double_click, 0, "size 0"); },
         {"NM_CLICK id=5 item=0 sub=1", "NM_DBLCLK id=5 item=0 sub=1", "LVN_ITEMACTIVATE id=5"}},
        {"right click", LVS_SINGLESEL, 0, [](HWND l) { queue_list_click(the_window(l), 3, 0, list_click::right_click); },
         {"LVN_ITEMCHANGING id=5 item=0 old=3 new=0", "LVN_ITEMCHANGED id=5 item=0 old=3 new=0",
          "LVN_ITEMCHANGING id=5 item=3 old=0 new=3", "LVN_ITEMCHANGED id=5 item=3 old=0 new=3", "NM_RCLICK id=5 item=3 sub=0"}},
    };
    for (const auto& c : cases) {
        HWND list = make_list(LVS_REPORT | c.style);
        // A mask of 0 in wparam means that the whole set of extended styles is replaced. It is set
        // before the rows go in, and the check box rows are then expected to start unchecked, at
        // 4096.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(c.ex_style));
        fill_report(list, 4);
        LVITEMA state;
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // The item index travels in wparam, here row 0. The message reads just state and stateMask
        // from the structure.
        SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        pump_pending_messages();
        // Drops the notices of filling and of the first selection, so that the log holds what the
        // action alone causes.
        log.clear();
        c.action(list);
        act();
        EXPECT_EQ(c.expected, taken({"LVN_ITEMCHANG", "NM_CLICK", "NM_DBLCLK", "NM_RCLICK", "LVN_ITEMACTIVATE", "LVN_KEYDOWN"}))
            << c.name;
        // The next case makes its list with the same id and in the same place.
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, ProgramChangesNotifyAndARefusedChangeIsNotMade) {
    HWND list = make_list(LVS_REPORT | LVS_SINGLESEL);
    fill_report(list, 3);
    EXPECT_EQ((std::vector<std::string>{"LVN_INSERTITEM id=5", "LVN_INSERTITEM id=5", "LVN_INSERTITEM id=5"}), taken({"LVN_INSERT"}));
    attached<CListCtrl> ctrl_object(list);
    CListCtrl* ctrl = ctrl_object.get();
    answer = [](NMHDR* nm) -> LRESULT {
        auto* l = reinterpret_cast<NMLISTVIEW*>(nm);
        // A nonzero answer to the changing notice forbids the change. The code is tested before
        // iItem is read, because other notices may carry another structure behind the cast
        // pointer.
        return nm->code == LVN_ITEMCHANGING && l->iItem == 2;  // row 2 may not change
    };
    ctrl->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ctrl->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection: row 1 loses it first
    EXPECT_EQ(0u, ctrl->GetItemState(2, LVIS_SELECTED));
    // Row 1 had already given up its selection when row 2 was refused, so nothing is selected now.
    // A refusal does not bring the former selection back.
    EXPECT_EQ(0u, ctrl->GetSelectedCount());
    ctrl->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The refused row 2 shows as a changing line with no changed line after it. Selecting row 0
    // then has no earlier selection to clear, so its two lines stand alone.
    EXPECT_EQ((std::vector<std::string>{"LVN_ITEMCHANGING id=5 item=1 old=0 new=2", "LVN_ITEMCHANGED id=5 item=1 old=0 new=2",
                                        "LVN_ITEMCHANGING id=5 item=1 old=2 new=0", "LVN_ITEMCHANGED id=5 item=1 old=2 new=0",
                                        "LVN_ITEMCHANGING id=5 item=2 old=0 new=2", "LVN_ITEMCHANGING id=5 item=0 old=0 new=2",
                                        "LVN_ITEMCHANGED id=5 item=0 old=0 new=2"}),
              taken({"LVN_ITEMCHANG"}));
    EXPECT_EQ(0, ctrl->GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ("size 2", ctrl->GetItemText(2, 1));
    EXPECT_EQ(102u, ctrl->GetItemData(2));
    ctrl->SetCheck(1, TRUE);
    // Checked is state image 2, kept in bits 12 to 15 of the state: 2 shifted by 12 is 8192.
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), ctrl->GetItemState(1, LVIS_STATEIMAGEMASK));
    // Takes back the refusal of changes to row 2 before rows are deleted.
    answer = nullptr;
    EXPECT_TRUE(ctrl->DeleteItem(0));
    EXPECT_EQ((std::vector<std::string>{"LVN_DELETEITEM id=5"}), taken({"LVN_DELETE"}));
    // Answering nonzero to LVN_DELETEALLITEMS tells the list to leave out the notices for single
    // items. Two rows are still there at this point, yet one line is logged.
    answer = [](NMHDR* nm) -> LRESULT { return nm->code == LVN_DELETEALLITEMS; };  // no notice per item
    ctrl->DeleteAllItems();
    EXPECT_EQ((std::vector<std::string>{"LVN_DELETEALLITEMS id=5"}), taken({"LVN_DELETE"}));
    EXPECT_EQ(0, ctrl->GetItemCount());
}

TEST_F(ListViewTest, AReportListShowsItsVerticalBarByItselfOnlyWhileItsRowsDoNotFit) {
    struct Case {
        const char* name;
        DWORD style;
        // What is expected with one row more than a page, and after the last row is gone. With
        // three rows or exactly a page, the bar is there just when the style asked for it at
        // creation.
        bool bar_when_full, bar_when_empty;
    };
    const std::vector<Case> cases = {
        {"plain", 0, true, false},
        {"no scrolling", LVS_NOSCROLL, false, false},
        {"bar asked for", WS_VSCROLL, true, true},
    };
    for (const auto& c : cases) {
        HWND list = make_list(LVS_REPORT | c.style);
        // The list shows and hides its bar by switching the WS_VSCROLL bit of its own style, so
        // the bit is read afresh at each call.
        auto has_bar = [list] { return (GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) != 0; };
        RECT window{}, client{};
        GetWindowRect(list, &window);
        fill_report(list, 3);
        EXPECT_EQ(c.style == WS_VSCROLL, has_bar()) << c.name << ": three rows fit";
        int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
        attached<CListCtrl> ctrl_object(list);
        CListCtrl* ctrl = ctrl_object.get();
        // Three rows are in already. Running up to and including page gives page + 1 rows: with a
        // page of 9, indexes 3 to 9 are added and make 10 rows, the smallest number that does not
        // fit.
        for (int i = 3; i <= page; ++i) ctrl->InsertItem(i, "more");
        EXPECT_EQ(c.bar_when_full, has_bar()) << c.name << ": one row more than a page";
        GetClientRect(list, &client);
        // The list is made without a border, so its client area is as wide as its window until a
        // bar takes some of it. The client rectangle starts at 0, which makes its right edge the
        // width.
        EXPECT_EQ(c.bar_when_full, client.right < window.right - window.left) << c.name << ": the bar takes its width";
        ctrl->DeleteItem(0);
        EXPECT_EQ(c.style == WS_VSCROLL, has_bar()) << c.name << ": a page of rows fits again";
        ctrl->DeleteAllItems();
        EXPECT_EQ(c.bar_when_empty, has_bar()) << c.name;
        DestroyWindow(list);
    }
    // Bars that the owner switches on later take their place at once, as the list's own do.
    HWND list = make_list(LVS_REPORT);
    RECT before{}, after{};
    GetClientRect(list, &before);
    // The present style is read and added to, so that the report view and visibility bits are not
    // lost.
    SetWindowLongPtr(list, GWL_STYLE, GetWindowLongPtr(list, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
    GetClientRect(list, &after);
    // The vertical bar takes width and the horizontal bar takes height, by the sizes that the
    // system reports for them.
    EXPECT_EQ(before.right - GetSystemMetrics(SM_CXVSCROLL), after.right);
    EXPECT_EQ(before.bottom - GetSystemMetrics(SM_CYHSCROLL), after.bottom);
    DestroyWindow(list);
}

// SortItems passes the data of two items, not their indexes, and the caller's own value last. With
// a sign of -1, data 0 against 3 gives 3, which is positive and puts 0 after 3.
int CALLBACK_descending(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>((a - b) * sign); }

TEST_F(ListViewTest, SortedStylesAndSortItemsOrderTheRows) {
    HWND sorted = make_list(LVS_REPORT | LVS_SORTASCENDING);
    attached<CListCtrl> ctrl_object(sorted);
    CListCtrl* ctrl = ctrl_object.get();
    ctrl->InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    std::vector<int> at;
    // Index 0 is asked for each time, but the sorted style decides and the call returns the real
    // place. "pear" goes to 0, "Apple" before it to 0, and "banana" between them to 1. "apple"
    // equals "Apple" when case is ignored and goes behind it, to 1.
    for (const char* t : {"pear", "Apple", "banana", "apple"}) at.push_back(ctrl->InsertItem(0, t));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), at);
    std::vector<std::string> texts;
    // The qualified name is needed: without it the using declaration above would give the detail
    // type and not the function that reads a window's rows.
    for (const auto& item : zln::win::list_view_items(sorted)) texts.push_back(item.texts[0]);
    EXPECT_EQ((std::vector<std::string>{"Apple", "apple", "banana", "pear"}), texts);
    // Numbers the rows in their present order, as the comparison function sees nothing but this
    // data.
    for (int i = 0; i < 4; ++i) ctrl->SetItemData(i, static_cast<DWORD_PTR>(i));
    ctrl->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The data now run 3, 2, 1, 0 from the top: pear, banana, apple, Apple. The selected and
    // focused "apple" moves from row 1 to row 2.
    ctrl->SortItems(CALLBACK_descending, static_cast<DWORD_PTR>(-1));
    EXPECT_EQ("banana", ctrl->GetItemText(1, 0));
    EXPECT_EQ(2, ctrl->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED));  // the state went with its item
}

TEST_F(ListViewTest, CustomDrawAsksForEveryCellInOrderAndSkipDefaultLeavesACellEmpty) {
    HWND list = make_list(LVS_REPORT, {10, 10, 260, 110});
    fill_report(list, 2);
    std::vector<std::string> stages;
    ignored.clear();
    // Each stage has to be asked for by the answer to the one before. The reply to the first stage
    // requests the item stages and the closing one, and the reply to an item stage requests its
    // cells. A plain 0 at either point would end the finer calls there.
    answer = [&stages](NMHDR* nm) -> LRESULT {
        if (nm->code != NM_CUSTOMDRAW) return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: stages.push_back("pre"); return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT: stages.push_back("item " + std::to_string(cd->nmcd.dwItemSpec)); return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            stages.push_back("cell " + std::to_string(cd->nmcd.dwItemSpec) + "/" + std::to_string(cd->iSubItem));
            // Just the cell of row 1 under "Size" is skipped, so its neighbours can serve as proof
            // that drawing went on around it.
            return cd->nmcd.dwItemSpec == 1 && cd->iSubItem == 1 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
        case CDDS_POSTPAINT: stages.push_back("post"); return 0;
        default: return 0;
        }
    };
    // Drawing into a bitmap makes the list send its custom draw notices during this call, so
    // stages is complete when it returns.
    HBITMAP picture = zln::gfx::render_window_to_bitmap(list);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ((std::vector<std::string>{"pre", "item 0", "cell 0/0", "cell 0/1", "cell 0/2", "item 1", "cell 1/0", "cell 1/1",
                                        "cell 1/2", "post"}),
              stages);
    // Dark text pixels: in the drawn cell (row 0, "Size") and not in the skipped one (row 1, "Size").
    auto dark_pixels_in = [&](int item, int sub) {
        RECT r{};
        // The message takes its input through the rectangle it fills: top holds the sub-item
        // number and left says which part is wanted.
        r.top = sub, r.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF p = GetPixel(dc, x, y);
                // Black adds up to 0 and white to 765. The limit of 200 counts dark text and
                // passes over light backgrounds and the faint edges of smoothed letters.
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) ++dark;
            }
        // The bitmap has to be out of the device context before it can be deleted at the end of
        // the test, and the context should get its first bitmap back before it goes.
        SelectObject(dc, old);
        DeleteDC(dc);
        return dark;
    };
    EXPECT_GT(dark_pixels_in(0, 1), 10);
    EXPECT_EQ(0, dark_pixels_in(1, 1));
    EXPECT_GT(dark_pixels_in(1, 2), 10);
    DeleteObject(picture);
}

TEST_F(ListViewTest, OwnerDrawnFixedRowsAreDrawnByTheParent) {
    std::vector<std::string> drawn;
    HWND list = nullptr;
    // Replaces the hook from SetUp, so nothing is logged in this test. It has to be in place
    // before the list is made, because an owner-drawn list asks for its row height while it is
    // being created.
    test_hook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
        if (hwnd != top) return std::nullopt;
        if (message == WM_MEASUREITEM) {
            // The row height of 24 given here has to come back as the height of the rectangles to
            // draw.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = 24;
            return TRUE;
        }
        if (message != WM_DRAWITEM) return std::nullopt;
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        drawn.push_back(std::to_string(d->CtlType) + " " + std::to_string(d->itemID) + " " + std::to_string(d->rcItem.bottom - d->rcItem.top) +
                        " " + std::to_string(d->itemData) + ((d->itemState & ODS_SELECTED) ? " selected" : ""));
        return TRUE;
    };
    list = make_list(LVS_REPORT | LVS_OWNERDRAWFIXED);
    fill_report(list, 2);
    LVITEMA s;
    s.state = s.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&s));
    // The picture itself is not needed; rendering makes the list ask its parent to draw the rows.
    DeleteObject(zln::gfx::render_window_to_bitmap(list));
    // The numbers are the control type (102 for a list view), the row, its height, and the item
    // data of 100 plus the row that fill_report gave it.
    EXPECT_EQ((std::vector<std::string>{"102 0 24 100", "102 1 24 101 selected"}), drawn);
}

TEST_F(ListViewTest, HitTestsAndRectanglesOfIconsCellsAndRows) {
    HWND icons = make_list(LVS_ICON | LVS_AUTOARRANGE, {10, 10, 310, 210});
    CImageList thumbnails;
    thumbnails.Create(66, 66, ILC_COLOR24, 0, 1);
    attached<CListCtrl> icon_list_object(icons);
    CListCtrl* icon_list = icon_list_object.get();
    icon_list->SetImageList(&thumbnails, LVSIL_NORMAL);
    // Pictures of 66 pixels with 2 more between them make cells 68 wide. Four of these fit in a
    // width of 300, so the six items stand as four and two.
    icon_list->SetIconSpacing(66 + 2, 66 + 2);
    for (int i = 0; i < 6; ++i) icon_list->InsertItem(i, ("part " + std::to_string(i)).c_str(), i);
    // The x of a point divided by 68 gives the column: 150 is column 2, and (30, 100) is the first
    // cell of the second row, item 4. At 290 the point is past the fourth column, which ends at
    // 272. (240, 150) lies under column 3, where the second row has no item. (238, 75) meets the
    // label of item 3, which hangs below its picture.
    struct { POINT p; int item; UINT flags; } icon_cases[] = {
        {{10, 10}, 0, LVHT_ONITEMICON},   {{100, 10}, 1, LVHT_ONITEMICON}, {{102, 64}, 1, LVHT_ONITEMICON},
        {{150, 30}, 2, LVHT_ONITEMICON},  {{30, 100}, 4, LVHT_ONITEMICON}, {{238, 75}, 3, LVHT_ONITEMLABEL},
        {{290, 30}, -1, LVHT_NOWHERE},    {{240, 150}, -1, LVHT_NOWHERE},  {{0, 1}, -1, LVHT_NOWHERE},
    };
    for (const auto& c : icon_cases) {
        UINT flags = 0;
        EXPECT_EQ(c.item, icon_list->HitTest(c.p, &flags)) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.flags, flags) << c.p.x << "," << c.p.y;
    }
    // The low word is the horizontal spacing and the high word the vertical one.
    EXPECT_EQ(MAKELONG(68, 68), SendMessage(icons, LVM_GETITEMSPACING, 0, 0));

    HWND report = make_list(LVS_REPORT, {10, 10, 310, 210}, 7);
    fill_report(report, 3);
    attached<CListCtrl> rows_object(report);
    CListCtrl* rows = rows_object.get();
    RECT row1{};
    rows->GetItemRect(1, &row1, LVIR_BOUNDS);
    RECT column0{}, label0{}, cell1{};
    rows->GetSubItemRect(1, 0, LVIR_BOUNDS, column0);
    rows->GetSubItemRect(1, 0, LVIR_LABEL, label0);
    rows->GetSubItemRect(1, 1, LVIR_BOUNDS, cell1);
    EXPECT_EQ(0, row1.left);
    // Three columns of 80 pixels, as fill_report makes them.
    EXPECT_EQ(240, row1.right);
    EXPECT_EQ(row1.right, column0.right);  // sub-item 0's bounds are the whole row
    // The label part stops at the first column, unlike the bounds of sub-item 0 checked above.
    // Code that wants the first cell alone must ask for the label.
    EXPECT_EQ(80, label0.right);
    EXPECT_EQ(80, cell1.left);
    EXPECT_EQ(160, cell1.right);
    int y = (row1.top + row1.bottom) / 2;
    // Without full row selection the plain hit test finds a row by its first column alone, so x =
    // 120 is nowhere for it but sub-item 1 for the sub-item test. The last three points lie right
    // of the columns at 260, in the header at y = 5, and below the three rows at y = 190.
    struct { POINT p; bool sub_items; int item, sub; UINT flags; } row_cases[] = {
        {{40, y}, false, 1, 0, LVHT_ONITEMLABEL}, {{120, y}, true, 1, 1, LVHT_ONITEMLABEL},
        {{200, y}, true, 1, 2, LVHT_ONITEMLABEL}, {{120, y}, false, -1, 0, LVHT_NOWHERE},
        {{260, y}, true, -1, 0, LVHT_NOWHERE},    {{40, 5}, false, -1, 0, LVHT_NOWHERE},
        {{40, 190}, true, -1, 0, LVHT_NOWHERE},
    };
    for (const auto& c : row_cases) {
        LVHITTESTINFO info;
        info.pt = c.p;
        int item = c.sub_items ? rows->SubItemHitTest(&info) : rows->HitTest(&info);
        EXPECT_EQ(c.item, item) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.flags, info.flags) << c.p.x << "," << c.p.y;
        // The sub-item is compared just where the sub-item test was used, as the plain test does
        // not look for one.
        if (c.sub_items) {
            EXPECT_EQ(c.sub, info.iSubItem) << c.p.x << "," << c.p.y;
        }
    }
    // The row height follows the font, so a lower bound is asked for and not an exact page size.
    EXPECT_GE(rows->GetCountPerPage(), 8);
    EXPECT_EQ(0, rows->GetTopIndex());
}

TEST_F(ListViewTest, KeysMoveTheFocusByTheViewsLayoutAndScrollItIntoView) {
    struct Case {
        // Every list starts with item 0 selected and focused. In the icon view with three in a
        // row, down goes from 0 to 3 and right to 4; end goes to 19 and up from there to 16. In
        // the report view left does not move the focus.
        DWORD view;
        std::vector<int> keys;
        int expected_focus;  // -3: the first item of the next list column
        int expected_top;    // -1: not asked; -2: the last page
    };
    // 20 items in a 300 x 200 client area; icon cells 75 wide (3 a row beside the vertical bar that 20 of
    // them need), list columns of 12 rows.
    std::vector<Case> cases = {
        {LVS_ICON, {VK_RIGHT}, 1, -1},       {LVS_ICON, {VK_DOWN, VK_RIGHT}, 4, -1}, {LVS_ICON, {VK_END, VK_UP}, 16, -1},
        {LVS_REPORT, {VK_DOWN, VK_DOWN}, 2, 0}, {LVS_REPORT, {VK_LEFT}, 0, 0},       {LVS_REPORT, {VK_END}, 19, -2},
        {LVS_REPORT, {VK_END, VK_HOME}, 0, 0},  {LVS_LIST, {VK_RIGHT}, -3, -1},       {LVS_SMALLICON, {VK_RIGHT, VK_RIGHT}, 2, -1},
    };
    for (const auto& c : cases) {
        HWND list = make_list(c.view | LVS_SINGLESEL, {10, 10, 310, 210});
        attached<CListCtrl> ctrl_object(list);
    CListCtrl* ctrl = ctrl_object.get();
        ctrl->InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        for (int i = 0; i < 20; ++i) ctrl->InsertItem(i, ("item " + std::to_string(i)).c_str());
        ctrl->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetFocus(list);
        for (int vk : c.keys) queue_key_press(vk);
        act();
        int page = ctrl->GetCountPerPage();
        // TRUE asks for the small icon spacing, whose high word is the height of one item.
        // Dividing the client height of 200 by it gives the rows in a list column.
        int rows = static_cast<int>(200 / HIWORD(static_cast<DWORD>(SendMessage(list, LVM_GETITEMSPACING, TRUE, 0))));
        // Going right in the list view from item 0 lands on the first item of the next column,
        // whose index equals the number of rows in a column.
        int focus = c.expected_focus == -3 ? rows : c.expected_focus;
        EXPECT_EQ(focus, ctrl->GetNextItem(-1, LVNI_FOCUSED)) << c.view << " " << c.keys.size();
        // In a single selection list the arrow keys take the selection along with the focus.
        EXPECT_EQ(focus, ctrl->GetNextItem(-1, LVNI_SELECTED)) << c.view;
        if (c.expected_top != -1) {
            // On the last page the top row is 20 less the page size: a page of 11 rows would start
            // at row 9.
            EXPECT_EQ(c.expected_top == -2 ? 20 - page : c.expected_top, ctrl->GetTopIndex()) << c.view;
        }
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, HeaderNoticesReachTheListsParentFromIdZero) {
    HWND list = make_list(LVS_REPORT);
    fill_report(list, 2);
    log.clear();
    queue_header_click(the_window(list), 1);
    act();
    // The header's own notice comes first, under the header's id 0. The list then reports the same
    // click as a column click under its id 5.
    EXPECT_EQ((std::vector<std::string>{"HDN_ITEMCLICK id=0 item=1", "LVN_COLUMNCLICK id=5 sub=1"}), taken({"HDN_", "LVN_COLUMN"}));

    queue_header_divider_drag(the_window(list), 0, 20);
    act();
    // The column starts 80 wide and is dragged by 20 in two steps, through 90 to 100. The column
    // takes its new width after the tracking has ended, with a changing and a changed notice.
    EXPECT_EQ((std::vector<std::string>{"HDN_BEGINTRACK id=0 item=0", "HDN_TRACK id=0 item=0 width=90",
                                        "HDN_TRACK id=0 item=0 width=100", "HDN_ENDTRACK id=0 item=0 width=100",
                                        "HDN_ITEMCHANGING id=0 item=0 width=100", "HDN_ITEMCHANGED id=0 item=0 width=100"}),
              taken({"HDN_"}));
    EXPECT_EQ(100, SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));

    // Without drag-and-drop a drag is no click and changes nothing.
    queue_header_item_drag(the_window(list), 2, 0);
    act();
    EXPECT_EQ((std::vector<std::string>{}), taken({"HDN_", "LVN_COLUMN"}));
    // The mask in wparam limits the change to this one style.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
    queue_header_item_drag(the_window(list), 2, 0);
    act();
    EXPECT_EQ((std::vector<std::string>{"HDN_BEGINDRAG id=0 item=2", "HDN_ENDDRAG id=0 item=2 order=0"}), taken({"HDN_"}));
    int order[3] = {};
    SendMessage(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    // The array is read by position: column 2 now stands first, followed by 0 and 1.
    EXPECT_EQ((std::vector<int>{2, 0, 1}), std::vector<int>(order, order + 3));

    // A parent that refuses the drop keeps the order.
    answer = [](NMHDR* nm) -> LRESULT { return nm->code == HDN_ENDDRAG; };
    queue_header_item_drag(the_window(list), 1, 0);
    act();
    SendMessage(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    EXPECT_EQ((std::vector<int>{2, 0, 1}), std::vector<int>(order, order + 3));
    auto columns = header_items(list);
    ASSERT_EQ(3u, columns.size());
    EXPECT_EQ("Size", columns[1].text);
    // The columns come by index and not by place on the screen. "Size" is still column 1, but it
    // stands last, at position 2, since column 2 was moved to the front.
    EXPECT_EQ(2, columns[1].order);
    EXPECT_EQ(HDF_STRING | HDF_RIGHT, columns[1].format);
}

TEST_F(ListViewTest, ThePlainListsHeaderIsARealHeaderObjectAndAnAttachedOneIsFound) {
    HWND list = make_list(LVS_REPORT);
    fill_report(list, 2);
    HWND header_window = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    {
        // The inner scope ends this control object while the windows live on, so that the header
        // can be checked afterwards.
        attached<CListCtrl> plain(list);
        CHeaderCtrl* header = plain->GetHeaderCtrl();
        ASSERT_NE(nullptr, header);
        // A real header object, not a plain window object cast to one.
        EXPECT_EQ(typeid(CHeaderCtrl), typeid(*header));
        EXPECT_EQ(header_window, header->m_hWnd);
        EXPECT_EQ(3, header->GetItemCount());
        // A second call gives the same object and does not make another.
        EXPECT_EQ(header, plain->GetHeaderCtrl());
        int order[3] = {};
        EXPECT_TRUE(plain->GetColumnOrderArray(order));  // counts the columns through the header
        // The permanent map lists objects that own their window. The header is not expected there,
        // so the end of the list's object must not destroy it.
        EXPECT_EQ((std::vector<int>{0, 1, 2}), std::vector<int>(order, order + 3));
        // The list's object names the header without owning it: the window outlives it.
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(header_window));
    }
    EXPECT_TRUE(IsWindow(header_window));
    // A header object of the caller's own, attached to the window, is the one given.
    struct own_header : CHeaderCtrl {};
    own_header mine;
    // Attaching enters the object in the permanent map, where the list has to find it before it
    // makes one of its own.
    ASSERT_TRUE(mine.Attach(header_window));
    EXPECT_EQ(&mine, attached<CListCtrl>(list)->GetHeaderCtrl());
    // Must come before mine goes out of scope: its destructor would otherwise destroy the header
    // of a list that is still there.
    mine.Detach();
    // A list without a window has no header.
    CListCtrl unmade;
    EXPECT_EQ(nullptr, unmade.GetHeaderCtrl());
}

TEST_F(ListViewTest, CallbackTextsOwnerDrawnHeaderItemsAndDividerDoubleClicksGoToTheParent) {
    HWND list = make_list(LVS_REPORT);
    fill_report(list, 2);
    LVITEMA callback;
    callback.mask = LVIF_TEXT;
    callback.iItem = 1;
    // Marks the text of row 1 as not stored. The list then asks its parent with LVN_GETDISPINFO
    // when the text is needed, be it for reading, drawing or measuring.
    callback.pszText = LPSTR_TEXTCALLBACKA;
    SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&callback));
    std::vector<std::string> drawn;
    // A copy of the hook from SetUp, to which the new hook passes what it does not handle. A
    // reference would name the new hook itself, and the call would go round without end.
    auto notices = test_hook();
    test_hook() = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
        if (hwnd == top && message == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            drawn.push_back(std::to_string(d->CtlType) + " " + std::to_string(d->CtlID) + " " + std::to_string(d->itemID));
            return TRUE;
        }
        return notices(hwnd, message, wparam, lparam);
    };
    answer = [](NMHDR* nm) -> LRESULT {
        if (nm->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(nm);
            // The list lends the buffer, so the text is written into it and kept within
            // cchTextMax, terminator included.
            std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "asked for %d", info->item.iItem);
        }
        return 0;
    };
    EXPECT_EQ("asked for 1", attached<CListCtrl>(list)->GetItemText(1, 0));
    EXPECT_EQ("asked for 1", zln::win::list_view_items(list)[1].texts[0]);

    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // The header has id 0, which is why its notices and draw requests carry 0 and not the list's
    // 5.
    EXPECT_EQ(0, GetDlgCtrlID(header));
    HDITEMA owner_drawn;
    // The mask names the format alone, so the item's text and width stay as they were.
    owner_drawn.mask = HDI_FORMAT;
    owner_drawn.fmt = HDF_OWNERDRAW;
    SendMessage(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&owner_drawn));
    DeleteObject(zln::gfx::render_window_to_bitmap(list));
    // Control type 100 is a header, followed by its id 0 and item 1. The other two header items
    // are still drawn by the header itself and ask for nothing.
    EXPECT_EQ((std::vector<std::string>{"100 0 1"}), drawn);

    log.clear();
    RECT first{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // The right edge of the first item is where its divider lies, so a double click there is one
    // on the divider. The y of 5 is within the header.
    SendMessage(header, WM_LBUTTONDBLCLK, 0, MAKELPARAM(unsigned(first.right), 5u));
    // Using at turns an empty log into an exception that fails the test, where plain indexing
    // would read past the end.
    EXPECT_EQ("HDN_DIVIDERDBLCLICK id=0 item=0", taken({"HDN_DIVIDER"}).at(0));
    int fitted = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_LT(fitted, 80);  // the widest text of the column, "row 1" being asked for
    EXPECT_GT(fitted, 20);
}

TEST_F(ListViewTest, AnInfoTipShowsInTheToolTipWindowBelowItsItemUntilTheMouseLeavesIt) {
    HWND list = make_list(LVS_REPORT);
    fill_report(list, 3);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    // Milliseconds the mouse has to rest on an item before its tip is asked for.
    SendMessage(list, LVM_SETHOVERTIME, 0, 100);
    answer = [](NMHDR* nm) -> LRESULT {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(nm);
        // The structure is touched only once the code is known to be the tip request, though the
        // pointer is cast before.
        if (nm->code == LVN_GETINFOTIPA) copy_info_tip_text(*tip, "Tip of row " + std::to_string(tip->iItem));
        return 0;
    };
    // Gives the middle of a cell's label in screen coordinates, which the mouse calls take. The
    // list answers in its own client coordinates, hence the conversion.
    auto cell_point = [&](int item, int sub) {
        RECT r{};
        r.top = sub, r.left = LVIR_LABEL;
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return p;
    };
    POINT on_row1 = cell_point(1, 0);
    queue_mouse_move(on_row1);
    queue_advance_time(50);
    act();
    EXPECT_EQ("", shown_tool_tip_text()) << "not before the hover time";
    // Together with the 50 before, the mouse has now rested for 150, past the hover time of 100.
    queue_advance_time(100);
    act();
    EXPECT_EQ("Tip of row 1", shown_tool_tip_text());
    HWND tip = shown_tool_tip_window();
    ASSERT_TRUE(tip);
    EXPECT_EQ(reinterpret_cast<LRESULT>(tip), SendMessage(list, LVM_GETTOOLTIPS, 0, 0)) << "the list's own";
    RECT row{};
    // For the item rectangle too, left is an input that says which part is wanted.
    row.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    POINT row_bottom{0, row.bottom};
    ClientToScreen(list, &row_bottom);
    RECT placed{};
    GetWindowRect(tip, &placed);
    EXPECT_EQ(on_row1.x, placed.left);
    // The tip starts at the x of the cursor but one pixel under the row. It thus does not lie
    // under the mouse, where it would take the mouse from the item.
    EXPECT_EQ(row_bottom.y + 1, placed.top) << "just below the item, off the cursor";

    queue_mouse_move(POINT{on_row1.x + 1, on_row1.y});  // still on the item
    act();
    EXPECT_EQ("Tip of row 1", shown_tool_tip_text());
    queue_mouse_move(cell_point(2, 1));  // another item: hidden, then its own tip after a rest
    act();
    EXPECT_EQ("", shown_tool_tip_text());
    queue_advance_time(150);
    act();
    EXPECT_EQ("Tip of row 2", shown_tool_tip_text());
    RECT outside{};
    GetWindowRect(list, &outside);
    // 20 pixels right of the list's window.
    queue_mouse_move(POINT{outside.right + 20, outside.top});  // off the list
    act();
    EXPECT_EQ("", shown_tool_tip_text());

    std::vector<std::string> texts;
    // These records stay after a tip is hidden: two tips were shown and both are listed although
    // none is visible now.
    for (const auto& t : shown_info_tips()) texts.push_back(t.text);
    EXPECT_EQ((std::vector<std::string>{"Tip of row 1", "Tip of row 2"}), texts) << "kept for inspection";
    DestroyWindow(list);
    EXPECT_FALSE(IsWindow(tip)) << "the tip window goes with its list";
}

TEST_F(ListViewTest, RestingOnAnItemAsksForItsInfoTipAndShowsItCut) {
    HWND list = make_list(LVS_REPORT);
    fill_report(list, 3);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    SendMessage(list, LVM_SETHOVERTIME, 0, 100);
    std::vector<std::string> asked;
    answer = [&asked](NMHDR* nm) -> LRESULT {
        if (nm->code != LVN_GETINFOTIPA) return 0;
        auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(nm);
        asked.push_back(std::to_string(tip->iItem) + "/" + std::to_string(tip->iSubItem) + " " + std::to_string(tip->cchTextMax));
        if (tip->iItem == 1) copy_info_tip_text(*tip, "Full text of row 1");
        // Fills the buffer to its last character with no terminator, to see that the list ends the
        // text by itself.
        if (tip->iItem == 2) std::fill(tip->pszText, tip->pszText + tip->cchTextMax, 'x');  // no terminator
        return 0;
    };
    // Moves the mouse to a cell and lets 150 pass, more than the hover time of 100. The list is
    // captured by reference, so that the same steps work on the tracking list once the variable is
    // set to it further down.
    auto rest_on = [&](int item, int sub) {
        RECT r{};
        r.top = sub, r.left = LVIR_LABEL;
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        queue_mouse_move(p);
        queue_advance_time(150);
        act();
    };
    rest_on(1, 0);
    rest_on(2, 1);
    rest_on(0, 0);  // the parent gives no text: nothing is shown
    // Each rest asks once, with the item, the sub-item under the mouse and a buffer of 1024
    // characters.
    EXPECT_EQ((std::vector<std::string>{"1/0 1024", "2/1 1024", "0/0 1024"}), asked);
    auto shown = shown_info_tips();
    // Three requests but two tips, as the empty text for row 0 shows nothing.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Full text of row 1", shown[0].text);
    // 1024 characters less one for the terminator.
    EXPECT_EQ(std::string(1023, 'x'), shown[1].text);

    // Track select: resting on an item selects it, after a hover notice the parent may take.
    DestroyWindow(list);
    HWND tracking = make_list(LVS_REPORT | LVS_SINGLESEL, {10, 10, 310, 210}, 8);
    fill_report(tracking, 3);
    // The mask of 0 replaces the whole set, so this list has these two styles and gives no info
    // tips.
    SendMessage(tracking, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_TRACKSELECT | LVS_EX_FULLROWSELECT);
    SendMessage(tracking, LVM_SETHOVERTIME, 0, 100);
    // Points rest_on at the new list.
    list = tracking;
    log.clear();
    rest_on(2, 1);
    // The hover notice comes before the selection. The answer still set here returns 0 for it, so
    // the selection goes ahead. No row was selected before, and row 2 goes from 0 to 3.
    EXPECT_EQ((std::vector<std::string>{"NM_HOVER id=8", "LVN_ITEMCHANGING id=8 item=2 old=0 new=3",
                                        "LVN_ITEMCHANGED id=8 item=2 old=0 new=3"}),
              taken({"NM_HOVER", "LVN_ITEMCHANG"}));

    NMLVGETINFOTIPA small{};
    char buffer[8];
    small.pszText = buffer;
    small.cchTextMax = sizeof buffer;
    copy_info_tip_text(small, "longer than eight");
    // Eight characters of room hold seven and the terminator, so the text is cut after the blank
    // that follows "longer".
    EXPECT_EQ("longer ", std::string(buffer));
}

}  // namespace
}  // namespace zln::win::testing
