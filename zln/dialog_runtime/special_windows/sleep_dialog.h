#pragma once
// The wait window: a small modeless dialog with a message, a status line and a progress bar, shown
// while long work runs on the user-interface thread.
#include <memory>
#include <string>

#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/foundation/ui/wait_window.h"

namespace zln {

inline constexpr UINT sleep_dialog_template = 12090;
inline constexpr int sleep_dialog_message_id = 12091;
inline constexpr int sleep_dialog_status_id = 12092;
inline constexpr int sleep_dialog_progress_id = 12093;

class cl_sleep_dialog : public CDialog {
public:
    // Made and shown at once, under the parent or else the host's main window; at 2 per cent.
    cl_sleep_dialog(const std::string& title, const std::string& message, CWnd* parent);
    ~cl_sleep_dialog() override;

    // Sets the bar to the percent and the status line to the text.
    void update(int percent, const std::string& status_text);
    void close_window();

    void DoDataExchange(CDataExchange* dx) override;

    std::string message;
    std::string status_text;
    std::unique_ptr<CProgressCtrl> progress_bar;
};

// The wait window of long waits (the process runner's) as a sleep dialog.
std::unique_ptr<cl_wait_window> open_sleep_wait_window(const std::string& title, const std::string& message);

}  // namespace zln
