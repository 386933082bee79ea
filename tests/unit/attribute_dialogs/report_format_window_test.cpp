// The Report Format window: the cells it starts with, column widths and heading alignment, a header
// drag, a drop-down choice and a typed title taken back by OK, the header rules, its placement in the
// registry, the model's attribute text on its system menu, and how it looks.
#include <gtest/gtest.h>

#include "attribute_window_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/afx/menus.h"
#include "layout_check.h"
#include "png_reference.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/system/registry_access.h"

namespace zln {
namespace {

// Opens the Report Format window modally and works it through stages queued with then, which look
// at the grid or queue mouse and key input. Stages are queued before DoModal, and a stage may
// queue others from inside, because screen positions are valid only after the earlier input has
// moved the columns. After the dialog closes, the tests read the fields back from the model or the
// placement from the registry. The header rules are tested apart, by calling their function with
// hand-made notifications. The constants number the grid's rows for title, alignment and decimals.
constexpr int title_row = 0, align_row = 2, decimals_row = 4;

// Puts three fields in the model, two of them with settings that the grid's choices do not offer,
// and makes them the reported ones. Grid columns 1 to 3 then stand for alpha, beta and gamma;
// column 0 has no width and belongs to no field.
class report_format_test : public attribute_window_test {
protected:
    void SetUp() override {
        attribute_window_test::SetUp();
        // Done for each test, since an earlier window may have left its size in the registry.
        forget_placement();
        cl_report_field a = field("alpha", std::string(30, 'A'), 1);
        a.alignment = "center";
        a.idecimals = -1;
        cl_report_field b = field("beta", "Beta!", 2);
        b.alignment = "Right";
        b.idecimals = 8;
        cl_report_field c = field("gamma", "Gamma", 3);
        model_holds({a, b, c});
        // Only these three are reported, so the grid holds them alone.
        for (auto& f : list().report_fields)
            if (f.sname != "alpha" && f.sname != "beta" && f.sname != "gamma") f.allow_report = false;
    }
    static void forget_placement() {
        // Width and height become -1, while X and Y stay as they were. The placement test reads
        // this -1 again to show that nothing was written.
        for (const char* value : {"\\W", "\\H"})
            set_registry_int_data(registry_root::current_user, std::string(report_format_registry_key) + value, -1, 0);
    }
    static int registry_value(const char* name) {
        return get_int_from_registry("HKEY_CURRENT_USER\\" + std::string(report_format_registry_key) + "\\" + name, -7,
                                     true);
    }
    // Gives a point in screen coordinates: the middle of the cell, or 4 pixels inside its right
    // edge for the drop-down button. A cell from 0 to 180 across and 20 to 40 down gives (90, 30)
    // or (176, 30), before the shift to the screen. The result is stale once a column moves.
    static POINT cell_point(CXListCtrl& grid, int row, int column, bool button = false) {
        RECT r{};
        grid.GetCellRect(row, column, LVIR_BOUNDS, r);
        POINT p{button ? r.right - 4 : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
        grid.ClientToScreen(&p);
        return p;
    }
    static int header_format(CXListCtrl& grid, int column) {
        HDITEMA item;
        item.mask = HDI_FORMAT;
        grid.GetHeaderWnd()->GetItem(column, &item);
        // Keeps just the two alignment bits. Left alignment has the value 0 in the header control,
        // so 0 here means left.
        return item.fmt & (HDF_RIGHT | HDF_CENTER);
    }
    // Lists the column numbers from left to right as displayed: {0, 3, 1, 2} means that column 3
    // is shown directly after column 0.
    static std::vector<int> display_order(CXListCtrl& grid) {
        // Sized beforehand, because the call fills a buffer of the caller and takes its length.
        std::vector<int> order(static_cast<size_t>(grid.GetColumnCount()));
        grid.GetColumnOrderArray(order.data(), static_cast<int>(order.size()));
        return order;
    }
};

TEST_F(report_format_test, cells_start_from_the_definitions_and_ok_takes_back_order_choices_and_titles) {
    cl_report_format_dlg dialog(CWnd::FromHandle(win::host_window()));
    CXListCtrl& grid = dialog.grid;
    then("look at the grid", [&] {
        // Column 0 plus one column for each of the three fields.
        ASSERT_EQ(4, grid.GetColumnCount());
        EXPECT_EQ(0, grid.GetColumnWidth(0));
        EXPECT_EQ(180, grid.GetColumnWidth(1)) << "6 x a title of 30";
        // Six times the five characters of "Beta!" would be 30, so the lower limit decides.
        EXPECT_EQ(100, grid.GetColumnWidth(2)) << "at least 100";
        EXPECT_EQ(HDF_RIGHT, header_format(grid, 2));
        EXPECT_EQ(0, header_format(grid, 3)) << "left after a right-aligned heading";
        EXPECT_EQ(" All", grid.GetCellText(decimals_row, 1)) << "-1 decimals";
        EXPECT_EQ(" All", grid.GetCellText(decimals_row, 2)) << "8 decimals match no choice";
        EXPECT_EQ(" Left", grid.GetCellText(align_row, 1)) << "center matches no choice";
        EXPECT_EQ(" Right", grid.GetCellText(align_row, 2));
        EXPECT_EQ(std::string(30, 'A'), grid.GetCellText(title_row, 1));
        EXPECT_EQ("Header Text: ", dialog.row_labels.GetCellText(0, 0));
    });
    // Each stage is queued once the one before has run, so that places are read where they are then.
    then("drag headers", [&] {
        // Column 0 is never dragged (a drop before it is refused too: see the rules' own test).
        const auto header = win::the_window(grid.m_hWnd);
        // Tries to move column 0 two places to the right; the stage below expects the order
        // unchanged.
        win::queue_header_item_drag(header, 0, 2);
        then("column 0 stays first", [&] { EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), display_order(grid)); });
        win::queue_header_item_drag(header, 3, 1);
        then("choose decimals", [&] {
            EXPECT_EQ((std::vector<int>{0, 3, 1, 2}), display_order(grid)) << "gamma first";
            // " 2" under "Dec." for alpha: three steps down from " All".
            grid.SetItemState(decimals_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            grid.SetFocus();
            // Computed after the drag: alpha has moved from the first visible place to the second,
            // and a point taken earlier would hit another column.
            const POINT alpha_decimals = cell_point(grid, decimals_row, 1, true);
            win::queue_left_button_down_at(alpha_decimals);
            win::queue_left_button_up_at(alpha_decimals);
            // Time is advanced between the inputs, so that anything in the list that waits on a
            // timer can run before the keys arrive.
            win::queue_advance_time(100);
            for (int i = 0; i < 3; ++i) win::queue_key_press(VK_DOWN);
            win::queue_advance_time(50);
            win::queue_key_press(VK_RETURN);
            win::queue_advance_time(50);
            then("type a title", [&] {
                EXPECT_EQ(" 2", grid.GetCellText(decimals_row, 1));
                grid.SetItemState(title_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                win::queue_click_at(cell_point(grid, title_row, 2));
                then("the edit box is open", [&] { EXPECT_NE(nullptr, grid.edit_box()); });
                // Selects the text already in the box, so that the typing replaces "Beta!" instead
                // of being added to it.
                win::queue_key_press('A', win::key_control);
                win::queue_typing("Second");
                // OK is clicked with the edit box still open; the typed title must reach the model
                // without Enter being pressed first.
                win::queue_click(win::window_with_id(IDOK, dialog.m_hWnd));
            });
        });
    });
    // The queued stages run inside this call, which returns after the click on OK.
    EXPECT_EQ(IDOK, dialog.DoModal());

    // OK writes back what the grid shows, so settings without a matching choice change as well:
    // alpha's "center" becomes "Left" and beta's 8 decimals become -1. The order is the position
    // after the drag, with gamma at 1.
    struct expected {
        const char* name;
        int order;
        int decimals;
        const char* alignment;
        const char* title;
    } cases[] = {{"gamma", 1, -1, "Left", "Gamma"},
                 {"alpha", 2, 2, "Left", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
                 {"beta", 3, -1, "Right", "Second"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cl_report_field in_model = stored(c.name);
        EXPECT_EQ(c.order, in_model.report_order);
        EXPECT_EQ(c.decimals, in_model.idecimals);
        EXPECT_EQ(c.title, in_model.stitle);
        EXPECT_EQ(c.alignment, in_model.alignment) << "stored trimmed";
    }
}

TEST_F(report_format_test, a_heading_longer_than_256_characters_still_finds_its_definition) {
    // 300 characters, so a lookup limited to 256 would miss this definition and leave its order at
    // 7.
    const std::string long_name(300, 'n');
    model_holds({field(long_name, "Long", 7), field("short", "Short", 3)});
    for (auto& f : list().report_fields)
        if (f.sname != long_name && f.sname != "short") f.allow_report = false;
    cl_report_format_dlg dialog(nullptr);
    then("ok", [&] { win::queue_click(win::window_with_id(IDOK, dialog.m_hWnd)); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // The fields start with orders 7 and 3. Sorted, "short" comes first, so the two are renumbered
    // 2 and 1.
    EXPECT_EQ(2, stored(long_name).report_order) << "its display position, written back";
    EXPECT_EQ(1, stored("short").report_order);
}

TEST(attribute_header_rules, column_0_stays_first_and_unchanged) {
    // An end of a drag is refused when it moves column 0 or drops another column at place 0, and a
    // change is refused for item 0. The start of a drag and the tracking notification pass even
    // for column 0.
    struct {
        UINT code;
        int item;
        int drop_order;  // -1: no item record
        bool refused;
    } cases[] = {{HDN_ENDDRAG, 0, 2, true},       {HDN_ENDDRAG, 2, 0, true},  {HDN_ENDDRAG, 2, 1, false},
                 {HDN_ITEMCHANGINGA, 0, -1, true}, {HDN_ITEMCHANGINGA, 1, -1, false},
                 {HDN_BEGINDRAG, 0, -1, false},   {HDN_TRACKA, 0, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " item " + std::to_string(c.item));
        HDITEMA item;
        item.mask = HDI_ORDER;
        item.iOrder = c.drop_order;
        NMHEADERA nm{};
        nm.hdr.code = c.code;
        nm.iItem = c.item;
        // Notifications can come without an item record, so the rows with -1 pass null and the
        // function must decide without reading it.
        nm.pitem = c.drop_order < 0 ? nullptr : &item;
        EXPECT_EQ(c.refused, is_attribute_header_change_refused(&nm.hdr));
    }
}

TEST_F(report_format_test, the_placement_is_kept_in_the_registry_unless_the_window_sits_at_the_corner) {
    {
        // The block destroys the first dialog before another one is opened from the stored
        // placement.
        cl_report_format_dlg dialog(nullptr);
        then("move to the corner", [&] { dialog.MoveWindow(0, 0, 640, 280); });
        // Still the -1 from the set-up: a window at 0, 0 does not store its size.
        then("nothing written", [&] { EXPECT_EQ(-1, registry_value("W")); });
        then("move", [&] { dialog.MoveWindow(40, 50, 700, 300); });
        dialog.DoModal();
    }
    EXPECT_EQ(40, registry_value("X"));
    EXPECT_EQ(50, registry_value("Y"));
    EXPECT_EQ(700, registry_value("W"));
    EXPECT_EQ(300, registry_value("H"));
    cl_report_format_dlg again(nullptr);
    then("opens there", [&] {
        RECT r{};
        again.GetWindowRect(&r);
        // Stored as place and size, compared as edges: 40 + 700 = 740 and 50 + 300 = 350.
        EXPECT_EQ((RECT{40, 50, 740, 350}), r);
    });
    again.DoModal();
}

TEST_F(report_format_test, the_system_menu_shows_the_models_attributes_in_the_query_box) {
    // The box is expected to show this as dictionary, dot, key and value, which is the text
    // searched for at the end.
    ruby("Sketchup.active_model.set_attribute('zln_globals_test', 'colour', 'green')");
    cl_report_format_dlg dialog(nullptr);
    std::string shown;
    then("choose from the system menu", [&] {
        win::queue_system_menu_choice(win::the_window(dialog.m_hWnd), show_model_attributes_command);
        then("read the text box", [&] {
            HWND box = win::find_window(win::window_with_text("Query"));
            ASSERT_NE(nullptr, box);
            // 65536 characters; GetDlgItemText cuts longer text to the buffer and ends it with a
            // null, so it can be read as a C string below.
            std::vector<char> text(1 << 16);
            ::GetDlgItemText(box, text_box_list_id, text.data(), static_cast<int>(text.size()));
            // Copied to the test's own string, since the buffer ends with this stage and the check
            // comes after the dialog has closed.
            shown = text.data();
        });
    });
    dialog.DoModal();
    EXPECT_NE(std::string::npos, shown.find("zln_globals_test.colour = green")) << shown;
}

TEST_F(report_format_test, looks_as_reviewed) {
    cl_report_format_dlg dialog(nullptr);
    then("render", [&] {
        // A fixed size, so the picture does not depend on a stored or default placement.
        dialog.MoveWindow(20, 20, 760, 260);
        // Lets the messages caused by the move be handled first, so the layout check and the
        // picture see the window in its new size.
        win::pump_pending_messages();
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog.m_hWnd));
        HBITMAP drawing = gfx::render_window_to_bitmap(dialog.m_hWnd);
        EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/attribute_dialogs/references/report_format.png"));
        ::DeleteObject(drawing);
    });
    dialog.DoModal();
}

}  // namespace
}  // namespace zln
