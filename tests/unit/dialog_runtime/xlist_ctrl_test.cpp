// The extended list: its cell records and operations, clicks on check-box and combo cells, the
// drop-down's life on the virtual clock, in-place editing, and how it paints.
#include <gtest/gtest.h>

#include <map>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"

namespace zln {
namespace {

// The owner dialog: logs what the list tells it.
class recording_parent : public CWnd {
public:
    // One entry for each message of interest, in the order heard, such as "combo selection 1,3":
    // the kind, then wparam and lparam, which carry the row and the column.
    std::vector<std::string> log;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        // These two messages are known by name; their numbers come from xlist_message at run time,
        // so they cannot be switch labels and are found by comparison.
        static const std::map<std::string, const char*> names{
            {WM_XLISTCTRL_CHECKBOX_CLICKED_NAME, "checkbox"}, {WM_XLISTCTRL_COMBO_SELECTION_NAME, "combo selection"}};
        std::string what;
        for (const auto& [name, shown] : names)
            if (message == xlist_message(name.c_str())) what = shown;
        if (message == XLISTCTRL_CELL_EDITED) what = "cell edited";
        if (!what.empty()) log.push_back(what + " " + std::to_string(wparam) + "," + std::to_string(lparam));
        // The lparam of WM_NOTIFY points to an NMHDR, whose code tells the notifications apart.
        // The two of interest are logged by their bare names, without a cell.
        if (message == WM_NOTIFY) {
            auto* nm = reinterpret_cast<NMHDR*>(lparam);
            if (nm->code == NM_CLICK) log.push_back("NM_CLICK");
            if (nm->code == LVN_COLUMNCLICK) log.push_back("LVN_COLUMNCLICK");
        }
        // Passed on whether it was logged or not, so the parent still behaves as an ordinary
        // window.
        return CWnd::WindowProc(message, wparam, lparam);
    }
    // Hands out the log and empties it, so a check sees what happened since the last call. Tests
    // also call it just to drop what their set-up caused.
    std::vector<std::string> taken() {
        auto out = log;
        log.clear();
        return out;
    }
};

class XListTest : public ::testing::Test {
protected:
    recording_parent parent;
    CXListCtrl grid;
    // The leading spaces belong to the choices: a cell takes over the text with them, which is why
    // the tests expect " Left" and " Text". The grid is given the addresses of these two lists,
    // and as members they last as long as the fixture.
    combo_strings align{" Left", " Right"};
    combo_strings formats{" Text", " Numeric", " Database", " Currency", " Boolean"};

    // Resets the window system before the first window is made, then creates the parent and the
    // grid as its child. A failed ASSERT here makes gtest skip the test body, so no test runs on a
    // grid without a window.
    void SetUp() override {
        win::reset_window_system();
        ASSERT_TRUE(parent.CreateEx(0, afx_window_class, "Report Format", WS_POPUP | WS_VISIBLE, 100, 100, 520, 260,
                                    win::host_window(), nullptr));
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                RECT{10, 10, 490, 230}, &parent, 5001));
        grid.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    }
    // Takes the windows down from the inside out, child before parent, and resets the window
    // system last, when neither object holds a window of it.
    void TearDown() override {
        grid.DestroyWindow();
        parent.DestroyWindow();
        win::reset_window_system();
    }
    // Plays the queue and pumps after each action. The last pump also serves a call with nothing
    // queued, so messages left by direct calls are handled too.
    void act() {
        while (win::perform_next_action()) win::pump_pending_messages();
        win::pump_pending_messages();
    }
    void columns(std::vector<const char*> headings) {
        for (size_t i = 0; i < headings.size(); ++i) grid.InsertColumn(static_cast<int>(i), headings[i], LVCFMT_LEFT, 92);
    }
    // The attribute grid: names, a check-box column, a combo column.
    void attribute_grid() {
        // The tests count on this layout: column 1 is checked in rows 0 and 2 but not in row 1, so
        // one click there completes it. Columns 2 and 3 are combos that start on choice 0, except
        // Align in row 2, which starts on choice 1, " Right".
        columns({"Attribute", "View", "Align", "Format"});
        const char* names[] = {"Name", "Width", "Price"};
        for (int row = 0; row < 3; ++row) {
            grid.InsertItem(row, names[row]);
            grid.SetCellCheck(row, 1, row == 1 ? 0 : 1);
            grid.SetCellComboBox(row, 2, 1, &align, 10, row == 2 ? 1 : 0);
            grid.SetCellComboBox(row, 3, 1, &formats, 10, 0);
        }
        // State 1 is a check box in the heading without its tick, which fits while row 1 is
        // unchecked. State 2 stands for a fully checked column, and in state 0 a click on the
        // heading has no effect on the cells.
        grid.SetHeaderCheckedState(1, 1);
        win::pump_pending_messages();
    }
    // Cell rectangles are in the grid's client coordinates while the scripted mouse works in
    // screen coordinates, so points are converted here before they are queued.
    POINT on_screen(POINT p) {
        grid.ClientToScreen(&p);
        return p;
    }
    // Meant for cells that exist; for others the rectangle keeps its zeros.
    RECT cell_rect(int row, int column) {
        RECT r{};
        grid.GetCellRect(row, column, LVIR_BOUNDS, r);
        return r;
    }
    POINT cell_centre(int row, int column) {
        RECT r = cell_rect(row, column);
        return on_screen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The button sits at the right end of the cell, and 4 pixels in from the edge is on it.
    POINT combo_button(int row, int column) {
        RECT r = cell_rect(row, column);
        return on_screen(POINT{r.right - 4, (r.top + r.bottom) / 2});
    }
    // Selects the row and gives the grid the focus, then pumps, so that the messages of both are
    // handled before the mouse acts.
    void select_row(int row) {
        grid.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        grid.SetFocus();
        win::pump_pending_messages();
    }
    // Press a combo button and let go off it, so that the drop-down is open with the button up.
    void open_drop_down(int row, int column) {
        // Press and release both go to the button's point. The 100 ms on the virtual clock then
        // let the list's timer tick with the mouse button already up.
        select_row(row);
        win::queue_left_button_down_at(combo_button(row, column));
        win::queue_left_button_up_at(combo_button(row, column));
        win::queue_advance_time(100);
        act();
    }
};

// A bad cell is answered, not asserted on: 0 from the setters, an empty text, -1 for the check
// state. With one row and two columns the four probes lie one step outside on each side: before
// and after the rows, before and after the columns.
TEST_F(XListTest, OperationsAnswerTheirFailureValuesOutOfRange) {
    columns({"Attribute", "Title"});
    EXPECT_EQ(-1, grid.InsertItem(-1, "no"));
    EXPECT_EQ(0, grid.InsertItem(0, "Name"));
    struct {
        int row, column;
    } outside[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 2}};
    for (auto [row, column] : outside) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        EXPECT_EQ(0, grid.SetCellText(row, column, "x"));
        EXPECT_EQ(0, grid.UpdateCellText(row, column, "x"));
        EXPECT_EQ("", grid.GetCellText(row, column));
        EXPECT_EQ(0, grid.SetCellCheck(row, column, 1));
        EXPECT_EQ(-1, grid.GetCellCheck(row, column));
        EXPECT_EQ(0, grid.SetCellBold(row, column, 1));
        EXPECT_EQ(0, grid.SetCellComboBox(row, column, 1, &align, 10, 0));
        RECT r{};
        EXPECT_FALSE(grid.GetCellRect(row, column, LVIR_BOUNDS, r));
        EXPECT_EQ(0, grid.BeginCellEdit(row, column));
    }
    // A null list is refused, but a bad initial choice is not: 7 with two choices falls back to
    // choice 0, and the call still answers 1.
    EXPECT_EQ(0, grid.SetCellComboBox(0, 1, 1, nullptr, 10, 0)) << "no choices";
    EXPECT_EQ(1, grid.SetCellComboBox(0, 1, 1, &align, 10, 7));
    EXPECT_EQ(" Left", grid.GetCellText(0, 1)) << "an initial choice outside the list is choice 0";
    EXPECT_EQ(nullptr, grid.GetCellData(1, 0));
    EXPECT_EQ(-1, grid.GetHeaderCheckedState(2));
    EXPECT_FALSE(grid.SetHeaderCheckedState(-1, 1));
    EXPECT_EQ(0, grid.CountCheckedItems(5));
    EXPECT_EQ(0u, grid.GetItemData(3));
    EXPECT_FALSE(grid.SetItemData(3, 9));

    // Column 0 ends where column 1 begins; with one column it is the whole item.
    RECT first = cell_rect(0, 0), second = cell_rect(0, 1);
    EXPECT_EQ(second.left, first.right);
    grid.DeleteAllItems();
    grid.DeleteColumn(1);
    grid.InsertItem(0, "only");
    RECT item{};
    grid.GetItemRect(0, &item, LVIR_BOUNDS);
    EXPECT_EQ(item.right, cell_rect(0, 0).right);
}

// Records used to stay at their index when a row went in before them, so every later row showed
// another row's cells.
TEST_F(XListTest, ARowInsertedInTheMiddleLeavesEveryRowItsOwnCells) {
    columns({"Attribute", "View", "Title"});
    const char* names[] = {"A", "B", "C"};
    for (int row = 0; row < 3; ++row) {
        // The settings make the rows recognisable: a red part of 0, 40 or 80 in the text colour,
        // the check set for C alone and bold for B alone.
        grid.InsertItemWithColors(row, names[row], RGB(row * 40, 0, 0), RGB(255, 255, 255));
        grid.SetCellCheck(row, 1, row == 2 ? 1 : 0);
        grid.SetCellBold(row, 2, row == 1);
    }
    // Index 1 lies in the middle, so B and C move down to rows 2 and 3 and their records have to
    // move with them.
    EXPECT_EQ(1, grid.InsertItem(1, "X"));
    ASSERT_EQ(4, grid.GetItemCount());
    // X was given no settings, so it shows the window text colour, no bold, and -1 as its check.
    // That means a cell without a check box, as against 0 for a check box that is not ticked.
    struct {
        const char* name;
        COLORREF text;
        int check, bold;
    } expected[] = {{"A", RGB(0, 0, 0), 0, 0}, {"X", GetSysColor(COLOR_WINDOWTEXT), -1, 0},
                    {"B", RGB(40, 0, 0), 0, 1},  {"C", RGB(80, 0, 0), 1, 0}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(expected[row].name);
        EXPECT_EQ(expected[row].name, grid.GetCellText(row, 0));
        EXPECT_EQ(expected[row].text, grid.GetCellData(row, 0)->text_colour);
        EXPECT_EQ(expected[row].check, grid.GetCellCheck(row, 1));
        EXPECT_EQ(expected[row].bold, grid.GetCellData(row, 2)->bold);
    }
    EXPECT_EQ(3u, grid.GetItemData(1)) << "item data: the row it went in at times the columns";
}

TEST_F(XListTest, CheckCellsAndTheirHeaderStateFollowClicks) {
    attribute_grid();
    EXPECT_EQ(1, grid.GetHeaderCheckedState(1));
    select_row(0);
    parent.taken();
    // Rows 0 and 2 are checked already, so this click fills the column and the heading goes from 1
    // to 2. The check-box message reaches the parent before NM_CLICK, so a handler of the click
    // already finds the new state.
    win::queue_click_at(cell_centre(1, 1));  // the last unchecked cell of the column
    act();
    EXPECT_EQ(1, grid.GetCellCheck(1, 1));
    EXPECT_EQ(2, grid.GetHeaderCheckedState(1));
    EXPECT_EQ((std::vector<std::string>{"checkbox 1,1", "NM_CLICK"}), parent.taken());

    // The header in state 2 clears the column and shows 1, without a check-box message.
    RECT header_item{};
    // The header is a window of its own: its item rectangle is in header coordinates and has to be
    // converted by the header, not by the grid.
    grid.GetHeaderCtrl()->GetItemRect(1, &header_item);
    POINT on_header{(header_item.left + header_item.right) / 2, (header_item.top + header_item.bottom) / 2};
    grid.GetHeaderCtrl()->ClientToScreen(&on_header);
    win::queue_click_at(on_header);
    act();
    EXPECT_EQ(1, grid.GetHeaderCheckedState(1));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(0, grid.GetCellCheck(row, 1)) << row;
    EXPECT_EQ((std::vector<std::string>{"LVN_COLUMNCLICK"}), parent.taken());
    win::queue_click_at(on_header);  // state 1 checks them all
    act();
    EXPECT_EQ(2, grid.GetHeaderCheckedState(1));
    EXPECT_EQ(3, grid.CountCheckedItems(1));

    // In state 0 a header click changes nothing; setting a check leaves such a header alone.
    grid.SetHeaderCheckedState(1, 0);
    win::queue_click_at(on_header);
    act();
    EXPECT_EQ(3, grid.CountCheckedItems(1));
    grid.SetCellCheck(0, 1, 0);
    EXPECT_EQ(0, grid.GetHeaderCheckedState(1));
}

TEST_F(XListTest, AClickOnAGreyedRowIsSwallowed) {
    attribute_grid();
    // The record in column 0 speaks for the whole row: with enabled at 0 there, a click on the
    // check box in column 1 neither checks the cell nor selects the row, and the parent hears no
    // NM_CLICK.
    grid.GetCellData(1, 0)->enabled = 0;
    parent.taken();
    win::queue_click_at(cell_centre(1, 1));
    act();
    EXPECT_EQ(0, grid.GetCellCheck(1, 1));
    EXPECT_EQ(-1, grid.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_TRUE(parent.taken().empty());
}

// The whole session on the virtual clock, step by step with what the parent hears.
TEST_F(XListTest, ADropDownSessionRunsOnTheListTimers) {
    attribute_grid();
    select_row(1);
    parent.taken();
    // One entry for each user action or passage of time, played in turn on the same grid, so a
    // step relies on the state that the one before it left. open and held are separate because the
    // drop-down stays open after the button has stopped being held.
    struct step {
        const char* what;
        std::function<void()> queue;
        bool open, held;
        const char* cell_text;
        std::vector<std::string> heard;
    };
    RECT cell = cell_rect(1, 3);
    step steps[] = {
        {"press on the combo button", [&] { win::queue_left_button_down_at(combo_button(1, 3)); }, true, true, " Text", {}},
        {"timer 1 ticks with the mouse on the button", [&] { win::queue_advance_time(100); }, true, true, " Text", {}},
        {"move off the button", [&] {
             // The left part of the same cell, away from the button. Once the mouse is here and
             // 100 ms have passed, the combo button no longer counts as held, although the mouse
             // button is still down.
             win::queue_mouse_move(on_screen(POINT{cell.left + 5, (cell.top + cell.bottom) / 2}));
             win::queue_advance_time(100);
         }, true, false, " Text", {}},
        {"release elsewhere", [&] { win::queue_left_button_up_at(on_screen(POINT{cell.left + 5, cell.top + 3})); }, true, false, " Text", {"NM_CLICK"}},
        {"arrow down in the drop-down", [&] { win::queue_key_press(VK_DOWN); }, true, false, " Text", {}},
        {"the preview 50 ms later", [&] { win::queue_advance_time(50); }, true, false, " Numeric", {}},
        {"Return", [&] { win::queue_key_press(VK_RETURN); }, true, false, " Numeric", {}},
        {"the commit 50 ms later", [&] { win::queue_advance_time(50); }, false, false, " Numeric",
         {"combo selection 1,3", "checkbox 1,3"}},
    };
    // The keys act with a delay. Down shows its choice in the cell 50 ms later, and Return leaves
    // the drop-down open until another 50 ms have passed; then the parent hears the combo
    // selection, followed by a check-box message for the same cell. Checking after each step pins
    // down this order.
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        s.queue();
        act();
        EXPECT_EQ(s.open, grid.drop_down() != nullptr);
        EXPECT_EQ(s.held, grid.is_combo_held());
        EXPECT_EQ(s.cell_text, grid.GetCellText(1, 3));
        EXPECT_EQ(s.heard, parent.taken());
    }
}

TEST_F(XListTest, EscapeGivesBackTheCellsOwnTextEvenOneThatMatchesNoChoice) {
    attribute_grid();
    grid.UpdateCellText(1, 3, "Area");  // a stored value that is not a choice
    open_drop_down(1, 3);
    ASSERT_NE(nullptr, grid.drop_down());
    // No choice equals "Area", so the list starts on choice 0, and one press of Down leads to
    // choice 1, " Numeric".
    EXPECT_EQ(0, grid.drop_down()->list_box.GetCurSel());
    win::queue_key_press(VK_DOWN);
    win::queue_advance_time(50);
    act();
    EXPECT_EQ(" Numeric", grid.GetCellText(1, 3)) << "previewed";
    parent.taken();
    // Escape works in two parts: the text comes back at once, and the window goes 50 ms later. The
    // text cannot be restored from the choices, since "Area" is not among them, so what the cell
    // held before opening has to be kept.
    win::queue_key_press(VK_ESCAPE);
    act();
    EXPECT_EQ("Area", grid.GetCellText(1, 3));
    win::queue_advance_time(50);
    act();
    EXPECT_EQ(nullptr, grid.drop_down());
    EXPECT_TRUE(parent.taken().empty());
}

TEST_F(XListTest, APressLeftOfTheButtonClosesTheDropDownAndOpensNothing) {
    attribute_grid();
    open_drop_down(1, 3);
    ASSERT_NE(nullptr, grid.drop_down());
    RECT cell = cell_rect(1, 3);
    // Inside the same cell but left of its button. The press has to close the drop-down without
    // opening it again, and the 200 ms give the timers time in which a reopening would show.
    win::queue_click_at(on_screen(POINT{cell.left + 5, (cell.top + cell.bottom) / 2}));
    win::queue_advance_time(200);
    act();
    EXPECT_EQ(nullptr, grid.drop_down());
    EXPECT_FALSE(grid.is_combo_held());
    EXPECT_EQ(" Text", grid.GetCellText(1, 3));
}

TEST_F(XListTest, AComboCellWithoutChoicesOpensEmptyAndNothingChanges) {
    combo_strings none;
    attribute_grid();
    // An empty list is accepted, unlike a null one. The cell's text is written after the combo
    // set-up, so the set-up cannot replace it.
    grid.SetCellComboBox(0, 2, 1, &none, 10, 0);
    grid.UpdateCellText(0, 2, "kept");
    // With nothing to choose, Return has to end as Escape does: the drop-down closes, the text
    // stays and no selection is reported.
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        open_drop_down(0, 2);
        ASSERT_NE(nullptr, grid.drop_down());
        EXPECT_EQ(0, grid.drop_down()->list_box.GetCount());
        parent.taken();
        win::queue_key_press(key);
        win::queue_advance_time(50);
        act();
        EXPECT_EQ(nullptr, grid.drop_down());
        EXPECT_EQ("kept", grid.GetCellText(0, 2));
        EXPECT_TRUE(parent.taken().empty());
    }
}

// The owner side of the drop-down's messages, for the drop-down alone.
class recording_list : public CXListCtrl {
public:
    std::vector<std::string> heard;
    // Notes four of the drop-down's messages by name and still hands them to the real list, so its
    // own handling of them takes part in the test.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        for (const char* name : {WM_XCOMBOLIST_VK_RETURN_NAME, WM_XCOMBOLIST_VK_ESCAPE_NAME, WM_XCOMBOLIST_KEYDOWN_NAME,
                                 WM_XCOMBOLIST_LBUTTONUP_NAME})
            if (message == xlist_message(name)) heard.push_back(name);
        return CXListCtrl::WindowProc(message, wparam, lparam);
    }
};

TEST_F(XListTest, TheDropDownFitsWholeItemsFindsItemsByTheirFirstLetterAndClosesOnTheThirdFocusLoss) {
    recording_list owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 200, 100}, &parent, 7));
    // The window class has to be registered before CreateEx names it.
    register_xcombo_list_class();
    CXComboList drop(&owner);
    ASSERT_TRUE(drop.CreateEx(0, xcombo_list_class, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 300, 300, 120, 170,
                              owner.m_hWnd, nullptr));
    // A fixed line height makes the sizes below countable: 13 lines of 13 pixels are 169.
    drop.list_box.SendMessage(LB_SETITEMHEIGHT, 0, 13);
    // Twenty items in all. "beam" at index 1 and "Board" at index 4 both answer to B in different
    // case, and the fourteen openings make the list longer than its window.
    for (const char* choice : {"Area", "beam", "Column", "Door", "Board", "Wall"}) drop.list_box.AddString(choice);
    for (int i = 1; i <= 14; ++i) drop.list_box.AddString(("Opening " + std::to_string(i)).c_str());
    drop.list_box.SetCurSel(3);
    EXPECT_EQ(1, drop.Activate(11));
    RECT window{}, list{}, client{};
    drop.GetWindowRect(&window);
    drop.list_box.GetWindowRect(&list);
    drop.GetClientRect(&client);
    // The height is fitted to whole lines: 13 x 13 = 169 for the list and 4 more around it make
    // 173, in place of the 170 the window was created with. The 11 given to Activate and 1 pixel
    // more come off the client width for the list.
    EXPECT_EQ(173, window.bottom - window.top);
    EXPECT_EQ(169, list.bottom - list.top);
    EXPECT_EQ(client.right - 1 - 11, list.right - list.left);
    EXPECT_EQ(drop.list_box.m_hWnd, ::GetFocus());

    // A letter finds the next item that begins with it, in either case, starting after the
    // selection and going round the end: from "Door" at 3 to "Board" at 4, and from there to
    // "beam" at 1. The scroll position becomes the item's index. End gives 8, the furthest that 20
    // items with a page of 13 lines reach.
    struct {
        int key;
        int selection_before;
        int position;  // the scroll bar's, -1: not moved
        bool told;
    } keys[] = {
        {'B', 3, 4, true},   // "Board" after "Door"
        {'B', 4, 1, true},   // wraps round to "beam"
        {'X', 1, -1, false}, // no match: only passed on
        {VK_END, 1, 8, true},  // the range's end, where the scroll bar's page of 13 lines allows
        {VK_HOME, 4, 0, true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        drop.list_box.SetCurSel(k.selection_before);
        // 2 is a position that no key in the table leads to, so a scroll bar left alone can be
        // told from one that was moved.
        drop.scroll_bar.SetScrollPos(2, FALSE);
        owner.heard.clear();
        win::queue_key_press(k.key);
        act();
        EXPECT_EQ(k.position < 0 ? 2 : k.position, drop.scroll_bar.GetScrollPos());
        EXPECT_EQ(k.told ? std::vector<std::string>{WM_XCOMBOLIST_KEYDOWN_NAME} : std::vector<std::string>{}, owner.heard);
    }
    owner.heard.clear();
    win::queue_key_press(VK_RETURN);
    act();
    EXPECT_EQ(std::vector<std::string>{WM_XCOMBOLIST_VK_RETURN_NAME}, owner.heard);

    // The scroll bar follows scrolling, within its range.
    drop.scroll_bar.SetScrollPos(2, FALSE);
    // The entries run on from each other: 2 + 1 = 3, a page up from 3 stops at 0, the bottom is 8,
    // one line up is 7, and the top is 0.
    struct {
        UINT code;
        int position;
    } scrolls[] = {{SB_LINEDOWN, 3}, {SB_PAGEUP, 0}, {SB_BOTTOM, 8}, {SB_LINEUP, 7}, {SB_TOP, 0}};
    for (const auto& sc : scrolls) {
        drop.SendMessage(WM_VSCROLL, MAKEWPARAM(sc.code, 0), reinterpret_cast<LPARAM>(drop.scroll_bar.m_hWnd));
        EXPECT_EQ(sc.position, drop.scroll_bar.GetScrollPos()) << sc.code;
    }

    // Focus losses counted from here: two are ignored, the third closes as Escape does.
    drop.focus_losses = 0;
    for (int loss = 1; loss <= 3; ++loss) {
        owner.heard.clear();
        drop.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(loss == 3 ? std::vector<std::string>{WM_XCOMBOLIST_VK_ESCAPE_NAME} : std::vector<std::string>{},
                  owner.heard) << loss;
    }
    // The drop-down goes first, because it was built on the owner and its window belongs to the
    // owner's.
    drop.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(XListTest, InPlaceEditingStoresChangedTextOnlyWhenCommitted) {
    columns({"Attribute", "Title", "Width"});
    grid.InsertItem(0, "name");
    grid.SetCellText(0, 1, "Name");
    grid.SetCellText(0, 2, "100");
    EXPECT_EQ(0, grid.BeginCellEdit(0, 1)) << "editing not enabled";
    // Editing is off until it is turned on here; before that BeginCellEdit answers 0 even for a
    // good cell.
    grid.editing_enabled = 1;
    EXPECT_EQ(0, grid.EndCellEdit(true)) << "nothing being edited";
    ASSERT_EQ(1, grid.BeginCellEdit(0, 1));
    EXPECT_TRUE(grid.edit_box()->IsWindowVisible());
    EXPECT_EQ(grid.edit_box()->m_hWnd, ::GetFocus());
    EXPECT_EQ(LVIS_SELECTED, grid.GetItemState(0, LVIS_SELECTED));
    EXPECT_EQ(1, grid.BeginCellEdit(0, 1)) << "the same cell: no change";
    // The typing takes the place of "Name" instead of being added to it, so the old text has to be
    // selected when the edit box opens.
    win::queue_typing("Title of the name");
    act();
    parent.taken();

    // A second edit stores the first cell's text first.
    ASSERT_EQ(1, grid.BeginCellEdit(0, 2));
    EXPECT_EQ("Title of the name", grid.GetCellText(0, 1));
    EXPECT_EQ(std::vector<std::string>{"cell edited 0,1"}, parent.taken());
    EXPECT_EQ(2, grid.edit_column());
    // Unchanged text sends nothing.
    EXPECT_EQ(0, grid.EndCellEdit(true));
    EXPECT_TRUE(parent.taken().empty());
    EXPECT_EQ(-1, grid.edit_row());
    // Without commit the typed text is dropped.
    ASSERT_EQ(1, grid.BeginCellEdit(0, 2));
    win::queue_typing("250");
    act();
    EXPECT_EQ(0, grid.EndCellEdit(false));
    EXPECT_EQ("100", grid.GetCellText(0, 2));
    EXPECT_FALSE(grid.edit_box()->IsWindowVisible());
    EXPECT_TRUE(parent.taken().empty());
}

TEST_F(XListTest, TheHeaderRereadsItsColoursWithATraceLine) {
    // Capturing has to start before the message is sent. The name is searched for inside the
    // lines, so text around it does not matter.
    zln_test::trace_capture trace;
    grid.header().SendMessage(WM_SYSCOLORCHANGE);
    bool traced = false;
    for (const auto& line : trace.lines) traced = traced || line.find("in CXHeaderCtrl::OnSysColorChange") != std::string::npos;
    EXPECT_TRUE(traced);
}

// The pictures of the grid as the user sees it.
class XListRenderingTest : public XListTest {
protected:
    // Members and not locals of full_grid, since the grid and its header go on drawing from them
    // after it returns. TearDown destroys the grid before they go.
    CImageList header_images, row_images;
    // The ASSERT leaves this helper but not the calling test, so a failed drawing is reported and
    // the test goes on.
    void expect_picture(const char* name) {
        HBITMAP picture = gfx::render_window_to_bitmap(grid.m_hWnd);
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(test::matches_reference(picture, std::string("tests/unit/dialog_runtime/references/") + name));
        ::DeleteObject(picture);
    }
    void full_grid() {
        ASSERT_TRUE(make_list_check_images(header_images));
        grid.GetHeaderCtrl()->SetImageList(&header_images);
        ASSERT_TRUE(make_list_check_images(row_images));
        grid.SetImageList(&row_images, LVSIL_SMALL);  // 16-pixel images make 17-pixel rows
        columns({"Attribute", "Title", "View", "Align", "Report"});
        const char* names[] = {"Name", "Width", "$count", "Price"};
        for (int row = 0; row < 4; ++row) {
            grid.InsertItem(row, names[row]);
            grid.SetCellText(row, 1, (std::string(" ") + names[row] + " title").c_str());
            // View is checked in three of the four rows, which fits the state 1 that its heading
            // gets below. The cells of Report have a check box and, in row 0, a text as well, so
            // the two are drawn in one cell.
            grid.SetCellCheck(row, 2, row != 1);
            grid.SetCellComboBox(row, 3, 1, &align, 10, row == 3 ? 1 : 0);
            grid.SetCellCheck(row, 4, row % 2);
            grid.SetCellText(row, 4, row == 0 ? "in report" : "");
        }
        grid.SetCellBold(0, 1, 1);
        // Greys row 2 as a whole through the record of its first cell.
        grid.GetCellData(2, 0)->enabled = 0;
        grid.SetCellText(2, 1, nullptr, RGB(0, 0, 0), RGB(255, 255, 200));
        grid.SetHeaderCheckedState(2, 1);
        grid.SetHeaderCheckedState(4, 2);
        select_row(1);
    }
};

TEST_F(XListRenderingTest, AGridWithEveryCellKindLooksAsReviewedFocusedAndUnfocused) {
    full_grid();
    RECT check = cell_rect(0, 2);
    EXPECT_EQ(17, check.bottom - check.top) << "the check cells below are 17 pixels high";
    expect_picture("xlist_grid_focused.png");
    // Takes the focus from the grid while row 1 stays selected. LVS_SHOWSELALWAYS keeps the
    // selection visible, and the second picture pins down how it looks then.
    parent.SetFocus();
    win::pump_pending_messages();
    grid.Invalidate();
    expect_picture("xlist_grid_unfocused.png");
}

TEST_F(XListRenderingTest, AHeldComboButtonWithItsOpenDropDownLooksAsReviewed) {
    full_grid();
    // No release is queued yet, so the combo button is still held while the pictures are drawn.
    win::queue_left_button_down_at(combo_button(1, 3));
    act();
    ASSERT_TRUE(grid.is_combo_held());
    ASSERT_NE(nullptr, grid.drop_down());
    // The grid with its drop-down drawn where the screen shows it.
    HBITMAP picture = gfx::render_window_to_bitmap(grid.m_hWnd);
    // The drop-down is a window of its own and not part of the grid's picture, so it is drawn by
    // itself and copied in at the difference between the two windows' screen positions.
    HBITMAP drop = gfx::render_window_to_bitmap(grid.drop_down()->m_hWnd);
    ASSERT_TRUE(picture && drop);
    RECT origin{}, at{};
    grid.GetWindowRect(&origin);
    grid.drop_down()->GetWindowRect(&at);
    HDC screen = ::CreateCompatibleDC(nullptr), source = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old_screen = ::SelectObject(screen, picture), old_source = ::SelectObject(source, drop);
    ::BitBlt(screen, at.left - origin.left, at.top - origin.top, at.right - at.left, at.bottom - at.top, source, 0, 0,
             SRCCOPY);
    ::SelectObject(screen, old_screen), ::SelectObject(source, old_source);
    ::DeleteDC(screen), ::DeleteDC(source);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/xlist_held_button.png"));
    ::DeleteObject(picture), ::DeleteObject(drop);
    // Lets the mouse button go once the picture is compared, so that the grid is not taken down in
    // the middle of a press.
    win::queue_left_button_up_at(combo_button(1, 3));
    act();
}

// The inside of a combo cell is the button face moved halfway to white, read again on a colour change.
TEST_F(XListRenderingTest, ColoursAreReadAgainOnASystemColourChange) {
    full_grid();
    int index = COLOR_BTNFACE;
    COLORREF saved = GetSysColor(COLOR_BTNFACE), face = RGB(100, 50, 0);
    // SetSysColors changes a setting that lies outside the grid, so the old colour is read
    // beforehand and put back before the result is compared.
    SetSysColors(1, &index, &face);
    grid.SendMessage(WM_SYSCOLORCHANGE);
    RECT cell = cell_rect(1, 3);
    int height = cell.bottom - cell.top;
    HBITMAP picture = gfx::render_window_to_bitmap(grid.m_hWnd);
    RECT origin{};
    grid.GetWindowRect(&origin);
    // The picture includes the window's frame, while the cell is measured from the client area.
    // The client corner on the screen minus the window's corner gives the shift between the two.
    POINT client{0, 0};
    grid.ClientToScreen(&client);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, picture);
    // Measured from the right edge, one cell height and 3 pixels in, which lands inside the cell
    // and clear of the button at its end.
    COLORREF inside = ::GetPixel(dc, client.x - origin.left + cell.right - height - 3, client.y - origin.top + cell.top + 4);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(picture);
    SetSysColors(1, &index, &saved);
    // Halfway to 255 in each channel, cut to whole numbers: (100 + 255) / 2 = 177, (50 + 255) / 2
    // = 152 and (0 + 255) / 2 = 127.
    EXPECT_EQ(RGB(177, 152, 127), inside);
}

TEST_F(XListRenderingTest, AnEmptyListSaysSoBelowItsHeader) {
    // No row is inserted; the columns are there so that the list has a header for its notice to
    // stand below.
    columns({"Attribute", "Title"});
    win::pump_pending_messages();
    expect_picture("xlist_empty.png");
}

}  // namespace
}  // namespace zln
