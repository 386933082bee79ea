// Adding, editing and deleting definitions: the add-or-edit loop over the described dialogs with its
// name checks and stepping, the Delete button's refusals, and the grid's context menu.
#include <gtest/gtest.h>

#include "attribute_window_fixture.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/afx/menus.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// Fixture for tests that write the user's part first and then make the call under test: steps
// queued with then() and win::queue_answer run in queue order while the call holds its dialogs
// open, each step against whatever window is open at that moment. The order of the helper calls is
// therefore the script. When the queue is empty the open dialog is cancelled, which is how a
// repeating dialog comes to an end. Results are read from the definition list, the stored
// definitions and the recorded message boxes.
class attribute_edit_loop_test : public attribute_window_test {
protected:
    void SetUp() override {
        attribute_window_test::SetUp();
        global_variables().set_global_bool("btplan_show_dc_attributes", true, 0);
        // "price" serves as the name that is already taken, and "DC: Panel" as the dynamic
        // component row for the tests that delete or right-click one.
        model_holds({field("price", "Price"), field("DC: Panel", "Panel")});
    }

    // Types the name into the open attribute dialog and confirms it with the button of the sid.
    static void confirm_with(const std::string& name, const std::string& button = "IDOK") {
        // Both strings are captured by value because the step runs after this function has
        // returned.
        then("type " + name, [name, button] {
            HWND box = win::find_window(win::window_with_sid("sname"));
            // A failed ASSERT leaves only the lambda, so without a name box nothing is typed or
            // pressed, and the test goes on with its failure recorded.
            ASSERT_NE(nullptr, box);
            ::SetWindowText(box, name.c_str());
            press(button);
        });
    }
    // Clicks the button of the open attribute dialog now, so that the steps queued after this one
    // meet the next dialog.
    static void press(const std::string& sid) {
        // The window is looked up at the time of the click. The click is sent, not posted, so its
        // handler has run by the time this returns.
        HWND button = win::find_window(win::window_with_sid(sid));
        ASSERT_NE(nullptr, button);
        ::SendMessage(button, BM_CLICK, 0, 0);
    }
    // The name the open attribute dialog shows, read when the step runs.
    static void note_shown(std::vector<std::string>& shown) {
        // The vector is captured by reference, so the caller's variable must outlive the modal
        // call that runs the step.
        then("note", [&shown] {
            // Zeroed so that a read that yields nothing adds an empty string, which then shows up
            // in the comparison.
            char text[256] = {};
            ::GetWindowText(win::find_window(win::window_with_sid("sname")), text, sizeof text);
            shown.push_back(text);
        });
    }
    // Texts in the order the boxes appeared. Tests compare the whole vector, so an extra or
    // missing box fails as well as a wrong text.
    static std::vector<std::string> message_texts() {
        std::vector<std::string> texts;
        for (const auto& box : win::message_box_records()) texts.push_back(box.text);
        return texts;
    }
    // Definition names in list order without the blank-named rows. Trimming only decides what is
    // left out; the names themselves are returned untrimmed.
    static std::vector<std::string> named() {
        std::vector<std::string> names;
        for (const auto& f : list())
            if (!trim_blanks(f.sname).empty()) names.push_back(f.sname);
        return names;
    }
};

TEST_F(attribute_edit_loop_test, a_confirmed_add_dialog_opens_the_edit_dialog_on_the_new_definition) {
    // Read before the call because adding moves the insert position: from 4, say, the new
    // definition is expected at 5 and the position is 5 afterwards.
    const int position = list().insert_position + 1;
    std::vector<std::string> shown;
    confirm_with("Width");
    note_shown(shown);  // the edit dialog; the script then runs dry and cancels it
    EXPECT_EQ(0, add_or_edit_attribute(false, "", nullptr));
    EXPECT_EQ((std::vector<std::string>{"width"}), shown) << "lower-cased";
    EXPECT_EQ("width", list().report_fields.element_at(position).sname) << "at the incremented insert position";
    EXPECT_EQ(position, list().insert_position);
    // The second dialog was cancelled, yet the definition is stored: confirming the add dialog is
    // enough to save it.
    EXPECT_EQ("width", stored("width").sname);
    EXPECT_EQ(-1, find("width")->report_order);
}

TEST_F(attribute_edit_loop_test, a_typed_name_is_lower_cased_unless_it_names_a_dynamic_component_attribute) {
    // The two middle names keep their capitals, so the prefix is recognized in either case and
    // with or without a blank after the colon.
    struct {
        const char* typed;
        // Null marks a name that must be refused: "PRICE" becomes "price", which the model already
        // holds.
        const char* stored;
    } cases[] = {{"Width", "width"}, {"DC: Depth X", "DC: Depth X"}, {"dc:Depth", "dc:Depth"}, {"PRICE", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        confirm_with(c.typed);
        add_or_edit_attribute(false, "", nullptr);
        if (c.stored)
            EXPECT_NE(nullptr, find(c.stored));
        else
        {
            // Looking the name up would succeed whether or not a duplicate was added, so the
            // entries are counted instead.
            const auto names = named();
            EXPECT_EQ(1, static_cast<int>(std::count(names.begin(), names.end(), "price"))) << "taken: not added";
        }
        // Steps or answers left over from this case would otherwise run in the dialogs of the next
        // one.
        win::clear_scripted_user();
    }
}

TEST_F(attribute_edit_loop_test, a_blank_or_taken_name_repeats_the_dialog_until_cancel) {
    const auto before = named();
    // Each refusal uses up two queue entries, the typed name and the answer to the message box,
    // after which the dialog is back for the next name. After the second refusal nothing is queued
    // and the dialog is cancelled.
    confirm_with("");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    confirm_with("Price");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    // Cancelling after refusals still returns 0, so the result does not tell whether a definition
    // was added.
    EXPECT_EQ(0, add_or_edit_attribute(false, "", nullptr));
    // The typed "Price" appears as "price" in the message: lower-casing comes before the check for
    // a taken name.
    EXPECT_EQ((std::vector<std::string>{"Cannot add attribute.\n\nAttribute name cannot be blank.",
                                        "Cannot add attribute: \"price\"\n\nAttribute name \"price\" has already been defined."}),
              message_texts());
    EXPECT_EQ(before, named()) << "nothing stored";
}

TEST_F(attribute_edit_loop_test, next_and_previous_wrap_around_and_pass_over_blank_names) {
    const auto names = named();
    // With two names, a step in either direction reaches the same definition, and wrapping could
    // not be told from going the wrong way.
    ASSERT_GE(names.size(), 3u);
    // A named definition followed by one with a blank name (the list's group separators), and the named
    // one after that blank.
    std::string before_blank, after_blank;
    const auto& fields = list().report_fields;
    // The bound leaves room for a blank row and a named one after it. For rows "a", "", "", "b"
    // the search stops at i = 0 with j = 3, giving the pair "a" and "b", so a run of several
    // blanks is crossed too.
    for (int i = 0; i + 2 < fields.get_size() && before_blank.empty(); ++i)
        if (!trim_blanks(fields.element_at(i).sname).empty() && trim_blanks(fields.element_at(i + 1).sname).empty())
            for (int j = i + 2; j < fields.get_size() && after_blank.empty(); ++j)
                if (!trim_blanks(fields.element_at(j).sname).empty()) {
                    before_blank = fields.element_at(i).sname;
                    after_blank = fields.element_at(j).sname;
                }
    // Both names are set together, so checking one covers the other.
    ASSERT_FALSE(after_blank.empty()) << "the built list has a blank-named row between two named ones";
    struct {
        std::string start;
        const char* button;
        std::string expected;
    } cases[] = {{names.back(), "next", names.front()},
                 {names.front(), "previous", names.back()},
                 {before_blank, "next", after_blank},
                 {after_blank, "previous", before_blank}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + " " + c.button);
        std::vector<std::string> shown;
        note_shown(shown);
        // Capturing the case by reference is fine here, as the step runs inside the call below,
        // within the same iteration.
        then("step", [&] { press(c.button); });
        note_shown(shown);
        EXPECT_EQ(0, add_or_edit_attribute(true, c.start, nullptr));
        EXPECT_EQ((std::vector<std::string>{c.start, c.expected}), shown);
    }
}

TEST_F(attribute_edit_loop_test, editing_a_missing_name_is_an_error_without_a_dialog) {
    zln_test::trace_capture traces;
    EXPECT_EQ(-1, add_or_edit_attribute(true, "no such", nullptr));
    // The message must carry the missing name and be reported as error kind 2.
    EXPECT_EQ(2, traces.error_kind("Cannot edit attribute - not found (2): no such"));
    EXPECT_TRUE(win::modal_loop_records().empty());
}

TEST_F(attribute_edit_loop_test, delete_refuses_dynamic_component_built_in_and_blank_rows) {
    // A blank separator row that is selected gets a message, while no selection at all is passed
    // over silently; hence six blanks and the empty string are separate cases.
    struct {
        std::string row;  // empty: no row selected
        std::string message;
    } cases[] = {{"DC: Panel", "Cannot delete Dynamic Component attribute \"DC: Panel\""},
                 {"      ", "No attribute selected to Delete"},
                 {"$count", "Cannot delete $ attribute: $count"},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // message_texts() returns all recorded boxes, so those of the previous case have to go
        // first.
        win::clear_message_box_records();
        cl_define_attributes_dlg dialog(nullptr);
        then("delete", [&] {
            CXListCtrl& grid = dialog.grid;
            for (int row = 0; row < grid.GetItemCount() && !c.row.empty(); ++row)
                if (grid.GetCellText(row, 0) == c.row) {
                    grid.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                    // Several separator rows may hold the same blank text; the first is enough,
                    // and one selected row keeps the case clear.
                    break;
                }
            // Queued from inside the step because the dialog's window handle exists only once
            // DoModal has created it, and so that the click comes after the selection.
            win::queue_click(win::window_with_id(delete_attribute_id, dialog.m_hWnd));
        });
        dialog.DoModal();
        EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, message_texts());
        if (!c.row.empty()) {
            EXPECT_EQ("Delete Attribute", win::message_box_records().at(0).caption);
        }
    }
    // None of the refusals removed the definition.
    EXPECT_NE(nullptr, find("DC: Panel"));
}

TEST_F(attribute_edit_loop_test, delete_asks_first_then_removes_the_definition) {
    cl_define_attributes_dlg dialog(nullptr);
    then("delete price", [&] {
        for (int row = 0; row < dialog.grid.GetItemCount(); ++row)
            if (dialog.grid.GetCellText(row, 0) == "price") dialog.grid.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        win::queue_click(win::window_with_id(delete_attribute_id, dialog.m_hWnd));
        // Answers the question the click brings up, so it is queued after the click.
        win::queue_answer(win::answer_kind::message_box, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Delete attribute: price?"}), message_texts());
    EXPECT_EQ(nullptr, find("price"));
    // A definition that is no longer stored is read back under the name "(none)", so the deletion
    // reached the stored copy as well as the list.
    EXPECT_EQ("(none)", stored("price").sname);
}

TEST_F(attribute_edit_loop_test, all_on_sets_only_the_checks_a_definition_allows) {
    // The label of the first item names the state it would switch to: with Report off it reads
    // "Report: ON", with Report on "Report: OFF". The all-on and all-off commands skip checks the
    // row does not allow, such as View and Edit of extended_cost.
    struct {
        const char* row;
        UINT command;
        const char* first_item;
        int view, edit, report;  // -1: left as it was
    } cases[] = {{"extended_cost", all_on_command, "Report: ON", -1, -1, 1},
                 {"DC: Panel", all_off_command, "Report: OFF", 0, -1, 0},
                 {"price", toggle_report_command, "Report: OFF", -1, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        win::clear_popup_menu_records();
        cl_define_attributes_dlg dialog(nullptr);
        int row = -1, view_before = 0, edit_before = 0;
        std::vector<int> after;
        then("right click", [&] {
            CXListCtrl& grid = dialog.grid;
            for (int r = 0; r < grid.GetItemCount(); ++r)
                if (grid.GetCellText(r, 0) == c.row) row = r;
            // Leaves only the step. "after" then stays empty, and the size check behind DoModal
            // stops the test before it reads the elements.
            ASSERT_GE(row, 0);
            grid.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            // Report starts off where the command is to switch it on.
            if (c.report == 1) grid.SetCellCheck(row, 12, 0);
            // Columns 10, 11 and 12 hold the View, Edit and Report checks. The first two are noted
            // before the command so that "left as it was" can be compared.
            view_before = grid.GetCellCheck(row, 10);
            edit_before = grid.GetCellCheck(row, 11);
            // The right click is imitated by handing the dialog the notification its grid would
            // send, with the row given in iItem.
            NMITEMACTIVATE nm{};
            nm.hdr.hwndFrom = grid.m_hWnd;
            nm.hdr.idFrom = attribute_grid_id;
            nm.hdr.code = NM_RCLICK;
            nm.iItem = row;
            // The menu opens inside the SendMessage below, so its answer must already be queued.
            win::queue_answer(win::answer_kind::popup_menu, static_cast<int>(c.command));
            dialog.SendMessage(WM_NOTIFY, attribute_grid_id, reinterpret_cast<LPARAM>(&nm));
            // Read here, while the grid window still exists; after DoModal it is gone.
            after = {grid.GetCellCheck(row, 10), grid.GetCellCheck(row, 11), grid.GetCellCheck(row, 12)};
        });
        dialog.DoModal();
        ASSERT_EQ(3u, after.size());
        EXPECT_EQ(c.view < 0 ? view_before : c.view, after[0]);
        EXPECT_EQ(c.edit < 0 ? edit_before : c.edit, after[1]);
        EXPECT_EQ(c.report, after[2]);
        auto menus = win::popup_menu_records();
        ASSERT_EQ(1u, menus.size());
        EXPECT_EQ(c.first_item, menus[0].items.at(0).text);
    }
}

}  // namespace
}  // namespace zln
