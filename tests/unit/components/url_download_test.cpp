// The URL download dialog against the local TLS server: blanks sent as %20, progress lines, Cancel
// during a stalled transfer, and a failed download that keeps the earlier file.
#include <gtest/gtest.h>

#include <chrono>

#include "dialog_runtime/dialog_fixture.h"
#include "layout_check.h"
#include "net/script_server.h"
#include "platform/net/http_transfer.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"
#include "timing.h"
#include "zln/components/download_file.h"
#include "zln/components/url_download_dialog.h"
#include "zln/foundation/ui/message_box_hook.h"

namespace zln {
namespace {

// Sizes show three significant digits and are cut, not rounded: 14950 / 1024 is 14.599 and reads
// "14.5 KB", 2000000 bytes are 1.907 MB and read "1.90 MB". Below 1024 the plain number of bytes
// is shown.
TEST(DownloadProgressLines, SizesAndPercentagesAsTheUserReadsThem) {
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1.00 KB"}, {14950, "14.5 KB"}, {150000, "146 KB"},
        {2000000, "1.90 MB"}, {5368709120, "5.00 GB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(text, format_byte_size(bytes)) << bytes;
    struct line_case {
        std::int64_t received, total;
        const char* text;
        int percent;
    };
    // The percentage is cut as well, so 1999999 of 2000000 gives 99 and 100 is kept for a complete
    // file. A total of -1 or 0 counts as unknown and gives 0 percent, which also avoids a division
    // by zero.
    const line_case lines[] = {
        {500000, 2000000, "Downloaded 488 KB of 1.90 MB", 25},
        {1999999, 2000000, "Downloaded 1.90 MB of 1.90 MB", 99},
        {1536, -1, "Downloaded 1.50 KB (total size unknown)", 0},
        {0, 0, "Downloaded 0 bytes (total size unknown)", 0},
    };
    for (const auto& c : lines) {
        auto line = make_download_progress_line(c.received, c.total);
        EXPECT_EQ(c.text, line.text);
        EXPECT_EQ(c.percent, line.percent);
    }
}

// Runs real downloads with the modal dialog. The user's actions are queued before the download
// starts, because the call does not return until the dialog has closed.
class url_download_test : public dialog_test {
protected:
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_TRUE(server.is_running());
        env.set("ZLN_CA_FILE", server.ca_file);
        // Message boxes and modal loops are recorded for the whole process; the exact counts in
        // the tests need an empty start.
        clear_message_box_record();
        win::clear_modal_loop_records();
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : recorded_message_boxes()) texts.push_back(call.text);
        return texts;
    }
    // The user presses Cancel once the server has the request.
    void cancel_once_requested(const std::string& path) {
        // Queued actions run in order, so the click comes only after the server has seen the
        // request; an earlier click would test a cancel before the transfer. The path is captured
        // by value because the callback runs after this function has returned.
        win::queue_callback("wait for the request", [this, path] {
            EXPECT_TRUE(zln_test::wait_until([&] {
                auto requests = server.requests();
                return !requests.empty() && zln_test::holds(requests.back(), path);
            })) << "the server never had the request";
            // Taken just before the click, so the measured time includes the click itself.
            cancel_pressed = std::chrono::steady_clock::now();
        });
        win::queue_click(win::window_with_text("Cancel"));
    }

    zln_test::script_server& server = zln_test::shared_script_server(true);
    zln_test::environment_override env;
    zln_test::temp_tree folder;
    std::chrono::steady_clock::time_point cancel_pressed;
};

TEST_F(url_download_test, blanks_are_sent_as_percent_20_and_the_file_arrives_through_the_dialog) {
    const std::string target = folder.path("got file.txt");
    const std::string address = server.url("/files/sample.txt?name=a b");
    // The blanks around the address are trimmed, while the one inside is sent as %20.
    EXPECT_TRUE(download_file_from_url(nullptr, "Sample File", target, "  " + address + " ", 0));
    EXPECT_EQ("plain file for downloads\n", zln_test::read_bytes(target));
    auto requests = server.requests();
    // Asserted before the first request is read below.
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(zln_test::holds(requests[0], R"("query":"name=a%20b")")) << requests[0];
    EXPECT_TRUE(count_lines("DOWNLOAD FILE FROM URL: " + server.url("/files/sample.txt?name=a%20b") + " SDEST: " + target));
    EXPECT_TRUE(count_lines("Download completed successfully: got file.txt"));
    auto loops = win::modal_loop_records();
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ("Downloading - Please Wait", loops[0].title);
    EXPECT_EQ(win::modal_end::ended, loops[0].how);
    EXPECT_TRUE(box_texts().empty());
    // An address of blanks only is refused before a dialog opens, so the number of modal loops
    // stays at 1.
    EXPECT_FALSE(download_file_from_url(nullptr, "Sample File", target, "   ", 0)) << "an empty address";
    EXPECT_EQ(1u, win::modal_loop_records().size()) << "no dialog for it";
}

TEST_F(url_download_test, the_status_line_follows_the_transfer_with_or_without_a_length) {
    struct progress_case {
        const char* path;
        const char* last_line;
    };
    // The first address announces its length and the second does not. The last line must show the
    // full amount in both cases: 200000 / 1024 is 195.3, shown as 195 KB.
    for (const auto& c : {progress_case{"/big/2000000", "Downloaded 1.90 MB of 1.90 MB"},
                          progress_case{"/trickle/200000", "Downloaded 195 KB (total size unknown)"}}) {
        // The dialog is used directly because its status line is read after it has closed.
        cl_url_download_dlg dialog(nullptr);
        dialog.url = server.url(c.path);
        dialog.destination = folder.path("progress.bin");
        EXPECT_EQ(IDOK, dialog.DoModal()) << c.path;
        EXPECT_EQ(c.last_line, dialog.status_line) << c.path;
    }
}

TEST_F(url_download_test, cancel_stops_a_stalled_transfer_within_a_second_and_keeps_the_old_file) {
    const std::string target = folder.file("model.skp", "old");
    // Queued ahead of the cancel steps, so the layout is checked while the dialog is still open. A
    // failed ASSERT in here leaves only the callback.
    win::queue_callback("look at the dialog", [] {
        HWND dialog = win::find_window(win::window_with_text("Downloading - Please Wait"));
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog));
    });
    cancel_once_requested("/stall");
    EXPECT_FALSE(download_file_from_url(nullptr, "Sample File", target, server.url("/stall"), 0));
    // libcurl calls about once a second while the transfer stalls; the rest is room for a busy machine.
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - cancel_pressed).count();
    EXPECT_LT(waited, 3.0) << "the worker hears Cancel at libcurl's next periodic call";
    // The unfinished transfer must not have touched the earlier file.
    EXPECT_EQ("old", zln_test::read_bytes(target));
    EXPECT_EQ((std::vector<std::string>{"Download Canceled by user"}), box_texts());
    EXPECT_EQ("Downloading Sample File", recorded_message_boxes().back().caption);
    EXPECT_EQ(0, platform::open_http_handle_count()) << "no handle left";
    // Every queued action was used up, so the look at the dialog and the click really took place.
    EXPECT_EQ(0, win::pending_action_count());
}

TEST_F(url_download_test, a_failed_download_keeps_the_earlier_file_and_says_why_once) {
    const std::string target = folder.file("model.skp", "old");
    EXPECT_FALSE(download_file_from_url(nullptr, "Sample File", target, server.url("/files/missing.skp"), 0));
    EXPECT_EQ("old", zln_test::read_bytes(target));
    // The count is asserted before the first text is read.
    ASSERT_EQ(1u, box_texts().size()) << "no cancel message after the failure";
    // The error number is the HTTP status in hexadecimal: 0x194 is 404. The destination is shown
    // as a bare file name, without its folder.
    EXPECT_EQ("Download failed.  Error = 0x00000194\n\nThe server answered with status 404.\n\nURL: " +
                  server.url("/files/missing.skp") + "\nDEST: model.skp",
              box_texts()[0]);
    EXPECT_TRUE(count_lines("Download Status: Download failed.  Error = 0x00000194"));
    EXPECT_EQ(0, platform::open_http_handle_count());
}

}  // namespace
}  // namespace zln
