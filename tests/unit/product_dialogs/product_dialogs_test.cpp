// The product's own dialogs opened by their names from the installed descriptions: each as the user
// sees it, the support dialog opened from another dialog's command, and the start dialog's tutorial page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dialog_runtime/dialog_fixture.h"
#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/window_system.h"
#include "png_reference.h"
#include "product_dialog_sources.h"
#include "ruby_code.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "trace_capture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/editions/application_data.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/camera_records.h"
#include "zln/imaging/saved_views.h"

namespace zln {
namespace {

// Opens the product's dialogs on top of the base fixture. Set-up and tear-down mirror each other:
// the base comes first and goes last, with the sources living between them, so the dialogs are
// closed while the folder and loader they were opened with are still in force.
class product_dialog_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        sources.emplace();
    }
    // Closes what a test left open, so a test may end, or stop at an ASSERT, with its dialogs
    // still up.
    void TearDown() override {
        // Last opened first: a page opened under another dialog goes with its owner's window.
        while (!dialog_table().dialogs.empty()) {
            // After DestroyWindow this pointer may be stale; below it is only compared with the
            // table's last entry, not followed.
            cl_dynamic_dialog* last = dialog_table().dialogs.back();
            if (last->m_hWnd) last->DestroyWindow();
            // Destroying the window can take the dialog out of the table by itself. The entry is
            // popped only if it is still the last one, which lets the loop get past a dialog
            // without a window and keeps it from dropping a neighbour.
            if (!dialog_table().dialogs.empty() && dialog_table().dialogs.back() == last) dialog_table().dialogs.pop_back();
        }
        // Puts back the loader and the folder override, so it has to wait until the dialogs above
        // are gone.
        sources.reset();
        // The log test turns this on; it is switched off and the log state reset, so that later
        // tests do not go on writing to that test's file.
        trace_state().use_log_file = false;
        reset_trace_log_for_new_process();
        dialog_test::TearDown();
    }

    // A dialog with one button; commands run from outside its events run on its first item.
    static cl_dynamic_dialog* open_caller() {
        // Stands in for a dialog the user is working in: its window becomes the parent of what a
        // command opens.
        auto test_dialog = make_dialog("tplan_caller");
        add(*test_dialog, 13, "support", {10, 10, 60, 24}, "Support");
        return open(std::move(test_dialog));
    }

    // The user's steps and the messages they post, as a modeless dialog's owner would pump them.
    static void perform_all() {
        while (win::perform_next_action()) win::pump_pending_messages();
        // The loop pumps only after an action that was performed. This last call delivers messages
        // that were already waiting when no action was queued.
        win::pump_pending_messages();
    }

    // Counts by exact name, and only entries that still have a window, so a dialog that was closed
    // but is still in the table counts as gone.
    static int open_count(const std::string& name) {
        int count = 0;
        for (cl_dynamic_dialog* open : dialog_table().dialogs)
            if (open->dialog_name == name && open->m_hWnd) ++count;
        return count;
    }

    // Optional, so that it is built in SetUp after the base fixture and destroyed in TearDown
    // before it, not with the test object.
    std::optional<product_dialog_sources> sources;
};

TEST_F(product_dialog_test, each_dialog_opens_by_name_as_reviewed) {
    // The dialogs are not closed between the rounds; they stay open together until TearDown.
    for (const char* name : {"tplan_support", "zln_progress", "zln_open_model_tabs", "lumetra_tutorial_tabs",
                             "tplan_toolbar", "tplan_attr_quick_guide"}) {
        SCOPED_TRACE(name);
        cl_dynamic_dialog* dialog = dlg_load_dialog(name, nullptr).dialog;
        ASSERT_NE(nullptr, dialog) << "modeless, so the live dialog comes back";
        ASSERT_TRUE(::IsWindowVisible(dialog->m_hWnd));
        // The bitmap belongs to the caller and is deleted once it has been compared.
        HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, std::string("tests/unit/product_dialogs/references/") + name + ".png"));
        ::DeleteObject(picture);
    }
}

// The attribute dialogs bind int globals to edit boxes and combo boxes: they open without an error line,
// and each combo box draws inside its own window (right of it lies the dialog's plain face).
TEST_F(product_dialog_test, the_attribute_dialogs_open_cleanly_with_their_combo_boxes_inside_them) {
    for (const char* name : {"tplan_add_attribute", "tplan_edit_attribute"}) {
        SCOPED_TRACE(name);
        // Drops the lines of the previous round, so an error found below belongs to the dialog
        // named in this one.
        traces.clear();
        // Also proves that the look took place: a failed ASSERT in the callback leaves only the
        // callback, and the count then stays below 2.
        int combos = 0;
        // Queued before the dialog is loaded, because a modal dialog does not return from loading
        // until its own loop has ended; the look has to happen inside that loop.
        win::queue_callback("look", [&] {
            cl_dynamic_dialog* dialog = find_open_dialog(name);
            ASSERT_NE(nullptr, dialog);
            HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
            // With this variable set to a folder, the pictures are also written there as PNG files
            // for looking at by eye; the checks do not depend on it.
            if (const char* keep = std::getenv("ZLN_KEEP_PICTURES"))
                gfx::render_window_to_png(dialog->m_hWnd, std::string(keep) + "/" + name + ".png");
            // Window rectangles are in screen coordinates, while the picture starts at the
            // dialog's top left corner. Taking off outer.left and outer.top converts them: a combo
            // box ending at 300 in a dialog starting at 100 ends at column 200 of the picture.
            RECT outer;
            ::GetWindowRect(dialog->m_hWnd, &outer);
            // GetPixel needs a device context, so the picture is selected into a memory one. The
            // old object is selected back before the context and the bitmap are deleted, as a
            // bitmap cannot be deleted while it is selected.
            HDC dc = ::CreateCompatibleDC(nullptr);
            HGDIOBJ old = ::SelectObject(dc, picture);
            for (const char* sid : {"format", "just"}) {
                cl_dialog_item* combo = dialog->get_control(sid);
                ASSERT_NE(nullptr, combo);
                RECT r;
                ::GetWindowRect(combo->m_hWnd, &r);
                RECT client;
                ::GetClientRect(combo->m_hWnd, &client);
                // A client rectangle starts at 0, so its right is its width; equal to the window's
                // width it leaves no room for a border.
                EXPECT_EQ(r.right - r.left, client.right) << sid << ": no frame part beside the box";
                // The drop-down button ends the box: its edge, not a bar's trough, at the window's right.
                int y = (r.top + r.bottom) / 2 - outer.top;
                // Three pixels inside the right edge, at half the box's height.
                EXPECT_NE(::GetSysColor(COLOR_SCROLLBAR), ::GetPixel(dc, r.right - outer.left - 3, y)) << sid;
                // The right side of a rectangle is exclusive, so the first x is already the first
                // column outside the box; four columns from there must show the dialog's face.
                for (int x = r.right - outer.left; x < r.right - outer.left + 4; ++x)
                    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetPixel(dc, x, y)) << sid << " at " << x;
                // One for format and one for just, which makes the 2 expected after loading.
                ++combos;
            }
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
            ::DeleteObject(picture);
        });
        dlg_load_dialog(name, nullptr);
        // Runs whatever is still queued if loading returned with the dialog open.
        perform_all();
        EXPECT_EQ(2, combos);
        EXPECT_EQ(0, count_lines("*** ERROR"));
        // Repeats the check line by line so that a failure prints the offending line, which the
        // count alone would not show.
        for (const auto& line : traces.lines)
            EXPECT_EQ(std::string::npos, line.find("*** ERROR")) << line;
        // Walks a copy of the table, because destroying a window can remove its entry and would
        // upset a loop over the table itself.
        for (cl_dynamic_dialog* open : std::vector<cl_dynamic_dialog*>(dialog_table().dialogs))
            if (open->dialog_name == name && open->m_hWnd) open->DestroyWindow();
    }
}

TEST_F(product_dialog_test, the_toolbar_buttons_run_the_extensions_tasks_and_open_support) {
    // The method takes an argument list; one nil is passed for it and the call must still open the
    // toolbar.
    VALUE unused = Qnil;
    EXPECT_EQ(Qtrue, dll_call_load_toolbar_dlg(Qnil, &unused));
    cl_dynamic_dialog* toolbar = find_open_dialog("tplan_toolbar");
    ASSERT_NE(nullptr, toolbar);
    // Forgets the calls made while the toolbar was loading, so only those from the clicks are
    // compared.
    zln_test::ruby("ExtensionScripts.clear");
    // The clicks are only queued here and take place in this order in perform_all. The search is
    // limited to the toolbar's window, as other dialogs can use the same sids.
    for (const char* sid : {"create_report", "define_attributes", "edit_attributes", "select_by_attributes", "support"})
        win::queue_click(win::window_with_sid(sid, toolbar->m_hWnd));
    perform_all();
    // Lists the script functions in the order of the clicks, with rb_eval calls left out. The
    // support button adds no name to the list; its effect is the one open support dialog checked
    // next.
    EXPECT_EQ("rb_tplan_create_report rb_tplan_define_attributes rb_tplan_edit_attributes rb_tplan_select_by_attributes",
              zln_test::ruby_text("ExtensionScripts.calls.map(&:first).reject { |n| n == :rb_eval }.join(' ')"));
    EXPECT_EQ(1, open_count("tplan_support"));
}

TEST_F(product_dialog_test, the_progress_window_has_its_message_and_bar) {
    // Loaded by name, without the progress functions, to check that the description supplies the
    // two controls the next test relies on.
    cl_dynamic_dialog* dialog = dlg_load_dialog("zln_progress", nullptr).dialog;
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->get_control("smess"));
    EXPECT_NE(nullptr, control_of(*dialog, "smess")) << "a text window the update writes into";
    // A control of the wrong class would make the cast give null, so this checks the type as well
    // as the presence.
    EXPECT_NE(nullptr, dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("progress")));
}

TEST_F(product_dialog_test, an_update_of_the_progress_window_shows_its_message_and_moves_its_bar) {
    open_progress_window(nullptr);
    cl_dynamic_dialog* dialog = find_open_dialog_exactly("zln_progress");
    ASSERT_NE(nullptr, dialog);
    // The first number becomes the bar's position and the last text goes to smess; both are read
    // back below from the windows themselves.
    EXPECT_FALSE(update_progress_window(40, "Exporting", "Page 4 of 10"));
    char message[64] = {};
    ::GetWindowText(control_of(*dialog, "smess"), message, sizeof message);
    EXPECT_STREQ("Page 4 of 10", message);
    auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("progress"));
    ASSERT_NE(nullptr, bar);
    // The item and its bar window are checked separately, since the position is read through the
    // second pointer.
    ASSERT_NE(nullptr, bar->progress);
    // The 40 passed in arrives unchanged as the bar's position.
    EXPECT_EQ(40, bar->progress->GetPos());
    // Closed through the matching function and not by DestroyWindow, so that path is tested as
    // well.
    close_progress_window();
    EXPECT_EQ(0, open_count("zln_progress"));
}

TEST_F(product_dialog_test, the_support_command_opens_the_support_dialog_under_the_running_dialog) {
    cl_dynamic_dialog* caller = open_caller();
    // The command runs on behalf of the caller, and that is how the support dialog gets the
    // caller's window as its parent.
    run_dc_command(caller, "rb_lumetra_support_dlg", 0, "", "");
    cl_dynamic_dialog* support = find_open_dialog_exactly("tplan_support");
    ASSERT_NE(nullptr, support);
    EXPECT_EQ(caller->m_hWnd, support->parent_hwnd);
    // The controls are looked up by sid, so a renamed or dropped one is reported by its name, and
    // the loop goes on to the rest.
    for (const char* sid : {"use_debug_file", "show_trace_time", "show_trace_memory", "traces_in_ruby",
                            "traces_in_release", "show_debug_file", "show_error_file", "show_extraction_log",
                            "show_credits", "load_help", "check_for_updates", "IDCANCEL"})
        EXPECT_NE(nullptr, control_of(*support, sid)) << sid;
    char close_text[32] = {};
    ::GetWindowText(control_of(*support, "IDCANCEL"), close_text, sizeof close_text);
    EXPECT_STREQ("Close", close_text);

    // What Escape sends, and the Close button's sid stands for.
    ::SendMessage(support->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    // Closing must end the support dialog alone; the caller it was opened from stays, as the next
    // line checks.
    EXPECT_EQ(0, open_count("tplan_support"));
    EXPECT_EQ(1, open_count("tplan_caller"));
}

TEST_F(product_dialog_test, ticking_use_log_file_starts_the_trace_log_and_close_ends_the_support_dialog) {
    zln_test::temp_tree appdata;
    // The trace folder is pointed at a temporary tree before the log state is reset. The flag and
    // the global are then both cleared, so that anything found switched on later comes from the
    // click.
    get_trace_hooks().appdata_folder = [root = appdata.root] { return root; };
    reset_trace_log_for_new_process();
    trace_state().use_log_file = false;
    global_variables().set_global_bool("bcomm_use_debug_file", false, 0);
    cl_dynamic_dialog* caller = open_caller();
    run_dc_command(caller, "rb_lumetra_support_dlg", 0, "", "");
    cl_dynamic_dialog* support = find_open_dialog_exactly("tplan_support");
    ASSERT_NE(nullptr, support);

    // A real click is queued instead of setting the global, because the test is about the whole
    // path: the box is ticked, its value is stored and its command runs.
    win::queue_click(win::window_with_sid("use_debug_file", support->m_hWnd));
    perform_all();
    ASSERT_EQ(BST_CHECKED, ::SendMessage(control_of(*support, "use_debug_file"), BM_GETCHECK, 0, 0)) << "ticked";
    EXPECT_TRUE(global_variables().get_global_bool("bcomm_use_debug_file", 0, 0)) << "the click stored the box";
    // The box's command must reach a real implementation and not the one that merely reports it as
    // not built.
    EXPECT_EQ(0, count_lines("not built yet: dc_set_trace_values"));
    EXPECT_TRUE(trace_state().use_log_file);
    {
        // Something has to be traced after the switch-on, so that there is a line to write before
        // the file is looked for.
        ZLN_TRACE("product_dialog_test", 0, 0);
        trace("a line for the log");
    }
    EXPECT_TRUE(std::filesystem::exists(trace_log_path())) << trace_log_path();

    // The other way to close the dialog: by its button, where the test above sends the message.
    win::queue_click(win::window_with_sid("IDCANCEL", support->m_hWnd));
    perform_all();
    EXPECT_EQ(0, open_count("tplan_support"));
}

TEST_F(product_dialog_test, the_start_dialog_loads_the_tutorial_page_once_into_its_tab_box) {
    cl_dynamic_dialog* start = dlg_load_dialog("zln_open_model_tabs", nullptr).dialog;
    ASSERT_NE(nullptr, start);
    // Null if the control is missing or is no tab box, which the next line stops on.
    auto* box = dynamic_cast<cl_tabs_box*>(start->get_control("subdlg"));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, open_count("lumetra_tutorial_tabs")) << "its start-up commands load the page";
    // Kept to compare with after the repeated commands; the page itself is held by the box.
    cl_dynamic_dialog* page = box->current_sub_dialog.get();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("lumetra_tutorial_tabs", page->dialog_name);
    EXPECT_EQ(start->m_hWnd, page->parent_hwnd);

    // Asking twice more for the page already shown must neither open a second one nor replace the
    // first, so the count stays at 1 and the pointer is the same.
    run_dc_command(start, "dc_dynamic_tab", 1, "subdlg", "");
    run_dc_command(start, "dc_dynamic_tab", 1, "subdlg", "");
    EXPECT_EQ(1, open_count("lumetra_tutorial_tabs"));
    EXPECT_EQ(page, box->current_sub_dialog.get());
}

// A view image of that size in the model's category: its left square red, the rest blue, so a
// thumbnail shows which part was drawn.
void saved_view_image(const std::string& name, int width, int height) {
    // The red part is a square of the shorter side: for 300 by 100 the columns 0 to 99 are red and
    // 100 to 299 blue. At 100 by 200 and 120 by 120 the square spans the full width and the
    // picture is all red.
    platform::image::pixel_image image;
    image.create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set_color(x, y, x < std::min(width, height) ? platform::image::rgb_quad{40, 40, 220, 0}
                                                              : platform::image::rgb_quad{220, 80, 40, 0});
    std::vector<std::uint8_t> bytes;
    platform::image::encode(image, platform::image::image_format::jpeg, bytes);
    const std::string path = get_model_views_folder("") + "/" + name + ".jpg";
    // Binary mode, so no byte is changed as a line end. The stream is a temporary that closes at
    // the end of this statement, which leaves the file complete before the camera is saved to it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    save_camera_to_image(path);
}

TEST_F(product_dialog_test, the_saved_views_dialog_keeps_its_view_chosen_across_list_and_thumbnails) {
    zln_test::ruby("HostSim.load_model('garden_shed')");
    // Clears views left by an earlier run, which would upset the count of three and the positions
    // used below.
    std::filesystem::remove_all(get_saved_views_folder());
    saved_view_image("Long", 300, 100);
    saved_view_image("Tall", 100, 200);
    saved_view_image("Square", 120, 120);
    // Starts in list mode with no view chosen, whatever earlier tests stored in these globals.
    global_variables().set_global_int("ilu_cameras_mode", 0, 0);
    global_variables().set_global_String("slu_saved_camera_full", "", 0);
    cl_dynamic_dialog* dialog = dlg_load_dialog("lumetra_saved_views", nullptr).dialog;
    ASSERT_NE(nullptr, dialog);
    auto* thumbnails = dialog->get_thumbnail_box("thumbnail");
    ASSERT_NE(nullptr, thumbnails);
    ASSERT_EQ(3, thumbnails->list.GetItemCount());
    // The views are listed by name, Long, Square, Tall, so index 1 is Square although it was saved
    // last. Setting the state makes the list report a selection, and that stores the name checked
    // next.
    thumbnails->list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ("Square", global_variables().get_global_String("slu_selected_camera_name", 0, 0));
    // Mode 0 is pictured as it stands; mode 1 is reached from it by a click, since what counts is
    // that the choice survives the switch.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        if (mode == 1) {
            // The user switches to thumbnails: the same view stays chosen and shown.
            win::queue_click(win::window_with_sid("mode_thumbnails", dialog->m_hWnd));
            perform_all();
            // LVS_ICON is zero, so the type bits have to be masked out and compared; testing for
            // the flag could not tell it from other styles.
            ASSERT_EQ(LVS_ICON, thumbnails->list.GetStyle() & LVS_TYPEMASK);
            // Starting from -1 the search includes the first item, so this gives the first
            // selected one.
            EXPECT_EQ(1, thumbnails->list.GetNextItem(-1, LVNI_SELECTED));
            EXPECT_EQ("Square", global_variables().get_global_String("slu_selected_camera_name", 0, 0));
            EXPECT_TRUE(::IsWindowVisible(control_of(*dialog, "model_image")));
            // The long view is drawn in the middle of its box, white above and below it.
            CDC memory;
            memory.CreateCompatibleDC(nullptr);
            CBitmap cell;
            cell.Attach(::CreateBitmap(100, 100, 1, 32, nullptr));
            CBitmap* old = memory.SelectObject(&cell);
            // Image 0 is Long. Fitted to a width of 100, its 300 by 100 becomes about 33 high and
            // fills roughly the rows 33 to 66, so rows 20 and 80 are white and row 50 is not.
            ASSERT_TRUE(ImageList_Draw(thumbnails->thumbnails.m_hImageList, 0, memory.m_hDC, 0, 0, ILD_NORMAL));
            EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(50, 20));
            EXPECT_NE(RGB(255, 255, 255), memory.GetPixel(50, 50));
            EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(50, 80));
            // The cell must be out of the device context before it is destroyed, and as the later
            // local it is destroyed first.
            memory.SelectObject(old);
        }
        HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
        EXPECT_TRUE(test::matches_reference(
            picture, "tests/unit/product_dialogs/references/lumetra_saved_views_mode" + std::to_string(mode) + ".png"));
        ::DeleteObject(picture);
    }
    dialog->DestroyWindow();
}

// Plot to PDF: the frames line up on both sides, and the drawing group's controls start under its caption.
TEST_F(product_dialog_test, the_plot_dialogs_frames_line_up_and_its_drawing_group_starts_at_the_top) {
    // Set at the end of the callback, so it stays false if the callback never ran or stopped at an
    // ASSERT.
    bool looked = false;
    win::queue_callback("look", [&looked] {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly("zltools_plot_to_pdf");
        ASSERT_NE(nullptr, dialog);
        // Finds a group by its caption and gives its rectangle in the dialog's client coordinates;
        // the two points mapped are the rectangle's top left and bottom right corners.
        auto frame = [dialog](const char* caption) {
            RECT r{};
            ::GetWindowRect(win::find_window(win::window_with_text(caption, dialog->m_hWnd)), &r);
            ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        const RECT page = frame("Page"), drawing = frame("Drawing"), output = frame("Output");
        // Output reaches from the left side of Page to the right side of Drawing, so one edge is
        // compared with each.
        EXPECT_EQ(page.left, output.left);
        EXPECT_EQ(drawing.right, output.right);
        RECT fit{};
        ::GetWindowRect(control_of(*dialog, "fit"), &fit);
        ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&fit), 2);
        // Measured in pixels from the frame's top, so the caption's height is included: with the
        // frame at 10 the control may start at 39 but not at 40.
        EXPECT_LT(fit.top - drawing.top, 30) << "no empty band above the first control";
        HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/product_dialogs/references/zltools_plot_to_pdf.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    dlg_load_dialog("zltools_plot_to_pdf", nullptr);
    EXPECT_TRUE(looked);
}

TEST_F(product_dialog_test, the_save_view_dialog_proposes_the_category_and_name) {
    // The value is Site\North with a single backslash; the dialog is to show both values as its
    // proposal.
    global_variables().set_global_String("slu_view_category", "Site\\North", 0);
    global_variables().set_global_String("slu_view_name", "View 3", 0);
    bool rendered = false;
    // Queued ahead of the Return key, so the picture is taken before that key closes the dialog.
    win::queue_callback("render the save dialog", [&rendered] {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly("lumetra_save_view");
        ASSERT_NE(nullptr, dialog);
        for (const char* sid : {"category", "name", "IDOK", "IDCANCEL"}) EXPECT_NE(nullptr, control_of(*dialog, sid)) << sid;
        HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/product_dialogs/references/lumetra_save_view.png"));
        ::DeleteObject(picture);
        rendered = true;
    });
    win::queue_key_press(VK_RETURN);
    // Return is taken as OK, and the answer 1 is the value of IDOK.
    EXPECT_EQ(1, dlg_load_dialog("lumetra_save_view", nullptr).answer());
    EXPECT_TRUE(rendered);
    // The name was accepted without an edit, so closing with OK must leave the global as it was
    // proposed.
    EXPECT_EQ("View 3", global_variables().get_global_String("slu_view_name", 0, 0));
}

}  // namespace
}  // namespace zln
