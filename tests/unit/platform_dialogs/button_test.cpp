// Buttons: automatic check boxes and radio buttons, owner drawing and its states.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

// Puts real button controls into one shown modeless dialog, made anew for each test, and checks
// what they report after input. Clicks travel through the action queue: click() queues one, then
// performs actions and pumps messages until nothing is left, so check() can read the settled state
// as soon as it returns. The owner-draw test takes another path: it replaces the dialog procedure
// and sends mouse messages straight to the button, so that it can look at the state while the
// mouse is still down.
class ButtonTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        // WS_GROUP marks the first control of a group, so 110, 111 and 112 belong together and 120
        // starts a group of its own. Without that style on 120, a click there would clear the
        // three before it.
        d = make_modeless(dialog_of("Buttons", {
            item("Button", "Two", 101, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 60, 10),
            item("Button", "Three", 102, WS_TABSTOP | BS_AUTO3STATE, 7, 19, 60, 10),
            item("Button", "A", 110, WS_GROUP | BS_AUTORADIOBUTTON, 80, 7, 40, 10),
            item("Button", "B", 111, BS_AUTORADIOBUTTON, 80, 19, 40, 10),
            item("Button", "C", 112, BS_AUTORADIOBUTTON, 80, 31, 40, 10),
            item("Button", "Other group", 120, WS_GROUP | BS_AUTORADIOBUTTON, 80, 43, 60, 10),
            item("Button", "Drawn", 130, WS_TABSTOP | BS_OWNERDRAW, 7, 60, 50, 14),
        }));
        ShowWindow(d, SW_SHOW);
    }
    void click(int id) {
        queue_click(window_with_id(id, d));
        while (perform_next_action()) pump_pending_messages();
        pump_pending_messages();
    }
    UINT check(int id) const { return IsDlgButtonChecked(d, id); }
};

TEST_F(ButtonTest, AutomaticCheckBoxesCycleTheirStatesBeforeTheParentHearsOfTheClick) {
    std::vector<std::pair<UINT, UINT>> seen;  // two-state, three-state, as the click arrives
    // Two clicks bring the two-state box back to its start and three the other, so three rounds
    // show the full cycle of both: 102 goes from checked to indeterminate to unchecked.
    for (int i = 0; i < 3; ++i) {
        click(101);
        click(102);
        seen.emplace_back(check(101), check(102));
    }
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{BST_CHECKED, BST_CHECKED}, {BST_UNCHECKED, BST_INDETERMINATE},
                                                  {BST_CHECKED, BST_UNCHECKED}}),
              seen);
    EXPECT_EQ((std::vector<int>{101, 102, 101, 102, 101, 102}), ids_with(BN_CLICKED));
    // A two-state box takes the third state as checked.
    CheckDlgButton(d, 101, BST_INDETERMINATE);
    EXPECT_EQ(BST_CHECKED, check(101));
}

TEST_F(ButtonTest, AutomaticRadioButtonClearsOnlyTheOthersOfItsGroup) {
    // The other group is checked first, so the two later clicks would show up if they cleared it.
    click(120);
    click(110);
    click(112);
    EXPECT_EQ(BST_UNCHECKED, check(110));
    EXPECT_EQ(BST_UNCHECKED, check(111));
    EXPECT_EQ(BST_CHECKED, check(112));
    EXPECT_EQ(BST_CHECKED, check(120));  // another group
    EXPECT_EQ((std::vector<HWND>{GetDlgItem(d, 110), GetDlgItem(d, 111), GetDlgItem(d, 112)}), radio_group_of(GetDlgItem(d, 111)));
    // Programs check with CheckRadioButton; the checked button becomes the group's tab stop.
    CheckRadioButton(d, 110, 112, 111);
    EXPECT_EQ(BST_CHECKED, check(111));
    EXPECT_EQ(BST_UNCHECKED, check(112));
    EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(d, 111), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(d, 112), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnByItsParentWithItsState) {
    std::vector<DRAWITEMSTRUCT> draws;
    // The procedure below has to become a plain function pointer, so it cannot capture; it reaches
    // the local vector through this static pointer.
    static std::vector<DRAWITEMSTRUCT>* out;
    out = &draws;
    SetWindowLongPtr(d, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(+[](HWND, UINT m, WPARAM, LPARAM l) -> INT_PTR {
        if (m != WM_DRAWITEM) return FALSE;
        out->push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
        return TRUE;
    }));
    HWND b = GetDlgItem(d, 130);
    // UpdateWindow paints before it returns, so exactly one draw must have arrived. The -1 stands
    // in for a missing draw and matches no expected state.
    auto state_now = [&] {
        draws.clear();
        InvalidateRect(b, nullptr, TRUE);
        UpdateWindow(b);
        EXPECT_EQ(1u, draws.size());
        return draws.empty() ? UINT(-1) : draws.back().itemState;
    };
    EXPECT_EQ(0u, state_now());
    EXPECT_EQ(static_cast<UINT>(ODT_BUTTON), draws.back().CtlType);
    EXPECT_EQ(130u, draws.back().CtlID);
    EXPECT_EQ(b, draws.back().hwndItem);
    EXPECT_EQ(static_cast<UINT>(ODA_DRAWENTIRE), draws.back().itemAction);
    RECT client;
    GetClientRect(b, &client);
    EXPECT_EQ(client, draws.back().rcItem);
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));  // held down: pressed, and it took the focus
    EXPECT_EQ(static_cast<UINT>(ODS_SELECTED | ODS_FOCUS), state_now());
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(static_cast<UINT>(ODS_FOCUS), state_now());
    // The focus moves away first, because the next state must be ODS_DISABLED alone.
    SetFocus(GetDlgItem(d, 101));
    EnableWindow(b, FALSE);
    EXPECT_EQ(static_cast<UINT>(ODS_DISABLED), state_now());
    // A click that ends outside the button does not click it.
    EnableWindow(b, TRUE);
    notifications().clear();
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_TRUE(ids_with(BN_CLICKED).empty());
}

}  // namespace
}  // namespace zln::win::testing
