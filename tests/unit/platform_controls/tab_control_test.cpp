// The tab control: items, selection by message and by the user, rectangles and rows.
#include "controls_test_support.h"
#include "platform/win/afx/afx_common_controls.h"

namespace zln::win::testing {
namespace {

// Each test starts with an empty tab window of 400 by 200 pixels and a CTabCtrl attached to it.
// Tests change the tabs through the wrapper or through queued clicks, then read the result back
// from the control, while codes holds the notifications its parent received.
class TabControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        tabs = make_control(WC_TABCONTROL, 0, {10, 10, 410, 210});
        ASSERT_TRUE(control.Attach(tabs));
    }
    void TearDown() override {
        // The wrapper gives up the handle first, so it holds no window while the base fixture
        // tears down.
        control.Detach();
        ControlsTest::TearDown();
    }
    void add(std::initializer_list<const char*> labels) {
        // The count grows with each insertion, so the index is one past the last tab every time:
        // 0, 1, 2 on an empty control.
        for (const char* l : labels) control.InsertItem(control.GetItemCount(), l);
    }
    HWND tabs = nullptr;
    CTabCtrl control;
};

TEST_F(TabControlTest, InsertingKeepsTheSelectionOnItsTab) {
    struct step {
        int insert_at;
        const char* label;
        int selection;
    };
    // The first tab of an empty control is selected; inserting before the selected tab moves the selection with it.
    for (const step& s : {step{0, "Page", 0}, step{1, "Text", 0}, step{0, "Model", 1}, step{9, "Last", 1}}) {
        // "Text" goes in behind the selected "Page", which stays at 0; "Model" at 0 pushes "Page"
        // to 1 and the selection follows. Index 9 in a control of three tabs is taken as the end,
        // so "Last" lands at 3.
        control.InsertItem(s.insert_at, s.label);
        EXPECT_EQ(s.selection, control.GetCurSel()) << s.label;
    }
    EXPECT_EQ((std::vector<std::string>{"Model", "Page", "Text", "Last"}), tab_labels(tabs));
    EXPECT_TRUE(codes.empty());
}

TEST_F(TabControlTest, SetCurSelAnswersThePreviousTabAndTellsNobody) {
    add({"Page", "Text", "Model"});
    EXPECT_EQ(0, control.SetCurSel(2));
    EXPECT_EQ(2, control.SetCurSel(1));
    // Three tabs end at index 2, so 3 is refused with -1 and tab 1 stays selected.
    EXPECT_EQ(-1, control.SetCurSel(3));
    EXPECT_EQ(1, tab_selection(tabs));
    EXPECT_TRUE(codes.empty());
}

TEST_F(TabControlTest, AClickAsksThenSelectsThenTellsAndAVetoKeepsTheOldTab) {
    add({"Page", "Text", "Model"});
    queue_choose_tab(the_window(tabs), -1, "Model");
    run_script();
    EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}), codes);
    EXPECT_EQ(2, control.GetCurSel());
    // Emptied so that the next comparison sees the second click's notifications alone.
    codes.clear();
    on_notify = [](NMHDR* h) -> std::optional<LRESULT> {
        // A nonzero answer to TCN_SELCHANGING refuses the change, so TCN_SELCHANGE never follows
        // and tab 2 stays selected.
        return h->code == TCN_SELCHANGING ? std::optional<LRESULT>(1) : std::nullopt;
    };
    queue_choose_tab(the_window(tabs), 0);
    run_script();
    EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING}), codes);
    EXPECT_EQ(2, control.GetCurSel());
}

TEST_F(TabControlTest, ItemsKeepTextImageAndParam) {
    TCITEMA item;
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<char*>("Walls");
    item.iImage = 3;
    item.lParam = 77;
    control.InsertItem(0, &item);
    // Room for three characters and the terminator, which is why "Walls" comes back shortened.
    char text[4] = "";
    TCITEMA out;
    out.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    out.pszText = text;
    out.cchTextMax = sizeof text;
    ASSERT_TRUE(control.GetItem(0, &out));
    EXPECT_EQ("Wal", std::string(text));  // cut to the buffer
    EXPECT_EQ(3, out.iImage);
    EXPECT_EQ(77, out.lParam);
    EXPECT_FALSE(control.GetItem(1, &out));
    EXPECT_TRUE(control.DeleteItem(0));
    // Deleting the only tab leaves nothing to select.
    EXPECT_EQ(-1, control.GetCurSel());
}

TEST_F(TabControlTest, TabZeroIsOneTextLineHighAndTheDisplayAreaLiesBelowTheTabs) {
    add({"Page", "Text"});
    RECT r{};
    ASSERT_TRUE(control.GetItemRect(0, &r));
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(19, r.bottom - r.top);  // the 8-point dialog font's 13-pixel line and 3 pixels above and below
    RECT page{0, 0, 400, 200};
    control.AdjustRect(FALSE, &page);
    // The tabs end at 2 + 19 = 21 and a margin of 4 lies on every side, so the page runs from (4,
    // 25) to (396, 196).
    EXPECT_EQ((RECT{4, 2 + 19 + 4, 396, 196}), page);
    // TRUE goes the other way, from page to whole control, and must undo the first call exactly.
    control.AdjustRect(TRUE, &page);
    EXPECT_EQ((RECT{0, 0, 400, 200}), page);
}

TEST_F(TabControlTest, MultiLineTabsWrapAndTheSelectedRowLiesNextToThePage) {
    SetWindowLongPtr(tabs, GWL_STYLE, GetWindowLongPtr(tabs, GWL_STYLE) | TCS_MULTILINE);
    add({"Page set-up", "Text and fonts", "Model views", "3D output", "Materials", "Components", "Reports"});
    EXPECT_EQ(2, control.GetRowCount());
    RECT first{}, last{};
    control.GetItemRect(0, &first);
    control.GetItemRect(6, &last);
    EXPECT_GT(first.top, last.top);  // tab 0 is selected: its row is the lower one
    control.SetCurSel(6);
    // Selecting a tab of the other row moves the rows, so rectangles fetched earlier no longer
    // hold and both are read again.
    control.GetItemRect(0, &first);
    control.GetItemRect(6, &last);
    EXPECT_LT(first.top, last.top);
}

}  // namespace
}  // namespace zln::win::testing
