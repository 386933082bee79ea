// How a message finds its handler: the object's WindowProc, the handler maps, command and
// notification routing with reflection to the control, and the default handling.
#include "platform/win/afx/cwnd.h"

namespace {

// The message being handled, per nesting level: Default and ReflectLastMsg work on it.
MSG current_message{};

// Saves the message in progress and puts it back at the end of the scope, so handling can nest. If
// a WM_SIZE handler sends another window a message, current_message is WM_SIZE again when the send
// returns, and a later Default in that handler still works on the right one.
class current_message_scope {
public:
    current_message_scope(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) : saved_(current_message) {
        current_message = MSG{hwnd, message, wparam, lparam, ::GetTickCount(), {}};
    }
    // Reads just its own copy and not the window object, so it can run after WM_NCDESTROY has
    // deleted that object.
    ~current_message_scope() { current_message = saved_; }
    current_message_scope(const current_message_scope&) = delete;
    current_message_scope& operator=(const current_message_scope&) = delete;

private:
    MSG saved_;
};

// Walks from the most derived map to its bases and takes the first match, so a derived class's
// entry hides a base entry for the same message.
const message_map_entry* find_message_entry(const message_map* map, UINT message) {
    for (; map; map = map->base) {
        for (const auto& e : map->entries) {
            if (e.kind == map_entry_kind::message && e.message == message) return &e;
            // Registered messages get their numbers at run time, so the entry keeps the name, and
            // registering it again yields the same number. The range test comes first and spares
            // ordinary messages that call.
            if (e.kind == map_entry_kind::registered_message && message >= ZLN_FIRST_REGISTERED_MESSAGE &&
                ::RegisterWindowMessage(e.registered_name) == message)
                return &e;
        }
    }
    return nullptr;
}

// Id ranges include both ends: an entry from 100 to 110 takes 110. Reflected entries compare the
// code alone, because the control that receives them is itself the sender.
bool entry_matches(const message_map_entry& e, UINT id, UINT code, command_source source) {
    switch (source) {
    case command_source::command:
        return e.kind == map_entry_kind::command && e.code == code && id >= e.first_id && id <= e.last_id;
    case command_source::notify:
        return e.kind == map_entry_kind::notify && e.code == code && id >= e.first_id && id <= e.last_id;
    case command_source::reflected_command: return e.kind == map_entry_kind::reflected_command && e.code == code;
    case command_source::reflected_notify: return e.kind == map_entry_kind::reflected_notify && e.code == code;
    }
    return false;
}

// The messages a control sends its parent that the parent reflects back to the control.
bool is_reflectable(UINT message) {
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_PARENTNOTIFY: return true;
    default: return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

}  // namespace

// A window without a permanent object gets the system's default handling, and current_message
// stays as it was.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    if (!w) return ::DefWindowProc(hwnd, message, wparam, lparam);
    current_message_scope scope(hwnd, message, wparam, lparam);
    // After WM_NCDESTROY the object may be gone: nothing touches it after this call.
    return w->WindowProc(message, wparam, lparam);
}

// The pointer is to the shared slot, not to a copy: its contents change with the next dispatched
// message, so copy what must outlast the handler.
const MSG* CWnd::GetCurrentMessage() { return &current_message; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wparam, lparam, &result)) result = DefWindowProc(message, wparam, lparam);
    return result;
}

// The order decides who wins: commands and notifications take their own routes, then come the
// handler maps, and last the common handlers. FALSE lets WindowProc fall back to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    LRESULT ignored = 0;
    if (!result) result = &ignored;
    if (message == WM_COMMAND) {
        if (!OnCommand(wparam, lparam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
        // The null test belongs here because OnNotify reads the header without testing it.
        return nmhdr && OnNotify(wparam, lparam, result) ? TRUE : FALSE;
    }
    // A map entry replaces the common handler: with an entry for WM_SIZE, OnSize does not run
    // unless that entry calls it. The handler's return value is not looked at; its answer travels
    // through result.
    if (const message_map_entry* e = find_message_entry(GetMessageMap(), message)) {
        e->handler(*this, map_call{0, wparam, lparam, nullptr, result});
        return TRUE;
    }
    return dispatch_common_message(message, wparam, lparam, result);
}

// m_pfnSuper, when set, is called in place of the system default, so a window built on an existing
// class keeps that class's behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wparam, lparam);
    return ::DefWindowProc(m_hWnd, message, wparam, lparam);
}

// Takes the message from current_message, so it makes sense just while a message is being handled,
// and it sends the original parameters.
LRESULT CWnd::Default() {
    return DefWindowProc(current_message.message, current_message.wParam, current_message.lParam);
}

const message_map* CWnd::GetMessageMap() const {
    static const message_map empty{};
    return &empty;
}

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
    UINT id = LOWORD(wparam);
    UINT code = HIWORD(wparam);
    auto control = reinterpret_cast<HWND>(lparam);
    if (control) {
        // The control gets its own notification first (reflection); the map gets what it leaves.
        LRESULT reflected = 0;
        if (reflect_to_child(control, WM_COMMAND, wparam, lparam, &reflected)) return TRUE;
    } else {
        // An accelerator sends 1 in the high word and a menu 0. With wparam 0x00010068 the id is
        // 0x68 and the code 1 becomes 0, so one entry serves both.
        code = 0;  // a menu command or an accelerator: both reach the on_command entries
    }
    // Tested after reflection, so a control whose id is 0 still gets its own notification.
    if (id == 0) return FALSE;
    return OnCmdMsg(id, code, command_source::command, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
    HWND control = nmhdr->hwndFrom;
    // The id is read before reflecting, since a reflected handler may destroy the control. idFrom
    // stands in when the handle is null or no longer a window.
    UINT id = control && ::IsWindow(control) ? static_cast<UINT>(::GetDlgCtrlID(control))
                                             : static_cast<UINT>(nmhdr->idFrom);
    if (control && reflect_to_child(control, WM_NOTIFY, wparam, lparam, result)) return TRUE;
    return OnCmdMsg(id, nmhdr->code, command_source::notify, nmhdr, result);
}

// result can be null, as OnCommand passes none, and wparam and lparam reach the handler as 0.
BOOL CWnd::OnCmdMsg(UINT id, UINT code, command_source source, NMHDR* nmhdr, LRESULT* result) {
    for (const message_map* map = GetMessageMap(); map; map = map->base) {
        for (const auto& e : map->entries) {
            if (!entry_matches(e, id, code, source)) continue;
            // The first matching entry decides, as an "ex" handler that declines ends the search too.
            return e.handler(*this, map_call{id, 0, 0, nmhdr, result}) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return ReflectChildNotify(message, wparam, lparam, result);
}

// FALSE means that the control left the message to its parent, which then goes on with its own
// maps or Default.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCmdMsg(0, HIWORD(wparam), command_source::reflected_command, nullptr, result)) return FALSE;
        if (result) *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
        return OnCmdMsg(0, nmhdr->code, command_source::reflected_notify, nmhdr, result);
    }
    // The shifted number keeps a parent's WM_DRAWITEM apart from one the control gets as a parent
    // itself. Calling OnWndMsg and not WindowProc lets an unhandled message come back as FALSE
    // instead of ending in the control's default procedure.
    if (is_reflectable(message)) return OnWndMsg(WM_REFLECT_BASE + message, wparam, lparam, result);
    return FALSE;
}

// A child without a permanent object counts as having declined.
BOOL CWnd::reflect_to_child(HWND child, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    CWnd* w = FromHandlePermanent(child);
    return w ? w->OnChildNotify(message, wparam, lparam, result) : FALSE;
}

// No new current_message_scope is opened, so Default called in the reflected handler passes the
// parent's message, with its unshifted number, to the control's procedure.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    const MSG& m = current_message;
    return reflect_to_child(child, m.message, m.wParam, m.lParam, result);
}

// FALSE lets the message go on to normal translation and dispatch; an override returns TRUE to
// consume it.
BOOL CWnd::PreTranslateMessage(MSG* msg) {
    if (msg) FilterToolTipMessage(msg);
    return FALSE;
}
