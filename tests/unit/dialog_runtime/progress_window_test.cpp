// The progress window and the Ruby method that drives progress items: one window for the process, its
// texts and bar, Escape, a window the user closed, and progress items of described dialogs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "trace_capture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/system/application_code.h"
#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

const char* progress_dcl =
    "zln_progress : dialog { label = \"Progress\"; modeless = 1;\n"
    "  text { sid = \"smess\"; label = \"Starting\"; width = 60; }\n"
    "  progress { sid = \"progress\"; width = 60; }\n"
    "}\n";
// "plain" gives no limits and so tests the defaults, while the upper limit of "wide" lies beyond
// 65535, the largest value 16 bits can hold.
const char* wide_bar_dcl =
    "zln_wide_bar : dialog { modeless = 1;\n"
    "  text { sid = \"note\"; label = \"Reading\"; }\n"
    "  progress { sid = \"plain\"; }\n"
    "  progress { sid = \"wide\"; min_value = 0; max_value = 70000; }\n"
    "}\n";

// Runs each test against its own tree of dialog descriptions with the real dialog loader
// connected. The loader, the stop flag and the open dialogs outlive a single test object, so
// TearDown has to put each of them back.
class progress_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>("common_ok : row { }\n");
        tree->plain("zln", "zln_progress.dcl", progress_dcl);
        tree->plain("zln", "zln_wide_bar.dcl", wide_bar_dcl);
        // The current loader must be saved before connect_dialog_loader replaces it.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        global_variables().preset_global_String("scomm_progress_message", 0, "", 0, 0, 0, 0);
    }
    void TearDown() override {
        // Dialogs are closed before the base class is torn down, and the description tree goes
        // last. The stop flag is cleared because the Escape test leaves it set, which would reach
        // into later tests.
        close_progress_window();
        set_stop_processing_flag(false);
        support_dialog_loader() = saved_loader;
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }
    // Looks the dialog up by name on each call and gives null once it is closed, so a test can ask
    // about a window whose object may be gone.
    static cl_dynamic_dialog* progress_dialog() { return find_open_dialog_exactly("zln_progress"); }
    static std::string window_text(HWND window) { return win::inspect_window(window).text; }
    static int bar_position(cl_dynamic_dialog* dialog, const std::string& sid) {
        // The start value of -1 lies outside the ranges used here, so a control that reports no
        // value cannot pass for a bar at 0.
        int position = -1;
        dialog->get_control(sid)->get_item_value(position);
        return position;
    }
    static VALUE text(const std::string& s) { return rb_str_new(s.data(), static_cast<long>(s.size())); }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // The accessor returns a reference. Without removing it this member would be a reference too
    // and would follow the new loader instead of keeping the old one.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
};

TEST_F(progress_test, one_window_shows_title_message_and_bar_and_minus_one_leaves_the_bar) {
    open_progress_window(nullptr);
    cl_dynamic_dialog* dialog = progress_dialog();
    ASSERT_NE(nullptr, dialog);
    open_progress_window(nullptr);
    EXPECT_EQ(1u, dialog_table().dialogs.size()) << "a second open keeps the window";

    // False means that the work may go on; true asks the caller to stop.
    EXPECT_FALSE(update_progress_window(40, "Exporting", "Page 4 of 10"));
    EXPECT_EQ("Exporting", window_text(dialog->m_hWnd));
    EXPECT_EQ("Page 4 of 10", window_text(control_of(*dialog, "smess")));
    // The message goes to the global as well as to the text control, and both must agree.
    EXPECT_EQ("Page 4 of 10", global_variables().get_global_String("scomm_progress_message", 0, 0));
    EXPECT_EQ(40, bar_position(dialog, "progress"));

    EXPECT_FALSE(update_progress_window(-1, "Saving", "Almost done"));
    EXPECT_EQ("Saving", window_text(dialog->m_hWnd));
    EXPECT_EQ("Almost done", window_text(control_of(*dialog, "smess")));
    EXPECT_EQ(40, bar_position(dialog, "progress")) << "-1 leaves the bar";

    HBITMAP picture = gfx::render_window_to_bitmap(dialog->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/progress_window.png"));
    ::DeleteObject(picture);

    close_progress_window();
    EXPECT_EQ(nullptr, progress_dialog());
    close_progress_window();  // nothing open: nothing happens
    EXPECT_TRUE(dialog_table().dialogs.empty());
}

TEST_F(progress_test, an_update_opens_the_window_and_escape_answered_yes_stops) {
    EXPECT_FALSE(update_progress_window(10, "Counting", "Walls"));
    cl_dynamic_dialog* dialog = progress_dialog();
    ASSERT_NE(nullptr, dialog);
    // Escape typed while the host's window has the keyboard.
    ASSERT_TRUE(::IsWindow(dialog->parent_hwnd));
    ::PostMessage(dialog->parent_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // The posted key waits in the queue until the update runs the messages, and the question it
    // raises is answered from this queue. The answer must therefore be there before the update
    // starts.
    win::queue_answer(win::answer_kind::message_box, IDYES);
    EXPECT_TRUE(update_progress_window(20, "Counting", "Roofs"));
    // The request to stop is both returned and kept in the flag, so code that never sees the
    // return value can find it too.
    EXPECT_TRUE(get_stop_processing_flag());
    EXPECT_EQ(dialog, progress_dialog()) << "the window stays open";
}

// The user closes the window, freeing its dialog: neither the update that runs its messages nor the
// later calls reach the freed object (the address sanitizer run shows it).
TEST_F(progress_test, a_window_the_user_closes_is_never_touched_again) {
    open_progress_window(nullptr);
    cl_dynamic_dialog* dialog = progress_dialog();
    ASSERT_NE(nullptr, dialog);
    ::PostMessage(dialog->m_hWnd, WM_CLOSE, 0, 0);
    // The posted close is handled inside this call, which frees the dialog. From here on the
    // pointer above must not be used, so the checks look the window up again.
    EXPECT_FALSE(update_progress_window(30, "Counting", "Doors"));
    EXPECT_EQ(nullptr, progress_dialog()) << "closed while its messages ran";
    // After the user has closed the window, an update has nothing to show and returns true.
    // Calling close_progress_window ends that state, and the window can be opened again.
    EXPECT_TRUE(update_progress_window(40, "Counting", "Windows")) << "cannot be shown";
    close_progress_window();
    open_progress_window(nullptr);
    EXPECT_NE(nullptr, progress_dialog()) << "opened anew";
    ::SendMessage(progress_dialog()->m_hWnd, WM_CLOSE, 0, 0);
    close_progress_window();
    EXPECT_TRUE(dialog_table().dialogs.empty());
}

TEST_F(progress_test, progress_items_run_from_their_limits_and_a_wide_range_is_kept) {
    cl_dynamic_dialog* dialog = dlg_load_dialog("zln_wide_bar", nullptr).dialog;
    ASSERT_NE(nullptr, dialog);
    auto* plain = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("plain"));
    auto* wide = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("wide"));
    ASSERT_TRUE(plain && wide && plain->progress && wide->progress);
    // The item and its progress control stand for the same window, and the control points back to
    // its item.
    EXPECT_EQ(plain->progress->m_hWnd, plain->m_hWnd);
    EXPECT_EQ(plain, plain->progress->owner);
    int low = -1, high = -1;
    plain->progress->GetRange(low, high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(100, high);
    wide->progress->GetRange(low, high);
    EXPECT_EQ(70000, high);
    LONG_PTR style = ::GetWindowLongPtr(wide->m_hWnd, GWL_STYLE);
    EXPECT_EQ(0x100, style & 0x100);
    // 35000 is above 32767, so a position cut to a signed 16-bit number would not come back
    // unchanged.
    wide->set_item_value(35000);
    int position = 0;
    wide->get_item_value(position);
    EXPECT_EQ(35000, position);

    // Equal limits become 0 to 100 and are written back.
    auto d = make_dialog("tplan_bars");
    auto* flat = add<cl_dlg_progress_bar>(*d, 34, "flat", {5, 5, 105, 15});
    // The equal limits have to be in place before the dialog opens, since opening it creates the
    // bar and corrects them.
    flat->attributes.min_value = flat->attributes.max_value = 5;
    open(std::move(d));
    EXPECT_EQ(0, flat->attributes.min_value);
    EXPECT_EQ(100, flat->attributes.max_value);
}

TEST_F(progress_test, the_ruby_method_opens_the_dialog_rewrites_the_geometry_message_and_sets_the_bar) {
    // The arguments are the dialog, the control, the message, the lower and upper limit and the
    // position.
    VALUE args[6] = {text("zln_progress"), text("progress"), text("Writing Geometry: walls"),
                     INT2FIX(0), INT2FIX(200000), INT2FIX(100000)};
    EXPECT_EQ(Qnil, dll_call_set_progress(Qnil, args));
    cl_dynamic_dialog* dialog = progress_dialog();
    ASSERT_NE(nullptr, dialog) << "opened when not open";
    // The message is split at its colon: the part before it becomes the title, and the rest,
    // leading space included, gets " - Please Wait" appended and goes to the message global.
    EXPECT_EQ("Writing Geometry", window_text(dialog->m_hWnd));
    EXPECT_EQ(" walls - Please Wait", global_variables().get_global_String("scomm_progress_message", 0, 0));
    auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("progress"));
    int low = -1, high = -1;
    bar->progress->GetRange(low, high);
    EXPECT_EQ(200000, high);
    EXPECT_EQ(100000, bar->progress->GetPos());

    // A message without a colon is used whole as the title. The dialog is already open and is
    // reused, so the bar pointer from above still holds.
    VALUE plain[6] = {text("zln_progress"), text("progress"), text("Reading"), INT2FIX(0), INT2FIX(10), INT2FIX(3)};
    EXPECT_EQ(Qnil, dll_call_set_progress(Qnil, plain));
    EXPECT_EQ("Reading", window_text(dialog->m_hWnd));
    EXPECT_EQ(3, bar->progress->GetPos());
    EXPECT_EQ(1u, dialog_table().dialogs.size());

    VALUE not_a_bar[6] = {text("zln_progress"), text("smess"), text("Reading"), INT2FIX(0), INT2FIX(10), INT2FIX(4)};
    // The control exists but is a text, so the call fails with false and the bar stays at 3
    // instead of moving to 4.
    EXPECT_EQ(Qfalse, dll_call_set_progress(Qnil, not_a_bar));
    EXPECT_TRUE(tree->traces.has_line("Cannot process progress dialog. Image box control not found: zln_progress - smess."));
    EXPECT_EQ(3, bar->progress->GetPos());

    VALUE missing[6] = {text("zln_nowhere"), text("progress"), text("x"), INT2FIX(0), INT2FIX(10), INT2FIX(4)};
    // A dialog that cannot be found returns nil just as success does, so only the traced error
    // tells the two apart.
    EXPECT_EQ(Qnil, dll_call_set_progress(Qnil, missing));
    EXPECT_EQ(2, tree->traces.error_kind("Dialog not found: zln_nowhere"));
}

}  // namespace
}  // namespace zln
