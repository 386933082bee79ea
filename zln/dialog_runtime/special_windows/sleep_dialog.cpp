// The wait window and its template.
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"

#include "platform/win/core/resources.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Both lines share the margins: x 7 and width 172 leave 7 units at the right of the 186 wide
// dialog.
zln::win::dialog_item_template static_item(const char* text, WORD id, short y, short cy) {
    zln::win::dialog_item_template item;
    item.class_name = WC_STATIC;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | SS_CENTER;
    item.x = 7, item.y = y, item.cx = 172, item.cy = cy;
    return item;
}

zln::win::dialog_template sleep_template() {
    zln::win::dialog_template t;
    t.style = 0x80C808C0;  // pop-up, caption, system menu, centred, modal frame, set-font
    t.title = "Dialog";
    t.point_size = 8;
    t.face_name = "MS Sans Serif";
    t.cx = 186, t.cy = 84;
    zln::win::dialog_item_template progress;
    progress.class_name = PROGRESS_CLASS;
    progress.text = "Progress1";
    progress.id = sleep_dialog_progress_id;
    progress.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    progress.x = 7, progress.y = 67, progress.cx = 172, progress.cy = 9;
    t.items = {static_item("Message", sleep_dialog_message_id, 7, 35),
               static_item("Please Wait...", sleep_dialog_status_id, 48, 11), progress};
    return t;
}

[[maybe_unused]] const bool sleep_template_registered = (zln::win::register_dialog_resource(sleep_dialog_template, sleep_template()), true);

// Asks the installed hook first and falls back to get_parent_window when no hook is set, or when
// it gives no window or one that no longer exists.
CWnd* host_main_window() {
    auto& find = get_owner_window_hooks().sketchup_window;
    HWND sketchup = find ? find() : nullptr;
    return sketchup && ::IsWindow(sketchup) ? CWnd::FromHandle(sketchup) : get_parent_window();
}

// Adapts the dialog to the wait window interface. The dialog is a member, so destroying the wait
// window also closes the dialog on screen; the null parent makes it look for the host's main
// window.
class sleep_wait_window : public cl_wait_window {
public:
    sleep_wait_window(const std::string& title, const std::string& message) : dialog_(title, message, nullptr) {}
    void update(int percent, const std::string& text) override { dialog_.update(percent, text); }

private:
    cl_sleep_dialog dialog_;
};

}  // namespace

cl_sleep_dialog::cl_sleep_dialog(const std::string& title, const std::string& text, CWnd* parent)
    : CDialog(sleep_dialog_template, parent) {
    if (!parent) parent = host_main_window();
    try {
        // Turning a false return into an exception sends both kinds of failure to one handler. The
        // object then lives on without a window or bar, and update() and close_window() return at
        // their window tests.
        if (!Create(sleep_dialog_template, parent)) throw std::runtime_error("no window");
    } catch (const std::exception&) {
        ZLN_TRACE("cl_sleep_dialog::cl_sleep_dialog", 4, 0);
        trace("Cannot create sleep dialog");
        return;
    }
    if (!title.empty()) SetWindowText(title);
    message.clear();
    status_text.clear();
    ShowWindow(SW_SHOW);
    // The bar replaces the template's control, in its place and with its id.
    RECT place{};
    if (CWnd* original = GetDlgItem(sleep_dialog_progress_id)) {
        // The place must be read before the control is destroyed, and converted because a child is
        // created in its parent's client coordinates.
        original->GetWindowRect(&place);
        ScreenToClient(&place);
        original->DestroyWindow();
    }
    progress_bar = std::make_unique<CProgressCtrl>();
    progress_bar->Create(WS_VISIBLE | WS_BORDER | PBS_SMOOTH, place, this, sleep_dialog_progress_id);
    progress_bar->ShowWindow(SW_SHOW);
    progress_bar->SetRange(0, 100);
    progress_bar->SetPos(2);
    message = text;
    // Writes the message through DoDataExchange. The status line is written too, and since
    // status_text is still empty, the template's "Please Wait..." disappears here.
    UpdateData(FALSE);
}

cl_sleep_dialog::~cl_sleep_dialog() {
    // The window goes first and takes the bar's child window with it; the bar object is released
    // after that.
    close_window();
    progress_bar.reset();
}

void cl_sleep_dialog::update(int percent, const std::string& text) {
    // Work may go on reporting after the window has closed, or when it was never made; such calls
    // change nothing, status_text included.
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (progress_bar && progress_bar->m_hWnd) progress_bar->SetPos(percent);
    status_text = text;
    if (CWnd* status = GetDlgItem(sleep_dialog_status_id)) status->InvalidateRect(nullptr, TRUE);
    // Sends message as well as status_text to the controls, so a changed message member also shows
    // at the next update.
    UpdateData(FALSE);
}

void cl_sleep_dialog::close_window() {
    // The tests let an explicit close be followed by the destructor's own call, which then does
    // nothing.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void cl_sleep_dialog::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, sleep_dialog_message_id, message);
    DDX_Text(dx, sleep_dialog_status_id, status_text);
}

std::unique_ptr<cl_wait_window> open_sleep_wait_window(const std::string& title, const std::string& message) {
    return std::make_unique<sleep_wait_window>(title, message);
}

}  // namespace zln
