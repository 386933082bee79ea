// The Map/Replace page: Assign, Apply by kind inside one undo step with its progress, the backups and
// Undo, the clearing questions, and the page as the user sees it with two mappings.
#include <filesystem>

#include "material_browser_dlg_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/window_queries.h"
#include "png_reference.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"

namespace {

namespace fs = std::filesystem;
using zln_test::ruby;
using zln_test::ruby_text;

// The helpers let a test run the dialog's handlers and then read the traces they leave: the calls
// logged on the Ruby side, the model's operation log, the recorded message boxes and the rows of
// the replace list.
class material_map_replace_test : public zln_test::material_browser_dlg_fixture {
protected:
    // The result is compared as text with the folder passed to the save call, so it has to match
    // character for character. The helper puts a separator between the two parts whether or not
    // the temporary directory already ends in one.
    static std::string backup_folder() {
        return zln::with_trailing_separator(zln::get_temporary_directory()) + "ZLN_SKP_MATERIAL_RESET";
    }
    // Maps the model material at index to a library material as Assign does.
    void map(size_t index, const std::string& reference, const std::string& fullpath) {
        // Unlike Assign, this sets no image, does not redraw the list row and does not enable the
        // Apply button, so tests that use it call the Apply handler directly. An index past the
        // end throws instead of writing outside the list.
        auto& e = dlg->model_material_list.at(index);
        e.assigned_material = e.assigned_display_name = reference;
        e.assigned_fullpath = fullpath;
    }
    // Apply, with the progress window opened first so its bar can be read afterwards: the bar's
    // positions in order.
    std::vector<int> apply_and_read_progress() {
        // If the window or its bar is not found, the null checks below let Apply run anyway, and
        // the test fails by expectation rather than by a crash.
        zln::open_progress_window(nullptr);
        zln::cl_dynamic_dialog* progress = zln::find_open_dialog_exactly("zln_progress");
        EXPECT_NE(nullptr, progress);
        auto* bar = progress ? dynamic_cast<zln::cl_dlg_progress_bar*>(progress->get_control("progress")) : nullptr;
        // The handle is taken before Apply because Apply closes the progress window, after which
        // the bar object can no longer be asked for it.
        HWND bar_window = bar && bar->progress ? bar->progress->m_hWnd : nullptr;
        // Drops whatever the bar received while opening, so that the positions read later come
        // from Apply alone.
        zln::win::clear_message_log(bar_window);
        dlg->OnBnClickedSkpApply();
        std::vector<int> positions;
        for (const auto& m : zln::win::message_log(bar_window))
            if (m.message == PBM_SETPOS) positions.push_back(static_cast<int>(m.wParam));
        return positions;
    }
    static std::vector<std::string> message_texts() {
        // Text and caption are joined with " | ", so a box without a caption leaves the separator
        // at the end, as in "No Materials are Assigned. | ".
        std::vector<std::string> texts;
        for (const auto& box : zln::recorded_message_boxes()) texts.push_back(box.text + " | " + box.caption);
        return texts;
    }
    static int calls(const char* name) {
        // The name is pasted into Ruby source after a colon, so it must be a plain method name.
        // The first element of each logged call is that symbol, and the arguments follow it.
        return static_cast<int>(NUM2INT(ruby(std::string("ExtensionScripts.calls.count { |c| c[0] == :") + name + " }")));
    }
    // The apostrophe would end a single-quoted Ruby literal, the double quotes a double-quoted
    // one, and #{1+1} would turn into 2 if Ruby interpolated it. A name that arrives intact was
    // therefore never evaluated as code.
    const std::string tricky = "O'Brien's \"oak\" #{1+1}";
};

TEST_F(material_map_replace_test, assign_maps_each_selected_model_material_and_shows_the_arrow) {
    fill_replace_list({entry("Brick", true), entry("Glass", true), entry("Lamp", true)});
    select_library_material("Oak Floor", "C:\\Lib\\Wood\\Oak Floor.skm", "Oak Floor");
    // A library material is chosen but no row of the replace list is, which must give the message
    // and leave the entries unmapped.
    dlg->OnBnClickedSkpAssign();
    EXPECT_EQ(std::vector<std::string>{"No Materials in the model were selected to replace.\nSelect a material in the Replace tab window first. | "},
              message_texts());
    EXPECT_TRUE(capture.has_line("No items were selected!"));
    EXPECT_EQ("", dlg->model_material_list[0].assigned_material);

    // Assign takes its picture from the preview, so the width of 20 checked below shows that the
    // image travelled with the mapping.
    dlg->preview_image = zln::cl_ximage(20, 20, 24);
    // Row 1 stays unselected as the control: its text must not gain an arrow.
    select_replace_items({0, 2});
    dlg->OnBnClickedSkpAssign();
    for (int i : {0, 2}) {
        const auto& e = dlg->model_material_list[static_cast<size_t>(i)];
        EXPECT_EQ("Oak Floor", e.assigned_material);
        EXPECT_EQ("C:\\Lib\\Wood\\Oak Floor.skm", e.assigned_fullpath);
        EXPECT_EQ(20, e.assigned_image.width());
    }
    EXPECT_EQ("Brick <-- Oak Floor", dlg->replace_list.GetItemText(0, 0));
    EXPECT_EQ("Glass", dlg->replace_list.GetItemText(1, 0));
    EXPECT_EQ("Lamp <-- Oak Floor", dlg->replace_list.GetItemText(2, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, 31023))) << "Apply is enabled once a material is mapped";
}

TEST_F(material_map_replace_test, apply_without_a_mapping_opens_nothing_and_starts_no_operation) {
    fill_replace_list({entry("Brick", true)});
    // The name is kept between calls, so an earlier dialog would otherwise be mistaken for one
    // opened by Apply.
    zln::last_requested_dialog_name().clear();
    dlg->OnBnClickedSkpApply();
    EXPECT_EQ("", zln::last_requested_dialog_name()) << "no progress window";
    EXPECT_EQ("[]", operation_log());
    EXPECT_EQ("", script_calls());
}

// Each kind runs its own function with every value as data; the progress moves in one undo step.
TEST_F(material_map_replace_test, apply_replaces_each_kind_inside_one_operation_with_its_progress) {
    fill_replace_list({entry("Brick", true), entry(tricky, true), entry("Glass", true), entry("Lamp", true)});
    // The literal holds two backslashes at each step of the path. The import call below must
    // receive single forward slashes.
    map(0, "Oak Floor", "C:\\\\Lib\\\\Wood\\\\Oak Floor.skm");
    // The extension is in capitals to show that the kind is chosen without regard to case, while
    // the path itself keeps its spelling.
    map(1, "Velvet", "D:\\Renders\\Velvet.OVMATERIAL");
    // A full path that is just the material's name, with no file extension, selects replacement by
    // another material of the model.
    map(3, tricky, tricky);
    zln::set_global_String_value("slu_ovmaterial_override_base_name", "left over", 0);
    // Three of the four entries are mapped, so the steps are 100/3, 200/3 and 300/3 with the
    // fraction dropped: 33, 66, 100. The unmapped Glass does not count.
    EXPECT_EQ((std::vector<int>{33, 66, 100}), apply_and_read_progress());
    const std::string folder = backup_folder();
    // Ruby itself produces the escaped form that the call log prints. The backslash before # keeps
    // this literal from interpolating.
    const std::string q = ruby_text("\"O'Brien's \\\"oak\\\" \\#{1+1}\".inspect");
    // Only the .skm import is preceded by a saved backup, and the save must come first, while
    // Brick still has its old look.
    EXPECT_EQ("[:save_model_matl_to_folder, \"Brick\", \"" + folder + "\"]\n"
              "[:import_skm, \"C:/Lib/Wood/Oak Floor.skm\", \"Brick\"]\n"
              "[:apply_ovmaterial_to_sketchup_material, " + q + ", \"D:/Renders/Velvet.OVMATERIAL\"]\n"
              "[:apply_different_model_material_to_sketchup_material, " + q + ", \"Lamp\", " + q + "]",
              script_calls());
    EXPECT_EQ(tricky, ruby_text("ExtensionScripts.calls.last[1]")) << "the name reaches Ruby unchanged";
    EXPECT_EQ("", zln::get_global_String_value("slu_ovmaterial_override_base_name", 0, 0));
    EXPECT_EQ("[[:start, \"ZLN Map/Replace materials\"], [:commit]]", operation_log());
    EXPECT_EQ(nullptr, zln::find_open_dialog_exactly("zln_progress")) << "closed at the end";
    EXPECT_EQ("Lamp <-- " + tricky, zln::cl_select_material_dlg::replace_item_text(dlg->model_material_list[3]));
    EXPECT_EQ(tricky, dlg->model_material_list[3].assigned_material) << "the mappings stay";
}

TEST_F(material_map_replace_test, generic_and_cindra_mappings_in_any_case_are_skipped_without_counting) {
    fill_replace_list({entry("Brick", true), entry("Glass", true), entry("Chrome", true), entry("Lamp", true)});
    map(0, "Generic 3", "GENERIC:3");
    map(1, "Cindra 0", "Cindra:0");
    map(2, "Gen", "generic:12");
    map(3, "Chrome", "Chrome");
    // Skipped mappings stay in the total but do not move the bar: 1 of 4 gives 25, and the bar
    // never reaches 100.
    EXPECT_EQ((std::vector<int>{25}), apply_and_read_progress()) << "four counted, one applied";
    EXPECT_EQ("[:apply_different_model_material_to_sketchup_material, \"Chrome\", \"Lamp\", \"Chrome\"]", script_calls());
    EXPECT_EQ("[[:start, \"ZLN Map/Replace materials\"], [:commit]]", operation_log());
}

TEST_F(material_map_replace_test, a_second_apply_keeps_the_first_backup_and_undo_imports_it) {
    fill_replace_list({entry("Brick", true), entry("Glass", true)});
    dlg->OnBnClickedSkpUndo();
    EXPECT_EQ("", script_calls()) << "no backups yet: Undo does nothing";

    map(0, "Oak Floor", "C:\\Lib\\Oak Floor.skm");
    dlg->OnBnClickedSkpApply();
    const fs::path backup = fs::path(backup_folder()) / "Brick.skm";
    ASSERT_TRUE(fs::exists(backup));
    // The write time is kept as well as the call count, so a backup overwritten by another route
    // would also show.
    const auto written = fs::last_write_time(backup);
    map(0, "Maple", "C:\\Lib\\Maple.skm");
    dlg->OnBnClickedSkpApply();
    EXPECT_EQ(1, calls("save_model_matl_to_folder")) << "the backup of the state before the first Apply stays";
    EXPECT_EQ(written, fs::last_write_time(backup));
    EXPECT_EQ(2, calls("import_skm"));
    EXPECT_EQ(2, static_cast<int>(NUM2INT(ruby("Sketchup.active_model.operations.size"))));

    // Both logs are emptied so that what follows holds only what Undo does.
    ruby("ExtensionScripts.clear; Sketchup.active_model.operation_log.clear");
    dlg->OnBnClickedSkpUndo();
    EXPECT_EQ("[:import_skm, \"" + backup.string() + "\", \"Brick\"]", script_calls());
    EXPECT_EQ("[]", operation_log()) << "Undo runs without an operation of its own";
    EXPECT_TRUE(fs::exists(backup)) << "the backup stays";
    // Undo restores the model's material but leaves the mapping, so Apply can be run again without
    // assigning anew.
    EXPECT_EQ("Maple", dlg->model_material_list[0].assigned_material);
}

TEST_F(material_map_replace_test, names_that_look_like_paths_back_up_inside_the_backup_folder) {
    // The first name already contains %2F as plain text and the second has a real slash. They must
    // end up as two different files.
    fill_replace_list({entry("..%2F..%2Fx", true), entry("../x", true)});
    map(0, "Oak", "C:\\Lib\\Oak.skm");
    map(1, "Oak", "C:\\Lib\\Oak.skm");
    dlg->OnBnClickedSkpApply();
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(backup_folder())) files.push_back(f.path().filename().string());
    // Directory iteration has no defined order. In the sorted result the capital F comes before
    // the small f.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"..%2F..%2Fx.skm", "..%2fx.skm"}), files);
    // This is where "../x" would land if its slash were used as a path separator.
    EXPECT_FALSE(fs::exists(fs::path(backup_folder()).parent_path() / "x.skm"));
    dlg->OnBnClickedSkpApply();
    EXPECT_EQ(2, calls("save_model_matl_to_folder")) << "each backup is found again where it was written";
}

TEST_F(material_map_replace_test, clearing_asks_by_count_and_unmaps) {
    fill_replace_list({entry("Brick", true), entry("Glass", true), entry("Lamp", true)});
    dlg->OnBnClickedSkpClearAll();
    EXPECT_EQ(std::vector<std::string>{"No Materials are Assigned. | "}, message_texts());

    select_library_material("Oak Floor", "C:\\Lib\\Oak Floor.skm", "Oak Floor");
    select_replace_items({0});
    dlg->OnBnClickedSkpAssign();
    zln::clear_message_box_record();
    // The answer has to be queued before the handler runs, because the question is asked inside
    // it.
    zln::queue_message_box_answer(IDCANCEL);
    dlg->OnBnClickedSkpClearAll();
    EXPECT_EQ(std::vector<std::string>{"Clear Assignment from Material: 'Brick'? | Clear Assignments"}, message_texts());
    EXPECT_EQ("Oak Floor", dlg->model_material_list[0].assigned_material) << "cancelled";

    // Rows 1 and 2 join the mapping kept by the cancelled question, so the count is 3 although
    // only two rows are selected.
    select_replace_items({1, 2});
    dlg->OnBnClickedSkpAssign();
    zln::clear_message_box_record();
    zln::queue_message_box_answer(IDOK);
    dlg->OnBnClickedSkpClearAll();
    EXPECT_EQ(std::vector<std::string>{"Clear Assignment from all 3 Materials? | Clear Assignments"}, message_texts());
    for (int i = 0; i < 3; ++i) {
        const auto& e = dlg->model_material_list[static_cast<size_t>(i)];
        EXPECT_TRUE(e.assigned_material.empty() && e.assigned_fullpath.empty() && e.assigned_image.width() == 0) << i;
        EXPECT_EQ(e.display_name, dlg->replace_list.GetItemText(i, 0));
        EXPECT_FALSE(dlg->replace_list.GetItemState(i, LVIS_SELECTED)) << "deselected";
    }
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, 31023)));
}

TEST_F(material_map_replace_test, a_right_click_clears_the_selected_mappings_after_asking) {
    fill_replace_list({entry("Brick", true), entry("Glass", true), entry("Lamp", true)});
    select_library_material("Oak Floor", "C:\\Lib\\Oak Floor.skm", "Oak Floor");
    select_replace_items({0, 1});
    dlg->OnBnClickedSkpAssign();
    NMHDR click{dlg->replace_list.m_hWnd, 31014, static_cast<UINT>(NM_RCLICK)};

    // Row 2 is selected but unmapped, so one mapping is counted and the question names Brick
    // instead of giving a number.
    select_replace_items({0, 2});
    zln::clear_message_box_record();
    zln::queue_message_box_answer(IDOK);
    dlg->SendMessage(WM_NOTIFY, 31014, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(std::vector<std::string>{"Clear Assignment from selected Material: Brick? | Clear Assignments"}, message_texts());
    EXPECT_EQ("", dlg->model_material_list[0].assigned_material);
    EXPECT_EQ("Brick", dlg->replace_list.GetItemText(0, 0));
    EXPECT_EQ("Oak Floor", dlg->model_material_list[1].assigned_material) << "not selected";

    select_replace_items({2});
    zln::clear_message_box_record();
    dlg->SendMessage(WM_NOTIFY, 31014, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(zln::recorded_message_boxes().empty()) << "nothing mapped among the selected: no question";

    select_library_material("Maple", "C:\\Lib\\Maple.skm", "Maple");
    // All three entries are now mapped, but row 1 is not selected, hence 2 in the question.
    select_replace_items({0, 2});
    dlg->OnBnClickedSkpAssign();
    zln::queue_message_box_answer(IDOK);
    dlg->SendMessage(WM_NOTIFY, 31014, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ("Clear Assignment from all 2 selected Materials?", zln::recorded_message_boxes().back().text);
}

TEST_F(material_map_replace_test, the_page_with_two_mappings_renders_as_reviewed) {
    // A fixed size keeps the bitmap comparable with the stored reference.
    dlg->MoveWindow(0, 0, 720, 440);
    dlg->tab_ctrl.SetCurSel(1);
    // SetCurSel does not send TCN_SELCHANGE, so the notification that switches the page is sent by
    // hand.
    NMHDR change{dlg->tab_ctrl.m_hWnd, 45075, static_cast<UINT>(TCN_SELCHANGE)};
    dlg->SendMessage(WM_NOTIFY, 45075, reinterpret_cast<LPARAM>(&change));
    fill_replace_list({entry("Brick", true, 0x3C50AA), entry("Glass", true, 0xF0DCC8), entry("Lamp", true, 0xC8FAFF)});
    dlg->preview_image = zln::cl_ximage(32, 32, 24);
    // A COLORREF stores blue in the high byte, so 0x2060A0 is red A0, green 60, blue 20: a brown.
    dlg->preview_image.fill_rect_colorref(0, 0, 32, 32, 0x2060A0);
    select_library_material("Oak Floor", "C:\\Lib\\Oak Floor.skm", "Oak Floor");
    select_replace_items({0});
    dlg->OnBnClickedSkpAssign();
    // The same preview image is repainted grey in place, so the first row shows brown only if its
    // mapping holds its own copy.
    dlg->preview_image.fill_rect_colorref(0, 0, 32, 32, 0x808080);
    select_library_material("Slate", "C:\\Lib\\Slate.skm", "Slate");
    select_replace_items({2});
    dlg->OnBnClickedSkpAssign();
    // Removes the selection so that no highlight is drawn over the rows.
    select_replace_items({});
    HBITMAP drawing = zln::gfx::render_window_to_bitmap(dlg->m_hWnd);
    ASSERT_NE(nullptr, drawing);
    // A mismatch is only recorded here, so the bitmap is still released afterwards.
    EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/material_map_replace_two_mappings.png"));
    ::DeleteObject(drawing);
}

}  // namespace
