// The URL download dialog and its worker thread.
#include "zln/components/url_download_dialog.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <mutex>
#include <vector>

#include "platform/folders/replace_file.h"
#include "platform/net/http_transfer.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/resources.h"
#include "platform/win/core/scripted_user.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

// Downloads one URL into a temporary file on a worker thread while a modal dialog shows the
// progress, then copies the finished file to its destination. The worker touches no window: it
// posts to a mailbox under a lock, and the dialog's idle handler, take_worker_news, empties it,
// updates the controls and ends the dialog. Cancelling goes the other way through this flag, which
// the worker looks at on each progress report, so waiting for the thread can last until the next
// report. The flag is one for the whole process: setting it stops any download running through
// this worker.
std::atomic<int> download_cancel_requested{0};

// Shared by the dialog and the worker through a shared_ptr; the lock guards all the fields. Trace
// lines pile up until they are read, while progress keeps just the latest state. The result fields
// count once finished is set.
struct cl_url_download_dlg::mailbox {
    std::mutex lock;
    std::condition_variable changed;
    bool has_progress = false;
    download_progress_line progress;
    std::vector<std::string> trace_lines;
    bool finished = false;
    bool downloaded = false;
    int error_code = 0;
    std::string message;
};

namespace {

constexpr int url_download_icon = 5100;

zln::win::dialog_template url_download_template() {
    using zln::win::child_item;
    zln::win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.title = "Downloading - Please Wait";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 259, t.cy = 147;
    t.items = {
        child_item(WC_BUTTON, "URL to Download", 0xFFFF, BS_GROUPBOX, 7, 7, 245, 30),
        child_item(WC_STATIC, "Static", url_download_address_id, SS_LEFT | SS_PATHELLIPSIS, 14, 19, 231, 10),
        child_item(WC_BUTTON, "Target Location", 0xFFFF, BS_GROUPBOX, 7, 41, 245, 30),
        child_item(WC_STATIC, "Static", url_download_destination_id, SS_LEFT | SS_PATHELLIPSIS, 14, 53, 231, 10),
        child_item(WC_BUTTON, "Download Progress", 0xFFFF, BS_GROUPBOX, 7, 75, 245, 44),
        child_item(WC_STATIC, "Static", url_download_status_id, SS_LEFT, 14, 87, 231, 10),
        child_item(PROGRESS_CLASS, "", url_download_progress_id, WS_BORDER | PBS_SMOOTH, 14, 101, 231, 10),
        child_item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 202, 126, 50, 14),
    };
    return t;
}

// Registers the template during static initialisation, before a dialog can ask for it by its
// number.
[[maybe_unused]] const bool url_download_template_registered =
    (zln::win::register_dialog_resource(url_download_dialog_template, url_download_template()), true);

// The worker's whole body: one download into the temporary file, every word of it posted.
void run_url_download_worker(std::string address, std::string temporary_file, std::uint64_t size_limit,
                             std::shared_ptr<cl_url_download_dlg::mailbox> box) {
    {
        // The guard has its own block so the lock is free before the transfer starts; report locks
        // the same mutex, which must not be locked twice by one thread.
        std::lock_guard guard(box->lock);
        box->trace_lines.push_back(format("URLDownloadToFile: %s", address));
    }
    auto report = [&box](std::int64_t received, std::int64_t total) {
        // Returning false is how the worker asks the transfer to stop.
        if (download_cancel_requested.load() != 0) return false;
        // Formatted before the lock is taken, so the dialog's thread is held up only for the move.
        download_progress_line line = make_download_progress_line(received, total);
        {
            std::lock_guard guard(box->lock);
            box->progress = std::move(line);
            box->has_progress = true;
        }
        box->changed.notify_all();
        return true;
    };
    platform::download_result result =
        platform::download_url_to_file(address, temporary_file, true, "", size_limit, {}, report);
    {
        // The outcome is written under one lock together with finished, so the reader never sees
        // finished without its error code and message.
        std::lock_guard guard(box->lock);
        box->finished = true;
        box->downloaded = result.is_done;
        if (!result.is_done) {
            // A transfer error comes before the server's status. With curl code 0 and status 404
            // the error code is 404 and the message names that status; with both 0 the message
            // stays empty and finish() puts in its own text.
            box->error_code = result.curl_code != 0 ? result.curl_code : static_cast<int>(result.status);
            if (result.curl_code != 0)
                box->message = result.curl_message;
            else if (result.status != 0)
                box->message = format("The server answered with status %d.", static_cast<int>(result.status));
        }
    }
    box->changed.notify_all();
}

// The user's input comes first while the worker runs: an action waiting in the script is input; an
// answer waits for the box that will ask for it.
bool is_url_download_input_waiting() {
    using zln::win::answer_kind;
    // True only when the next scripted action is something other than an answer to a box or
    // picker; such an answer must not hold up the worker's news, as the box that uses it may not
    // be open yet.
    if (zln::win::pending_action_count() == 0) return false;
    for (answer_kind kind : {answer_kind::message_box, answer_kind::file_picker, answer_kind::folder_picker,
                             answer_kind::colour_dialog, answer_kind::popup_menu,
                          answer_kind::font_dialog})
        if (zln::win::next_action_is_answer(kind)) return false;
    return true;
}

// Reads the whole file into memory, in binary mode so that no byte is translated. An empty file
// counts as read; false means that it could not be opened or that reading broke off.
bool read_url_download_bytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::string format_byte_size(std::int64_t bytes) {
    // Sizes below 1024 are shown in bytes, and a negative size as 0 bytes.
    if (bytes < 1024) return format("%d bytes", static_cast<long long>(bytes < 0 ? 0 : bytes));
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Units step by 1024: 1536 bytes give 1.5 and show as "1.50 KB". The loop stops at EB, the
    // last entry of the table.
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 5) value /= 1024.0, ++unit;
    // Three significant digits, cut rather than rounded, as the size never shows more than it is.
    if (value < 10.0) return format("%.2f %s", std::floor(value * 100.0) / 100.0, units[unit]);
    // 20000 bytes are 19.53 KB and show as "19.5 KB".
    if (value < 100.0) return format("%.1f %s", std::floor(value * 10.0) / 10.0, units[unit]);
    // From 100 on no decimals are shown. 1048575 bytes are 1023.999 KB and show as "1023 KB",
    // where rounding would give 1024.
    return format("%d %s", static_cast<long long>(value), units[unit]);
}

download_progress_line make_download_progress_line(std::int64_t received, std::int64_t total) {
    // A total of 0 or less means the size is unknown, and the bar stays at 0. The percentage is
    // computed in double so that received * 100 cannot overflow, and is cut: 1536 of 4096 bytes is
    // 37.5 and gives 37.
    if (total > 0)
        return {format("Downloaded %s of %s", format_byte_size(received), format_byte_size(total)),
                static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(total))};
    return {format("Downloaded %s (total size unknown)", format_byte_size(received)), 0};
}

cl_url_download_dlg::cl_url_download_dlg(CWnd* parent)
    : CDialog(url_download_dialog_template, parent), mailbox_(std::make_shared<mailbox>()) {}

cl_url_download_dlg::~cl_url_download_dlg() {
    // The worker may still be inside a transfer: it is stopped and waited for before anything goes.
    if (worker_.joinable()) download_cancel_requested.store(1);
    // Destroying a std::thread that is still joinable terminates the program, so the join has to
    // come before the members go.
    join_worker();
}

// Creates the window and runs its own modal loop, with take_worker_news called on idle in the
// dialog's thread. Whichever way the loop ends, the worker is joined before the window is
// destroyed and the result returned.
INT_PTR cl_url_download_dlg::DoModal() {
    if (!Create(url_download_dialog_template, m_pParentWnd)) return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    zln::win::modal_loop_options options;
    options.on_idle = [this](HWND) { return take_worker_news(); };
    INT_PTR result = -1;
    try {
        result = zln::win::run_modal_dialog(m_hWnd, owner, options);
    } catch (...) {
        // An exception leaves the loop with the worker possibly still running; it is stopped and
        // joined and the window removed before the exception goes on to the caller.
        download_cancel_requested.store(1);
        join_worker();
        if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
        throw;
    }
    // After finish() or OnCancel the thread is already joined and this does nothing; it matters
    // when the loop ends some other way.
    if (worker_.joinable()) download_cancel_requested.store(1);
    join_worker();
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    return result;
}

BOOL cl_url_download_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(url_download_icon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // Matches the 0 to 100 that make_download_progress_line computes.
    progress_bar.SetRange(0, 100);
    if (start_minimised) ShowWindow(SW_MINIMIZE);
    start_worker_thread();
    // FALSE tells the dialog manager not to set the focus to its default control.
    return FALSE;
}

void cl_url_download_dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, url_download_destination_id, destination);
    DDX_Text(dx, url_download_address_id, url);
    DDX_Control(dx, url_download_progress_id, progress_bar);
    DDX_Text(dx, url_download_status_id, status_line);
}

void cl_url_download_dlg::start_worker_thread() {
    // Reads the address and destination back from their controls, so both texts must have been put
    // there before this call.
    UpdateData(TRUE);
    std::string folder = get_temporary_directory() + "ZLN_DOWNLOADS";
    zln_make_sure_directory_exists(folder);
    // take_worker_news builds this same path again from destination; a change to the folder or
    // name has to be made in both places.
    std::string temporary_file = folder + "/" + get_file_name_part(destination);
    std::uint64_t size_limit = get_download_size_limit();
    // Cleared before the thread exists: a flag left set by an earlier cancel would stop the new
    // download at its first report.
    download_cancel_requested.store(0);
    try {
        // The thread gets copies of its arguments, including the shared_ptr, so it never reaches
        // into the dialog's members.
        worker_ = std::thread(run_url_download_worker, url, temporary_file, size_limit, mailbox_);
    } catch (const std::system_error&) {
        show_message_box(translate_text("Couldn't create worker thread!"), "", MB_OK | MB_ICONERROR, this);
    }
}

// Sets the text directly, so the other exchanged controls are not rewritten on each report.
void cl_url_download_dlg::show_progress(const std::string& line, int percent) {
    status_line = line;
    ::SetDlgItemText(m_hWnd, url_download_status_id, line.c_str());
    if (progress_bar.m_hWnd) progress_bar.SetPos(percent);
}

void cl_url_download_dlg::OnCancel() {
    // The flag has to be set before the join, or the join would wait for the whole download. A
    // download that finished just before is dropped too, because take_worker_news does nothing
    // once the thread is joined.
    download_cancel_requested.exchange(1);
    join_worker();
    EndDialog(IDCANCEL);
}

BOOL cl_url_download_dlg::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // Swallows this one system command: TRUE reports it as handled, so the base class never sees
    // it. The mask removes the low four bits, which Windows uses internally.
    if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == 0x10) {
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wparam, lparam, result);
}

// One idle step: takes what the worker has posted, shows it and, after the last news, closes the
// dialog. False means that there is no worker or that the user's input should be handled first.
bool cl_url_download_dlg::take_worker_news() {
    if (!worker_.joinable()) return false;
    std::unique_lock guard(mailbox_->lock);
    bool news = mailbox_->finished || mailbox_->has_progress || !mailbox_->trace_lines.empty();
    if (!news) {
        // Input the user gives meanwhile (Cancel) goes first; otherwise a short wait for the worker.
        if (is_url_download_input_waiting()) return false;
        // The wait gives up the lock so the worker can post, and lasts at most 20 ms so the window
        // keeps responding. Waking without news is harmless, as the fields are read afresh below.
        mailbox_->changed.wait_for(guard, std::chrono::milliseconds(20));
    }
    std::vector<std::string> lines = std::move(mailbox_->trace_lines);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the worker
    // adds to it again.
    mailbox_->trace_lines.clear();
    // Taken and reset in one step, so a progress line is shown once.
    bool has_progress = std::exchange(mailbox_->has_progress, false);
    download_progress_line progress = mailbox_->progress;
    bool finished = mailbox_->finished;
    bool downloaded = mailbox_->downloaded;
    int error_code = mailbox_->error_code;
    std::string message = mailbox_->message;
    // Released before the tracing and window calls, which could otherwise hold up the worker's
    // next report.
    guard.unlock();

    for (const auto& line : lines) {
        ZLN_TRACE("cl_url_download_dlg::WorkerThreadProc", 0, 0);
        trace("%s", line);
    }
    if (has_progress) show_progress(progress.text, progress.percent);
    if (finished) {
        // Joined before finish(), which may open a message box: idle calls made meanwhile find no
        // joinable thread and return at the top, so finish() is not entered twice, although
        // finished stays set.
        join_worker();
        finish(downloaded, get_temporary_directory() + "ZLN_DOWNLOADS/" + get_file_name_part(destination), error_code,
               message);
    }
    return true;
}

void cl_url_download_dlg::finish(bool downloaded, const std::string& temporary_file, int error_code,
                                 const std::string& message) {
    const std::string file_name = get_file_name_part(destination);
    if (downloaded) {
        ZLN_TRACE("cl_url_download_dlg::WorkerThreadProc", 0, 0);
        trace("Download completed successfully: %s", file_name);
        // The earlier destination is replaced only by a whole copy; a failed copy leaves it, and the
        // caller finds no new file where it expected one.
        std::string bytes;
        // The destination is not touched unless the temporary file was read completely.
        if (!read_url_download_bytes(temporary_file, bytes) || !platform::replace_file_contents(destination, bytes))
            trace("Could not copy %s to %s", temporary_file, destination);
        EndDialog(IDOK);
        return;
    }
    // The code is shown as eight hex digits, so status 404 appears as 0x00000194. The text stays
    // in the member after the dialog has closed.
    failure_text = format("Download failed.  Error = 0x%08lX\n\n%s", static_cast<unsigned long>(error_code),
                          message.empty() ? std::string("No message available.") : message) +
                   "\n\nURL: " + url + "\nDEST: " + file_name;
    ZLN_TRACE("cl_url_download_dlg::WorkerThreadProc", 0, 0);
    trace("Download Status: %s", failure_text);
    std::string caption;
    if (m_hWnd) {
        char title[256] = {};
        ::GetWindowText(m_hWnd, title, sizeof title);
        caption = title;
    }
    show_message_box(failure_text, caption, MB_OK, this);
    // A result of its own lets the caller tell a failed download from IDCANCEL and IDOK.
    EndDialog(url_download_failed);
}

// Can be called repeatedly: after the first join the thread is no longer joinable, so each closing
// path may call it without knowing about the others.
void cl_url_download_dlg::join_worker() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace zln
