// The tree view: its items kept, sorted and walked without a window; selection and expansion with
// their notices; clicks by path; hit tests.
#include "list_test_support.h"

#include <memory>

#include "platform/win/common_controls/tree_items.h"

namespace zln::win::testing {
namespace {

using detail::tree_items;
using detail::tree_node;

// Builds a node that has just its text set, enough for tests that work on the items without a
// window.
tree_node named(const char* text) {
    tree_node n;
    n.text = text;
    return n;
}

TEST(TreeItems, SortedInsertsFollowTheListBoxOrderAndWalksSkipCollapsedBranches) {
    tree_items t;
    // A null parent stands for the root: the items go in under nullptr and are read back below as
    // the children of TVI_ROOT.
    for (const char* text : {"pear", "Apple", "banana", "apple", "Zucchini"}) t.insert(nullptr, TVI_SORT, named(text));
    std::vector<std::string> order;
    for (HTREEITEM h : t.children_of(TVI_ROOT)) order.push_back(t.node(h)->text);
    // Case does not decide between different words: by byte values Zucchini would come before
    // apple, yet it is last. The two spellings of apple stay next to each other, the capital
    // first.
    EXPECT_EQ((std::vector<std::string>{"Apple", "apple", "banana", "pear", "Zucchini"}), order);

    tree_items w;
    HTREEITEM a = w.insert(nullptr, TVI_LAST, named("A"));
    HTREEITEM b = w.insert(nullptr, TVI_LAST, named("B"));
    HTREEITEM a1 = w.insert(a, TVI_LAST, named("A1"));
    // TVI_FIRST puts A0 ahead of A1, which is already there. Inserting A0b after the handle a0
    // further down then gives A0, A0b, A1.
    HTREEITEM a0 = w.insert(a, TVI_FIRST, named("A0"));
    HTREEITEM a1x = w.insert(a1, TVI_LAST, named("A1x"));
    HTREEITEM b1 = w.insert(b, TVI_LAST, named("B1"));
    HTREEITEM after_a0 = w.insert(a, a0, named("A0b"));
    // The item to insert after must be a child of the same parent. B1 belongs to B, so the insert
    // under A returns null and adds nothing, which the count at the end confirms.
    EXPECT_EQ(nullptr, w.insert(a, b1, named("not a sibling")));
    auto walk = [&w] {
        std::vector<std::string> out;
        for (HTREEITEM h = w.first_root(); h; h = w.next_visible(h)) out.push_back(w.node(h)->text);
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), walk());
    // Expansion is a bit in the node's state, and the walk reads it afresh at each step. Setting
    // it by hand is therefore enough to change the next walk, with no control involved.
    w.node(a)->state |= TVIS_EXPANDED;
    EXPECT_EQ((std::vector<std::string>{"A", "A0", "A0b", "A1", "B"}), walk());
    w.node(a1)->state |= TVIS_EXPANDED;
    w.node(b)->state |= TVIS_EXPANDED;
    EXPECT_EQ((std::vector<std::string>{"A", "A0", "A0b", "A1", "A1x", "B", "B1"}), walk());
    EXPECT_EQ(a1, w.previous_visible(a1x));
    EXPECT_EQ(after_a0, w.next_sibling(a0));
    EXPECT_EQ(2, w.level(a1x));
    w.node(a1)->state &= ~TVIS_EXPANDED;  // a collapsed parent inside an expanded one hides its own
    EXPECT_EQ((std::vector<std::string>{"A", "A0", "A0b", "A1", "B", "B1"}), walk());
    // An item under a collapsed parent has no row, so its index is -1 although the item still
    // exists.
    EXPECT_EQ(-1, w.visible_index(a1x));

    // Removing an item takes its whole branch and returns the handles with children before their
    // parent. Seven items were added, so five remain after A1x and A1 go.
    auto gone = w.remove(a1);
    EXPECT_EQ((std::vector<HTREEITEM>{a1x, a1}), gone);
    EXPECT_FALSE(w.valid(a1x));
    EXPECT_EQ(5, w.count());
}

// Holds a tree control with a small fixed set of items. The attachment is kept in a member because
// ctrl points into it and has to stay usable for the whole test.
class TreeViewTest : public ListTest {
protected:
    HWND tree = nullptr;
    CTreeCtrl* ctrl = nullptr;
    std::unique_ptr<attached<CTreeCtrl>> tree_object;
    HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, a2x = nullptr, b = nullptr, b1 = nullptr, c = nullptr;

    // Each test calls this first, as the style differs between tests. A gets A1 and A2, A2 gets
    // A2x, B gets B1, and C has no children; nothing is expanded yet.
    void make(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) {
        tree = make_tree(style);
        tree_object = std::make_unique<attached<CTreeCtrl>>(tree);
        ctrl = tree_object->get();
        a = ctrl->InsertItem("A");
        a1 = ctrl->InsertItem("A1", a);
        a2 = ctrl->InsertItem("A2", a);
        a2x = ctrl->InsertItem("A2x", a2);
        b = ctrl->InsertItem("B");
        b1 = ctrl->InsertItem("B1", b);
        c = ctrl->InsertItem("C");
        // The handle is moved into the upper 32 bits: a handle of 5 would give 0x500000000.
        // Storage that kept 32 bits would return 0, so the check on GetItemData would notice. The
        // sort test orders by the same values.
        for (HTREEITEM h : {a, a1, a2, a2x, b, b1, c}) ctrl->SetItemData(h, reinterpret_cast<std::uintptr_t>(h) * 0x100000000ull);
        // Notices sent while the tree was being filled are dropped, so the first taken() in a test
        // shows what the test itself caused.
        log.clear();
    }
    std::vector<std::string> visible_texts() const {
        std::vector<std::string> out;
        for (HTREEITEM h = ctrl->GetRootItem(); h; h = ctrl->GetNextVisibleItem(h)) out.push_back(ctrl->GetItemText(h));
        return out;
    }
};

TEST_F(TreeViewTest, SelectItemAsksThenTellsBeforeItReturnsAndARefusalKeepsTheOldSelection) {
    make();
    std::vector<std::string> seen_inside;
    // A nonzero answer to TVN_SELCHANGING refuses the change, and here that happens for C alone.
    // On TVN_SELCHANGED the lambda calls back into the control, which shows that the notice
    // arrives while SelectItem is still running.
    answer = [&](NMHDR* nm) -> LRESULT {
        if (nm->code == TVN_SELCHANGEDA)
            seen_inside.push_back(ctrl->GetItemText(reinterpret_cast<NMTREEVIEWA*>(nm)->itemNew.hItem));
        return nm->code == TVN_SELCHANGINGA && reinterpret_cast<NMTREEVIEWA*>(nm)->itemNew.hItem == c;
    };
    EXPECT_TRUE(ctrl->SelectItem(b1));
    EXPECT_EQ((std::vector<std::string>{"B1"}), seen_inside);
    // B is closed when its child is selected, so the expanding pair falls between the question and
    // the final notice. In the selection notices action 0 means no mouse or key caused the change;
    // in the expanding ones action 2 is TVE_EXPAND.
    EXPECT_EQ((std::vector<std::string>{"TVN_SELCHANGING id=6 action=0", "TVN_ITEMEXPANDING id=6 action=2",
                                        "TVN_ITEMEXPANDED id=6 action=2", "TVN_SELCHANGED id=6 action=0"}),
              taken());
    EXPECT_EQ(b1, ctrl->GetSelectedItem());
    EXPECT_TRUE(ctrl->GetItemState(b, TVIS_EXPANDED));  // shown, so its parent opened
    // C was refused by the answer above: the call returns FALSE, the question is the one notice
    // sent, and the checks that follow find B1 still selected.
    EXPECT_FALSE(ctrl->SelectItem(c));
    EXPECT_EQ((std::vector<std::string>{"TVN_SELCHANGING id=6 action=0"}), taken());
    EXPECT_EQ(b1, ctrl->GetSelectedItem());
    EXPECT_EQ(TVIS_SELECTED, ctrl->GetItemState(b1, TVIS_SELECTED));
    EXPECT_EQ(0u, ctrl->GetItemState(c, TVIS_SELECTED));
    EXPECT_TRUE(ctrl->SelectItem(b1));  // the selected item again: nothing to tell
    EXPECT_TRUE(taken().empty());
    // Collapsing the selected item's parent moves the selection up to it.
    ctrl->Expand(b, TVE_COLLAPSE);
    EXPECT_EQ(b, ctrl->GetSelectedItem());
}

TEST_F(TreeViewTest, ExpandingNotifiesUntilExpandedOnceAndTheWalkFollowsIt) {
    make();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), visible_texts());
    EXPECT_TRUE(ctrl->Expand(a, TVE_EXPAND));
    EXPECT_EQ((std::vector<std::string>{"A", "A1", "A2", "B", "C"}), visible_texts());
    EXPECT_TRUE(ctrl->Expand(a2, TVE_EXPAND));
    EXPECT_EQ((std::vector<std::string>{"A", "A1", "A2", "A2x", "B", "C"}), visible_texts());
    // Two first expansions, of A and A2, give an expanding and an expanded notice each.
    EXPECT_EQ(4u, taken().size());
    ctrl->Expand(a, TVE_COLLAPSE);
    ctrl->Expand(a, TVE_TOGGLE);
    EXPECT_TRUE(taken().empty());  // a program's expanding after the first asks nothing
    EXPECT_FALSE(ctrl->Expand(c, TVE_EXPAND));  // no children
    // A2 kept its own expanded state while A was closed and reopened, so A2x is visible again with
    // A2 just above it.
    EXPECT_EQ(a2, ctrl->GetPrevVisibleItem(a2x));
    EXPECT_EQ(a, ctrl->GetParentItem(a2));
    EXPECT_EQ(a2, ctrl->GetNextSiblingItem(a1));
    EXPECT_EQ(7u, ctrl->GetCount());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a2x) * 0x100000000ull, ctrl->GetItemData(a2x));  // 64 bits kept

    TVSORTCB sort;
    sort.hParent = TVI_ROOT;
    // The comparison receives the items' data and sorts it in descending order. The data grows
    // with the handle, so C coming first also relies on the last root inserted having the largest
    // handle.
    sort.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM) { return x < y ? 1 : x > y ? -1 : 0; };
    ctrl->SortChildrenCB(&sort);
    EXPECT_EQ("C", ctrl->GetItemText(ctrl->GetRootItem()));

    // Deleting A2 takes A2x with it: two delete notices, and 7 - 2 = 5 items left. The old handle
    // of A2x then yields an empty text.
    EXPECT_TRUE(ctrl->DeleteItem(a2));
    EXPECT_EQ((std::vector<std::string>{"TVN_DELETEITEM id=6", "TVN_DELETEITEM id=6"}), taken());
    EXPECT_EQ(5u, ctrl->GetCount());
    EXPECT_EQ("", ctrl->GetItemText(a2x));
}

TEST_F(TreeViewTest, TheUserClicksItemsByPathAndTheirButtons) {
    make();
    // The clicks are queued here and carried out in order by act(). B has to be opened by its
    // button first, or B1 would have no row to click.
    queue_tree_click(the_window(tree), {"B"}, tree_click::button);
    queue_tree_click(the_window(tree), {"B", "B1"}, tree_click::click);
    queue_tree_click(the_window(tree), {"C"}, tree_click::right_click);
    queue_tree_click(the_window(tree), {"A"}, tree_click::double_click);
    queue_tree_click(the_window(tree), {"B", "nothing"}, tree_click::click);
    act();
    // In order: the button opens B without selecting it, B1 is selected, the right click on C
    // leaves the selection alone, and the double click selects A and then opens it. The last path
    // matches no item and adds no notice, just an entry in the script's record.
    EXPECT_EQ((std::vector<std::string>{"TVN_ITEMEXPANDING id=6 action=2", "TVN_ITEMEXPANDED id=6 action=2", "NM_CLICK id=6",
                                        "TVN_SELCHANGING id=6 action=1", "TVN_SELCHANGED id=6 action=1", "NM_CLICK id=6",
                                        "NM_RCLICK id=6", "TVN_SELCHANGING id=6 action=1", "TVN_SELCHANGED id=6 action=1",
                                        "NM_CLICK id=6", "NM_DBLCLK id=6", "TVN_ITEMEXPANDING id=6 action=2",
                                        "TVN_ITEMEXPANDED id=6 action=2"}),
              taken({"TVN_", "NM_CLICK", "NM_DBLCLK", "NM_RCLICK"}));
    EXPECT_EQ(a, ctrl->GetSelectedItem());
    auto record = scripted_user_record();
    EXPECT_NE(std::string::npos, record.back().find("no such tree item"));
    // The list covers hidden items as well, each parent followed by its children: A, A1, A2, A2x
    // make A2x number 3 although A2 is closed.
    auto items = tree_view_items(tree);
    ASSERT_EQ(7u, items.size());
    EXPECT_EQ((std::vector<std::string>{"A", "A2", "A2x"}), items[3].path);
    EXPECT_TRUE(items[0].state & TVIS_EXPANDED);
    EXPECT_TRUE(items[0].state & TVIS_SELECTED);

    SetFocus(tree);
    // The keys start from A, which the double click left selected and open, so the first Down
    // lands on A1.
    for (int vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_LEFT}) queue_key_press(vk);
    act();
    EXPECT_EQ(a, ctrl->GetSelectedItem());  // down to A2, open it, close it, up to A
    EXPECT_FALSE(ctrl->GetItemState(a2, TVIS_EXPANDED));
}

TEST_F(TreeViewTest, HitTestFlagsOfAnItemsParts) {
    make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    CImageList folders;
    folders.Create(16, 16, ILC_COLOR24, 0, 1);
    ctrl->SetImageList(&folders, TVSIL_NORMAL);
    RECT label{};
    ASSERT_TRUE(ctrl->GetItemRect(b, &label, TRUE));
    int y = (label.top + label.bottom) / 2;
    // Root lines: one indent, then the state icon, the icon and the label.
    int indent = static_cast<int>(ctrl->GetIndent());
    // The parts lie side by side from the left. With an indent of 19 the first four points would
    // be x = 9, 2, 27 and 43: the button in the middle of the indent, the bare indent beside it,
    // then the middles of two 16 pixel pictures.
    struct { int x; UINT flags; } cases[] = {
        {indent / 2, TVHT_ONITEMBUTTON},          {2, TVHT_ONITEMINDENT},
        {indent + 8, TVHT_ONITEMSTATEICON},       {indent + 16 + 8, TVHT_ONITEMICON},
        {label.left + 3, TVHT_ONITEMLABEL},       {label.right + 20, TVHT_ONITEMRIGHT},
    };
    // Inside this loop c is the test case and hides the fixture's tree item of the same name.
    for (const auto& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(b, ctrl->HitTest(POINT{c.x, y}, &flags)) << c.x;
        EXPECT_EQ(c.flags, flags) << c.x;
    }
    EXPECT_EQ(0x46u, TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON);
    UINT below = 0;
    // The three roots are all closed, so their rows end well above y = 190 and the point meets no
    // item.
    EXPECT_EQ(nullptr, ctrl->HitTest(POINT{20, 190}, &below));
    EXPECT_EQ(TVHT_NOWHERE, below);
    // A click on the state icon checks the item.
    EXPECT_FALSE(ctrl->GetCheck(b));
    queue_tree_click(the_window(tree), {"B"}, tree_click::state_image);
    act();
    EXPECT_TRUE(ctrl->GetCheck(b));
    // The click on the state icon changed the check and selected nothing.
    EXPECT_EQ(nullptr, ctrl->GetSelectedItem());
}

}  // namespace
}  // namespace zln::win::testing
