// Message boxes: answered by the scripted user, clicked, or left alone; owners and the record.
#include "dialog_test_support.h"
#include "platform/win/dialogs/message_box.h"

namespace zln::win::testing {
namespace {

class MessageBoxTest : public DialogTest {};

// Unanswered, a box takes its cancel action (Cancel, or OK when OK is all it has), and a box without
// one takes its default button.
TEST_F(MessageBoxTest, UnansweredBoxTakesItsCancelActionOrElseItsDefaultButton) {
    struct { UINT type; int expected; } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNO | MB_DEFBUTTON4, IDYES},  // a default beyond the buttons is the first
    };
    for (const auto& c : cases) {
        clear_message_box_records();
        EXPECT_EQ(c.expected, MessageBox(nullptr, "Go on?", "Question", c.type)) << std::hex << c.type;
        ASSERT_EQ(1u, message_box_records().size());
        EXPECT_EQ(message_box_end::unanswered, message_box_records()[0].how);
        EXPECT_EQ(c.expected, message_box_records()[0].answer);
    }
}

TEST_F(MessageBoxTest, ScriptedAnswerIsTakenAndRecordedWithTextAndCaption) {
    queue_answer(answer_kind::message_box, IDNO);
    EXPECT_EQ(IDNO, MessageBox(host_window(), "Replace the file?", "Save", MB_YESNO | MB_ICONQUESTION));
    auto r = message_box_records().at(0);
    EXPECT_EQ("Replace the file?", r.text);
    EXPECT_EQ("Save", r.caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), r.type);
    EXPECT_EQ(host_window(), r.owner);
    EXPECT_EQ(message_box_end::answered, r.how);
    // An answer that is no button of the box is refused; the box then goes its own way.
    queue_answer(answer_kind::message_box, IDRETRY);
    EXPECT_EQ(IDOK, MessageBox(nullptr, "Done.", nullptr, MB_OK));
    EXPECT_EQ("Error", message_box_records().back().caption);
    EXPECT_EQ(message_box_end::unanswered, message_box_records().back().how);
}

TEST_F(MessageBoxTest, OwnedBoxDisablesItsOwnerWhileASystemModalOneHasNone) {
    HWND child = make_child(host_window(), 5);
    queue_callback("look at the owned box", [&] {
        HWND box = find_window(window_with_text("Owned"));
        ASSERT_NE(nullptr, box);
        EXPECT_FALSE(IsWindowEnabled(host_window()));
        EXPECT_EQ(host_window(), GetWindow(box, GW_OWNER));
        EXPECT_EQ(box, GetActiveWindow());
        EXPECT_EQ(GetDlgItem(box, IDNO), GetFocus());  // the default button
        EXPECT_NE(nullptr, find_window(window_with_text("Is it?", box)));
    });
    queue_key_press(VK_RETURN);
    EXPECT_EQ(IDNO, MessageBox(child, "Is it?", "Owned", MB_YESNO | MB_DEFBUTTON2));
    EXPECT_TRUE(IsWindowEnabled(host_window()));
    queue_callback("look at the system-modal box", [&] {
        HWND box = find_window(window_with_text("System"));
        EXPECT_TRUE(IsWindowEnabled(host_window()));
        EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER));
        EXPECT_TRUE(GetWindowLongPtr(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    });
    queue_click(window_with_text("Cancel"));
    EXPECT_EQ(IDCANCEL, MessageBox(nullptr, "Stop?", "System", MB_OKCANCEL | MB_SYSTEMMODAL));
    EXPECT_EQ(message_box_end::clicked, message_box_records().back().how);
}

TEST_F(MessageBoxTest, EscapeAndTheCloseBoxDoNothingInABoxWithoutCancel) {
    queue_key_press(VK_ESCAPE);
    queue_close(window_with_text("No way out"));
    queue_click(window_with_text("&No"));
    EXPECT_EQ(IDNO, MessageBox(nullptr, "Choose.", "No way out", MB_YESNO));
    queue_key_press(VK_ESCAPE);
    EXPECT_EQ(IDOK, MessageBox(nullptr, "Noted.", "Only OK", MB_OK));
    EXPECT_EQ(message_box_end::clicked, message_box_records().back().how);
}

}  // namespace
}  // namespace zln::win::testing
