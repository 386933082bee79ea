// Dialogs as the screen shows them, compared with reviewed pictures.
#include "dialog_test_support.h"
#include "png_reference.h"

namespace zln::win::testing {
namespace {

// Builds one dialog crowded with standard controls, gives them visible states, draws the window
// into a bitmap and compares that with a stored picture. Texts, positions and values set here all
// show in the picture, so changing one means renewing the reference.
class RenderingTest : public DialogTest {};

TEST_F(RenderingTest, DialogWithEveryStandardControlLooksAsReviewed) {
    HWND d = make_modeless(dialog_of("Report options", {
        item("Button", "Layout", 1000, BS_GROUPBOX, 7, 7, 130, 70),
        item("Static", "Title:", 1001, SS_LEFT, 14, 20, 30, 8),
        item("Edit", "Quantities", 10, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 46, 18, 84, 12),
        item("Button", "Show totals", 11, WS_TABSTOP | BS_AUTOCHECKBOX, 14, 35, 80, 10),
        item("Button", "Portrait", 12, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 48, 50, 10),
        item("Button", "Landscape", 13, BS_AUTORADIOBUTTON, 70, 48, 60, 10),
        item("Static", "Unit:", 1002, SS_RIGHT, 14, 62, 28, 8),
        item("ComboBox", "", 14, WS_TABSTOP | CBS_DROPDOWNLIST, 46, 60, 84, 60),
        item("ListBox", "", 15, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 145, 11, 90, 50),
        item("Edit", "", 16, WS_TABSTOP | WS_BORDER | ES_NUMBER, 145, 64, 30, 12),
        item("msctls_updown32", "", 17, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 9, 12),
        item("msctls_trackbar32", "", 18, WS_TABSTOP | TBS_AUTOTICKS, 7, 82, 130, 18),
        item("ScrollBar", "", 19, SBS_HORZ, 145, 84, 90, 10),
        item("msctls_progress32", "", 20, WS_BORDER, 7, 104, 228, 8),
        item("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 131, 118, 50, 14),
        item("Button", "Cancel", IDCANCEL, WS_TABSTOP, 185, 118, 50, 14),
    }, 242, 139));
    for (const char* unit : {"Millimetres", "Metres"}) SendDlgItemMessage(d, 14, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    // This combo box is not sorted, so index 1 is "Metres", the second one added.
    SendDlgItemMessage(d, 14, CB_SETCURSEL, 1, 0);
    for (const char* t : {"Walls", "Floors", "Windows", "Doors"})
        SendDlgItemMessage(d, 15, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // The list keeps the order of adding as well, which makes 2 "Windows".
    SendDlgItemMessage(d, 15, LB_SETCURSEL, 2, 0);
    CheckDlgButton(d, 11, BST_CHECKED);
    // CheckDlgButton leaves the other radio buttons alone; Portrait is empty because nothing
    // checks it.
    CheckDlgButton(d, 13, BST_CHECKED);
    // The range comes before the position, which is held inside it; the 12 then appears in edit
    // 16, the control just before the up-down.
    SendDlgItemMessage(d, 17, UDM_SETRANGE32, 1, 50);
    SendDlgItemMessage(d, 17, UDM_SETPOS32, 0, 12);
    SendDlgItemMessage(d, 18, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendDlgItemMessage(d, 18, TBM_SETPOS, TRUE, 3);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 100, si.nPage = 25, si.nPos = 50;
    SetScrollInfo(GetDlgItem(d, 19), SB_CTL, &si, TRUE);
    // No range is set, so the default of 0 to 100 makes this 60 percent.
    SendDlgItemMessage(d, 20, PBM_SETPOS, 60, 0);
    ShowWindow(d, SW_SHOW);
    HBITMAP picture = zln::gfx::render_window_to_bitmap(d);
    ASSERT_NE(nullptr, picture);
    EXPECT_TRUE(zln::test::matches_reference(picture, "tests/unit/platform_dialogs/references/controls_dialog.png"));
    // The test owns the bitmap. A failed comparison does not end the test, so the bitmap is still
    // released.
    DeleteObject(picture);
}

}  // namespace
}  // namespace zln::win::testing
