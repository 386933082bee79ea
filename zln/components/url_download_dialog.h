#pragma once
// The URL download dialog: a small modal window showing the address, the target, a status line and a
// progress bar while a worker thread fetches the address; Cancel stops the transfer.
//
// Threads: the worker touches no window and no object of the dialog. It downloads through platform/net
// and posts its progress and its end into a mailbox that the dialog owns jointly with it; the dialog
// takes the news on the user-interface thread while its modal loop idles. The dialog joins its worker
// before it goes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_dialog.h"

namespace zln {

inline constexpr UINT url_download_dialog_template = 4072;
inline constexpr int url_download_address_id = 8055;
inline constexpr int url_download_destination_id = 8056;
inline constexpr int url_download_status_id = 8058;
inline constexpr int url_download_progress_id = 8059;
// The dialog's end when the download failed and the user has been told.
inline constexpr int url_download_failed = IDABORT;

// Set by Cancel, read by the worker at each progress report; cleared before a worker starts.
extern std::atomic<int> download_cancel_requested;

// A size as people read it: "532 bytes", "1.45 KB", "14.5 KB", "145 KB", "1.90 MB" (three significant
// digits, truncated; 1024-based).
std::string format_byte_size(std::int64_t bytes);

struct download_progress_line {
    std::string text;
    int percent = 0;
};
// "Downloaded %s of %s" with the percentage truncated, or "Downloaded %s (total size unknown)" and 0.
download_progress_line make_download_progress_line(std::int64_t received, std::int64_t total);

class cl_url_download_dlg : public CDialog {
public:
    explicit cl_url_download_dlg(CWnd* parent);
    ~cl_url_download_dlg() override;
    cl_url_download_dlg(const cl_url_download_dlg&) = delete;
    cl_url_download_dlg& operator=(const cl_url_download_dlg&) = delete;

    // Makes the window, which starts the worker, and runs the modal loop until the dialog ends: IDOK when
    // the destination was written, IDCANCEL when the user cancelled, url_download_failed after a failure.
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

    void start_worker_thread();
    void show_progress(const std::string& line, int percent);

    std::string url;          // blanks already sent as %20
    std::string destination;  // the target file
    bool start_minimised = false;
    std::string status_line;
    CProgressCtrl progress_bar;
    std::string failure_text;  // what the user was told when the download failed

    struct mailbox;

private:
    // Takes the worker's news on the user-interface thread; true when there was news or the worker is
    // still at work and no user input waits.
    bool take_worker_news();
    void finish(bool downloaded, const std::string& temporary_file, int error_code, const std::string& message);
    void join_worker();

    std::shared_ptr<mailbox> mailbox_;
    std::thread worker_;
};

}  // namespace zln
