// The class library's dialog: modal and modeless runs from registered templates, OK and Cancel, and
// value exchange both ways.
#include "dialog_test_support.h"
#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_dialog.h"
#include "platform/win/dialogs/message_box.h"

namespace zln::win::testing {
namespace {

// Runs a CDialog subclass through both kinds of life, modal with DoModal and modeless with Create,
// on a template that SetUp registers under this number. DoDataExchange ties the members to the
// controls, so the tests change one side and read the other. DoModal returns only when the dialog
// has ended; actions are therefore queued before it, and callbacks among them look at the open
// dialog from inside. The last test leaves the class aside and checks how item text is read as a
// number.
constexpr UINT settings_template = 64001;

// A settings dialog: a name, a count, a factor, a check box, three choices and a scroll bar.
class settings_dialog : public CDialog {
public:
    explicit settings_dialog(CWnd* parent = nullptr) : CDialog(settings_template, parent) {}

    // These defaults are what the tests expect to find in the controls. A shaded of 2 is
    // BST_INDETERMINATE, and a choice of 1 is the second radio button, counted from 0.
    std::string name = "draft";
    int count = 3;
    double factor = 0.25;
    int shaded = 2;
    int choice = 1;
    int level = 30;
    int init_calls = 0;
    CEdit name_edit;

    void DoDataExchange(CDataExchange* dx) override {
        // Control 10 is bound twice: name_edit gets its window, and the next line exchanges its
        // text.
        DDX_Control(dx, 10, name_edit);
        DDX_Text(dx, 10, name);
        DDX_Text(dx, 11, count);
        DDX_Text(dx, 12, factor);
        DDX_Check(dx, 13, shaded);
        // Only the first button of the group is named; the value is the position within it, so
        // button 22 stores 2.
        DDX_Radio(dx, 20, choice);
        DDX_Scroll(dx, 30, level);
    }
    BOOL OnInitDialog() override {
        ++init_calls;
        // The range must stand before the base class loads level into the scroll bar: a position
        // is held within the range, and a scroll bar control starts with an empty one.
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMax = 100;
        ::SetScrollInfo(::GetDlgItem(m_hWnd, 30), SB_CTL, &si, FALSE);
        return CDialog::OnInitDialog();
    }
};

class CDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // WS_GROUP on 20 opens the radio group and WS_GROUP on 30 closes it, which leaves 20 to 22
        // for DDX_Radio.
        register_dialog_resource(settings_template, dialog_of("Settings", {
            item("Edit", "", 10, WS_TABSTOP, 7, 7, 80, 12),
            item("Edit", "", 11, WS_TABSTOP, 7, 22, 80, 12),
            item("Edit", "", 12, WS_TABSTOP, 7, 37, 80, 12),
            item("Button", "Shaded", 13, WS_TABSTOP | BS_AUTO3STATE, 7, 52, 80, 10),
            item("Button", "One", 20, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 100, 7, 50, 10),
            item("Button", "Two", 21, BS_AUTORADIOBUTTON, 100, 19, 50, 10),
            item("Button", "Three", 22, BS_AUTORADIOBUTTON, 100, 31, 50, 10),
            item("ScrollBar", "", 30, WS_GROUP | SBS_HORZ, 100, 45, 80, 10),
            item("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 80, 80, 50, 14),
            item("Button", "Cancel", IDCANCEL, WS_TABSTOP, 140, 80, 50, 14),
        }));
    }
};

TEST_F(CDialogTest, ModalRunLoadsTheControlsAndOkStoresThemBack) {
    settings_dialog dlg(CWnd::FromHandle(host_window()));
    queue_callback("look and change", [&] {
        HWND w = dlg.m_hWnd;
        EXPECT_EQ(1, dlg.init_calls);
        EXPECT_FALSE(IsWindowEnabled(host_window()));
        EXPECT_EQ("draft", text_of(GetDlgItem(w, 10)));
        EXPECT_EQ("3", text_of(GetDlgItem(w, 11)));
        EXPECT_EQ("0.25", text_of(GetDlgItem(w, 12)));
        EXPECT_EQ(BST_INDETERMINATE, IsDlgButtonChecked(w, 13));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, 21));
        EXPECT_EQ(30, GetScrollPos(GetDlgItem(w, 30), SB_CTL));
        EXPECT_EQ(dlg.name_edit.m_hWnd, GetDlgItem(w, 10));
        // Blanks around an integer and an exponent in a factor must both be accepted when OK
        // stores the values.
        SetWindowText(GetDlgItem(w, 11), " 42 ");
        SetWindowText(GetDlgItem(w, 12), "1e-3");
        SetScrollPos(GetDlgItem(w, 30), SB_CTL, 75, TRUE);
    });
    // The dialog does not exist yet; the button is looked up when its turn comes, after the
    // callback above.
    queue_click(window_with_text("Three"));
    queue_click(window_with_text("Shaded"));
    queue_key_press(VK_RETURN);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(42, dlg.count);
    EXPECT_DOUBLE_EQ(0.001, dlg.factor);
    EXPECT_EQ(2, dlg.choice);
    // The box was loaded as indeterminate, and the one click moved it on to unchecked.
    EXPECT_EQ(BST_UNCHECKED, static_cast<WPARAM>(dlg.shaded));
    EXPECT_EQ(75, dlg.level);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(host_window()));
}

TEST_F(CDialogTest, CancelAndEscapeLeaveTheVariablesAlone) {
    // The second action does nothing: once the typing is done the queue is empty, and a dialog
    // left idle is cancelled just as Escape would do. Both lambdas are wrapped in std::function
    // because a braced list needs one common type.
    for (auto act : {std::function<void()>([] { queue_key_press(VK_ESCAPE); }), std::function<void()>([] {})}) {
        settings_dialog dlg;
        queue_callback("type a new name", [&] { SetWindowText(GetDlgItem(dlg.m_hWnd, 10), "changed"); });
        act();
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ("draft", dlg.name);
    }
}

TEST_F(CDialogTest, TextThatIsNoNumberKeepsTheDialogOpenWithTheFieldInFocus) {
    settings_dialog dlg;
    queue_callback("type a word for the count", [&] { SetWindowText(GetDlgItem(dlg.m_hWnd, 11), "12abc"); });
    queue_key_press(VK_RETURN);
    // The first Enter fails on "12abc" and raises the message box, so its answer has to stand
    // between that Enter and the second look at the dialog.
    queue_answer(answer_kind::message_box, IDOK);
    queue_callback("look", [&] {
        EXPECT_EQ(GetDlgItem(dlg.m_hWnd, 11), GetFocus());
        DWORD start = 0, end = 0;
        SendMessage(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // All five characters of "12abc" are selected, ready to be typed over.
        EXPECT_EQ(5u, end - start);
        SetWindowText(GetDlgItem(dlg.m_hWnd, 11), "-7");
    });
    queue_key_press(VK_RETURN);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(-7, dlg.count);
    ASSERT_EQ(1u, message_box_records().size());
    EXPECT_EQ("Please enter an integer.", message_box_records()[0].text);
    EXPECT_EQ(message_box_end::answered, message_box_records()[0].how);
}

TEST_F(CDialogTest, ModelessDialogLivesUntilItsWindowIsDestroyed) {
    settings_dialog dlg;
    ASSERT_TRUE(dlg.Create(settings_template, CWnd::FromHandle(host_window())));
    EXPECT_EQ(1, dlg.init_calls);
    EXPECT_TRUE(IsWindowEnabled(host_window()));  // nothing disabled
    dlg.name = "loaded";
    // Changing the member alone leaves the edit as it was; FALSE copies from the members to the
    // controls.
    dlg.UpdateData(FALSE);
    EXPECT_EQ("loaded", text_of(GetDlgItem(dlg.m_hWnd, 10)));
    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    settings_dialog missing;
    // SetUp registers no template under this number, so DoModal reports -1 instead of a button.
    missing.m_nIDTemplate = 12345;
    EXPECT_EQ(-1, missing.DoModal());
}

}  // namespace
}  // namespace zln::win::testing

namespace zln::win::testing {
namespace {

TEST_F(CDialogTest, DialogItemNumbersAreReadWithBlanksAroundAndNothingElse) {
    HWND d = make_modeless(dialog_of("Numbers", {item("Edit", "", 10, WS_TABSTOP, 7, 7, 80, 12)}));
    // The limits lie at the edges of 32 bits: 4294967295 is the largest unsigned value and one
    // more is refused, while 2147483648 is one too many for a signed read. A refused text gives 0,
    // so only the flag tells it from a real zero.
    struct { const char* text; BOOL is_signed; BOOL translated; UINT value; } cases[] = {
        {"42", FALSE, TRUE, 42},         {" -17 ", TRUE, TRUE, static_cast<UINT>(-17)}, {"-17", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u}, {"4294967296", FALSE, FALSE, 0},   {"2147483648", TRUE, FALSE, 0},
        {"12a", TRUE, FALSE, 0},         {"", TRUE, FALSE, 0},                          {"+8", TRUE, TRUE, 8},
    };
    for (const auto& c : cases) {
        SetDlgItemText(d, 10, c.text);
        // Neither TRUE nor FALSE, so the check below also shows that the call wrote the flag.
        BOOL translated = -1;
        EXPECT_EQ(c.value, GetDlgItemInt(d, 10, &translated, c.is_signed)) << c.text;
        EXPECT_EQ(c.translated, translated) << c.text;
    }
    SetDlgItemInt(d, 10, static_cast<UINT>(-5), TRUE);
    EXPECT_EQ("-5", text_of(GetDlgItem(d, 10)));
}

}  // namespace
}  // namespace zln::win::testing
