// The library's message box and the window it hangs under.
#include "platform/win/afx/afx_app.h"
#include "platform/win/dialogs/message_box.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// An unset hook, a null handle and a handle whose window is gone all give null, so
// get_parent_window moves on to its next candidate.
CWnd* window_of(const std::function<HWND()>& find) {
    HWND hwnd = find ? find() : nullptr;
    return hwnd && ::IsWindow(hwnd) ? CWnd::FromHandle(hwnd) : nullptr;
}

// Shows the boxes that no queued answer has settled. The handle is tested again here, and a dead
// owner gives a box without an owner instead of a failed call.
int window_message_box(const message_box_call& call) {
    auto owner = static_cast<HWND>(call.owner);
    if (owner && ::IsWindow(owner)) return CWnd::FromHandle(owner)->MessageBox(call.text.c_str(), call.caption.c_str(), call.flags);
    return ::MessageBox(nullptr, call.text.c_str(), call.caption.c_str(), call.flags);
}

// Initialising this constant installs the handler at load time. The hook keeps its state in a
// function-local static, so the order of static initialisation does not matter.
[[maybe_unused]] const bool installed = (install_window_message_box(), true);

}  // namespace

void install_window_message_box() { set_message_box_handler(window_message_box); }

int show_message_box(const std::string& text, const std::string& caption, unsigned flags, CWnd* owner) {
    if (owner && owner->m_hWnd) return call_message_box_hook(text, caption, flags, owner->m_hWnd);
    return call_message_box_hook(text, caption, flags | MB_SYSTEMMODAL);
}

owner_window_hooks& get_owner_window_hooks() {
    // Built on first use, so the hooks can be filled at any point during start-up.
    static owner_window_hooks hooks;
    return hooks;
}

CWnd* get_parent_window() {
    if (CWnd* sketchup = window_of(get_owner_window_hooks().sketchup_window)) return sketchup;
    if (CWnd* main = window_of(get_owner_window_hooks().main_window)) return main;
    if (CWnd* main = AfxGetMainWnd()) return main;
    if (CWnd* active = CWnd::GetActiveWindow()) return active;
    if (CWnd* owner = CWnd::GetSafeOwner()) return owner;
    // The last resort may itself be null, so callers must test the result.
    return CWnd::GetForegroundWindow();
}

void set_focus_to_parent_window() {
    if (CWnd* parent = get_parent_window()) parent->SetFocus();
}

}  // namespace zln
