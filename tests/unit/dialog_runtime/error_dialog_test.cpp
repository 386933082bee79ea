// The error dialog in scripted sessions: the short and long forms as reviewed, suppression by source
// line, fatal errors, the closing application, the message form, the missing template, Copy.
#include <gtest/gtest.h>

#include "error_dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/resources.h"
#include "layout_check.h"
#include "png_reference.h"
#include "zln/foundation/trace/error_list.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// Each call makes a new trace object, so file and line are fresh every time. The text goes in as
// an argument of "%s", so a percent sign in it is not taken as a format.
void raise_error(const char* file, int line, int kind, const std::string& text) {
    cl_trace trace(file, line, "tplan_test::raise", kind, 0);
    trace("%s", text);
}

// Layout faults are reported as a test failure of their own, while the return value tells just
// whether the picture matches the reference.
bool looks_like(HWND window, const std::string& reference) {
    EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(window));
    HBITMAP picture = gfx::render_window_to_bitmap(window);
    bool same = test::matches_reference(picture, "tests/unit/dialog_runtime/references/" + reference);
    ::DeleteObject(picture);
    return same;
}

using error_session = error_dialog_test;

// The error dialog is modal, so raise_error does not return until it closes. All looks and clicks
// are therefore queued beforehand and run in that order inside the dialog: read the short form,
// More, read the long form, tick, OK.
TEST_F(error_session, short_form_more_long_form_tick_and_ok_suppress_that_source_line_only) {
    std::string short_title, short_text, long_text;
    win::queue_callback("short form", [&] {
        short_title = window_text(shown_dialog());
        short_text = shown_text();
        EXPECT_TRUE(looks_like(shown_dialog(), "error_short_form.png"));
        EXPECT_FALSE(::GetDlgItem(shown_dialog(), error_dialog_suppress_id)) << "the short form has no check box";
    });
    win::queue_click(win::window_with_id(error_dialog_more_id));
    win::queue_callback("long form", [&] {
        long_text = shown_text();
        EXPECT_TRUE(looks_like(shown_dialog(), "error_long_form.png"));
    });
    win::queue_click(win::window_with_id(error_dialog_suppress_id));
    win::queue_click(win::window_with_id(IDOK));
    raise_error("tplan/report.cpp", 120, 2, "Cannot write the report file");

    // The texts are compared after the session, from copies taken in the callbacks, because the
    // windows are gone by now.
    EXPECT_EQ("Tarnplan Pro Error (" + version() + ")", short_title);
    EXPECT_EQ("Cannot write the report file\r\n\r\n    (VER: " + version() + ")\r\n    Click More to send message to Support.",
              short_text);
    EXPECT_EQ("Cannot write the report file\r\n\r\n    (VER: " + version() +
                  ")\r\n         (Error occurred in tplan/report.cpp line: 120)",
              long_text);
    // The tick together with OK has added one entry to the list. The following calls rely on it.
    ASSERT_EQ(1u, error_suppression_list().size());
    EXPECT_EQ(1, count_lines("*** ERROR: Cannot write the report file"));

    // The same file and line again, through a new trace object: no line and no dialog.
    win::queue_callback("must stay queued", [] {});
    // Text and kind differ from the first error, but file and line are the same, and those decide.
    // The empty callback would be taken by a dialog, so finding it still pending proves that none
    // opened.
    raise_error("tplan/report.cpp", 120, 3, "Cannot write the report file again");
    EXPECT_EQ(0, count_lines("again"));
    EXPECT_EQ(1u, win::pending_action_count());
    // Another line of the same file still shows.
    raise_error("tplan/report.cpp", 121, 2, "Another failure");
    EXPECT_EQ(0u, win::pending_action_count());
    EXPECT_EQ(1, count_lines("*** ERROR: Another failure"));
}

TEST_F(error_session, a_suppressed_fatal_error_still_shows_and_ends_with_the_fatal_error) {
    error_suppression_list().push_back({"tplan/report.cpp", 7, "other"});
    bool shown = false;
    win::queue_callback("look", [&] { shown = true; });
    win::queue_click(win::window_with_id(IDOK));
    try {
        raise_error("tplan/report.cpp", 7, 5, "Out of memory");
        // Reached only if the call comes back without throwing. Kind 5 must leave by the
        // exception, after the dialog has been closed with OK.
        ADD_FAILURE() << "a fatal error returns to its caller";
    } catch (const fatal_error& e) {
        // The exception's text has its line breaks as \n\r, whereas the dialog's text box is
        // expected to use \r\n.
        EXPECT_EQ(std::string("Fatal Error encountered\n\rOut of memory\n\r\n\r     (Error occurred in tplan/report.cpp line: 7)"),
                  e.what());
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(1, count_lines("*** ERROR: Out of memory"));
}

TEST_F(error_session, kind_four_and_a_closing_application_write_the_line_only) {
    win::queue_callback("must stay queued", [] {});
    raise_error("a.cpp", 1, 4, "kind four");
    get_skp_dll_app().closing = true;
    // Adding the kind to 10 gives each error its own source line, 12 to 18 without 14, so a
    // missing dialog cannot come from the suppression of an earlier line. Kinds 5 and up do not
    // throw either while the application closes.
    for (int kind : {2, 3, 5, 6, 7, 8}) EXPECT_NO_THROW(raise_error("a.cpp", 10 + kind, kind, "closing " + std::to_string(kind)));
    EXPECT_EQ(1u, win::pending_action_count()) << "no dialog took the queued action";
    EXPECT_EQ(1, count_lines("*** ERROR: kind four"));
    EXPECT_EQ(6, count_lines("*** ERROR: closing "));
}

TEST_F(error_session, a_second_error_through_one_object_names_unknown_line_zero_and_a_running_command_is_in_the_detail) {
    current_command_text() = "    Current dialog: 'tplan_setup' ('ok' 7010)\n    command: dc_report_setup(\"x\")";
    std::vector<std::string> texts;
    // Each call queues one full session of More, look and OK. Two calls prepare six actions, three
    // for each of the two dialogs opened below.
    auto look_and_more = [&] {
        win::queue_click(win::window_with_id(error_dialog_more_id));
        win::queue_callback("long form", [&] { texts.push_back(shown_text()); });
        win::queue_click(win::window_with_id(IDOK));
    };
    look_and_more();
    look_and_more();
    // Both errors go through this one object on purpose. The first uses up the file and line given
    // here, so the second is reported with Unknown and 0.
    cl_trace trace("tplan/setup.cpp", 55, "tplan_setup::run", 2, 0);
    trace("first");
    trace("second");
    ASSERT_EQ(2u, texts.size());
    // The command text was set with a bare \n between its lines. The box needs \r\n, so the
    // expected text has the converted form.
    EXPECT_NE(std::string::npos,
              texts[0].find("(Error occurred in tplan/setup.cpp line: 55)\r\n\r\n    Current dialog: 'tplan_setup' ('ok' 7010)\r\n"
                            "    command: dc_report_setup(\"x\")"));
    EXPECT_NE(std::string::npos, texts[1].find("(Error occurred in Unknown line: 0)"));
    bool unknown_line = false;
    // The written trace must name the unknown source too: one line has to start with "Unknown:"
    // and also contain the second message.
    for (const auto& line : traces.lines)
        unknown_line |= line.rfind("Unknown:", 0) == 0 && line.find("*** ERROR: second") != std::string::npos;
    EXPECT_TRUE(unknown_line);
}

TEST_F(error_session, the_message_form_hides_the_check_box_and_has_no_version_line) {
    std::string title, text;
    // Starts as true so that the check below fails if the callback has not run.
    bool box_visible = true;
    win::queue_callback("look", [&] {
        title = window_text(shown_dialog());
        text = shown_text();
        box_visible = ::IsWindowVisible(::GetDlgItem(shown_dialog(), error_dialog_suppress_id));
    });
    win::queue_click(win::window_with_id(IDOK));
    EXPECT_EQ(1, show_error_dialog_message("Your list is up to date.\nNo new items.", "Server Message", 1));
    EXPECT_EQ("Server Message", title);
    EXPECT_EQ("Your list is up to date.\r\nNo new items.", text);
    EXPECT_FALSE(box_visible);
    EXPECT_TRUE(error_suppression_list().empty());
}

// A message longer than its box: the user scrolls it with the box's bar and follows the caret to its end.
TEST_F(error_session, a_long_message_scrolls_by_its_bar_and_to_the_caret) {
    std::string message;
    // Each item ends in a line break, so 24 items give the box 25 lines, the last one empty.
    for (int i = 1; i <= 24; ++i) message += "Item " + std::to_string(i) + " of the price list changed.\n";
    int after_arrows = -1, after_end = -1, lines = 0;
    // The click points depend on where the box is on the screen, so they are worked out while the
    // dialog is open. The rest of the session is queued from inside this callback for the same
    // reason.
    win::queue_callback("scroll", [&] {
        HWND box = ::GetDlgItem(shown_dialog(), error_dialog_text_id);
        RECT client;
        ::GetClientRect(box, &client);
        int bar = ::GetSystemMetrics(SM_CXVSCROLL);
        // The scroll bar lies outside the client area, so its middle is half a bar width to the
        // right of client.right. The second point lies inside the text, one bar width below the
        // top.
        POINT down_arrow{client.right + bar / 2, client.bottom - bar / 2}, text{client.right / 2, bar};
        ::ClientToScreen(box, &down_arrow);
        ::ClientToScreen(box, &text);
        for (int i = 0; i < 3; ++i) win::queue_click_at(down_arrow);
        // The box is captured by value, because this callback runs after the enclosing one has
        // returned and its local variables are gone.
        win::queue_callback("after the arrows", [&, box] { after_arrows = static_cast<int>(::SendMessage(box, EM_GETFIRSTVISIBLELINE, 0, 0)); });
        // The click puts the focus and the caret in the text, so that Ctrl+End reaches the box and
        // moves the caret to the end.
        win::queue_click_at(text);
        win::queue_key_press(VK_END, win::key_control);
        win::queue_callback("at the end", [&, box] {
            after_end = static_cast<int>(::SendMessage(box, EM_GETFIRSTVISIBLELINE, 0, 0));
            lines = static_cast<int>(::SendMessage(box, EM_GETLINECOUNT, 0, 0));
            EXPECT_EQ(after_end, ::GetScrollPos(box, SB_VERT));
            EXPECT_TRUE(looks_like(shown_dialog(), "error_message_scrolled.png"));
        });
        win::queue_click(win::window_with_id(IDOK));
    });
    EXPECT_EQ(1, show_error_dialog_message(message, "Server Message", 1));
    // Three clicks on the arrow move the first visible line from 0 to 3, one line per click.
    EXPECT_EQ(3, after_arrows);
    EXPECT_GT(after_end, after_arrows);
    EXPECT_LT(after_end, lines);
}

TEST_F(error_session, a_missing_template_gives_the_fallback_box) {
    // With the short template gone the dialog cannot be created, and the error must still reach
    // the user through a plain message box that carries its text. TearDown registers the template
    // again.
    win::remove_dialog_resource(error_dialog_short_template);
    raise_error("a.cpp", 3, 2, "No disk");
    ASSERT_EQ(1u, recorded_message_boxes().size());
    EXPECT_EQ("Cannot load error dialog. zln_common.rc2 is probably not included.\n\nNo disk", recorded_message_boxes()[0].text);
    EXPECT_EQ("", recorded_message_boxes()[0].caption);
}

TEST_F(error_session, copy_puts_message_detail_and_support_information_on_the_clipboard_and_stays_open) {
    // The support block carries the date to the second: one fixed clock for the dialog and the expectation.
    current_time_source() = [] { return std::time_t{1678801530}; };
    // The destructor puts the clock back when the test leaves its scope, also after a fatal
    // assertion.
    struct clock_back {
        ~clock_back() { current_time_source() = nullptr; }
    } restore;
    win::queue_click(win::window_with_id(error_dialog_more_id));
    win::queue_click(win::window_with_id(error_dialog_copy_id));
    bool still_open = false;
    win::queue_callback("look", [&] { still_open = ::IsWindowVisible(shown_dialog()); });
    win::queue_click(win::window_with_id(IDOK));
    raise_error("tplan/copy.cpp", 9, 2, "Line one\nline two");
    // Collected after the dialog has closed, yet it equals what the dialog copied because the
    // clock stands still.
    std::string information = get_support_information();
    std::string expected = "Line one\nline two\n\n     (Error occurred in tplan/copy.cpp line: 9)\n\n" + information;
    // The parts mix \n, \n\r and \r\n. Dropping every \r first and then widening each \n leaves
    // one uniform \r\n, with no doubled returns.
    replace_in_text(expected, "\r", "");
    replace_in_text(expected, "\n", "\r\n");
    EXPECT_EQ(expected, win::clipboard_text());
    EXPECT_TRUE(still_open);
}

// The argument decides whether the missing file is reported: true stays silent, false shows a box.
// Both calls return false.
TEST(error_list, nothing_activates_it_so_the_command_has_no_file_to_show) {
    zln_test::trace_capture capture;
    clear_message_box_record();
    EXPECT_FALSE(show_error_file(true));
    EXPECT_TRUE(recorded_message_boxes().empty());
    EXPECT_FALSE(show_error_file(false));
    ASSERT_EQ(1u, recorded_message_boxes().size());
    EXPECT_EQ("No error file saved", recorded_message_boxes()[0].text);
}

}  // namespace
}  // namespace zln
