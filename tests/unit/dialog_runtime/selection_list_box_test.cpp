// Selection list boxes prepared by their dialog's description: the prepared list, rows with their checks
// and pictures, and the dialog command that toggles and clears the checks, alone and under a person's clicks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/selection_list_box.h"
#include "zln/foundation/system/application_code.h"

namespace zln {
namespace {

// The list notes "pick" before it toggles, so a test can count how often its command list ran. The
// buttons address the same list by its sid from outside. No control has the sid "nothing", which
// gives the lost buttons their missing target, and "sort" stands for a sub-command the dialog
// command does not know.
const char* picks_dcl = R"(tplan_picks : dialog { label = "Picks"; modeless = 1;
  selection_list_box { sid = "picks"; width = 40; height = 7;
    init_command { dc_selection_list_box("x", "%sid%", "init"); }
    command { dc_t_note("pick"); dc_selection_list_box("x", "%sid%", "click_list_box"); } }
  edit_box { sid = "name"; width = 20; }
  row {
    push_button { sid = "toggle"; label = "Toggle"; command { dc_selection_list_box("x", "picks", "click_list_box"); } }
    push_button { sid = "clear"; label = "Clear"; command { dc_selection_list_box("x", "picks", "clear_list_box"); } }
    push_button { sid = "lost_click"; label = "L1"; command { dc_selection_list_box("x", "nothing", "click_list_box"); } }
    push_button { sid = "lost_clear"; label = "L2"; command { dc_selection_list_box("x", "nothing", "clear_list_box"); } }
    push_button { sid = "lost"; label = "L3";
      command { dc_selection_list_box("x", "nothing", "init"); dc_selection_list_box("x", "nothing", "clear_list_box");
                dc_t_note("after"); } }
    push_button { sid = "other"; label = "Other"; command { dc_selection_list_box("x", "picks", "sort"); } }
  }
}
)";

// Each test loads the dialog from a temporary description tree, so the list is prepared by its own
// init_command and not by the test. Tests then drive the list in three ways: through its row
// methods, through press, which runs a button's command list without a click, or through queued
// mouse clicks.
class selection_list_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>("common_ok : row { }\n");
        tree->plain("tplan", "tplan_picks.dcl", picks_dcl);
        // Copied before connect_dialog_loader installs its own, so that TearDown can put the
        // earlier loader back.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        d = dlg_load_dialog("tplan_picks", nullptr).dialog;
        ASSERT_NE(nullptr, d);
        box = dynamic_cast<dlg_selection_list_box*>(d->get_control("picks"));
        // Needs both the right class and a real window. The row helpers below use both without
        // checking again.
        ASSERT_TRUE(box && box->list.m_hWnd);
    }
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        // Open dialogs close before the base fixture is taken down, and the tree with the
        // description and the traces goes last.
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }
    // Runs the command list of the button of that sid; its status.
    int press(const std::string& sid) {
        cl_dialog_item* button = d->get_control(sid);
        // The button is also passed as the item the commands run for, so notes are recorded under
        // its sid, as in "lost:after".
        return button->command_list(dcl_list::command).run_commands(d, button);
    }
    void add_rows(const std::vector<std::pair<const char*, bool>>& rows) {
        for (auto [text, checked] : rows) box->set_selection_list_box_value(text, checked);
    }
    // Gives the index in the small image list: 0 is the empty picture, 1 unticked and 2 ticked.
    // LVIF_IMAGE asks the control to fill in iImage; without it the value would stay 0.
    int picture(int row) const {
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        box->list.GetItem(&item);
        return item.iImage;
    }
    // True when at least one of the asked bits is set. A false answer for LVIS_SELECTED |
    // LVIS_FOCUSED therefore means that both are off.
    bool has_state(int row, UINT state) const { return box->list.GetItemState(row, state) != 0; }
    void select(int row) { box->list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
    // The middle of the row's label, in screen coordinates for the click queue. GetItemRect
    // answers in client coordinates, so a label from x 20 to 120 gives 70 before the conversion
    // adds the window's position.
    POINT row_point(int row) const {
        RECT r{};
        box->list.GetItemRect(row, &r, LVIR_LABEL);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(box->list.m_hWnd, &p);
        return p;
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // support_dialog_loader returns a reference. Stripping it makes this member a copy; a
    // reference would follow the change and restore nothing.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
    // Both pointers are borrowed: the dialog belongs to the dialog system, and the list belongs to
    // the dialog.
    cl_dynamic_dialog* d = nullptr;
    dlg_selection_list_box* box = nullptr;
};

TEST_F(selection_list_test, the_init_command_prepares_an_empty_headerless_list_in_click_mode) {
    CListCtrl& list = box->list;
    EXPECT_EQ(0, list.GetItemCount()) << "no placeholder rows";
    EXPECT_TRUE(box->list.click_mode);
    EXPECT_TRUE(::GetWindowLongPtr(list.m_hWnd, GWL_STYLE) & LVS_NOCOLUMNHEADER);
    EXPECT_EQ(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT, list.GetExtendedStyle());

    char title[64] = {};
    LVCOLUMNA column{};
    // The mask names the fields GetColumn fills in. For the text, the caller also supplies the
    // buffer and its size.
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(list.GetColumn(0, &column));
    EXPECT_STREQ("Attribute", title);
    RECT r{};
    list.GetWindowRect(&r);
    // The column is 4 pixels narrower than the whole window, so a list 300 wide gets a column of
    // 296.
    EXPECT_EQ(r.right - r.left - 4, column.cx);
    EXPECT_FALSE(list.GetColumn(1, &column)) << "one column";

    HIMAGELIST small = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(nullptr, small);
    // The control uses the image list held by the box's own list object, so that member must live
    // as long as the window shows its pictures.
    EXPECT_EQ(small, box->list.image_list.GetSafeHandle());
    int cx = 0, cy = 0;
    ImageList_GetIconSize(small, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(3, ImageList_GetImageCount(small)) << "empty, unticked and ticked";
}

TEST_F(selection_list_test, rows_are_appended_with_the_picture_of_their_check_and_read_back) {
    // The return value is the index of the new row, which here equals the number of rows before
    // the call.
    EXPECT_EQ(0, box->set_selection_list_box_value("Walls", true));
    EXPECT_EQ(1, box->set_selection_list_box_value("Roof", false));
    EXPECT_EQ(2, box->get_selection_list_box_count());
    struct row_case {
        int row;
        const char* text;
        bool checked;
        int picture;
    };
    // Picture and check agree right after a row is added: ticked gives 2, unticked gives 1.
    for (const row_case& c : {row_case{0, "Walls", true, 2}, row_case{1, "Roof", false, 1}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.text, box->get_selection_list_box_text(c.row));
        EXPECT_EQ(c.checked, box->get_selection_list_box_check(c.row));
        EXPECT_EQ(c.picture, picture(c.row));
    }
    // Changing the check leaves the picture alone. Row 0 is now unticked but still shows picture
    // 2, so code that changes a check must set the picture as well if the two are to agree.
    box->set_selection_list_box_check(0, false);
    box->set_selection_list_box_check(1, true);
    EXPECT_FALSE(box->get_selection_list_box_check(0));
    EXPECT_TRUE(box->get_selection_list_box_check(1));
    EXPECT_EQ(2, picture(0)) << "the check alone changes";
    EXPECT_EQ(1, picture(1));
    // Row 7 does not exist; the answers are an empty text and an unticked check.
    EXPECT_EQ("", box->get_selection_list_box_text(7));
    EXPECT_FALSE(box->get_selection_list_box_check(7));
}

// The row operations can be called through the base item pointer, so calling them on an item of
// another class compiles and must be answered at run time.
TEST_F(selection_list_test, every_row_operation_on_another_item_answers_its_default_with_an_error) {
    cl_dialog_item* edit = d->get_control("name");
    struct op_case {
        const char* method;
        std::function<std::string()> run;
        std::string answer;
    };
    // Answers are turned into strings so that one comparison serves all return types. The setter
    // has no result and gives an empty string.
    const op_case cases[] = {
        {"set_selection_list_box_value", [&] { return std::to_string(edit->set_selection_list_box_value("a", true)); }, "-1"},
        {"get_selection_list_box_check", [&] { return std::to_string(edit->get_selection_list_box_check(0)); }, "0"},
        {"set_selection_list_box_check", [&] { edit->set_selection_list_box_check(0, true); return std::string(); }, ""},
        {"get_selection_list_box_text", [&] { return edit->get_selection_list_box_text(0); }, ""},
        {"get_selection_list_box_count", [&] { return std::to_string(edit->get_selection_list_box_count()); }, "0"},
    };
    for (const auto& c : cases) {
        // Cleared in each round, so that the error found was raised by this operation and not by
        // the one before.
        tree->traces.clear();
        EXPECT_EQ(c.answer, c.run()) << c.method;
        EXPECT_EQ(2, tree->traces.error_kind("Cannot load selection_list_box control.")) << c.method;
    }
    // Preparing an edit box or a null item must simply return. The count afterwards shows that the
    // dialog's real list was not touched instead.
    init_selection_list_box_control(d, edit, "Attribute");
    init_selection_list_box_control(d, nullptr, "Attribute");
    EXPECT_EQ(0, box->get_selection_list_box_count()) << "nothing was added to the real list";

    tree->traces.clear();
    // The right class, but its window was never created. The operations give the same defaults as
    // on a foreign item, yet report nothing, and click mode stays off because the preparation
    // stops early.
    dlg_selection_list_box windowless("picks", 30, nullptr);
    init_selection_list_box_control(d, &windowless, "Attribute");
    EXPECT_EQ(-1, windowless.set_selection_list_box_value("a", true));
    EXPECT_EQ(0, windowless.get_selection_list_box_count());
    EXPECT_FALSE(windowless.list.click_mode);
    EXPECT_EQ(-1, tree->traces.error_kind("Cannot load")) << "a list without its window is no error";
}

TEST_F(selection_list_test, the_toggle_takes_the_last_selected_row_and_twice_restores_it) {
    add_rows({{"r0", false}, {"r1", false}, {"r2", false}, {"r3", true}, {"r4", false}, {"r5", false}});
    // The list is single-selection by default. Two rows have to be selected at once to show which
    // of them the toggle takes.
    box->list.ModifyStyle(LVS_SINGLESEL, 0);
    select(2);
    select(5);
    // Rows 2 and 5 are both selected, and this field decides between them. A search for the first
    // selected row would find 2 instead.
    box->list.last_selected_row = 5;

    EXPECT_EQ(1, press("toggle"));
    EXPECT_TRUE(box->get_selection_list_box_check(5));
    EXPECT_EQ(2, picture(5));
    EXPECT_TRUE(has_state(5, LVIS_FOCUSED)) << "ticked on: focused";
    EXPECT_FALSE(has_state(5, LVIS_SELECTED));
    EXPECT_FALSE(box->get_selection_list_box_check(2)) << "only the last selected row";
    EXPECT_EQ(1, picture(2));
    EXPECT_TRUE(has_state(2, LVIS_SELECTED));
    // The toggle uses up the remembered row: -2 stands for none.
    EXPECT_EQ(-2, box->list.last_selected_row);
    EXPECT_TRUE(tree->traces.has_line("nItem 5 "));
    // The trace pairs the new picture with the check as it was before. Ticking row 5 gives image 2
    // with bcheck 0, and unticking it later gives image 1 with bcheck 1.
    EXPECT_TRUE(tree->traces.has_line("nItem 5  image 2 bcheck 0"));
    EXPECT_TRUE(tree->traces.has_line("nItem 5 image 2 bcheck 0"));
    // Setting the picture and the state leaves the row's text as it was.
    EXPECT_EQ("r5", box->get_selection_list_box_text(5));

    // Row 2 is still selected from the first half. With it deselected, row 5 is the sole candidate
    // for the second press.
    box->list.SetItemState(2, 0, LVIS_SELECTED);
    select(5);
    EXPECT_EQ(1, press("toggle"));
    EXPECT_FALSE(box->get_selection_list_box_check(5));
    EXPECT_EQ(1, picture(5));
    EXPECT_FALSE(has_state(5, LVIS_SELECTED | LVIS_FOCUSED)) << "ticked off: selected, then cleared";
    EXPECT_TRUE(tree->traces.has_line("nItem 5 image 1 bcheck 1"));

    // The second toggle left no row selected, so the command has nothing to work on and answers 0
    // instead of 1.
    EXPECT_EQ(0, press("toggle")) << "nothing selected";
    EXPECT_TRUE(tree->traces.has_line("No items were selected!"));
}

TEST_F(selection_list_test, each_click_on_a_row_runs_the_command_list_once_and_toggles_that_row) {
    add_rows({{"Walls", false}, {"Roof", true}, {"Floor", false}});
    box->list.SetFocus();
    // Each entry is a row to click and the checks expected afterwards, building on the entry
    // before. From false, true, false, a click on row 0 gives true, true, false; a second one
    // takes it back; row 1 then loses its tick and row 2 gains one.
    const std::pair<int, std::vector<bool>> clicks[] = {
        {0, {true, true, false}}, {0, {false, true, false}}, {1, {false, false, false}}, {2, {false, false, true}}};
    for (const auto& [row, checks] : clicks) {
        recorded().clear();
        // This merely queues the click. The loop below performs it and pumps messages until no
        // action is left, so the checks see the finished state.
        win::queue_click_at(row_point(row));
        while (win::perform_next_action()) win::pump_pending_messages();
        // Comparing the whole record catches a command list that runs twice for one click, which
        // would toggle the row back and look as if nothing had happened.
        EXPECT_EQ(std::vector<std::string>{"picks:pick"}, recorded()) << "row " << row;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(checks[static_cast<size_t>(i)], box->get_selection_list_box_check(i)) << row << " " << i;
            EXPECT_EQ(checks[static_cast<size_t>(i)] ? 2 : 1, picture(i)) << row << " " << i;
        }
        // The search starts before the first row, and -1 means that no row is selected.
        EXPECT_EQ(-1, box->list.GetNextItem(-1, LVNI_SELECTED));
    }
}

TEST_F(selection_list_test, clearing_unticks_every_row_and_leaves_none_selected) {
    add_rows({{"Walls", true}, {"Roof", true}, {"Floor", true}});
    // One row is selected beforehand, so the check on the selection below has something to prove.
    select(1);
    EXPECT_EQ(1, press("clear"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(box->get_selection_list_box_check(row)) << row;
        EXPECT_EQ(1, picture(row)) << row;
        EXPECT_FALSE(has_state(row, LVIS_SELECTED)) << row;
    }
    // The list exists, so an unknown sub-command still answers 1. The three rows remain.
    EXPECT_EQ(1, press("other")) << "an unknown sub-command does nothing";
    EXPECT_EQ(3, box->get_selection_list_box_count());
}

TEST_F(selection_list_test, a_missing_control_answers_zero_without_stopping_the_list) {
    EXPECT_EQ(0, press("lost_click"));
    EXPECT_EQ(0, press("lost_clear"));
    // Two commands fail on the missing control before the note is made. The note shows that the
    // list ran on to its end, and the status is still 0.
    EXPECT_EQ(0, press("lost"));
    EXPECT_EQ(std::vector<std::string>{"lost:after"}, recorded());
    EXPECT_TRUE(tree->traces.has_line("dc_selection_list_box: x: nothing scmd  clear_list_box"));
}

TEST_F(selection_list_test, ticked_and_empty_rows_look_as_reviewed) {
    // Ticked and unticked rows alternate so that both pictures appear in the reference.
    add_rows({{"Walls", true}, {"Roof", false}, {"Floor", true}, {"Doors", false}});
    // The bitmap belongs to the test, which deletes it after the comparison.
    HBITMAP drawing = gfx::render_window_to_bitmap(d->m_hWnd);
    EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/dialog_runtime/references/selection_list.png"));
    ::DeleteObject(drawing);
}

}  // namespace
}  // namespace zln
