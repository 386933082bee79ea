// The Define Attributes window: which definitions it lists, greyed cells and the read-back with its
// corrections, Save and Load, Create Report, the drop-down lists across a rebuild, the layout of
// both editions and the partner panes' actions, and the Ruby methods that open it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "attribute_window_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/afx/menus.h"
#include "layout_check.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Runs the Define Attributes window modally on a small set of definitions and acts on it through
// callbacks queued with then(), which run inside DoModal. A callback often queues a click and then
// a further callback, so that the second one sees the result of the first. Values needed after the
// window has closed are copied into locals of the test. What was stored is read back from the
// model, the global variables, the record of script calls or the picker records. The edition and
// the show switches are globals and must be set before the window is built.
constexpr int title_column = 1, align_column = 3, view_column = 10, edit_column = 11, report_column = 12;

// Starts each test from the same switches and definitions. Its helpers find rows by the name in
// column 0, so the tests do not depend on row order.
class define_attributes_test : public attribute_window_test {
protected:
    void SetUp() override {
        attribute_window_test::SetUp();
        // Globals outlive a test. The partner tests switch their edition on and leave it on, so
        // this reset is what gives the other tests the standard layout.
        for (const char* name : {"btplan_show_inactive", "btplan_show_dc_attributes", "btplan_show_all_settings",
                                 "btplan_is_qadro_5d"})
            global_variables().set_global_bool(name, false, 0);
        // Sets two values under the window's registry key to -1, so nothing that an earlier run
        // stored there carries over.
        for (const char* value : {"\\W", "\\H"})
            set_registry_int_data(registry_root::current_user, std::string(define_attributes_registry_key) + value, -1, 0);
        // This definition and the two after it are built from a name alone, without the allow
        // flags that field() sets, so the show switches decide whether they are listed. The prefix
        // appears in both cases to show that either is recognised.
        cl_report_field inactive("quiet");
        cl_report_field dc_upper("DC: Panel");
        cl_report_field dc_lower("dc: lower");
        cl_report_field child = field("child", "Child");
        // Extending another definition is what greys the child's view and edit cells, although
        // field() has set both flags.
        child.extend_from = "price";
        cl_report_field calc = field("calc", "Calc");
        // These three settings have no column while Show All Settings is off, so they test that
        // the read-back keeps what the grid does not show.
        calc.calculation = "DEF:x";
        calc.on_instance = true;
        calc.list_in = "price";
        model_holds({field("price", "Price"), inactive, dc_upper, dc_lower, child, calc});
    }

    static int row_of(CXListCtrl& grid, const std::string& name) {
        for (int row = 0; row < grid.GetItemCount(); ++row)
            if (grid.GetCellText(row, 0) == name) return row;
        return -1;
    }
    // Being a set, it folds rows of equal name into one, so count() gives 0 or 1 and can be
    // compared with a bool.
    static std::set<std::string> listed(CXListCtrl& grid) {
        std::set<std::string> names;
        for (int row = 0; row < grid.GetItemCount(); ++row) names.insert(grid.GetCellText(row, 0));
        return names;
    }
    static void select(CXListCtrl& grid, int row) {
        grid.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Gives client coordinates of the window, so the edges can be compared directly with
    // GetClientRect.
    static RECT rect_of(cl_define_attributes_dlg& dialog, int id) { return get_child_rect_in_client(dialog.m_hWnd, id); }
};

TEST_F(define_attributes_test, the_show_switches_decide_which_inactive_definitions_are_listed) {
    // The switches work separately. Show Inactive alone lists quiet but neither of the DC names,
    // though these are just as inactive; the DC switch alone lists both of them and not quiet.
    struct {
        bool show_inactive, show_dc;
        bool quiet, dc_upper, dc_lower;
    } cases[] = {{false, false, false, false, false},
                 {true, false, true, false, false},
                 {false, true, false, true, true},
                 {true, true, true, true, true}};
    for (const auto& c : cases) {
        // Names the failing case by its two switches: "10" is Show Inactive on and DC off.
        SCOPED_TRACE(std::to_string(c.show_inactive) + std::to_string(c.show_dc));
        global_variables().set_global_bool("btplan_show_inactive", c.show_inactive, 0);
        global_variables().set_global_bool("btplan_show_dc_attributes", c.show_dc, 0);
        cl_define_attributes_dlg dialog(nullptr);
        std::set<std::string> names;
        // The names are copied while the grid exists. No step closes the window; DoModal still
        // returns once the queued steps have run.
        then("read the names", [&] { names = listed(dialog.grid); });
        dialog.DoModal();
        EXPECT_TRUE(names.count("price")) << "active";
        EXPECT_TRUE(names.count("      ")) << "blank separators are always listed";
        EXPECT_EQ(c.quiet, names.count("quiet") == 1);
        EXPECT_EQ(c.dc_upper, names.count("DC: Panel") == 1);
        EXPECT_EQ(c.dc_lower, names.count("dc: lower") == 1);
    }
}

TEST_F(define_attributes_test, ok_stores_greyed_cells_off_keeps_hidden_columns_and_writes_the_model_once) {
    cl_define_attributes_dlg dialog(nullptr);
    int operations_before = 0;
    then("look and edit", [&] {
        CXListCtrl& grid = dialog.grid;
        EXPECT_EQ(13, grid.GetColumnCount()) << "Show All Settings is off";
        const int child = row_of(grid, "child");
        ASSERT_GE(child, 0);
        // Columns count from 0, so view and edit are the 11th and 12th of the 13.
        for (int column : {view_column, edit_column}) {
            EXPECT_EQ(" ", grid.GetCellText(child, column));
            EXPECT_EQ(0, grid.GetCellData(child, column)->enabled);
            // Even a check the grid holds there reads as off.
            grid.SetCellCheck(child, column, 1);
        }
        EXPECT_EQ(" Left", grid.GetCellText(row_of(grid, "price"), align_column));
        // Blanks on both sides check the trimming: the stored title must be "Unit price".
        grid.UpdateCellText(row_of(grid, "price"), title_column, "  Unit price  ");
        // Counted right before OK, since storing the definitions during set-up may have raised the
        // number already. The difference of 1 is then OK's own write.
        operations_before = model_operations();
        win::queue_click(win::window_with_id(IDOK, dialog.m_hWnd));
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(operations_before + 1, model_operations());
    // Both flags were on in the definition and both cells were checked again in the step, so false
    // here shows that the greyed state wins over either.
    const cl_report_field child = stored("child");
    EXPECT_FALSE(child.allow_view);
    EXPECT_FALSE(child.allow_edit);
    const cl_report_field calc = stored("calc");
    EXPECT_TRUE(calc.on_instance);
    EXPECT_EQ("DEF:x", calc.calculation);
    EXPECT_EQ("price", calc.list_in);
    const cl_report_field price = stored("price");
    EXPECT_EQ("Unit price", price.stitle);
    EXPECT_EQ("Left", price.alignment) << "the chosen choice's text, trimmed";
    EXPECT_EQ("Text", price.sformat);
}

TEST_F(define_attributes_test, save_and_load_round_trip_and_load_drops_unread_grid_edits) {
    // A folder of its own: checkouts that test side by side share the system's temporary folder.
    zln_test::temp_tree scratch;
    const std::string path = scratch.path("zln_define_attributes_test.qja");
    cl_define_attributes_dlg dialog(nullptr);
    std::string after_load;
    then("save", [&] {
        CXListCtrl& grid = dialog.grid;
        grid.UpdateCellText(row_of(grid, "price"), title_column, " Saved");
        win::queue_click(win::window_with_id(save_attributes_id, dialog.m_hWnd));
        win::queue_answer(win::answer_kind::file_picker, 1, path);
        // Queued from inside the first step, behind the click and the picker's answer, so it runs
        // when Save has finished and the grid has been rebuilt.
        then("edit without reading back, then load", [&] {
            // The list was rebuilt by Save: an open drop-down must still read the choices it points at.
            const int price = row_of(dialog.grid, "price");
            ASSERT_NE(nullptr, dialog.grid.GetCellData(price, align_column)->strings);
            EXPECT_EQ((combo_strings{" Left", " Right"}), *dialog.grid.GetCellData(price, align_column)->strings);
            dialog.grid.UpdateCellText(price, title_column, " Not read back");
            // The definitions in memory and in the model change too: only the file still holds " Saved".
            for (int i = 0; i < list().report_fields.get_size(); ++i)
                if (list().report_fields.element_at(i).sname == "price") list().report_fields.element_at(i).stitle = "Elsewhere";
            list().save_report_fields_in_sketchup();
            win::queue_click(win::window_with_id(load_attributes_id, dialog.m_hWnd));
            win::queue_answer(win::answer_kind::file_picker, 1, path);
            then("read", [&] { after_load = dialog.grid.GetCellText(row_of(dialog.grid, "price"), title_column); });
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(std::filesystem::exists(path));
    // Each place held a different title, so the text tells its source: " Not read back" would mean
    // that the grid edit survived Load, "Elsewhere" that memory or the model was used in place of
    // the file.
    EXPECT_EQ(" Saved", after_load);
    EXPECT_EQ(path, get_global_String_value("tplan_last_attributes_file", 0, 0));
    auto pickers = win::file_picker_records();
    ASSERT_EQ(2u, pickers.size());
    EXPECT_EQ("Save Attributes File", pickers[0].title);
    EXPECT_EQ("Load Attributes File", pickers[1].title);
    std::filesystem::remove(path);
}

TEST_F(define_attributes_test, create_report_runs_the_report_script_with_the_window_still_open) {
    cl_define_attributes_dlg dialog(nullptr);
    bool open_after = false;
    then("create", [&] {
        win::queue_click(win::window_with_id(create_report_id, dialog.m_hWnd));
        // Queued behind the click, so it looks at the window after the report has been asked for.
        then("still open", [&] { open_after = ::IsWindowVisible(dialog.m_hWnd); });
    });
    dialog.DoModal();
    EXPECT_TRUE(open_after);
    EXPECT_EQ("true", ruby_text("ExtensionScripts.calls.any? { |c| c[0] == :tplan_create_report }"));
}

TEST_F(define_attributes_test, map_attributes_opens_the_mapping_dialog_for_the_model) {
    cl_define_attributes_dlg dialog(nullptr);
    bool mapping_open = false;
    then("map", [&] {
        win::queue_click(win::window_with_id(map_attributes_id, dialog.m_hWnd));
        then("look", [&] {
            // The name alone is not enough: the entry must also have a window handle to count as
            // open.
            for (cl_dynamic_dialog* open : dialog_table().dialogs)
                if (open->dialog_name == "tplan_map_attribute" && open->m_hWnd) mapping_open = true;
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(mapping_open);
    EXPECT_EQ("model", get_global_String_value("tplan_attr_mapping_mode", 0, 0));
}

TEST_F(define_attributes_test, the_standard_layout_keeps_its_spacing_and_looks_as_reviewed) {
    cl_define_attributes_dlg dialog(nullptr);
    then("lay out", [&] {
        dialog.MoveWindow(10, 10, 980, 520);
        // Lets the messages caused by the move be handled before anything is measured.
        win::pump_pending_messages();
        RECT client{};
        dialog.GetClientRect(&client);
        const RECT ok = rect_of(dialog, IDOK), cancel = rect_of(dialog, IDCANCEL), create = rect_of(dialog, create_report_id);
        const RECT add = rect_of(dialog, add_attribute_id), edit = rect_of(dialog, edit_attribute_id);
        const RECT map = rect_of(dialog, map_attributes_id), save = rect_of(dialog, save_attributes_id);
        const RECT grid = rect_of(dialog, attribute_grid_id), check = rect_of(dialog, show_inactive_id);
        // With a client width of 964, Cancel runs from 884 to 952, OK starts at 812 and Create
        // Report ends at 808.
        EXPECT_EQ(client.right - 68 - 12, cancel.left);
        EXPECT_EQ(68, cancel.right - cancel.left);
        EXPECT_EQ(cancel.left - 72, ok.left);
        EXPECT_EQ(client.bottom - (ok.bottom - ok.top) - 4, ok.top);
        EXPECT_EQ(ok.left - 4, create.right);
        EXPECT_EQ(4, add.left);
        // Add starts at 4, so this leaves 8 between the two buttons: an Add 60 wide ends at 64 and
        // Edit starts at 72. Save and Map are only 4 apart.
        EXPECT_EQ((add.right - add.left) + 12, edit.left);
        EXPECT_EQ(save.right + 4, map.left);
        EXPECT_EQ(ok.top, add.top) << "one row when they fit";
        EXPECT_EQ(4, check.top);
        EXPECT_EQ(4, grid.left);
        EXPECT_EQ(client.right - 4, grid.right);
        // The grid fills what lies between the check boxes and the buttons: a check box 16 high
        // puts its top at 24, and an OK top of 480 puts its bottom at 472.
        EXPECT_EQ(4 + (check.bottom - check.top) + 4, grid.top);
        EXPECT_EQ(ok.top - 8, grid.bottom);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, attribute_labels_id)));
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog.m_hWnd));
        HBITMAP drawing = gfx::render_window_to_bitmap(dialog.m_hWnd);
        EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/attribute_dialogs/references/define_attributes.png"));
        ::DeleteObject(drawing);

        // Narrow: the left buttons move up a row.
        dialog.MoveWindow(10, 10, 560, 420);
        win::pump_pending_messages();
        const RECT narrow_ok = rect_of(dialog, IDOK), narrow_add = rect_of(dialog, add_attribute_id);
        // With OK at 380 and 22 high, Add moves up to 354 and the grid ends at 350, so the grid
        // gives up the height of the extra row.
        EXPECT_EQ(narrow_ok.top - (narrow_ok.bottom - narrow_ok.top) - 4, narrow_add.top);
        EXPECT_EQ(narrow_add.top - 4, rect_of(dialog, attribute_grid_id).bottom);
    });
    dialog.DoModal();
}

TEST_F(define_attributes_test, the_partner_layout_holds_both_panes_whose_actions_reach_the_window) {
    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    cl_define_attributes_dlg dialog(nullptr);
    // Starts as true, so the final check also fails if the step never gets as far as the call.
    bool other_window_acts = true;
    then("lay out", [&] {
        dialog.MoveWindow(10, 10, 1180, 520);
        win::pump_pending_messages();
        // A failed ASSERT leaves only this callback, which is enough to keep the pane pointers
        // below from being used when null.
        ASSERT_NE(nullptr, dialog.ok_buttons_pane.get());
        ASSERT_NE(nullptr, dialog.definition_buttons_pane.get());
        RECT client{};
        dialog.GetClientRect(&client);
        // The panes are windows of their own, so their rectangles come in screen coordinates.
        // Mapping from a null window converts them to the client area, with the RECT treated as
        // two points.
        auto pane_rect = [&](cl_dynamic_dialog* pane) {
            RECT r{};
            pane->GetWindowRect(&r);
            ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        const RECT ok_pane = pane_rect(dialog.ok_buttons_pane.get());
        const RECT def_pane = pane_rect(dialog.definition_buttons_pane.get());
        EXPECT_EQ(client.right, ok_pane.right);
        EXPECT_EQ(client.bottom, ok_pane.bottom);
        EXPECT_EQ(0, def_pane.left);
        EXPECT_EQ(ok_pane.left - 4, def_pane.right);
        // The definition pane reaches 2 below the client area while the OK pane ends level with
        // it. With the OK pane starting at 900, the definition pane ends at 896.
        EXPECT_EQ(client.bottom + 2, def_pane.bottom);
        EXPECT_EQ(def_pane.top - 2, rect_of(dialog, attribute_grid_id).bottom);
        // The window's own buttons still exist in this edition but must be hidden, since the panes
        // take over their work.
        for (int id : {IDOK, IDCANCEL, create_report_id, add_attribute_id, map_attributes_id})
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id))) << id;
        // LoadIcon returns a shared handle, so loading the same resource again gives an equal
        // handle and the two can be compared directly.
        EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(partner_window_icon)),
                  reinterpret_cast<HICON>(dialog.SendMessage(WM_GETICON, ICON_SMALL, 0)));
        // The panes are pop-ups of their own: drawn over the window where they sit.
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog.m_hWnd));
        HBITMAP drawing = gfx::render_window_to_bitmap(dialog.m_hWnd);
        RECT window{};
        dialog.GetWindowRect(&window);
        HDC target = ::CreateCompatibleDC(nullptr);
        // The previous object is kept and selected back before the context is deleted, because a
        // bitmap cannot be deleted while it is selected into one.
        HGDIOBJ old_target = ::SelectObject(target, drawing);
        for (cl_dynamic_dialog* pane : {dialog.ok_buttons_pane.get(), dialog.definition_buttons_pane.get()}) {
            RECT r{};
            // Both rectangles are in screen coordinates, so their difference is the pane's place
            // in the drawing: a pane at 900 over a window at 10 is copied to x 890.
            pane->GetWindowRect(&r);
            HBITMAP picture = gfx::render_window_to_bitmap(pane->m_hWnd);
            HDC source = ::CreateCompatibleDC(nullptr);
            HGDIOBJ old_source = ::SelectObject(source, picture);
            ::BitBlt(target, r.left - window.left, r.top - window.top, r.right - r.left, r.bottom - r.top, source, 0, 0,
                     SRCCOPY);
            ::SelectObject(source, old_source);
            ::DeleteDC(source);
            ::DeleteObject(picture);
        }
        ::SelectObject(target, old_target);
        ::DeleteDC(target);
        EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/attribute_dialogs/references/define_attributes_partner.png"));
        ::DeleteObject(drawing);
        // The host window is not part of an attribute window, so the action must be refused. This
        // has to come before the accepted OK, which ends the window.
        other_window_acts = run_attribute_window_action(win::host_window(), attribute_window_action::ok);
        // The OK pane's action ends the window as OK does.
        EXPECT_TRUE(run_attribute_window_action(dialog.ok_buttons_pane->m_hWnd, attribute_window_action::ok));
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(other_window_acts);
}

TEST_F(define_attributes_test, the_partner_panes_add_and_cancel_buttons_act_as_the_windows_own) {
    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    cl_define_attributes_dlg dialog(nullptr);
    // Runs a pane button's command list as a press would and expects 1 from it. The ASSERTs leave
    // only the lambda, before a missing pane or button is used.
    auto press_on_pane = [&](cl_dynamic_dialog* pane, const char* sid) {
        ASSERT_NE(nullptr, pane);
        cl_dialog_item* button = pane->get_control(sid);
        ASSERT_NE(nullptr, button) << sid;
        EXPECT_EQ(1, button->command_list(dcl_list::command).run_commands(pane, button)) << sid;
    };
    bool add_dialog_opened = false;
    // All three steps are queued before the window opens. The second runs while the add dialog is
    // up and cancels it, and the third then ends the window from the other pane.
    then("Add on the pane", [&] { press_on_pane(dialog.definition_buttons_pane.get(), "add_new_attribute"); });
    then("the add dialog", [&] {
        cl_dynamic_dialog* add = find_open_dialog_exactly("tplan_add_attribute");
        add_dialog_opened = add != nullptr;
        // The guard lets a missing dialog fail the expectation at the end instead of crashing the
        // step.
        if (add) add->OnCancel();
    });
    then("Cancel on the pane", [&] { press_on_pane(dialog.ok_buttons_pane.get(), "on_cancel"); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(add_dialog_opened);
    EXPECT_EQ(0, count_lines("not built yet"));
}

TEST_F(define_attributes_test, the_ruby_methods_open_the_window_and_refresh_the_definitions) {
    then("the window is open", [&] {
        // Gives the window only while it is running: the same call must return null once the Ruby
        // method has come back.
        cl_define_attributes_dlg* open = cl_define_attributes_dlg::open_window();
        ASSERT_NE(nullptr, open);
        char title[256] = {};
        ::GetWindowText(open->m_hWnd, title, sizeof title);
        EXPECT_EQ(current_application().display_name + " - Define Attributes and Formulas", title);
    });
    EXPECT_EQ(Qtrue, dll_call_tplan_define_attributes(Qnil, nullptr)) << "cancelled, still true";
    EXPECT_EQ(nullptr, cl_define_attributes_dlg::open_window());
    EXPECT_EQ(Qtrue, dll_call_tplan_check_model_attributes(Qnil, nullptr));
    // Searches the second element of each recorded call, because the method's name is expected
    // inside the text passed along and not as the name of the call.
    EXPECT_EQ("true", ruby_text("ExtensionScripts.calls.any? { |c| c[1].to_s.include?('rb_set_globals_for_all_attributes') }"))
        << "the Ruby side was asked to name the model's attributes";
}

}  // namespace
}  // namespace zln
